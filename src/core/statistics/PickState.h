// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lucky numbers picked on the statistics board: a picked flag per number, the picked
// numbers' texts in their slots (PickedNumbers) and their count (PickCount). Only a click on
// a tile changes them; the board's handler steps through them in its own order.

#include <QString>
#include <QVector>

#include <optional>

namespace kavri {

class PickState {
public:
    static constexpr int kNumbers = 42;

    bool isPicked(int n) const { return m_picked.at(n - 1); } // n = 1..42
    void setPicked(int n, bool picked) { m_picked[n - 1] = picked; }
    QString slot(int n) const { return m_slots.at(n - 1); }
    void setSlot(int n, const QString &text) { m_slots[n - 1] = text; }
    const QVector<QString> &pickedNumbers() const { return m_slots; }
    int pickCount() const { return m_count; }
    void addPick() { ++m_count; }
    void removePick() { --m_count; }

private:
    QVector<bool> m_picked = QVector<bool>(kNumbers, false);
    QVector<QString> m_slots = QVector<QString>(kNumbers);
    int m_count = 0;
};

// Six-number bets that picks numbers make, C(picks, 6), and their stake at 50 a bet; only
// for 6 to 30 picks, the range the message window prices.
struct BetCost {
    qint64 bets = 0;
    qint64 stake = 0;
};
std::optional<BetCost> betCost(int picks);

// The message window's texts.
QString pickMessage(int pickCount);     // after a pick: "選擇吉號: n"
QString unpickMessage(int pickCount);   // after an unpick: "己選號碼: n"
QString betsText(const BetCost &cost);  // "簽注組數:b組"
QString stakeText(const BetCost &cost); // "簽注金額:$s元"

} // namespace kavri
