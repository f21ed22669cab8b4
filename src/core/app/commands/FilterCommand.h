// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --filter FILTERS [--tickets N [--seed S]]: what a set of filters keeps of the C(42,6)
// combinations, counted exactly, as CSV on standard output (the header KEPT,SHARE and one
// line), then with --tickets the tickets drawn from them in --wheel's form: one a line, six
// two-digit numbers ascending, comma-separated, LF, no header. The table is read (read-only)
// only when a filter looks at the history (last=, new); nothing is written.

class QString;
class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataFolder;
struct StartOptions;

// What is wrong with --filter's FILTERS, --tickets and --seed, for the command line's own
// message (exit 2); empty when they can be used.
QString filterOptionsProblem(const StartOptions &options);

// Exit codes as the other commands: 0 printed, 2 the filters are wrong, 3 the table cannot
// be read when a filter needs it. The seed chosen when --tickets comes without --seed is
// said on err.
int runFilter(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err);
const CommandSpec &filterCommand();

} // namespace kavri
