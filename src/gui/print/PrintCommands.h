// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runs of --print-bets FILE.pdf and --report fairness|overdue FILE.pdf (their rows are
// in core/app/commands): the pages the windows print, written as a PDF. They draw with Qt Gui
// (fonts, QPdfWriter) and the reports are made by their windows, never shown, so the window
// part runs them with a QApplication, offscreen without a display. The file is written as
// --export writes: through saveToFile, never onto the program's own table or log, a device
// or a link planted by another user, and a failure leaves the old file as it was. Exit codes
// as every command's (CommandExit).

class QTextStream;

namespace kavri {

struct DataLocation;
struct StartOptions;

// options.value is the PDF file.
int runPrintBets(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);
// options.value is fairness or overdue, options.secondValue the PDF file.
int runReport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err);

} // namespace kavri
