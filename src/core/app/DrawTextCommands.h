// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri's commands for scripts, run without any window or display: --export FILE writes
// every draw of LT.DBF as CSV, --import FILE [--dry-run] checks a file's draws and appends
// the new ones, all or none; --help and --version. Each prints what it did; the exit code
// says how it ended (DrawTextExit).

#include "core/app/StartOptions.h"

#include <QString>

class QTextStream;

namespace kavri {

struct DataLocation;

enum DrawTextExit : int {
    ExitOk = 0,
    ExitRejected = 1,  // lines rejected or the file is not text; nothing written
    ExitUsage = 2,     // the command line itself is wrong
    ExitFileError = 3, // a file or the table could not be read or written
};

// Runs the command of options (any but Command::Window) on the data folder data.
int runCommand(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
// The same for the running program, its data folder chosen as the window's would be.
int runCommand(const StartOptions &options);

// A wrong command line as printed: what is wrong and where the help is.
QString usageErrorText(const QString &problem);

} // namespace kavri
