// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tickets drawn from what a filter set keeps: n of the kept combinations, each set of n
// equally likely, none twice, from a seed (the same seed and filters give the same tickets);
// all of them when fewer are kept. And what the tickets become: bet entries for the next
// draw and CSV lines.

#include "core/tickets/TicketFilters.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <random>

namespace kavri {

struct FilteredTickets {
    static constexpr int kMaxTickets = 1000;
    static constexpr int kTicketCost = 50;

    QVector<TicketMask> tickets; // ascending as the combinations are enumerated
    quint64 kept = 0;            // combinations the filters keep
    int asked = 0;               // tickets asked for
    quint64 seed = 0;
    // Fewer combinations kept than tickets asked: every one of them is given.
    bool allKept() const { return kept <= quint64(asked); }
    qint64 cost() const { return qint64(tickets.size()) * kTicketCost; }
};

// n tickets (1..kMaxTickets) from the set's kept combinations; count is the set's count when
// already known (otherwise counted here).
FilteredTickets drawFilteredTickets(const FilterSet &set, const FilterContext &context, int n, quint64 seed,
                                    const FilterCount *count = nullptr);

// A uniform whole number below bound (bound > 0) from the generator's 64-bit outputs,
// without the bias of a plain remainder; one generator and this give the same numbers on
// every platform.
class SeededRandom {
public:
    explicit SeededRandom(quint64 seed);
    quint64 below(quint64 bound);

private:
    std::mt19937_64 m_generator;
};

// What the tickets' exact chances beside as many random tickets say, in plain words: "這 10
// 注每期期望中獎 0.291 注，和隨機 10 注一樣；任一獎 25.79%（隨機 10 注 25.54%），兩注以上中獎
// 3.08%（隨機 10 注 3.26%）".
QString filteredOddsSentence(const TicketOddsReport &report);

// The window's CSV: the header FILTERS,KEPT,SHARE,SEED and its line, then the header
// N1,N2,N3,N4,N5,N6 and one line a ticket in --wheel's form (ticketLine); UTF-8 with a
// byte-order mark, as the draws' export is.
QByteArray filteredTicketsCsv(const FilterSet &set, const FilteredTickets &tickets);

// One bet entry a ticket, for the draw after the newest (newestYearNo + 1), as the log
// file receives them, in one run of bytes for one all-or-nothing append. The header names
// the newest draw's date, the clock text and "條件選號" where a shake's jump mode stands.
QByteArray ticketBetBytes(const QVector<TicketMask> &tickets, qint64 newestYearNo,
                          const QString &newestDateNo, const QString &timeText);
// The memo's form of the same entries, for a window that shows what it saved.
QStringList ticketBetMemoLines(const QVector<TicketMask> &tickets, qint64 newestYearNo,
                               const QString &newestDateNo, const QString &timeText);

} // namespace kavri
