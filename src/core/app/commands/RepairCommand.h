// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --repair keep|cut: mends a table whose header's count disagrees with its size, after
// a copy of it is put beside it (repairTable). A sound table is left alone.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

// options.value is "keep" or "cut" (checked by the command line). Returns the exit code: 0
// when the table was mended or needed nothing, 3 when it could not be mended.
int runRepair(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &repairCommand();

} // namespace kavri
