// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every command of the command line, one row each: the option parser, --help, the usage
// errors and the list of commands all read these rows, and nothing else names a command.
//
// A new command, say --wheel:
//   1. commands/WheelCommand.h/.cpp (the folder's files are built as they come): the run
//      function `int runWheel(const StartOptions &, const DataLocation &, QTextStream &out,
//      QTextStream &err)`, reading the command's value as options.value and its settings with
//      options.has("--x") / options.setting("--x"), returning an exit code of CommandRunner.h;
//      and `const CommandSpec &wheelCommand();` returning its row: name, value name, help
//      lines, settings with theirs, run (see RepairCommand.cpp for a value checked, ImportCommand.cpp
//      for settings).
//   2. `&wheelCommand(),` in kRegistry (CommandRegistry.cpp), where --help is to list it.
//   3. Its lines in both manual pages (packaging/man/Kavri.1.in, zh_TW/Kavri.1.in: SYNOPSIS
//      and an OPTIONS entry for it and each setting) and in docs/commands.md.
//      tst_command_registry fails until --help, both pages and the registry name the same
//      commands and options; the tests find the program as KAVRI_PROGRAM for every command.
// A command that needs Qt Gui (a PDF, a picture) sets needsWindowPart and leaves run empty:
// the program then hands the command line to the window part, which runs it from its own
// list with the same signature.

#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

namespace kavri {

struct DataLocation;
struct StartOptions;
struct CommandSpec;

using CommandRun = int (*)(const StartOptions &, const DataLocation &, QTextStream &out, QTextStream &err);

// A setting that goes with a command (--dry-run with --import).
struct CommandSetting {
    QString name;      // "--dry-run"
    QString valueName; // what follows it, in words ("檔案"); empty for a switch
    QStringList help;  // its lines in --help, first line beside the name
    // A file of the user's that standard output and standard error must never be (the bet
    // log --log reads): such a start is refused as one into the table is.
    bool keptFromOutput = false;
};

struct CommandSpec {
    QString name;        // "--import"
    QStringList aliases; // other spellings; the first is shown in --help ("-h"), the rest not
    QString valueName;   // what follows it, in words ("檔案"); empty when it takes none
    QString usageValue;  // the value in the usage line when it differs ("keep|cut")
    QString example;     // a value shown when it is missing; empty for none
    // A second value after the first (--report KIND FILE): what it is, in words; empty for
    // a command of one value. The usage shows both in usageValue.
    QString secondValueName;
    QStringList help;    // its lines in --help, first line beside the name
    std::vector<CommandSetting> settings;
    CommandRun run = nullptr;
    // The value's own check once the line is read: empty when good, otherwise the problem.
    QString (*checkValue)(const QString &value) = nullptr;
    QString (*checkSecondValue)(const QString &value) = nullptr;
    // Run by the window part (it needs Qt Gui); run is then empty here.
    bool needsWindowPart = false;
    // Listed in the usage lines on one line with the others of its kind ("--help | --version").
    bool informational = false;
};

// The rows in --help's order.
const std::vector<const CommandSpec *> &commandRegistry();

// The command named name or one of its aliases; nullptr when there is none.
const CommandSpec *findCommand(const QString &name);

// The option that goes with every command and the window.
QString dataDirectoryOptionName();

} // namespace kavri
