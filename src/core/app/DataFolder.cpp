// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/DataFolder.h"

#include "core/app/ProgramDirectory.h"
#include "core/table/DrawFile.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"
#include "core/table/TableError.h"

#include "core/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

DataFolder::DataFolder(DataPlace place, const QString &directory) : place(place) {
    if (directory.isEmpty())
        return;
    this->directory = asDirectory(directory);
    tablePath = tablePathIn(this->directory);
    betLogPath = betLogPathIn(this->directory);
}

DataFolder dataFolderAt(const QString &directory) {
    return DataFolder(DataPlace::Named, directory);
}

QString installedSampleTableFor(const QString &programDirectory) {
    const QDir bin(programDirectory);
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString sample = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/quendra/")) +
                                           QLatin1Char('/') + tableFileName());
    if (QFileInfo(sample).isFile())
        return sample;
    // A sample the user may not reach (its folder installed without permission for them) is
    // still the installed program's: the first start then says so, instead of taking the
    // program for a loose copy and making the user's folder without the sample.
    struct stat st;
    const QByteArray folder = QFile::encodeName(QFileInfo(sample).absolutePath());
    if (::stat(QFile::encodeName(sample).constData(), &st) != 0 && (errno == EACCES || errno == EPERM) &&
        ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return sample;
    return {};
}

QString perUserDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

DataFolderFacts runningProgramFacts(const QString &namedDirectory) {
    DataFolderFacts facts;
    facts.namedDirectory = namedDirectory;
    facts.programDirectory = ProgramDirectory();
    facts.perUserDirectory = perUserDataDirectory();
    facts.installedSampleTable = installedSampleTableFor(facts.programDirectory);
    return facts;
}

DataFolder chooseDataFolder(const DataFolderFacts &facts) {
    if (!facts.namedDirectory.isEmpty())
        return DataFolder(DataPlace::Named, facts.namedDirectory);
    const DataFolder beside(DataPlace::BesideProgram, facts.programDirectory);
    if (exists(beside.tablePath))
        return beside;
    // Root may write /usr/bin, and a package unpacked into a user's folder is writable too;
    // neither should collect a history next to the installed binary.
    if (facts.installedSampleTable.isEmpty() && QFileInfo(beside.directory).isWritable())
        return beside;
    if (facts.perUserDirectory.isEmpty()) // no home to speak of: nowhere better to go
        return beside;
    return DataFolder(DataPlace::PerUser, facts.perUserDirectory);
}

namespace {

// Makes directory and every folder above it that is missing, each readable by its owner
// only (as the XDG base directory rules ask of a data folder), whatever the umask; folders
// already there are left as they are. Returns 0 or the errno of the step that failed.
int makeOwnFolders(const QString &directory) {
    const QString clean = QDir::cleanPath(directory);
    QString path;
    for (const QString &part : clean.split(QLatin1Char('/'))) {
        path += part + QLatin1Char('/');
        if (part.isEmpty())
            continue;
        const QByteArray name = QFile::encodeName(path);
        struct stat st;
        if (::stat(name.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR;
            continue;
        }
        int error = injectedFailure("data:mkdir");
        if (!error && ::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            error = errno;
        if (error)
            return error;
        // mkdir's mode passes through the umask, which may take the owner's bits too.
        ::chmod(name.constData(), 0700);
    }
    return 0;
}

// Whether the sample can be read, or why not: 0, or the errno and the step it failed at
// (finding it, a folder on the way the user may not enter, or reading it).
int sampleReadError(const QString &sample, FileAccess *access) {
    *access = FileAccess::Read;
    if (const int injected = injectedFailure("data:readSample"))
        return injected;
    const QByteArray name = QFile::encodeName(sample);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        *access = FileAccess::Reach;
        return errno;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    char byte;
    const int error = ::read(fd, &byte, 1) < 0 ? errno : 0;
    ::close(fd);
    return error;
}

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

QString emptyTableNote(const DataFolder &location) {
    return QStringLiteral(
               "資料夾 %1 裡沒有開獎資料庫 %2（也許被刪除了），已建立空的開獎資料庫。\n"
               "範例資料只在第一次使用時放入，不會再放入；要放入自己的開獎資料，請在開獎資料上按右鍵選"
               "「匯入開獎資料…」，或執行 Kavri --import 檔案。")
        .arg(QDir::toNativeSeparators(location.directory), tableFileName());
}

QString prepareDataFolder(const DataFolder &location, const QString &sampleTable, bool *seededWithSample,
                            bool *madeEmptyTable) {
    if (seededWithSample)
        *seededWithSample = false;
    if (madeEmptyTable)
        *madeEmptyTable = false;
    if (location.place != DataPlace::PerUser)
        return {};
    const QString directory = location.directory;
    if (const int error = makeOwnFolders(directory))
        return QStringLiteral("無法建立資料夾 %1：%2")
            .arg(QDir::toNativeSeparators(directory), describeFileError(error, FileAccess::Create));

    const QString &table = location.tablePath;
    const QString &log = location.betLogPath;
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
        // A sample it cannot read (an installed copy without read permission) is said with
        // its cause, and the folder is left without a bet log: the next start then still
        // counts as a first one and puts the sample in, once it can be read.
        FileAccess access;
        if (const int error = sampleReadError(sampleTable, &access))
            return QStringLiteral("無法讀取範例開獎資料 %1：%2")
                .arg(QDir::toNativeSeparators(sampleTable), describeFileError(error, access));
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

DataFolder settleDataFolder(const DataFolderFacts &facts, MessageService &messages) {
    DataFolder location = chooseDataFolder(facts);
    const QString problem = prepareDataFolder(location, facts.installedSampleTable,
                                                &location.seededWithSample, &location.madeEmptyTable);
    // The program still starts: opening the table then reports what is missing. Said on
    // standard error too, for a start from a terminal.
    if (!problem.isEmpty()) {
        qCWarning(lcData).noquote() << problem;
        messages.error(problem);
    }
    else if (location.madeEmptyTable)
        messages.inform(emptyTableNote(location));
    qCInfo(lcData).noquote() << "data folder" << location.directory;
    return location;
}

DataFolder settleDataFolder(const QString &namedDirectory, MessageService &messages) {
    return settleDataFolder(runningProgramFacts(namedDirectory), messages);
}

} // namespace kavri
