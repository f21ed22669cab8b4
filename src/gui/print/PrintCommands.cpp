// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/PrintCommands.h"

#include "core/app/CommandTable.h"
#include "core/app/DataLocation.h"
#include "core/app/DrawTextCommands.h"
#include "core/app/SaveFile.h"
#include "core/app/StandardStreams.h"
#include "core/statistics/BetCheck.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"
#include "gui/history/FairnessWindow.h"
#include "gui/history/OverdueWindow.h"
#include "gui/print/ReportPainter.h"
#include "gui/print/Reports.h"
#include "gui/print/WindowReports.h"
#include "gui/widgets/Fonts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace kavri {

namespace {

int writePdf(const Report &report, const StartOptions &options, const DataLocation &data, QTextStream &out,
             QTextStream &err) {
    int pages = 0;
    const QByteArray bytes = reportPdf(report, defaultPageLayout(), &pages);
    if (bytes.isEmpty()) {
        err << QStringLiteral("無法產生 PDF：%1").arg(QDir::toNativeSeparators(options.file)) << Qt::endl;
        return ExitFileError;
    }
    if (!outputProblem(out).isEmpty())
        return ExitFileError; // said when the command ends; no file is written for nothing
    if (const QString problem = saveToFile(options.file, bytes, data.directory); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已把「%1」%2 頁寫到 %3").arg(report.title).arg(pages).arg(options.file) << Qt::endl;
    return ExitOk;
}

} // namespace

bool isPrintCommand(Command command) {
    return command == Command::PrintBets || command == Command::Report;
}

int runPrintBets(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    const QString logPath = betLogPathIn(data.directory);
    BetLogContents log;
    try {
        log = readBetLog(logPath);
    } catch (const BetLogError &e) {
        err << e.message() << Qt::endl;
        return ExitFileError;
    }
    return writePdf(betLogReport(log, logPath, table, QDateTime::currentDateTime()), options, data, out, err);
}

int runReport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    const QDateTime printed = QDateTime::currentDateTime();
    // The window itself, never shown, makes the report: the pages are the window's.
    if (options.report == QLatin1String("overdue")) {
        const OverdueWindow window(&table, Services{});
        return writePdf(overdueReport(window, table, printed), options, data, out, err);
    }
    const FairnessWindow window(&table);
    return writePdf(fairnessReport(window, table, printed), options, data, out, err);
}

int runPrintCommand(int &argc, char **argv, const StartOptions &options) {
    // Drawn without any display, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavri"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRI_VERSION));
    installFontSubstitutions();
    QApplication::setFont(designFont(QStringLiteral("MS Sans Serif"), 13));

    const DataLocation data = chooseDataLocation(runningProgramFacts(options.dataDirectory));
    StandardOutput standardOutput;
    QTextStream out(&standardOutput);
    QTextStream err(stderr);
    const int detached =
        detachFromFiles({tablePathIn(data.directory), betLogPathIn(data.directory)});
    if (detached != 0) {
        err << QStringLiteral("標準%1是 Kavri 自己的開獎資料庫或下注記錄，不能寫在那裡；請把輸出導向其他檔案。")
                   .arg(detached & 1 ? QStringLiteral("輸出") : QStringLiteral("錯誤輸出"))
            << Qt::endl;
        return ExitFileError;
    }
    const int exitCode = options.command == Command::PrintBets ? runPrintBets(options, data, out, err)
                                                               : runReport(options, data, out, err);
    if (const QString problem = outputProblem(out); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return ExitFileError;
    }
    return exitCode;
}

} // namespace kavri
