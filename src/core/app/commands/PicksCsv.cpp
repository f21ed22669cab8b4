// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/PicksCsv.h"

#include "core/draws/NumberText.h"
#include "core/statistics/BetCheck.h"

#include <QTextStream>

namespace kavri {

// A text field as CSV has it: quoted only when it holds a comma, a quote or a line break.
QString csvField(const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// HITS, SPECIAL and the seven tier counts.
void writeResult(QTextStream &out, const PicksAgainstDraw &r) {
    out << numbersText(r.hits) << ',' << (r.specialPicked ? '1' : '0');
    for (const qint64 tickets : r.tickets)
        out << ',' << tickets;
}

} // namespace kavri
