// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/CommandRegistry.h"

#include "core/app/commands/BacktestCommand.h"
#include "core/app/commands/CheckBetsCommand.h"
#include "core/app/commands/ExportCommand.h"
#include "core/app/commands/FairnessCommand.h"
#include "core/app/commands/HelpCommand.h"
#include "core/app/commands/ImportCommand.h"
#include "core/app/commands/OverdueCommand.h"
#include "core/app/commands/PrintBetsCommand.h"
#include "core/app/commands/RepairCommand.h"
#include "core/app/commands/ReportCommand.h"
#include "core/app/commands/VersionCommand.h"
#include "core/app/commands/WheelCommand.h"

namespace kavri {

const std::vector<const CommandSpec *> &commandRegistry() {
    // In --help's order; one row a command.
    static const std::vector<const CommandSpec *> kRegistry = {
        &exportCommand(),
        &importCommand(),
        &checkBetsCommand(),
        &backtestCommand(),
        &repairCommand(),
        &fairnessCommand(),
        &overdueCommand(),
        &printBetsCommand(),
        &reportCommand(),
        &wheelCommand(),
        &ticketOddsCommand(),
        &helpCommand(),
        &versionCommand(),
    };
    return kRegistry;
}

const CommandSpec *findCommand(const QString &name) {
    for (const CommandSpec *command : commandRegistry())
        if (command->name == name || command->aliases.contains(name))
            return command;
    return nullptr;
}

QString dataDirectoryOptionName() {
    return QStringLiteral("--data-dir");
}

} // namespace kavri
