// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --export FILE: every draw of the table as CSV, into a regular file written whole or,
// for "-", onto standard output. Opens the table read-only.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runExport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &exportCommand();

} // namespace kavri
