// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/DataLocation.h"

#include "core/app/ProgramDirectory.h"

#include "core/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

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

QString tableFileName() {
    return QStringLiteral("LT.DBF");
}

QString betLogFileName() {
    return QStringLiteral("Kavri.Txt");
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
    if (exists(beside + tableFileName()))
        return {DataPlace::BesideProgram, beside};
    // Root may write /usr/bin, and a package unpacked into a user's folder is writable too;
    // neither should collect a history next to the installed binary.
    if (facts.installedSampleTable.isEmpty() && QFileInfo(beside).isWritable())
        return {DataPlace::BesideProgram, beside};
    if (facts.perUserDirectory.isEmpty()) // no home to speak of: nowhere better to go
        return {DataPlace::BesideProgram, beside};
    return {DataPlace::PerUser, asDirectory(facts.perUserDirectory)};
}

QString prepareDataLocation(const DataLocation &location, const QString &sampleTable,
                            bool *seededWithSample) {
    if (seededWithSample)
        *seededWithSample = false;
    if (location.place != DataPlace::PerUser)
        return {};
    const QString directory = location.directory;
    if (!QDir().mkpath(directory))
        return QStringLiteral("無法建立資料夾 %1").arg(QDir::toNativeSeparators(directory));

    const QString table = directory + tableFileName();
    if (!exists(table) && !sampleTable.isEmpty()) {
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

    const QString log = directory + betLogFileName();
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
    const QString problem =
        prepareDataLocation(location, facts.installedSampleTable, &location.seededWithSample);
    // The program still starts: opening the table then reports what is missing.
    if (!problem.isEmpty())
        messages.error(problem);
    qCInfo(lcData).noquote() << "data folder" << location.directory;
    return location;
}

DataLocation settleDataLocation(const QString &namedDirectory, MessageService &messages) {
    return settleDataLocation(runningProgramFacts(namedDirectory), messages);
}

} // namespace kavri
