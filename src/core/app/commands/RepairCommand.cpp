// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/RepairCommand.h"

#include "core/app/DataFolder.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/history/NumberRepair.h"
#include "core/table/DrawTable.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QTextStream>

namespace kavri {

namespace {

// --repair numbers: the table held alone, as the window must not write it meanwhile.
int repairNumbersIn(const DataFolder &data, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, data, TableUse::Alone, err))
        return ExitFileError;
    // The whole report is written and flushed before the table changes; one that cannot be
    // written stops the mend with nothing changed and no copy left (why is said once the
    // command ends, as for every command).
    bool reported = false;
    try {
        const NumberRepairOutcome outcome =
            repairNumbers(table, QDateTime::currentDateTime(), [&](const QString &message) {
                reported = true;
                out << message << Qt::endl;
                if (!outputProblem(out).isEmpty() || errorOutputLost(err))
                    throw TableError(QStringLiteral("報告無法寫出，開獎資料庫沒有改變，也沒有另存副本。"));
            });
        if (!reported) // nothing to mend: nothing changed
            out << outcome.message << Qt::endl;
    } catch (const TableError &e) {
        err << e.message() << Qt::endl;
        return ExitFileError;
    }
    warnAfterChange(err, table.writeWarning());
    return ExitOk;
}

} // namespace

int runRepair(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err) {
    if (options.value == QLatin1String("numbers"))
        return repairNumbersIn(data, out, err);
    // The report (with the backup's name) is written and flushed before the table changes;
    // after a mend that succeeded nothing more goes to standard output.
    bool reported = false;
    const RepairOutcome outcome = repairTable(
        data.tablePath, options.value == QLatin1String("keep") ? RepairChoice::Keep : RepairChoice::Cut,
        QDateTime::currentDateTime(), [&](const QString &report) {
            reported = true;
            out << report << Qt::endl;
            // Why is said once the command ends, as for every command.
            const bool lost = !outputProblem(out).isEmpty() || errorOutputLost(err);
            return lost ? QStringLiteral("報告無法寫出，") : QString();
        });
    if (outcome.result == RepairOutcome::Failed) {
        err << outcome.message << Qt::endl;
        return ExitFileError;
    }
    if (!reported)
        out << outcome.message << Qt::endl;
    return ExitOk;
}

const CommandSpec &repairCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--repair");
        c.valueName = QStringLiteral("keep 或 cut 或 numbers");
        c.usageValue = QStringLiteral("keep|cut|numbers");
        c.help = QStringList{
            QStringLiteral("修復檔頭期數與檔案大小不符的開獎資料庫（例如被別的程式寫壞）：先把它"),
            QStringLiteral("備份為同一資料夾裡的 LT-年月日-時分秒.DBF，再把檔頭的期數改為檔案中完整"),
            QStringLiteral("記錄的數目（keep），或把檔案截回檔頭記載的期數（cut）。沒有損壞時不做任何事。"),
            QStringLiteral("numbers：把試算表改寫成一位數字的號碼（「5 」應為「05」）改回兩位數字，其他都不變；"),
            QStringLiteral("先把開獎資料庫備份為 LT-年月日-時分秒.DBF。沒有這種號碼時不做任何事。"),
        };
        c.checkValue = [](const QString &value) {
            return value == QLatin1String("keep") || value == QLatin1String("cut") || value == QLatin1String("numbers")
                       ? QString()
                       : QStringLiteral("--repair 要接 keep、cut 或 numbers");
        };
        c.run = runRepair;
        return c;
    }();
    return spec;
}

} // namespace kavri
