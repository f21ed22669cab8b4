// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every command of the command line, one row each: the option parser, --help, the usage
// errors and the list of commands all read these rows, and nothing else names a command.
//
// A new command, say --wheel:
//   1. commands/WheelCommand.h/.cpp (the folder's files are built as they come), including
//      CommandSpec.h (never this header: the list includes the commands), with the run
//      function `int runWheel(const StartOptions &, const DataFolder &, QTextStream &out,
//      QTextStream &err)`, reading the command's value as options.value and its settings with
//      options.has("--x") / options.setting("--x"), returning an exit code of CommandRunner.h;
//      and `const CommandSpec &wheelCommand();` returning its row: name, value name, help
//      lines, settings with theirs, run (see RepairCommand.cpp for a value checked, ImportCommand.cpp
//      for settings). A setting that two commands share (--seed) is one CommandSetting given to
//      both rows (SeedSetting.h): --help lists it once, under the first.
//   2. `&wheelCommand(),` in the list of commandRegistry() (CommandRegistry.cpp), where --help
//      is to list it.
//   3. Its lines in both manual pages (packaging/man/Kavri.1.in, zh_TW/Kavri.1.in: SYNOPSIS
//      and an OPTIONS entry for it and each setting) and in docs/commands.md.
//      tst_command_registry fails until --help, both pages and the registry name the same
//      commands and options; the tests find the program as KAVRI_PROGRAM for every command.
// A command that needs Qt Gui (a PDF, a picture) sets needsWindowPart and leaves run empty:
// the program then hands the command line to the window part, which runs it from its own
// list with the same signature.

#include "core/app/commands/CommandSpec.h"

namespace kavri {

// The rows in --help's order.
const std::vector<const CommandSpec *> &commandRegistry();

// The command named name or one of its aliases; nullptr when there is none.
const CommandSpec *findCommand(const QString &name);

} // namespace kavri
