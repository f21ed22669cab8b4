// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/OverdueCommand.h"

#include "core/app/CommandTable.h"
#include "core/app/DrawTextCommands.h"
#include "core/draws/CountedDraws.h"
#include "core/history/OverdueCounts.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

QByteArray overdueCsv(const CountedDraws &draws) {
    return OverdueCounts::toCsv(OverdueCounts::compute(draws), OverdueCounts::CsvForm::Command);
}

int runOverdue(const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::ReadOnly, err))
        return ExitFileError;
    const CountedDraws draws = countedDraws(table, RecordScope::Whole);
    const QByteArray csv = overdueCsv(draws);
    out << QString::fromUtf8(csv);
    out.flush();
    if (draws.leftOut() > 0)
        err << QStringLiteral("有 %1 期的號碼空白、不是 01 到 42 或重複，未計入").arg(draws.leftOut())
            << Qt::endl;
    return ExitOk;
}

} // namespace kavri
