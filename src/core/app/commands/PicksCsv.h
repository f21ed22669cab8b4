// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CSV pieces --check-bets and --backtest print alike.

#include <QString>

class QTextStream;

namespace kavri {

struct PicksAgainstDraw;

// A text field as CSV has it: quoted only when it holds a comma, a quote or a line break.
QString csvField(const QString &text);

// HITS, SPECIAL and the seven tier counts of one result, comma-separated.
void writeResult(QTextStream &out, const PicksAgainstDraw &result);

} // namespace kavri
