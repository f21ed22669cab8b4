// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/FairnessCommand.h"

#include "core/app/CommandTable.h"
#include "core/app/DrawTextCommands.h"
#include "core/chance/Fairness.h"
#include "core/draws/NumberText.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

int runFairness(const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::ReadOnly, err))
        return ExitFileError;
    const FairnessReport report = Fairness::compute(table);
    out << QString::fromLatin1(Fairness::toCsv(report));
    out.flush();
    if (report.leftOut() > 0)
        err << leftOutDrawsText(report.leftOut(), report.oneDigitDraws, false) << QStringLiteral("（沒有列入檢定）")
            << Qt::endl;
    return ExitOk;
}

} // namespace kavri
