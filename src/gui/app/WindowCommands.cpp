// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/WindowCommands.h"

#include "gui/print/PrintCommands.h"

#include <utility>
#include <vector>

namespace kavri {

CommandRun windowCommandRun(const QString &name) {
    // One pair a command whose row sets needsWindowPart.
    static const std::vector<std::pair<QString, CommandRun>> kRuns = {
        {QStringLiteral("--print-bets"), runPrintBets},
        {QStringLiteral("--report"), runReport},
    };
    for (const auto &[command, run] : kRuns)
        if (command == name)
            return run;
    return nullptr;
}

} // namespace kavri
