// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/FairnessCommand.h"

#include "core/app/CommandTable.h"
#include "core/app/DrawTextCommands.h"
#include "core/chance/Fairness.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

// Computes the fairness report from the table opened read-only and prints its CSV. The CSV is
// flushed before the note on left-out draws goes to err, so the two keep their order on a shared
// terminal. Left-out draws do not change the exit code.
int runFairness(const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::ReadOnly, err))
        return ExitFileError;
    const FairnessReport report = Fairness::compute(table);
    out << QString::fromLatin1(Fairness::toCsv(report));
    out.flush();
    if (report.leftOut() > 0)
        err << QStringLiteral("有 %1 期的號碼不是七個不同的 01 到 42，沒有列入檢定。").arg(report.leftOut())
            << Qt::endl;
    return ExitOk;
}

} // namespace kavri
