#pragma once
// Kavri's commands for scripts, run without any window or display: --export FILE writes
// every draw of LT.DBF as CSV, --import FILE [--dry-run] checks a file's draws and appends
// the new ones, all or none; --help and --version. Each prints what it did; the exit code
// says how it ended (DrawTextExit).

#include <QString>
#include <QStringList>

class QTextStream;

namespace kavri {

enum DrawTextExit : int {
    ExitOk = 0,
    ExitRejected = 1,  // lines rejected or the file is not text; nothing written
    ExitUsage = 2,     // the command line itself is wrong
    ExitFileError = 3, // a file or the table could not be read or written
};

// Whether the program's arguments ask for one of these commands; decided before any
// application object exists, so the window path never starts without a display.
bool isDrawTextCommand(int argc, const char *const *argv);

// Runs the command in arguments (the program name first). tableDirectory holds LT.DBF
// unless the arguments name another with --data-dir.
int runDrawTextCommand(const QStringList &arguments, const QString &tableDirectory, QTextStream &out,
                       QTextStream &err);
int runDrawTextCommand(const QStringList &arguments, const QString &tableDirectory);

} // namespace kavri
