// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --backtest PICKS: a set of picks tried over every draw of the table, as CSV on
// standard output: "DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3" and one row per draw in table
// order, for picks typed as "03 11 17 25 33 40" (1 to 25 distinct numbers 1..42 of one or two
// digits, separated by blanks or commas). Exits 0 done, 1 picks refused, 3 the table cannot be
// read. Writes no file.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runBacktest(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &backtestCommand();

} // namespace kavri
