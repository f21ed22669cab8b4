// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runs of the commands that need Qt Gui (a registry row with needsWindowPart set): the
// window part runs them, with the same signature as every command's run.

#include "core/app/commands/CommandRegistry.h"

#include <QString>

namespace kavri {

// The run of the command named; nullptr when the window part has none.
CommandRun windowCommandRun(const QString &name);

} // namespace kavri
