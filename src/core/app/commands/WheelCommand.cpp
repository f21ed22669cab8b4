// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/WheelCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/table/InputFile.h"
#include "core/tickets/CoveringRecords.h"
#include "core/tickets/TicketText.h"
#include "core/tickets/WheelMaker.h"

#include <QTextStream>

namespace kavri {

int runWheel(const StartOptions &options, const DataLocation &, QTextStream &out, QTextStream &err) {
    QString problem;
    const QVector<int> pool = parseNumberList(options.value, &problem);
    if (!problem.isEmpty()) {
        err << usageErrorText(QStringLiteral("--wheel：%1").arg(problem)) << Qt::endl;
        return ExitUsage;
    }
    if (!options.has(QStringLiteral("--guarantee"))) {
        err << usageErrorText(QStringLiteral("--wheel 要配合 --guarantee t/m 使用，例如 --guarantee 3/3"))
            << Qt::endl;
        return ExitUsage;
    }
    const auto guarantee = parseGuarantee(options.setting(QStringLiteral("--guarantee")));
    if (!guarantee) {
        err << usageErrorText(QStringLiteral("--guarantee 要接 t/m，2 ≤ t ≤ 5，t ≤ m ≤ 6，例如 3/3"))
            << Qt::endl;
        return ExitUsage;
    }
    WheelRequest request;
    request.pool = pool;
    request.guarantee = *guarantee;
    if (options.has(QStringLiteral("--seed"))) {
        bool ok = false;
        request.seed = options.setting(QStringLiteral("--seed")).toULongLong(&ok);
        if (!ok) {
            err << usageErrorText(QStringLiteral("--seed 要接一個非負整數")) << Qt::endl;
            return ExitUsage;
        }
    }
    if (options.has(QStringLiteral("--seconds"))) {
        bool ok = false;
        request.seconds = options.setting(QStringLiteral("--seconds")).toDouble(&ok);
        if (!ok || !(request.seconds > 0) || request.seconds > 1e6) {
            err << usageErrorText(QStringLiteral("--seconds 要接一個正數（秒）")) << Qt::endl;
            return ExitUsage;
        }
    }
    const WheelResult result = makeWheel(request);
    if (!result.ok()) {
        err << result.error << Qt::endl;
        return ExitRejected;
    }
    out << ticketsCsv(result.tickets);
    out.flush();
    QString line = QStringLiteral("%1 個號碼 %2：%3 注")
                       .arg(pool.size())
                       .arg(guaranteeText(*guarantee))
                       .arg(result.tickets.size());
    if (guarantee->t == guarantee->m) {
        if (const auto record = coveringRecord(pool.size(), guarantee->t))
            line += QStringLiteral("；最佳已知 %1 注（下界 %2）").arg(record->record).arg(record->lowerBound);
    }
    line += QStringLiteral("；verified：已逐一驗證 C(%1,%2) = %3 種組合")
                .arg(pool.size())
                .arg(guarantee->m)
                .arg(verifiedSets(pool.size(), *guarantee));
    if (result.stopped)
        line += QStringLiteral("（時間到，這是至今最好的一組）");
    err << line << Qt::endl;
    return ExitOk;
}

int runTicketOdds(const StartOptions &options, const DataLocation &, QTextStream &out, QTextStream &err) {
    const InputFile input = readInputFile(options.value);
    if (!input.error.isEmpty()) {
        err << input.error << Qt::endl;
        return ExitFileError;
    }
    const TicketsParse parse = parseTickets(QString::fromUtf8(input.bytes));
    if (!parse.error.isEmpty()) {
        err << parse.error << Qt::endl;
        return ExitRejected;
    }
    out << ticketOddsCsv(ticketOddsReport(parse.tickets));
    return ExitOk;
}

const CommandSpec &wheelCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--wheel");
        c.valueName = QStringLiteral("號碼");
        c.example = QStringLiteral("01,05,09,13,17,21,25,29,33");
        c.help = QStringList{
            QStringLiteral("縮水包牌：以這些號碼（7 到 42 個，例如 01,05,09,13,17,21,25,29,33）找出"),
            QStringLiteral("最少的注數，保證開出的六個號碼中有 m 個落在這些號碼裡時，至少一注中 t 個。"),
            QStringLiteral("每注一行印在標準輸出：六個兩位數號碼由小到大、以逗號分隔，沒有標題行；"),
            QStringLiteral("注數、最佳已知注數與 verified（已逐一驗證的組合數）印在標準錯誤。"),
        };
        c.settings = {
            {QStringLiteral("--guarantee"),
             QStringLiteral("t/m"),
             {QStringLiteral("配合 --wheel（必要）：保證 t中m，2 ≤ t ≤ 5，t ≤ m ≤ 6，例如 3/3、3/4。")}},
            {QStringLiteral("--seed"),
             QStringLiteral("整數"),
             {QStringLiteral("配合 --wheel：搜尋的種子（預設 1）；同樣的命令印出同樣的注。")}},
            {QStringLiteral("--seconds"),
             QStringLiteral("秒數"),
             {QStringLiteral("配合 --wheel：限制搜尋時間，時間到時印出至今最好且已驗證的一組。")}},
        };
        c.run = runWheel;
        return c;
    }();
    return spec;
}

const CommandSpec &ticketOddsCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--ticket-odds");
        c.valueName = QStringLiteral("檔案");
        c.help = QStringList{
            QStringLiteral("讀入 --wheel 印出的那種格式的注（「-」代表標準輸入），印出精確的每期機率："),
            QStringLiteral("CSV TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING，TIER 為 6、5+S、5、4+S、4、3+S、3"),
            QStringLiteral("（最佳一注達到該獎或更好的機率：這些注與同樣注數的隨機注，及該獎每期期望"),
            QStringLiteral("注數），再加 ANY（任一獎）與 TWO_OR_MORE（兩注以上中獎）。"),
        };
        c.run = runTicketOdds;
        return c;
    }();
    return spec;
}

} // namespace kavri
