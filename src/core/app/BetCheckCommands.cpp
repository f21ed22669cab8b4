// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/BetCheckCommands.h"

#include "core/app/CommandTable.h"
#include "core/app/DataLocation.h"
#include "core/app/DrawTextCommands.h"
#include "core/statistics/BetCheck.h"
#include "core/statistics/BetEntry.h"
#include "core/statistics/BetLog.h"
#include "core/statistics/CountedDraws.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

#include <utility>

namespace kavri {

namespace {

// Limits only the line numbers named in the warning; the count given beside them stays complete.
constexpr int kSkippedLinesListed = 10;

// A text field as CSV has it: quoted only when it holds a comma, a quote or a line break.
QString csvField(const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// HITS, SPECIAL and the seven tier counts.
void writeResult(QTextStream &out, const PicksAgainstDraw &r) {
    // Writes nine columns with no comma before the first or after the last; callers add those
    // separators.
    out << numbersText(r.hits) << ',' << (r.specialPicked ? '1' : '0');
    for (const qint64 tickets : r.tickets)
        out << ',' << tickets;
}

// With 12 skipped lines the text says 12, names the first ten and ends in an ellipsis; with ten or
// fewer there is no ellipsis.
QString skippedLinesText(const QString &logPath, const QVector<int> &lines) {
    QStringList numbers;
    for (int i = 0; i < lines.size() && i < kSkippedLinesListed; ++i)
        numbers << QString::number(lines[i]);
    return QStringLiteral("下注記錄 %1 有 %2 行不是下注記錄的格式，已略過：第 %3 行%4")
        .arg(logPath)
        .arg(lines.size())
        .arg(numbers.join(QStringLiteral("、")), lines.size() > kSkippedLinesListed ? QStringLiteral("…") : QString());
}

} // namespace

QString dataFolderBetLog(const QString &dataDirectory) {
    return betLogPathIn(dataDirectory);
}

int runCheckBets(const QString &logPath, const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    const QString path = logPath.isEmpty() ? dataFolderBetLog(dataDirectory) : logPath;
    BetLogContents log;
    try {
        log = readBetLog(path);
    } catch (const BetLogError &e) {
        err << e.message() << Qt::endl;
        return ExitFileError;
    }
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::ReadOnly, err))
        return ExitFileError;
    const BetCheckReport report = checkBets(std::move(log), table);

    out << "BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE\n";
    for (const BetCheck &bet : report.bets) {
        out << bet.entry.drawNo << ',';
        if (bet.draw) {
            out << csvField(bet.draw->yearNoText()) << ',' << numbersText(bet.entry.picks) << ',';
            writeResult(out, bet.result);
        } else {
            out << ',' << numbersText(bet.entry.picks) << ",,,,,,,,,";
        }
        out << ',' << bet.stake << '\n';
    }
    out.flush();
    if (!report.skippedLines.isEmpty())
        err << skippedLinesText(path, report.skippedLines) << Qt::endl;
    return ExitOk;
}

int runBacktest(const QString &picks, const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    const PicksParse parse = parsePicks(picks);
    if (!parse.error.isEmpty()) {
        err << QStringLiteral("--backtest 的號碼不對：%1。請寫 1 到 25 個不重複的號碼（1 到 42），以空白或逗號分開。")
                   .arg(parse.error)
            << Qt::endl;
        return ExitRejected;
    }
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::ReadOnly, err))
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

} // namespace kavri
