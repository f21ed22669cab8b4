// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --wheel NUMBERS --guarantee T/M [--seed N] [--seconds S]: the wheel search without a window.
// Prints the tickets on standard output as CSV without a header (TicketText), and on
// standard error the size, the best known size for a t中t cell and "verified" with the
// m-sets checked. --seconds bounds the search; the best verified wheel so far is printed.
// Exits 0 with a wheel, 2 for a wrong command line (numbers, guarantee, seed, seconds),
// 1 when no wheel came (refused or stopped before the first).
//
// --ticket-odds FILE|-: reads tickets in that CSV form and prints the exact chance table
// (TicketText's ticketOddsCsv). Exits 0, 1 for a bad line (nothing printed), 3 when the file
// cannot be read. Neither command touches the data folder's files.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runWheel(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
int runTicketOdds(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &wheelCommand();
const CommandSpec &ticketOddsCommand();

} // namespace kavri
