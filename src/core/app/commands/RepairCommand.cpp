// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/RepairCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QTextStream>

namespace kavri {

int runRepair(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    const RepairOutcome outcome = repairTable(
        tablePathIn(data.directory), options.value == QLatin1String("keep") ? RepairChoice::Keep : RepairChoice::Cut,
        QDateTime::currentDateTime());
    if (outcome.result == RepairOutcome::Failed) {
        err << outcome.message << Qt::endl;
        return ExitFileError;
    }
    out << outcome.message << Qt::endl;
    return ExitOk;
}

const CommandSpec &repairCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--repair");
        c.valueName = QStringLiteral("keep 或 cut");
        c.usageValue = QStringLiteral("keep|cut");
        c.help = QStringList{
            QStringLiteral("修復檔頭期數與檔案大小不符的開獎資料庫（例如被別的程式寫壞）：先把它"),
            QStringLiteral("備份為同一資料夾裡的 LT-年月日-時分秒.DBF，再把檔頭的期數改為檔案中完整"),
            QStringLiteral("記錄的數目（keep），或把檔案截回檔頭記載的期數（cut）。沒有損壞時不做任何事。"),
        };
        c.checkValue = [](const QString &value) {
            return value == QLatin1String("keep") || value == QLatin1String("cut")
                       ? QString()
                       : QStringLiteral("--repair 要接 keep 或 cut");
        };
        c.run = runRepair;
        return c;
    }();
    return spec;
}

} // namespace kavri
