// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line, read whole before anything touches the window system: one
// parser for the window's options and every command's, so a wrong command line gets its own
// Chinese message and exit code 2 whether a display is there or not. The commands and their
// settings are the rows of the registry (commands/CommandRegistry.h).

#include <QHash>
#include <QString>
#include <QStringList>

namespace kavri {

struct CommandSpec;

struct StartOptions {
    const CommandSpec *command = nullptr; // nullptr: no command, the program's windows
    QString dataDirectory;                // --data-dir DIR; empty when not given
    QString value;                        // the command's own value (the FILE of --import)
    QString secondValue;                  // a second one (the FILE of --report KIND FILE)
    QHash<QString, QString> settings;     // the command's settings given, by name ("" for a switch)

    bool isWindow() const { return command == nullptr; }
    // The command's name ("--import"), "" for the window.
    QString commandName() const;
    bool has(const QString &setting) const { return settings.contains(setting); }
    QString setting(const QString &name) const { return settings.value(name); }
};

// The options of the command named (with its value), as the command line would give them.
StartOptions commandOptions(const QString &command, const QString &value = {});

// The program's arguments as Qt decodes them (the program's name first).
QStringList argumentsOf(int argc, const char *const *argv);

// Reads arguments (the program's name first) into options. Returns an empty text when they
// can be used, otherwise what is wrong with them, in a line for the terminal.
QString parseStartOptions(const QStringList &arguments, StartOptions &options);

} // namespace kavri
