// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/BacktestCommand.h"

#include "core/app/DataFolder.h"
#include "core/app/commands/CommandSpec.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/app/commands/PicksCsv.h"
#include "core/draws/CountedDraws.h"
#include "core/statistics/BetCheck.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

namespace {

// A wrong set of picks is a wrong command line: exit 2, said as every usage error is.
QString checkPicks(const QString &picks) {
    const PicksParse parse = parsePicks(picks);
    if (parse.error.isEmpty())
        return {};
    return QStringLiteral("--backtest 的號碼不對：%1。請寫 1 到 25 個不重複的號碼（1 到 42），以空白或逗號分開。")
        .arg(parse.error);
}

} // namespace

int runBacktest(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err) {
    // The picks were checked with the command line (checkPicks): a wrong one never gets here.
    const PicksParse parse = parsePicks(options.value);
    DrawTable table;
    if (!openCommandTable(table, data, TableUse::ReadOnly, err))
        return ExitFileError;
    const BacktestReport report = backtest(parse.picks, table);

    out << "DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3\n";
    for (const BacktestDraw &d : report.draws) {
        out << csvField(d.draw.yearNoText()) << ',';
        writeResult(out, d.result);
        out << '\n';
    }
    out.flush();
    // Every visible draw is checked; numbers a spreadsheet wrote with one digit match no pick.
    if (const int oneDigit = countedDraws(table, RecordScope::Visible).oneDigit; oneDigit > 0)
        err << QStringLiteral("%1 期的號碼不是兩位數字（例如 5 應為 05），這些號碼對不上任何選號："
                              "Kavri --repair numbers 可以把它們改成兩位數字")
                   .arg(oneDigit)
            << Qt::endl;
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
        c.checkValue = checkPicks;
        return c;
    }();
    return spec;
}

} // namespace kavri
