// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/PrintBetsCommand.h"

#include "core/app/commands/CommandRegistry.h"

namespace kavri {

QString checkPdfTarget(const QString &value) {
    if (value == QLatin1String("-"))
        return QStringLiteral("PDF 只寫到檔案，不寫到標準輸出：請給一個檔案名稱");
    return {};
}

const CommandSpec &printBetsCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--print-bets");
        c.valueName = QStringLiteral("PDF 檔案");
        c.usageValue = QStringLiteral("檔案.pdf");
        c.help = QStringList{
            QStringLiteral("列印下注記錄成 PDF：下注記錄的每一筆下注，依下注的期別分組，和視窗的"),
            QStringLiteral("「列印下注…」是同樣的頁面（A4）。檔案的限制與 --export 相同：不會寫在"),
            QStringLiteral("Kavri 自己的 LT.DBF 或 Kavri.Txt、資料夾、裝置或別人放的符號連結上；"),
            QStringLiteral("寫入失敗時原來的檔案不變。"),
        };
        c.checkValue = checkPdfTarget;
        c.needsWindowPart = true;
        return c;
    }();
    return spec;
}

} // namespace kavri
