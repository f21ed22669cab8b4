// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --check-bets [--log FILE]: every saved bet of the bet log checked against the draw it
// was for, as CSV on standard output (UTF-8 without a byte-order mark, lines ended by LF):
// "BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE" and one row per bet entry of the
// log (the data folder's when --log is not given), in the log's order. The number of lines
// of the log that are no bet entry goes to err. Exits 0 done, 3 the log or the table cannot
// be read. Writes no file.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runCheckBets(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &checkBetsCommand();

} // namespace kavri
