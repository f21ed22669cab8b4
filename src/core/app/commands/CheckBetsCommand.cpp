// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/CheckBetsCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/app/commands/PicksCsv.h"
#include "core/statistics/BetCheck.h"
#include "core/statistics/BetEntry.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

#include <utility>

namespace kavri {

namespace {

constexpr int kSkippedLinesListed = 10;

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

int runCheckBets(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    const QString logPath = options.setting(QStringLiteral("--log"));
    const QString &dataDirectory = data.directory;
    const QString path = logPath.isEmpty() ? betLogPathIn(dataDirectory) : logPath;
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

const CommandSpec &checkBetsCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--check-bets");
        c.help = QStringList{
            QStringLiteral("對獎：把下注記錄的每一筆下注和它那一期的開獎號碼對獎，以 CSV 印出"),
            QStringLiteral("BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE；"),
            QStringLiteral("還沒開獎的下注只填 BET、PICKS 與 STAKE。不是下注的行略過，行數印在標準錯誤。"),
        };
        CommandSetting log{QStringLiteral("--log"),
                           QStringLiteral("檔案"),
                           {QStringLiteral("配合 --check-bets：要對獎的下注記錄（預設是資料夾裡的 Kavri.Txt）。")}};
        log.keptFromOutput = true;
        c.settings = {log};
        c.run = runCheckBets;
        return c;
    }();
    return spec;
}

} // namespace kavri
