// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/WheelBets.h"

#include "core/statistics/BetEntry.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"
#include "core/table/TableError.h"

namespace kavri {

QString wheelBetMode() {
    return QStringLiteral("縮水包牌");
}

QByteArray wheelBetBytes(const QVector<TicketMask> &tickets, qint64 nextDrawNo, const QString &dateNo,
                         const QString &timeText) {
    QByteArray bytes;
    for (const TicketMask ticket : tickets) {
        QVector<QString> pickSlots(42);
        for (const int n : ticketNumbers(ticket))
            pickSlots[n - 1] = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        BetEntryFields fields;
        fields.dateNo = dateNo;
        fields.timeText = timeText;
        fields.jumpMode = wheelBetMode();
        fields.nextDrawNo = nextDrawNo;
        fields.picksLine = PicksLine(JoinPickedNumbers(pickSlots));
        bytes += BetEntryFileBytes(BetEntryText(fields));
    }
    return bytes;
}

qint64 saveWheelBets(const QString &logPath, const QVector<TicketMask> &tickets, const DrawTable &table,
                     const QString &timeText) {
    const QString yearNo = table.newestDisplayText(QStringLiteral("YEARNO")).trimmed();
    bool ok = false;
    const qint64 newest = yearNo.toLongLong(&ok);
    if (!ok || newest < 0)
        throw TableError(QStringLiteral("開獎資料庫沒有可用的最新一期，無法決定下注的期數"));
    const QString dateNo = table.newestDisplayText(QStringLiteral("DATENO"));
    appendToBetLog(logPath, wheelBetBytes(tickets, newest + 1, dateNo, timeText));
    return newest + 1;
}

} // namespace kavri
