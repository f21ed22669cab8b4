// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --help: the usage, built from the rows of the commands the line was read against.

#include <QString>

#include <vector>

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataFolder;
struct StartOptions;

int runHelp(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err);
const CommandSpec &helpCommand();
// --help as printed for these commands, in this order.
QString helpText(const std::vector<const CommandSpec *> &commands);

} // namespace kavri
