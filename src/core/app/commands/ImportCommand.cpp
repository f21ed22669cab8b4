// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/ImportCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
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

int reportRejected(const ImportPlan &plan, QTextStream &err) {
    err << importRefusal(plan) << Qt::endl;
    return ExitRejected;
}

} // namespace

int runImport(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    const bool dryRun = options.has(QStringLiteral("--dry-run"));
    InputFile input = readInputFile(options.value);
    if (!input.error.isEmpty()) {
        err << input.error << Qt::endl << kNothingWritten << Qt::endl;
        return ExitFileError;
    }
    std::unique_ptr<RecordSource> text = openRecordSource(options.value, input.bytes);
    input.bytes = QByteArray(); // the source holds what is needed of it

    // Planned against no draws at all for a folder without a table, before anything is
    // made there: a file that cannot be imported leaves the folder as it was. The plan
    // holds for the table made then, as long as that one is still empty.
    std::optional<ImportPlan> freshPlan;
    if (tableIsMissing(data)) {
        if (dryRun) {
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
    if (!openCommandTable(table, data.directory, dryRun ? TableUse::ReadOnly : TableUse::Alone, err))
        return ExitFileError;
    if (freshPlan && table.recordCount() != 0)
        freshPlan.reset(); // another table took the place meanwhile: checked against its draws
    // Looked at with the table held: the invented sample never mixes with real draws, so
    // the first import replaces it whole, and --replace replaces anything else.
    const Replacing replacing = isUntouchedSample(table.filePath())   ? Replacing::Sample
                                : options.has(QStringLiteral("--replace")) && !table.isEmpty() ? Replacing::History
                                                                      : Replacing::Nothing;
    ImportPlan plan = replacing != Replacing::Nothing
                          ? planReplacement(*text, replacing, KnownDraws::fromTable(table))
                      : freshPlan ? std::move(*freshPlan)
                                  : planImport(*text, KnownDraws::fromTable(table), ImportLanes::Quick);
    text.reset(); // nothing of the input is needed past the plan
    out << importSummary(plan) << Qt::endl;
    if (!plan.canApply())
        return reportRejected(plan, err);
    if (dryRun) {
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


const CommandSpec &importCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--import");
        c.valueName = QStringLiteral("檔案");
        c.help = QStringList{
            QStringLiteral("從 CSV 或文字檔（UTF-8 或 Big5）匯入開獎資料：先檢查每一行，全部正確"),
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
        };
        c.run = runImport;
        return c;
    }();
    return spec;
}

} // namespace kavri
