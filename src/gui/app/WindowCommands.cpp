// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/WindowCommands.h"

#include <utility>
#include <vector>

namespace kavri {

CommandRun windowCommandRun(const QString &name) {
    // One pair a command whose row sets needsWindowPart: {"--report", runReport}.
    static const std::vector<std::pair<QString, CommandRun>> kRuns = {};
    for (const auto &[command, run] : kRuns)
        if (command == name)
            return run;
    return nullptr;
}

} // namespace kavri
