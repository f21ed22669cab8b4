// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reports the program prints, each built from plain data: the saved bets of the bet
// log, a list of tickets, and any table model as it is shown. Every report starts with the
// same source lines: the data folder's draw table, its newest draw, the range search when one
// is on, and when it was printed.

#include "core/statistics/BetLogFormat.h"
#include "gui/print/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QAbstractItemModel;

namespace kavri {

class DrawTable;

// "開獎資料：…/LT.DBF，最新一期 113045（2024/04/19）", "搜尋範圍：…" when a range search is
// on, "列印時間：2027/01/03 10:50".
QStringList reportSourceLines(const DrawTable &table, const QDateTime &printed);

// The saved bets of the log at logPath, grouped by the draw they were saved for (in draw
// order; the log's order within a draw): each entry's header line and numbers as the log has
// them, with their count, tickets and stake, and the lines that were no bet counted.
Report betLogReport(const BetLogContents &log, const QString &logPath, const DrawTable &table,
                    const QDateTime &printed);

// The tickets of a wheel or a filter, one a line in large digits.
struct TicketList {
    QString title;                 // "縮水包牌", "條件選號"
    QString drawFor;               // the draw they are for ("113046"); empty when not known
    QStringList headerLines;       // what made them (the picks, the rule...)
    QVector<QVector<int>> tickets; // each ticket's numbers 1..42, ascending
    qint64 ticketPrice = 50;
    QStringList panelLines; // the exact-chance panel's lines, as the window shows them
};
Report ticketListReport(const TicketList &list, const DrawTable &table, const QDateTime &printed);

// A model's rows as a report table: the columns given (all when empty) in that order, their
// titles from the header, each cell's shown text with its bold, colour and background.
// kindOf tells a total row; without it every row is plain.
ReportTable tableOfModel(const QAbstractItemModel &model, const QVector<int> &columns = {},
                         const std::function<ReportRow::Kind(int row)> &kindOf = {});

} // namespace kavri
