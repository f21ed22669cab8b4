// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/WheelCommand.h"

#include "core/app/DrawTextCommands.h"
#include "core/table/InputFile.h"
#include "core/tickets/CoveringRecords.h"
#include "core/tickets/TicketText.h"
#include "core/tickets/WheelMaker.h"

#include <QTextStream>

namespace kavri {

int runWheel(const StartOptions &options, const DataLocation &, QTextStream &out, QTextStream &err) {
    QString problem;
    const QVector<int> pool = parseNumberList(options.wheelNumbers, &problem);
    if (!problem.isEmpty()) {
        err << usageErrorText(QStringLiteral("--wheel：%1").arg(problem)) << Qt::endl;
        return ExitUsage;
    }
    const auto guarantee = parseGuarantee(options.guarantee);
    if (!guarantee) {
        err << usageErrorText(QStringLiteral("--guarantee 要接 t/m，2 ≤ t ≤ 5，t ≤ m ≤ 6，例如 3/3")) << Qt::endl;
        return ExitUsage;
    }
    WheelRequest request;
    request.pool = pool;
    request.guarantee = *guarantee;
    if (!options.seed.isEmpty()) {
        bool ok = false;
        request.seed = options.seed.toULongLong(&ok);
        if (!ok) {
            err << usageErrorText(QStringLiteral("--seed 要接一個非負整數")) << Qt::endl;
            return ExitUsage;
        }
    }
    if (!options.seconds.isEmpty()) {
        bool ok = false;
        request.seconds = options.seconds.toDouble(&ok);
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
    const InputFile input = readInputFile(options.file);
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

} // namespace kavri
