// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kavri --repair keep|cut: mends a table whose header's count disagrees with its size, after
// a copy of it is put beside it (repairTable). Kavri --repair numbers: rewrites numbers a
// spreadsheet wrote with one digit ("5 ") as two (repairNumbers), the table kept first. A
// sound table is left alone.

#include <QString>

class QTextStream;

namespace kavri {

// choice is "keep", "cut" or "numbers" (checked by the command line). Returns the exit code: 0 when the
// table was mended or needed nothing, 3 when it could not be mended.
int runRepair(const QString &choice, const QString &dataDirectory, QTextStream &out, QTextStream &err);

} // namespace kavri
