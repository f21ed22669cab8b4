// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --print-bets FILE.pdf: the saved bets of the data folder's log written as a PDF, the pages
// the bet memo's "列印下注…" prints. It draws with Qt Gui, so the window part runs it
// (gui/print/PrintCommands.h), offscreen when there is no display; this is its row.

#include <QString>

namespace kavri {

struct CommandSpec;

const CommandSpec &printBetsCommand();

// The check of a PDF target given on the command line: a file, not standard output.
QString checkPdfTarget(const QString &value);

} // namespace kavri
