// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wheel saved to the bet log so that 對獎 checks it: every ticket one entry in the log's own
// format (BetEntry), for the draw after the newest draw of the whole table, each header from
// that newest draw, all the entries appended at once (appendToBetLog: to an existing log
// only, all or nothing).

#include "core/tickets/TicketOdds.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace kavri {

class DrawTable;

// The jump-mode text of a wheel's entries.
QString wheelBetMode();

// The log's bytes for the tickets: one entry each.
QByteArray wheelBetBytes(const QVector<TicketMask> &tickets, qint64 nextDrawNo, const QString &dateNo,
                         const QString &timeText);

// Appends the tickets' entries to the log at logPath for the draw after the table's newest.
// Throws TableError when the table has no numbered draw, BetLogError when the log cannot take
// them; either way nothing is written. Returns the draw the entries are for.
qint64 saveWheelBets(const QString &logPath, const QVector<TicketMask> &tickets, const DrawTable &table,
                     const QString &timeText);

} // namespace kavri
