// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line, read whole before anything touches the window system: one
// parser for the window's options and every command's, so a wrong command line gets its own
// Chinese message and exit code 2 whether a display is there or not. The options are a
// table (StartOptions.cpp): a command is one row and its dispatch one more in
// DrawTextCommands.cpp.

#include <QString>
#include <QStringList>

namespace kavri {

enum class Command {
    Window,    // no command: the program's windows
    Help,      // -h, --help
    Version,   // -v, --version
    Export,    // --export FILE ("-": standard output)
    Import,    // --import FILE [--dry-run] [--replace] [--sheet NAME|N]
    CheckBets, // --check-bets [--log FILE]
    Backtest,  // --backtest PICKS
    Repair,    // --repair keep|cut|numbers
    Fairness,  // --fairness
    Overdue,   // --overdue
};

struct StartOptions {
    Command command = Command::Window;
    QString dataDirectory; // --data-dir DIR; empty when not given
    QString file;          // the FILE of --export or --import
    bool dryRun = false;   // --dry-run
    bool replace = false;  // --replace: the file's draws become the whole history
    QString sheet;         // --sheet NAME|N: the workbook's sheet to import; empty for the first
    QString logFile;       // --log FILE of --check-bets; empty for the data folder's log
    QString picks;         // the PICKS of --backtest
    QString repair;        // keep, cut or numbers, of --repair
};

// The program's arguments as Qt decodes them (the program's name first).
QStringList argumentsOf(int argc, const char *const *argv);

// Reads arguments (the program's name first) into options. Returns an empty text when they
// can be used, otherwise what is wrong with them, in a line for the terminal.
QString parseStartOptions(const QStringList &arguments, StartOptions &options);

// --help and --version, as printed.
QString helpText();
QString versionText();

} // namespace kavri
