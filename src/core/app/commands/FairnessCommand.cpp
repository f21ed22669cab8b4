// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/FairnessCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/chance/Fairness.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

int runFairness(const StartOptions &, const DataLocation &data, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    const FairnessReport report = Fairness::compute(table);
    out << QString::fromLatin1(Fairness::toCsv(report));
    out.flush();
    if (report.leftOut() > 0)
        err << QStringLiteral("有 %1 期的號碼不是七個不同的 01 到 42，沒有列入檢定。").arg(report.leftOut())
            << Qt::endl;
    return ExitOk;
}

const CommandSpec &fairnessCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--fairness");
        c.help = QStringList{
            QStringLiteral("公平性檢定：以整個開獎資料檢定開獎是否符合隨機，以 CSV 印出"),
            QStringLiteral("TEST,DRAWS,STATISTIC,DF,P（MAIN、SPECIAL、REPEATS、ODD、SUM、GAP 各一行）；"),
            QStringLiteral("期數不足的檢定 STATISTIC 與 P 空白。號碼不完整或重複的期數略過，期數印在標準錯誤。"),
        };
        c.run = runFairness;
        return c;
    }();
    return spec;
}

} // namespace kavri
