// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/DataLocation.h"

#include "core/app/ProgramDirectory.h"
#include "core/statistics/BetEntry.h"
#include "core/table/DrawFile.h"
#include "core/table/TableError.h"

#include "core/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <unistd.h>

namespace kavri {

namespace {

// Silent unless asked for (QT_LOGGING_RULES="kavri.data.info=true"); the package test
// waits for it to know that a start has settled its data folder.
Q_LOGGING_CATEGORY(lcData, "kavri.data", QtWarningMsg)

QString asDirectory(const QString &path) {
    QString directory = QDir::cleanPath(QDir(path).absolutePath());
    if (!directory.endsWith(QLatin1Char('/')))
        directory += QLatin1Char('/');
    return directory;
}

bool exists(const QString &path) {
    return QFileInfo::exists(path);
}

} // namespace

QString betLogFileName() {
    return QStringLiteral("Kavri.Txt");
}

QString betLogPathIn(const QString &directory) {
    return BetLogPath(directory, betLogFileName());
}

QString installedSampleTableFor(const QString &programDirectory) {
    const QDir bin(programDirectory);
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString sample = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/quendra/")) +
                                           QLatin1Char('/') + tableFileName());
    return QFileInfo(sample).isFile() ? sample : QString();
}

QString perUserDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DataLocationFacts runningProgramFacts(const QString &namedDirectory) {
    DataLocationFacts facts;
    facts.namedDirectory = namedDirectory;
    facts.programDirectory = ProgramDirectory();
    facts.perUserDirectory = perUserDataDirectory();
    facts.installedSampleTable = installedSampleTableFor(facts.programDirectory);
    return facts;
}

DataLocation chooseDataLocation(const DataLocationFacts &facts) {
    if (!facts.namedDirectory.isEmpty())
        return {DataPlace::Named, asDirectory(facts.namedDirectory)};
    const QString beside = asDirectory(facts.programDirectory);
    if (exists(tablePathIn(beside)))
        return {DataPlace::BesideProgram, beside};
    // Root may write /usr/bin, and a package unpacked into a user's folder is writable too;
    // neither should collect a history next to the installed binary.
    if (facts.installedSampleTable.isEmpty() && QFileInfo(beside).isWritable())
        return {DataPlace::BesideProgram, beside};
    if (facts.perUserDirectory.isEmpty()) // no home to speak of: nowhere better to go
        return {DataPlace::BesideProgram, beside};
    return {DataPlace::PerUser, asDirectory(facts.perUserDirectory)};
}

namespace {

// An empty table put in place as LT.DBF only when none is there: written whole under another
// name first, so an interrupted start leaves no part of one under the table's name.
QString makeEmptyTable(const QString &table) {
    const QString partial = table + QStringLiteral(".%1.new").arg(::getpid());
    try {
        createDrawFile(partial, {});
    } catch (const TableError &e) {
        QFile::remove(partial);
        return e.message();
    }
    const bool placed =
        ::link(QFile::encodeName(partial).constData(), QFile::encodeName(table).constData()) == 0 ||
        exists(table);
    QFile::remove(partial);
    return placed ? QString() : QStringLiteral("無法建立開獎資料庫 %1").arg(QDir::toNativeSeparators(table));
}

} // namespace

QString emptyTableNote(const DataLocation &location) {
    return QStringLiteral(
               "資料夾 %1 裡沒有開獎資料庫 %2（也許被刪除了），已建立空的開獎資料庫。\n"
               "範例資料只在第一次使用時放入，不會再放入；要放入自己的開獎資料，請在開獎資料上按右鍵選"
               "「匯入開獎資料…」，或執行 Kavri --import 檔案。")
        .arg(QDir::toNativeSeparators(location.directory), tableFileName());
}

QString prepareDataLocation(const DataLocation &location, const QString &sampleTable, bool *seededWithSample,
                            bool *madeEmptyTable) {
    if (seededWithSample)
        *seededWithSample = false;
    if (madeEmptyTable)
        *madeEmptyTable = false;
    if (location.place != DataPlace::PerUser)
        return {};
    const QString directory = location.directory;
    if (!QDir().mkpath(directory))
        return QStringLiteral("無法建立資料夾 %1").arg(QDir::toNativeSeparators(directory));

    const QString table = tablePathIn(directory);
    const QString log = betLogPathIn(directory);
    // An lt.dbf without LT.DBF is the user's history under another case: nothing is put in
    // its place, and opening the table says how to bring it in.
    if (!otherCaseTableIn(directory).isEmpty())
        return {};
    // A bet log without a table: the user had a table here and it is gone. The sample's
    // invented draws would now pass for their history, so an empty table takes its place.
    if (!exists(table) && exists(log)) {
        if (const QString problem = makeEmptyTable(table); !problem.isEmpty())
            return problem;
        if (madeEmptyTable)
            *madeEmptyTable = true;
    } else if (!exists(table) && !sampleTable.isEmpty()) {
        // QFile::copy writes a temporary file and renames it, so an interrupted first start
        // leaves no half table behind that would later count as the user's own.
        if (!QFile::copy(sampleTable, table))
            return QStringLiteral("無法複製範例開獎資料 %1 到 %2")
                .arg(QDir::toNativeSeparators(sampleTable), QDir::toNativeSeparators(table));
        // The installed copy is read-only for the user; theirs must not be.
        QFile::setPermissions(table, QFile::permissions(table) | QFile::WriteOwner | QFile::ReadOwner);
        if (seededWithSample)
            *seededWithSample = true;
    }

    if (!exists(log)) {
        QFile file(log);
        // NewOnly: a log that appeared meanwhile is never truncated.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !exists(log))
            return QStringLiteral("無法建立下注記錄檔 %1").arg(QDir::toNativeSeparators(log));
    }
    return {};
}

DataLocation settleDataLocation(const DataLocationFacts &facts, MessageService &messages) {
    DataLocation location = chooseDataLocation(facts);
    const QString problem = prepareDataLocation(location, facts.installedSampleTable,
                                                &location.seededWithSample, &location.madeEmptyTable);
    // The program still starts: opening the table then reports what is missing.
    if (!problem.isEmpty())
        messages.error(problem);
    else if (location.madeEmptyTable)
        messages.inform(emptyTableNote(location));
    qCInfo(lcData).noquote() << "data folder" << location.directory;
    return location;
}

DataLocation settleDataLocation(const QString &namedDirectory, MessageService &messages) {
    return settleDataLocation(runningProgramFacts(namedDirectory), messages);
}

} // namespace kavri
