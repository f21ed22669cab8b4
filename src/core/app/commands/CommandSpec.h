// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a command is: its row (CommandSpec: its name, value, settings with their help lines
// and run function) and what its run is given (StartOptions: the command line as read).
// Every command's file pair includes this; the list of rows is CommandRegistry.h's.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

namespace kavri {

struct DataFolder;
struct StartOptions;
struct CommandSpec;

using CommandRun = int (*)(const StartOptions &, const DataFolder &, QTextStream &out, QTextStream &err);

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
    // The settings in the usage line when each one "[--x V]" does not say it: one that must
    // be given, or one that goes only with another ("[--tickets 注數 [--seed 整數]]").
    QString usageSettings;
    CommandRun run = nullptr;
    // The value's own check once the line is read: empty when good, otherwise the problem.
    QString (*checkValue)(const QString &value) = nullptr;
    QString (*checkSecondValue)(const QString &value) = nullptr;
    // The check of the value and settings together once the line is read (a setting that
    // must be given, one that needs another): empty when good, otherwise the problem.
    QString (*checkOptions)(const StartOptions &options) = nullptr;
    // Neither reads nor writes the data folder: its usage line shows no --data-dir.
    bool leavesDataFolder = false;
    // Run by the window part (it needs Qt Gui); run is then empty here.
    bool needsWindowPart = false;
    // Listed in the usage lines on one line with the others of its kind ("--help | --version").
    bool informational = false;
};

// The command line as read: the command chosen and what goes with it.
struct StartOptions {
    const CommandSpec *command = nullptr; // nullptr: no command, the program's windows
    QString dataDirectory;                // --data-dir DIR; empty when not given
    QString value;                        // the command's own value (the FILE of --import)
    QString secondValue;                  // a second one (the FILE of --report KIND FILE)
    QHash<QString, QString> settings;     // the command's settings given, by name ("" for a switch)
    // The commands the line was read against, in --help's order (the registry's).
    const std::vector<const CommandSpec *> *commands = nullptr;

    bool isWindow() const { return command == nullptr; }
    // The command's name ("--import"), "" for the window.
    QString commandName() const { return command ? command->name : QString(); }
    bool has(const QString &setting) const { return settings.contains(setting); }
    QString setting(const QString &name) const { return settings.value(name); }
};

// The option that goes with every command and the window.
inline QString dataDirectoryOptionName() {
    return QStringLiteral("--data-dir");
}

} // namespace kavri
