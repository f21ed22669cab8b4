// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/PrintCommands.h"

#include "core/app/DataLocation.h"
#include "core/app/SaveFile.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/statistics/BetCheck.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/print/ReportPainter.h"
#include "gui/print/Reports.h"
#include "gui/print/WindowReports.h"

#include <QDateTime>
#include <QDir>
#include <QTextStream>

namespace kavri {

namespace {

int writePdf(const Report &report, const QString &file, const DataLocation &data, QTextStream &out,
             QTextStream &err) {
    int pages = 0;
    const QByteArray bytes = reportPdf(report, defaultPageLayout(), &pages);
    if (bytes.isEmpty()) {
        err << QStringLiteral("無法產生 PDF：%1").arg(QDir::toNativeSeparators(file)) << Qt::endl;
        return ExitFileError;
    }
    if (!outputProblem(out).isEmpty())
        return ExitFileError; // said when the command ends; no file is written for nothing
    if (const QString problem = saveToFile(file, bytes, data.directory); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已把「%1」%2 頁寫到 %3").arg(report.title).arg(pages).arg(file) << Qt::endl;
    return ExitOk;
}

} // namespace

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
    return writePdf(betLogReport(log, logPath, table, QDateTime::currentDateTime()), options.value, data, out,
                    err);
}

int runReport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    const QDateTime printed = QDateTime::currentDateTime();
    // The window itself, never shown, makes the report: the pages are the window's.
    if (options.value == QLatin1String("overdue")) {
        const OverdueWindow window(&table, Services{});
        return writePdf(overdueReport(window, table, printed), options.secondValue, data, out, err);
    }
    const FairnessWindow window(&table);
    return writePdf(fairnessReport(window, table, printed), options.secondValue, data, out, err);
}

} // namespace kavri
