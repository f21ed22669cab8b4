// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --ticket-odds FILE|-: reads tickets in --wheel's CSV form and prints the exact chance
// table (TicketText's ticketOddsCsv). Exits 0, 1 for a bad line (nothing printed), 3 when
// the file cannot be read. The data folder is not read.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataFolder;
struct StartOptions;

int runTicketOdds(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err);
const CommandSpec &ticketOddsCommand();

} // namespace kavri
