// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What prints, one function each: the report made from what is shown now, then the print
// preview of the services. Every window's "列印…" comes here, connected in AppWindows.

#include "core/Services.h"

#include <QString>

namespace kavri {

class BetCheckWindow;
class DrawTable;
class FairnessWindow;
class OverdueWindow;
struct Report;
struct TicketList;

// The preview of report's pages.
void previewReport(const Services &services, const Report &report);

// "列印下注…": the saved bets of the log at logPath; a log that cannot be read is said.
void printBetLog(const Services &services, const QString &logPath, const DrawTable &table);
// The 對獎 window's tabs.
void printBetCheck(const Services &services, const BetCheckWindow &window, const DrawTable &table);
void printBacktest(const Services &services, const BetCheckWindow &window, const DrawTable &table);
void printOverdue(const Services &services, const OverdueWindow &window, const DrawTable &table);
void printFairness(const Services &services, const FairnessWindow &window, const DrawTable &table);
// A wheel's or a filter's tickets.
void printTickets(const Services &services, const TicketList &list, const DrawTable &table);

} // namespace kavri
