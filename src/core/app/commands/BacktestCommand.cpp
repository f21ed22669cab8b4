// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/BacktestCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/app/commands/PicksCsv.h"
#include "core/statistics/BetCheck.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

int runBacktest(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    const PicksParse parse = parsePicks(options.value);
    if (!parse.error.isEmpty()) {
        err << QStringLiteral("--backtest 的號碼不對：%1。請寫 1 到 25 個不重複的號碼（1 到 42），以空白或逗號分開。")
                   .arg(parse.error)
            << Qt::endl;
        return ExitRejected;
    }
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    const BacktestReport report = backtest(parse.picks, table);

    out << "DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3\n";
    for (const BacktestDraw &d : report.draws) {
        out << csvField(d.draw.yearNoText()) << ',';
        writeResult(out, d.result);
        out << '\n';
    }
    out.flush();
    return ExitOk;
}

const CommandSpec &backtestCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--backtest");
        c.valueName = QStringLiteral("號碼");
        c.usageValue = QStringLiteral("\"號碼\"");
        c.example = QStringLiteral("\"03 11 17 25 33 40\"");
        c.help = QStringList{
            QStringLiteral("歷史回測：把 1 到 25 個 1 到 42 的號碼（以空白或逗號分開，例如"),
            QStringLiteral("\"03 11 17 25 33 40\"）和每一期開獎號碼對獎，以 CSV 印出"),
            QStringLiteral("DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3。"),
        };
        c.run = runBacktest;
        return c;
    }();
    return spec;
}

} // namespace kavri
