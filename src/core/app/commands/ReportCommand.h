// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --report fairness|overdue FILE.pdf: the 公平性檢定 or 幾期未開 report over the whole table
// written as a PDF, the pages the window's "列印…" prints. It draws with Qt Gui, so the
// window part runs it (gui/print/PrintCommands.h), offscreen when there is no display; this
// is its row.

namespace kavri {

struct CommandSpec;

const CommandSpec &reportCommand();

} // namespace kavri
