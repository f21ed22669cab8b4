// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/OverdueCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/draws/CountedDraws.h"
#include "core/history/OverdueCounts.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

QByteArray overdueCsv(const CountedDraws &draws) {
    return OverdueCounts::toCsv(OverdueCounts::compute(draws), OverdueCounts::CsvForm::Command);
}

int runOverdue(const StartOptions &, const DataLocation &data, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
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

const CommandSpec &overdueCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--overdue");
        c.help = QStringList{
            QStringLiteral("幾期未開：每個號碼 01 到 42 幾期未開、開出次數，以及純屬機率時的期望"),
            QStringLiteral("次數、95% 範圍與這麼久未開的機率，以 CSV 印出 NUMBER,DRAWS_SINCE,"),
            QStringLiteral("LAST_DRAW,COUNT,EXPECTED,LOW,HIGH,P_AWAY,SPECIAL_COUNT,SPECIAL_EXPECTED,"),
            QStringLiteral("SPECIAL_LOW,SPECIAL_HIGH,SPECIAL_DRAWS_SINCE,SPECIAL_P_AWAY。只算七個號碼"),
            QStringLiteral("都是 01 到 42 且不重複的期，依期數排序；未計入的期數印在標準錯誤。"),
        };
        c.run = runOverdue;
        return c;
    }();
    return spec;
}

} // namespace kavri
