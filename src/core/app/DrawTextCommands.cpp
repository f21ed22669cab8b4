// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/DrawTextCommands.h"

#include "core/app/BetCheckCommands.h"
#include "core/app/CommandTable.h"
#include "core/app/DataLocation.h"
#include "core/app/FairnessCommand.h"
#include "core/table/InputFile.h"
#include "core/app/RepairCommand.h"
#include "core/app/OverdueCommand.h"
#include "core/app/SaveFile.h"
#include "core/app/StandardStreams.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/history/ImportFormats.h"
#include "core/history/SampleHistory.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FileErrors.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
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

bool tableIsMissing(const DataLocation &data) {
    struct stat st;
    return ::lstat(QFile::encodeName(tablePathIn(data.directory)).constData(), &st) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

// Said by the commands that only read when there is no table to read: where they looked
// and how to name another folder.
QString missingTableText(const DataLocation &data) {
    if (const QString other = otherCaseTableText(data.directory); !other.isEmpty())
        return other;
    return QStringLiteral("在 %1 找不到開獎資料庫 %2。\n"
                          "資料在其他資料夾時，請加上 --data-dir 資料夾（Kavri --help 說明資料放在哪裡）。")
        .arg(shown(data.directory), tableFileName());
}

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

// A new user's data folder made ready for the import: the folder, an empty bet log and an
// empty table from the program's own writer. Never the sample history: its invented draws
// would mix with the user's real ones. What is there already stays as it is.
bool prepareFreshFolder(const DataLocation &data, QTextStream &out, QTextStream &err) {
    if (const QString problem = makeFolder(data.directory); !problem.isEmpty()) {
        err << problem << Qt::endl;
        return false;
    }
    // The table is written whole under another name first and put in place last, only if
    // no table appeared meanwhile: a failure or a kill never leaves a part of one as LT.DBF.
    const QString table = tablePathIn(data.directory);
    const QString partial =
        data.directory + QStringLiteral(".%1.%2.new").arg(tableFileName()).arg(::getpid());
    try {
        createDrawFile(partial, {});
    } catch (const TableError &e) {
        QFile::remove(partial);
        err << e.message() << Qt::endl;
        return false;
    }

    QStringList made;
    const QString log = betLogPathIn(data.directory);
    const QByteArray logName = QFile::encodeName(log);
    const int fd = ::open(logName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        made << QStringLiteral("空的下注記錄 %1").arg(betLogFileName());
    } else if (errno != EEXIST) {
        err << QStringLiteral("無法建立下注記錄 %1：%2")
                   .arg(shown(log), describeFileError(errno, FileAccess::Create))
            << Qt::endl;
        QFile::remove(partial);
        return false;
    }

    const bool placed = placeIfAbsent(QFile::encodeName(partial), QFile::encodeName(table));
    const int placeError = errno;
    if (placed) {
        made.prepend(QStringLiteral("空的開獎資料庫 %1").arg(tableFileName()));
    } else {
        QFile::remove(partial);
        if (placeError != EEXIST) {
            if (!made.isEmpty()) // the log made just now, still empty
                ::unlink(logName.constData());
            err << QStringLiteral("無法建立開獎資料庫 %1：%2")
                       .arg(shown(table), describeFileError(placeError, FileAccess::Create))
                << Qt::endl;
            return false;
        }
    }
    if (!made.isEmpty())
        out << QStringLiteral("資料夾 %1 還沒有開獎資料庫：已建立%2（沒有放入範例資料）。")
                   .arg(shown(data.directory), made.join(QStringLiteral(" 與")))
            << Qt::endl;
    return true;
}

int showHelp(const StartOptions &, const DataLocation &, QTextStream &out, QTextStream &) {
    out << helpText();
    out.flush();
    return ExitOk;
}

int showVersion(const StartOptions &, const DataLocation &, QTextStream &out, QTextStream &) {
    out << versionText() << Qt::endl;
    return ExitOk;
}

// "--export -": the file's very bytes and nothing else on standard output, for a pipe.
int writeToStandardOutput(const QByteArray &bytes, QTextStream &out, QTextStream &err) {
    out.flush();
    QIODevice *device = out.device();
    if (!device) { // a stream into a text, as the tests run the commands in-process
        out << QString::fromUtf8(bytes);
        return ExitOk;
    }
    QFile *file = qobject_cast<QFile *>(device);
    if (device->write(bytes) != bytes.size() || (file && !file->flush())) {
        err << QStringLiteral("無法寫入標準輸出：%1").arg(device->errorString()) << Qt::endl;
        return ExitFileError;
    }
    return ExitOk;
}

int exportDraws(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    if (tableIsMissing(data)) {
        err << missingTableText(data) << Qt::endl;
        return ExitFileError;
    }
    DrawTable table;
    if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
        return ExitFileError;
    if (options.file == QLatin1String("-"))
        return writeToStandardOutput(drawsToCsv(table), out, err);
    if (!outputProblem(out).isEmpty())
        return ExitFileError; // said when the command ends; no file is written for nothing
    if (const QString problem = saveToFile(options.file, drawsToCsv(table), data.directory);
        !problem.isEmpty()) {
        err << problem << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已匯出 %1 筆開獎資料到 %2").arg(table.recordCount()).arg(options.file) << Qt::endl;
    return ExitOk;
}

int reportRejected(const ImportPlan &plan, QTextStream &err) {
    err << importRefusal(plan) << Qt::endl;
    return ExitRejected;
}

int importDraws(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    InputFile input = readInputFile(options.file);
    if (!input.error.isEmpty()) {
        err << input.error << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    // --sheet names a sheet of a workbook; a text has none.
    if (!options.sheet.isEmpty() && !importFormatFor(options.file, input.bytes).sheets) {
        err << usageErrorText(QStringLiteral("--sheet 只能配合活頁簿（.xlsx、.ods）使用")) << Qt::endl;
        return ExitUsage;
    }
    std::unique_ptr<RecordSource> text = openRecordSource(options.file, input.bytes, options.sheet);
    input.bytes = QByteArray(); // the source holds what is needed of it

    // Planned against no draws at all for a folder without a table, before anything is
    // made there: a file that cannot be imported leaves the folder as it was. The plan
    // holds for the table made then, as long as that one is still empty.
    std::optional<ImportPlan> freshPlan;
    // The history under another case (lt.dbf) is never shadowed by a new LT.DBF, unless it
    // is the very file being brought in.
    if (const QString other = otherCaseTableIn(data.directory);
        !other.isEmpty() && tableIsMissing(data) &&
        QFileInfo(options.file).canonicalFilePath() != QFileInfo(QDir(data.directory).filePath(other)).canonicalFilePath()) {
        err << otherCaseTableText(data.directory) << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    if (tableIsMissing(data)) {
        if (options.dryRun) {
            err << missingTableText(data) << Qt::endl;
            return ExitFileError;
        }
        freshPlan = planImport(*text, KnownDraws(), ImportLanes::Quick);
        if (!freshPlan->canApply()) {
            out << importSummary(*freshPlan) << Qt::endl;
            return reportRejected(*freshPlan, err);
        }
        if (!outputProblem(out).isEmpty()) {
            err << kNothingWritten << Qt::endl;
            return ExitFileError;
        }
        if (!prepareFreshFolder(data, out, err))
            return ExitFileError;
    }

    // Held alone while appending: a running window keeps the table in memory and would
    // write its next draw over ours.
    DrawTable table;
    if (!openCommandTable(table, data.directory, options.dryRun ? TableUse::ReadOnly : TableUse::Alone, err))
        return ExitFileError;
    if (freshPlan && table.recordCount() != 0)
        freshPlan.reset(); // another table took the place meanwhile: checked against its draws
    // Looked at with the table held: the invented sample never mixes with real draws, so
    // the first import replaces it whole, and --replace replaces anything else.
    const Replacing replacing = isUntouchedSample(table.filePath())   ? Replacing::Sample
                                : options.replace && !table.isEmpty() ? Replacing::History
                                                                      : Replacing::Nothing;
    ImportPlan plan = replacing != Replacing::Nothing
                          ? planReplacement(*text, replacing, KnownDraws::fromTable(table))
                      : freshPlan ? std::move(*freshPlan)
                                  : planImport(*text, KnownDraws::fromTable(table), ImportLanes::Quick);
    text.reset(); // nothing of the input is needed past the plan
    out << importSummary(plan) << Qt::endl;
    if (!plan.canApply())
        return reportRejected(plan, err);
    if (options.dryRun) {
        out << QStringLiteral("只是試算，") << kNothingWritten << Qt::endl;
        return ExitOk;
    }
    // A report that cannot be written stops the import before the table changes (the
    // problem itself is said once the command ends, as for every command).
    if (!outputProblem(out).isEmpty()) {
        err << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    if (replacing != Replacing::Nothing) {
        const int count = plan.newDraws.size();
        QString kept;
        try {
            kept = replaceHistory(table, std::move(plan), QDateTime::currentDateTime());
        } catch (const TableError &e) {
            err << e.message() << Qt::endl << kNothingWritten << Qt::endl;
            return ExitFileError;
        }
        if (kept.isEmpty())
            out << QStringLiteral("已取代範例資料：%1 現在是這份資料的 %2 筆開獎資料")
                       .arg(table.filePath())
                       .arg(count)
                << Qt::endl;
        else
            out << QStringLiteral(
                       "已取代整個開獎資料：%1 現在是這份資料的 %2 筆開獎資料；原來的開獎資料庫另存為 %3")
                       .arg(table.filePath())
                       .arg(count)
                       .arg(shown(kept))
                << Qt::endl;
        if (!table.writeWarning().isEmpty())
            err << table.writeWarning() << Qt::endl;
        return ExitOk;
    }
    const int added = plan.newDraws.size();
    try {
        applyImport(table, std::move(plan));
    } catch (const TableError &e) {
        err << e.message() << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    out << QStringLiteral("已加入 %1 筆開獎資料到 %2").arg(added).arg(table.filePath()) << Qt::endl;
    if (!table.writeWarning().isEmpty())
        err << table.writeWarning() << Qt::endl;
    return ExitOk;
}

using CommandRun = int (*)(const StartOptions &, const DataLocation &, QTextStream &, QTextStream &);

const struct {
    Command command;
    CommandRun run;
} kCommands[] = {
    {Command::Help, showHelp},
    {Command::Version, showVersion},
    {Command::Export, exportDraws},
    {Command::Import, importDraws},
    {Command::CheckBets,
     [](const StartOptions &o, const DataLocation &d, QTextStream &out, QTextStream &err) {
         return runCheckBets(o.logFile, d.directory, out, err);
     }},
    {Command::Backtest,
     [](const StartOptions &o, const DataLocation &d, QTextStream &out, QTextStream &err) {
         return runBacktest(o.picks, d.directory, out, err);
     }},
    {Command::Repair,
     [](const StartOptions &o, const DataLocation &d, QTextStream &out, QTextStream &err) {
         return runRepair(o.repair, d.directory, out, err);
     }},
    {Command::Fairness,
     [](const StartOptions &, const DataLocation &d, QTextStream &out, QTextStream &err) {
         return runFairness(d.directory, out, err);
     }},
    {Command::Overdue,
     [](const StartOptions &, const DataLocation &d, QTextStream &out, QTextStream &err) {
         return runOverdue(d.directory, out, err);
     }},
};

} // namespace

int runCommand(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    for (const auto &entry : kCommands) {
        if (entry.command != options.command)
            continue;
        const int exitCode = entry.run(options, data, out, err);
        // Output that did not reach standard output is a failure of any command: a script
        // must never take an empty or cut result for the whole one.
        if (const QString problem = outputProblem(out); !problem.isEmpty()) {
            err << problem << Qt::endl;
            return exitCode == ExitUsage ? exitCode : ExitFileError;
        }
        return exitCode;
    }
    err << usageErrorText(QStringLiteral("這個命令需要視窗")) << Qt::endl;
    return ExitUsage;
}

int runCommand(const StartOptions &options) {
    const DataLocation data = chooseDataLocation(runningProgramFacts(options.dataDirectory));
    StandardOutput standardOutput;
    QTextStream out(&standardOutput);
    QTextStream err(stderr);
    // Output sent into the table or the log (Kavri --backtest ... >> LT.DBF) would damage
    // them: refused before anything is written, the descriptor put on /dev/null meanwhile.
    const int detached =
        detachFromFiles({tablePathIn(data.directory), betLogPathIn(data.directory), options.logFile});
    if (detached != 0) {
        err << QStringLiteral("標準%1是 Kavri 自己的開獎資料庫或下注記錄，不能寫在那裡；請把輸出導向其他檔案。")
                   .arg(detached & 1 ? QStringLiteral("輸出") : QStringLiteral("錯誤輸出"))
            << Qt::endl;
        return ExitFileError;
    }
    return runCommand(options, data, out, err);
}

QString usageErrorText(const QString &problem) {
    return QStringLiteral("Kavri：%1\n（Kavri --help 顯示用法）").arg(problem);
}

} // namespace kavri
