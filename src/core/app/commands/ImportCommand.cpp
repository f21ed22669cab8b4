// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/ImportCommand.h"

#include "core/app/DataFolder.h"
#include "core/app/StandardStreams.h"
#include "core/app/commands/CommandSpec.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/history/DrawImport.h"
#include "core/history/ImportFormats.h"
#include "core/history/SampleHistory.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FileErrors.h"
#include "core/table/InputFile.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

const QString kNothingWritten = QStringLiteral("沒有寫入任何開獎資料。");

// mkdir -p that tells why it failed.
QString makeFolder(const QString &directory) {
    const QString path = QDir::cleanPath(QDir(directory).absolutePath());
    QString made;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), 0777) == 0)
            continue;
        const int error = errno;
        struct stat st;
        if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        return QStringLiteral("無法建立資料夾 %1：%2")
            .arg(shown(made), describeFileError(error == EEXIST ? ENOTDIR : error, FileAccess::Create));
    }
    return {};
}

// The report of an import into a folder without a table could not be written.
struct ReportLost {};

// A new user's folder, made ready with the plan's draws (planned against none): the folder,
// an empty bet log and the table, made whole with the draws and put in place last, only
// where none appeared meanwhile, once the report is written (the same words as for an empty
// table made and the draws added to it). Never the sample history: its invented draws would
// mix with the user's real ones. A failure, a lost report or a kill leaves no table, and the
// bet log made for it goes as well; what was there already stays as it is.
int importIntoNewFolder(const DataFolder &data, const ImportPlan &plan, QTextStream &out, QTextStream &err) {
    if (const QString problem = makeFolder(data.directory); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return ExitFileError;
    }
    const QByteArray logName = QFile::encodeName(data.betLogPath);
    bool madeLog = false;
    try {
        createTableWithRecords(data.tablePath, plan.newDraws.bytes(), NewDraws::kDrawBytes, [&] {
            QStringList made{QStringLiteral("空的開獎資料庫 %1").arg(tableFileName())};
            const int fd = ::open(logName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                madeLog = true;
                made << QStringLiteral("空的下注記錄 %1").arg(betLogFileName());
            } else if (errno != EEXIST) {
                throw TableError(QStringLiteral("無法建立下注記錄 %1：%2")
                                     .arg(shown(data.betLogPath), describeFileError(errno, FileAccess::Create)));
            }
            out << QStringLiteral("資料夾 %1 還沒有開獎資料庫：已建立%2（沒有放入範例資料）。")
                       .arg(shown(data.directory), made.join(QStringLiteral(" 與")))
                << Qt::endl
                << importSummary(plan) << Qt::endl
                << QStringLiteral("已加入 %1 筆開獎資料到 %2")
                       .arg(plan.newDraws.size())
                       .arg(QDir(data.directory).filePath(tableFileName()))
                << Qt::endl;
            if (!outputProblem(out).isEmpty() || errorOutputLost(err))
                throw ReportLost();
        });
    } catch (const ReportLost &) {
        if (madeLog)
            ::unlink(logName.constData());
        err << kNothingWritten << Qt::endl;
        return ExitFileError;
    } catch (const TableError &e) {
        if (madeLog)
            ::unlink(logName.constData());
        err << e.message() << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    return ExitOk;
}

int reportRejected(const ImportPlan &plan, QTextStream &err) {
    err << importRefusal(plan) << Qt::endl;
    return ExitRejected;
}

} // namespace

int runImport(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err) {
    const bool dryRun = options.has(QStringLiteral("--dry-run"));
    InputFile input = readInputFile(options.value);
    if (!input.error.isEmpty()) {
        err << input.error << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    // --sheet names a sheet of a workbook; a text has none.
    const QString sheet = options.setting(QStringLiteral("--sheet"));
    if (options.has(QStringLiteral("--sheet")) && !importFormatFor(options.value, input.bytes).sheets) {
        err << usageErrorText(QStringLiteral("--sheet 只能配合活頁簿（.xlsx、.ods）使用")) << Qt::endl;
        return ExitUsage;
    }
    std::unique_ptr<RecordSource> text = openRecordSource(options.value, input.bytes, sheet);
    input.bytes = QByteArray(); // the source holds what is needed of it

    // The history under another case (lt.dbf) is never shadowed by a new LT.DBF, unless it
    // is the very file being brought in.
    if (const QString other = otherCaseTableIn(data.directory);
        !other.isEmpty() && tableIsMissing(data) &&
        QFileInfo(options.value).canonicalFilePath() != QFileInfo(QDir(data.directory).filePath(other)).canonicalFilePath()) {
        err << otherCaseTableText(data.directory) << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    // Planned against no draws at all for a folder without a table, before anything is
    // made there: a file that cannot be imported leaves the folder as it was.
    if (tableIsMissing(data)) {
        if (dryRun) {
            err << missingTableText(data) << Qt::endl;
            return ExitFileError;
        }
        const ImportPlan plan = planImport(*text, KnownDraws(), ImportLanes::Quick);
        text.reset();
        if (!plan.canApply()) {
            out << importSummary(plan) << Qt::endl;
            return reportRejected(plan, err);
        }
        return importIntoNewFolder(data, plan, out, err);
    }

    // Held alone while appending: a running window keeps the table in memory and would
    // write its next draw over ours.
    DrawTable table;
    if (!openCommandTable(table, data, dryRun ? TableUse::ReadOnly : TableUse::Alone, err))
        return ExitFileError;
    // Looked at with the table held: the invented sample never mixes with real draws, so
    // the first import replaces it whole, and --replace replaces anything else.
    const Replacing replacing = isUntouchedSample(table.filePath())   ? Replacing::Sample
                                : options.has(QStringLiteral("--replace")) && !table.isEmpty() ? Replacing::History
                                                                      : Replacing::Nothing;
    ImportPlan plan = replacing != Replacing::Nothing
                          ? planReplacement(*text, replacing, KnownDraws::fromTable(table))
                          : planImport(*text, KnownDraws::fromTable(table), ImportLanes::Quick);
    text.reset(); // nothing of the input is needed past the plan
    out << importSummary(plan) << Qt::endl;
    if (!plan.canApply())
        return reportRejected(plan, err);
    if (dryRun) {
        out << QStringLiteral("只是試算，") << kNothingWritten << Qt::endl;
        return ExitOk;
    }
    // The whole report is written and flushed before the table changes: one that cannot be
    // written stops the import with nothing changed (the problem itself is said once the
    // command ends, as for every command); after a change that succeeded nothing more is
    // written to standard output, so its exit code tells what happened to the table.
    if (replacing != Replacing::Nothing) {
        const int count = plan.newDraws.size();
        try {
            replaceHistory(table, std::move(plan), QDateTime::currentDateTime(), [&](const QString &kept) {
                if (kept.isEmpty())
                    out << QStringLiteral("已取代範例資料：%1 現在是這份資料的 %2 筆開獎資料")
                               .arg(table.filePath())
                               .arg(count)
                        << Qt::endl;
                else
                    out << QStringLiteral("已取代整個開獎資料：%1 現在是這份資料的 %2 筆開獎資料；"
                                          "原來的開獎資料庫另存為 %3")
                               .arg(table.filePath())
                               .arg(count)
                               .arg(shown(kept))
                        << Qt::endl;
                if (!outputProblem(out).isEmpty() || errorOutputLost(err))
                    throw TableError(QStringLiteral("報告無法寫出，開獎資料庫沒有改變，也沒有另存副本。"));
            });
        } catch (const TableError &e) {
            err << e.message() << Qt::endl << kNothingWritten << Qt::endl;
            return ExitFileError;
        }
        warnAfterChange(err, table.writeWarning());
        return ExitOk;
    }
    const int added = plan.newDraws.size();
    out << QStringLiteral("已加入 %1 筆開獎資料到 %2").arg(added).arg(table.filePath()) << Qt::endl;
    if (!outputProblem(out).isEmpty() || errorOutputLost(err)) {
        err << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    try {
        applyImport(table, std::move(plan));
    } catch (const TableError &e) {
        err << e.message() << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    warnAfterChange(err, table.writeWarning());
    return ExitOk;
}


const CommandSpec &importCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--import");
        c.valueName = QStringLiteral("檔案");
        c.help = QStringList{
            QStringLiteral("從 CSV 或文字檔（UTF-8 或 Big5）、Excel 活頁簿（.xlsx）或 OpenDocument 試算表"),
            QStringLiteral("（.ods）、其他程式的 dBASE 資料表（.dbf）匯入開獎資料：先檢查每一行，全部正確"),
            QStringLiteral("才把新的開獎資料一次加入，否則一筆也不加入。「-」代表標準輸入。"),
            QStringLiteral("檔案最大 %1；具名管道、裝置與通訊端一律不讀。").arg(sizeLimitText()),
            QStringLiteral("資料庫還是原封不動的範例資料時，第一次匯入會整個取代範例資料。"),
        };
        c.settings = {
            {QStringLiteral("--dry-run"), {}, {QStringLiteral("配合 --import：只檢查並顯示結果，不寫入任何檔案。")}},
            {QStringLiteral("--replace"),
             {},
             {QStringLiteral("配合 --import：用檔案裡的開獎資料取代整個開獎資料（依開獎期數排序）；"),
              QStringLiteral("原來的開獎資料庫先另存為資料夾裡的 LT-年月日-時分秒.DBF。")}},
            {QStringLiteral("--sheet"),
             QStringLiteral("工作表"),
             {QStringLiteral("配合 --import：活頁簿要匯入的工作表，寫名稱或第幾個（1 是第一個）；"),
              QStringLiteral("沒有這個選項時匯入第一個工作表。")}},
        };
        c.run = runImport;
        return c;
    }();
    return spec;
}

} // namespace kavri
