// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --fairness: the tests of the whole history against chance (Fairness), run without any window
// or display. Prints CSV on standard output (UTF-8 without a byte-order mark, lines ended by
// LF): "TEST,DRAWS,STATISTIC,DF,P" and one row per test; the draws left out go to err. Exits
// as the other commands do (DrawTextExit): 0 done, 3 the table cannot be read. Opens the
// table read-only.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runFairness(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &fairnessCommand();

} // namespace kavri
