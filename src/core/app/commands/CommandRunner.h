// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the command of a command line without any window or display. Each command prints
// what it did; the exit code says how it ended (CommandExit).

#include <QString>

class QTextStream;

namespace kavri {

struct DataLocation;
struct StartOptions;

enum CommandExit : int {
    ExitOk = 0,
    ExitRejected = 1,  // lines rejected or the file is not text; nothing written
    ExitUsage = 2,     // the command line itself is wrong
    ExitFileError = 3, // a file or the table could not be read or written
};
using DrawTextExit = CommandExit;

// Runs the command of options (one with a run of its own) on the data folder data.
int runCommand(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
// The same for the running program, its data folder chosen as the window's would be.
int runCommand(const StartOptions &options);

// A wrong command line as printed: what is wrong and where the help is.
QString usageErrorText(const QString &problem);

} // namespace kavri
