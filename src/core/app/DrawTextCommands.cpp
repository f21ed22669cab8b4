#include "core/app/DrawTextCommands.h"

#include "core/app/BetCheckCommands.h"

#include "core/history/DrawImport.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawText.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstring>

namespace kavri {

namespace {

const char *const kCommandOptions[] = {"--export",   "--import",     "--dry-run",  "--help",
                                       "--help-all", "-h",           "-?",         "--version",
                                       "-v",         "--check-bets", "--backtest", "--log"};

bool openTable(DrawTable &table, const QString &directory, bool exclusive, QTextStream &err) {
    try {
        table.setDatabaseName(directory);
        table.setTableName(QStringLiteral("LT.DBF"));
        table.setExclusive(exclusive);
        table.open();
    } catch (const TableError &e) {
        err << e.message() << Qt::endl;
        return false;
    }
    if (!table.recoveryNote().isEmpty())
        err << table.recoveryNote() << Qt::endl;
    return true;
}

int exportDraws(const QString &fileName, const QString &directory, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openTable(table, directory, false, err))
        return ExitFileError;
    const QByteArray csv = drawsToCsv(table);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        err << QStringLiteral("無法寫入 %1：%2").arg(fileName, file.errorString()) << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已匯出 %1 筆開獎資料到 %2").arg(table.recordCount()).arg(fileName) << Qt::endl;
    return ExitOk;
}

int importDraws(const QString &fileName, bool dryRun, const QString &directory, QTextStream &out,
                QTextStream &err) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("無法讀取 %1：%2").arg(fileName, file.errorString()) << Qt::endl;
        return ExitFileError;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // Held alone while appending: a running window keeps the table in memory and would
    // write its next draw over ours.
    DrawTable table;
    if (!openTable(table, directory, !dryRun, err))
        return ExitFileError;
    const ImportPlan plan = planImport(readDrawText(bytes), KnownDraws::fromTable(table));
    out << importSummary(plan) << Qt::endl;
    if (!plan.canApply()) {
        err << (plan.readable
                    ? QStringLiteral("有 %1 行無法匯入，沒有寫入任何開獎資料。").arg(plan.rejected.size())
                    : QStringLiteral("沒有寫入任何開獎資料。"))
            << Qt::endl;
        return ExitRejected;
    }
    if (dryRun) {
        out << QStringLiteral("只是試算，沒有寫入任何開獎資料。") << Qt::endl;
        return ExitOk;
    }
    try {
        applyImport(table, plan);
    } catch (const TableError &e) {
        err << e.message() << Qt::endl << QStringLiteral("沒有寫入任何開獎資料。") << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已加入 %1 筆開獎資料到 %2").arg(plan.newDraws.size()).arg(table.filePath())
        << Qt::endl;
    return ExitOk;
}

} // namespace

bool isDrawTextCommand(int argc, const char *const *argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char *option : kCommandOptions) {
            const size_t n = std::strlen(option);
            if (std::strncmp(argv[i], option, n) == 0 && (argv[i][n] == '\0' || argv[i][n] == '='))
                return true;
        }
    }
    return false;
}

int runDrawTextCommand(const QStringList &arguments, const QString &tableDirectory, QTextStream &out,
                       QTextStream &err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quendra 樂透開獎資料（LT.DBF）的匯出、匯入與對獎，不開視窗。\n"
                       "結束代碼：0 成功；1 有無法匯入的行，沒有寫入（--backtest：號碼不對）；2 "
                       "命令列錯誤；3 檔案或資料庫無法讀寫。"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("顯示這份說明。"));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("顯示版本。"));
    const QCommandLineOption exportOption(QStringLiteral("export"),
                                          QStringLiteral("把所有開獎資料匯出成 CSV 檔（UTF-8）。"),
                                          QStringLiteral("FILE"));
    const QCommandLineOption importOption(
        QStringLiteral("import"),
        QStringLiteral("從 CSV 檔（UTF-8 或 Big5）匯入開獎資料：先檢查每一筆，全部正確才一次加入。"),
        QStringLiteral("FILE"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("配合 --import：只顯示結果，不寫入資料庫。"));
    // The folder holding LT.DBF and the bet log, as for the window.
    QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("LT.DBF 與下注記錄所在的資料夾。"),
                               QStringLiteral("DIR"));
    parser.addOptions({help, version, exportOption, importOption, dryRun, dataDir});
    // 對獎 (BetCheckCommands).
    const QCommandLineOption checkBets(
        QStringLiteral("check-bets"),
        QStringLiteral("把下注記錄的每一筆下注和它那一期的開獎號碼對獎，輸出 CSV。"));
    const QCommandLineOption logOption(
        QStringLiteral("log"),
        QStringLiteral("配合 --check-bets：下注記錄檔（預設為資料夾中的 Kavri.Txt）。"),
        QStringLiteral("FILE"));
    const QCommandLineOption backtest(
        QStringLiteral("backtest"),
        QStringLiteral(
            "把號碼（1 到 25 個 1 到 42 的號碼，以空白或逗號分開）和每一期開獎號碼對獎，輸出 CSV。"),
        QStringLiteral("PICKS"));
    parser.addOptions({checkBets, logOption, backtest});

    if (!parser.parse(arguments)) {
        err << parser.errorText() << Qt::endl;
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        out.flush();
        return ExitOk;
    }
    if (parser.isSet(version)) {
        out << QStringLiteral("Kavri 1.00 (Quendra V 1.00)") << Qt::endl;
        return ExitOk;
    }
    const QString directory = parser.isSet(dataDir) ? parser.value(dataDir) : tableDirectory;
    if (!parser.positionalArguments().isEmpty()) {
        err << QStringLiteral("不明的參數：%1").arg(parser.positionalArguments().join(QLatin1Char(' ')))
            << Qt::endl;
        return ExitUsage;
    }
    if (parser.isSet(checkBets) || parser.isSet(backtest) || parser.isSet(logOption)) {
        const int commands = parser.isSet(checkBets) + parser.isSet(backtest) + parser.isSet(exportOption) +
                             parser.isSet(importOption);
        if (commands != 1 || parser.isSet(dryRun) || (parser.isSet(logOption) && !parser.isSet(checkBets))) {
            err << QStringLiteral("--check-bets [--log FILE] 與 --backtest PICKS 都要單獨使用，--log 只配合 "
                                  "--check-bets（--help 顯示說明）。")
                << Qt::endl;
            return ExitUsage;
        }
        return parser.isSet(checkBets) ? runCheckBets(parser.value(logOption), directory, out, err)
                                       : runBacktest(parser.value(backtest), directory, out, err);
    }
    if (parser.isSet(exportOption) == parser.isSet(importOption)) {
        err << QStringLiteral("請指定 --export FILE 或 --import FILE 其中之一（--help 顯示說明）。")
            << Qt::endl;
        return ExitUsage;
    }
    if (parser.isSet(exportOption)) {
        if (parser.isSet(dryRun)) {
            err << QStringLiteral("--dry-run 只能配合 --import 使用。") << Qt::endl;
            return ExitUsage;
        }
        return exportDraws(parser.value(exportOption), directory, out, err);
    }
    return importDraws(parser.value(importOption), parser.isSet(dryRun), directory, out, err);
}

int runDrawTextCommand(const QStringList &arguments, const QString &tableDirectory) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runDrawTextCommand(arguments, tableDirectory, out, err);
}

} // namespace kavri
