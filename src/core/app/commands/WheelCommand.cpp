// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/WheelCommand.h"

#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/SeedSetting.h"
#include "core/tickets/CoveringRecords.h"
#include "core/tickets/TicketText.h"
#include "core/tickets/WheelMaker.h"

#include <QTextStream>

namespace kavri {

int runWheel(const StartOptions &options, const DataFolder &, QTextStream &out, QTextStream &err) {
    QString problem;
    const QVector<int> pool = parseNumberList(options.value, &problem);
    if (!problem.isEmpty()) {
        err << usageErrorText(QStringLiteral("--wheel：%1").arg(problem)) << Qt::endl;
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

const CommandSpec &wheelCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--wheel");
        c.valueName = QStringLiteral("號碼");
        c.example = QStringLiteral("01,05,09,13,17,21,25,29,33");
        c.usageSettings = QStringLiteral("--guarantee t/m [--seed 整數] [--seconds 秒數]");
        c.help = QStringList{
            QStringLiteral("縮水包牌：以這些號碼（7 到 42 個，例如 01,05,09,13,17,21,25,29,33）"),
            QStringLiteral("找出最少的注數，保證開出的六個號碼中有 m 個落在這些號碼裡時，至少"),
            QStringLiteral("一注中 t 個（--guarantee t/m）。"),
            QStringLiteral("每注一行印在標準輸出：六個兩位數號碼由小到大、以逗號分隔，沒有標題行；"),
            QStringLiteral("注數、最佳已知注數與 verified（已逐一驗證的組合數）印在標準錯誤。"),
        };
        c.settings = {
            {QStringLiteral("--guarantee"),
             QStringLiteral("t/m"),
             {QStringLiteral("配合 --wheel（一定要有）：開出的號碼有 m 個在這些號碼裡時至少一注中 t 個，"),
              QStringLiteral("2 ≤ t ≤ 5，t ≤ m ≤ 6，例如 3/3、3/4。")}},
            seedSetting(),
            {QStringLiteral("--seconds"),
             QStringLiteral("秒數"),
             {QStringLiteral("配合 --wheel：限制搜尋時間，時間到時印出至今最好且已驗證的一組。")}},
        };
        c.checkOptions = [](const StartOptions &options) {
            return options.has(QStringLiteral("--guarantee"))
                       ? QString()
                       : QStringLiteral("--wheel 要配合 --guarantee t/m 使用，例如 --guarantee 3/3");
        };
        c.leavesDataFolder = true;
        c.run = runWheel;
        return c;
    }();
    return spec;
}

} // namespace kavri
