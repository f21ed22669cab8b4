// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --version.

#include <QString>

class QTextStream;

namespace kavri {

struct CommandSpec;
struct DataLocation;
struct StartOptions;

int runVersion(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
const CommandSpec &versionCommand();
// --version as printed.
QString versionText();

} // namespace kavri
