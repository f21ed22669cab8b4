// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picks, and bet-log entries as "儲存下注" writes them, for tests that check saved bets.

#include "core/statistics/BetEntry.h"

#include <QByteArray>
#include <QList>
#include <QVector>

namespace kavri::test {

// The numbers first..last, as picks.
inline QList<int> range(int first, int last) {
    QList<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}

// What one "儲存下注" for the draw nextDrawNo, with these picks, saved on dateNo at timeText,
// appends to the log.
inline QByteArray savedEntry(qint64 nextDrawNo, const QList<int> &picks,
                             const QString &dateNo = QStringLiteral("113.12.31"),
                             const QString &timeText = QStringLiteral("20.5.1")) {
    QVector<QString> pickSlots(42);
    for (int n : picks)
        pickSlots[n - 1] = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    BetEntryFields f;
    f.dateNo = dateNo;
    f.timeText = timeText;
    f.jumpMode = QStringLiteral("隨機次數");
    f.nextDrawNo = nextDrawNo;
    f.picksLine = PicksLine(JoinPickedNumbers(pickSlots));
    return BetEntryFileBytes(BetEntryText(f));
}

} // namespace kavri::test
