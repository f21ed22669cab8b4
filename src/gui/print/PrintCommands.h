// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --print-bets FILE.pdf and --report fairness|overdue FILE.pdf: the pages the windows print,
// written as a PDF without a display. They draw with Qt Gui (fonts, QPdfWriter) on the
// offscreen platform, so unlike the other commands they start a QApplication of their own.
// The file is written as --export writes: through saveToFile, never onto the program's own
// table or log, a device or a link planted by another user, and a failure leaves the old
// file as it was. Exit codes as the other commands (DrawTextExit).

#include "core/app/StartOptions.h"

class QTextStream;

namespace kavri {

struct DataLocation;

bool isPrintCommand(Command command);

// The running program's print command: the offscreen application, the data folder chosen
// as for every command, standard output and error, then the command.
int runPrintCommand(int &argc, char **argv, const StartOptions &options);

// The commands themselves, with a QApplication already there.
int runPrintBets(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
int runReport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);

} // namespace kavri
