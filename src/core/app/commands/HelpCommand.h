// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --help: the usage, built from the registry's rows.

#include <QString>

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runHelp(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &helpCommand();
// --help as printed.
QString helpText();

} // namespace kavri
