// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/ReportCommand.h"

#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/PrintBetsCommand.h"

namespace kavri {

const CommandSpec &reportCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--report");
        c.valueName = QStringLiteral("報表（fairness 或 overdue）與一個 PDF 檔案");
        c.usageValue = QStringLiteral("fairness|overdue 檔案.pdf");
        c.example = QStringLiteral("fairness 報表.pdf");
        c.secondValueName = QStringLiteral("PDF 檔案");
        c.help = QStringList{
            QStringLiteral("把公平性檢定（fairness）或幾期未開（overdue）的報表寫成 PDF，和視窗的"),
            QStringLiteral("「列印…」是同樣的頁面（全部的開獎資料，A4）；檔案的限制與 --print-bets 相同。"),
        };
        c.checkValue = [](const QString &value) {
            if (value == QLatin1String("fairness") || value == QLatin1String("overdue"))
                return QString();
            return QStringLiteral("--report 要接 fairness 或 overdue，再接一個 PDF 檔案名稱");
        };
        c.checkSecondValue = checkPdfTarget;
        c.needsWindowPart = true;
        return c;
    }();
    return spec;
}

} // namespace kavri
