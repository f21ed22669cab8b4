// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --import FILE [--dry-run] [--replace]: checks a file's draws and appends the new ones
// to the table, all or none; into a folder without a table it first makes an empty one.
// --dry-run writes nothing; --replace makes the file's draws the whole history after a copy
// of the old table is kept beside it.

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runImport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &importCommand();

} // namespace kavri
