// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figure windows on paper: each report takes what its window shows (its caption, its
// table in the order and columns shown, its chart, the lines under them), so that the pages
// say what the screen says.

#include "gui/print/Report.h"

#include <QDateTime>

namespace kavri {

class BetCheckWindow;
class DrawTable;
class FairnessWindow;
class FilterWindow;
class OverdueWindow;
struct TicketList;
class WheelWindow;

// The 對獎 window's "下注對獎" tab: the saved bets with their chance columns and totals.
Report betCheckReport(const BetCheckWindow &window, const DrawTable &table, const QDateTime &printed);
// Its "歷史回測" tab: the tiers reached beside chance, and the draws' table.
Report backtestReport(const BetCheckWindow &window, const DrawTable &table, const QDateTime &printed);
// "幾期未開": the table and its chart.
Report overdueReport(const OverdueWindow &window, const DrawTable &table, const QDateTime &printed);
// "公平性檢定": the tests, their verdicts and the line on chance under them.
Report fairnessReport(const FairnessWindow &window, const DrawTable &table, const QDateTime &printed);
// "條件選號": the tickets shown, for the draw after the table's newest, with the filters they
// were drawn with, what those keep, the seed, and the chance panel as it stands.
TicketList filterTicketList(const FilterWindow &window, const DrawTable &table);
// "縮水包牌": the wheel shown, for the draw after the table's newest, with its pool and
// guarantee and the panel beside it (the record, the check, the chances).
TicketList wheelTicketList(const WheelWindow &window, const DrawTable &table);

} // namespace kavri
