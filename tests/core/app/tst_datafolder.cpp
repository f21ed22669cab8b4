// SPDX-License-Identifier: GPL-3.0-or-later
// Where LT.DBF and the bet log live: beside the program when it can, the per-user data
// folder for an installed program, a named folder when one is given; and the first start in
// the per-user folder seeding it without ever replacing what is there.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "core/app/DataFolder.h"
#include "core/table/DrawFile.h"

#include <QtTest>

#include <cerrno>
#include <sys/stat.h>

using kavri::DataFolder;
using kavri::DataFolderFacts;
using kavri::DataPlace;
using kavri::test::readFile;
using kavri::test::writeFile;

Q_DECLARE_METATYPE(kavri::DataPlace)

namespace {

const QByteArray kSampleBytes("sample table bytes");

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void tableUnderAnotherCaseIsLeftToBeNamed();
    void choice_data();
    void choice();
    void installedSampleIsFoundFromBin_data();
    void installedSampleIsFoundFromBin();
    void firstStartSeedsWithoutReplacing_data();
    void firstStartSeedsWithoutReplacing();
    void seededTableIsTheUsersToWrite();
    void folderThatCannotBeMadeIsReported();
    void unreadableSampleIsSaidAndLeavesNoLog_data();
    void unreadableSampleIsSaidAndLeavesNoLog();
    void foldersItMakesAreTheUsersOnly();
    void otherPlacesAreUsedAsTheyStand_data();
    void otherPlacesAreUsedAsTheyStand();
};

void TestDataFolder::choice_data() {
    QTest::addColumn<bool>("installed");   // bin/ next to share/quendra/LT.DBF
    QTest::addColumn<bool>("tableBeside"); // LT.DBF already next to the program
    QTest::addColumn<bool>("named");       // --data-dir given
    QTest::addColumn<bool>("readOnly");    // the program's folder cannot be written
    QTest::addColumn<DataPlace>("expected");

    QTest::newRow("build tree: writable, no table yet")
        << false << false << false << false << DataPlace::BesideProgram;
    QTest::newRow("loose copy with its table") << false << true << false << false << DataPlace::BesideProgram;
    QTest::newRow("installed, even where the folder is writable")
        << true << false << false << false << DataPlace::PerUser;
    QTest::newRow("installed, but a history already sits beside it")
        << true << true << false << false << DataPlace::BesideProgram;
    QTest::newRow("loose copy in a folder it cannot write")
        << false << false << false << true << DataPlace::PerUser;
    QTest::newRow("named folder wins over a table beside")
        << false << true << true << false << DataPlace::Named;
    QTest::newRow("named folder wins over the per-user one")
        << true << false << true << false << DataPlace::Named;
}

void TestDataFolder::choice() {
    QFETCH(bool, installed);
    QFETCH(bool, tableBeside);
    QFETCH(bool, named);
    QFETCH(bool, readOnly);
    QFETCH(DataPlace, expected);

    QTemporaryDir root;
    const QString bin = root.filePath("usr/bin/");
    QDir().mkpath(bin);
    if (installed)
        writeFile(root.filePath("usr/share/quendra/LT.DBF"), kSampleBytes);
    if (tableBeside)
        writeFile(bin + "LT.DBF", "user's table");
    QDir().mkpath(root.filePath("named"));

    DataFolderFacts facts;
    facts.programDirectory = bin;
    facts.perUserDirectory = root.filePath("home/.local/share/Kavri");
    facts.installedSampleTable = kavri::installedSampleTableFor(bin);
    if (named)
        facts.namedDirectory = root.filePath("named");
    if (readOnly) {
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(bin).isWritable()) // root writes anywhere
            QSKIP("the folder stays writable for this user");
    }

    const DataFolder location = kavri::chooseDataFolder(facts);
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(location.place, expected);
    const QString expectedDirectory = expected == DataPlace::Named     ? root.filePath("named/")
                                      : expected == DataPlace::PerUser ? facts.perUserDirectory + '/'
                                                                       : bin;
    QCOMPARE(location.directory, expectedDirectory);
    // The choice itself writes nothing.
    QVERIFY(!QFileInfo::exists(facts.perUserDirectory));
}

void TestDataFolder::installedSampleIsFoundFromBin_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("found");
    QTest::newRow("<prefix>/bin") << "usr/bin/" << true;
    QTest::newRow("<prefix>/bin without the trailing separator") << "usr/bin" << true;
    QTest::newRow("a folder not named bin") << "usr/games/" << false;
}

void TestDataFolder::installedSampleIsFoundFromBin() {
    QFETCH(QString, programFolder);
    QFETCH(bool, found);
    QTemporaryDir root;
    writeFile(root.filePath("usr/share/quendra/LT.DBF"), kSampleBytes);
    QDir().mkpath(root.filePath("usr/bin"));
    QDir().mkpath(root.filePath("usr/games"));

    const QString sample = kavri::installedSampleTableFor(root.filePath(programFolder));
    QCOMPARE(!sample.isEmpty(), found);
    if (found)
        QCOMPARE(readFile(sample), kSampleBytes);
    QVERIFY(kavri::installedSampleTableFor(root.filePath("elsewhere/bin")).isEmpty());
}

void TestDataFolder::firstStartSeedsWithoutReplacing_data() {
    QTest::addColumn<QByteArray>("tableBefore"); // empty: no file
    QTest::addColumn<QByteArray>("logBefore");   // empty: no file
    QTest::addColumn<bool>("sampleInstalled");
    QTest::addColumn<QByteArray>("tableAfter");
    QTest::addColumn<QByteArray>("logAfter");

    const QByteArray none;
    const QByteArray mine("user's own table");
    const QByteArray bets("091002 bet\r\n");
    QTest::newRow("first start: sample and empty log")
        << none << none << true << kSampleBytes << QByteArray("");
    QTest::newRow("later start keeps both") << mine << bets << true << mine << bets;
    QTest::newRow("deleted log comes back empty, table kept")
        << mine << none << true << mine << QByteArray("");
    // The sample goes into a new user's folder only: a folder with a log has had a table.
    QTest::newRow("deleted table comes back empty, never as the sample, log kept")
        << none << bets << true << QByteArray("<empty table>") << bets;
    QTest::newRow("folder with only an empty log gets an empty table")
        << none << QByteArray("") << true << QByteArray("<empty table>") << QByteArray("");
    QTest::newRow("no sample installed: log only")
        << none << none << false << QByteArray("<missing>") << QByteArray("");
}

void TestDataFolder::firstStartSeedsWithoutReplacing() {
    QFETCH(QByteArray, tableBefore);
    QFETCH(QByteArray, logBefore);
    QFETCH(bool, sampleInstalled);
    QFETCH(QByteArray, tableAfter);
    QFETCH(QByteArray, logAfter);

    QTemporaryDir root;
    const QString sample = root.filePath("usr/share/quendra/LT.DBF");
    if (sampleInstalled)
        writeFile(sample, kSampleBytes);
    const QString folder = root.filePath("home/.local/share/Kavri/");
    if (!tableBefore.isEmpty())
        writeFile(folder + "LT.DBF", tableBefore);
    if (!logBefore.isNull())
        writeFile(folder + "Kavri.Txt", logBefore);
    if (tableAfter == "<empty table>") {
        kavri::createDrawFile(root.filePath("empty.DBF"), {});
        tableAfter = readFile(root.filePath("empty.DBF"));
        QFile::remove(root.filePath("empty.DBF"));
    }

    bool seeded = !(tableBefore.isEmpty() && sampleInstalled);
    bool madeEmpty = true;
    const QString problem = kavri::prepareDataFolder(
        {DataPlace::PerUser, folder}, sampleInstalled ? sample : QString(), &seeded, &madeEmpty);
    QCOMPARE(problem, QString());
    // Only a start that put the sample in says so (the window then tells that it is invented).
    QCOMPARE(seeded, tableBefore.isEmpty() && logBefore.isNull() && sampleInstalled);
    QCOMPARE(madeEmpty, tableBefore.isEmpty() && !logBefore.isNull());
    QCOMPARE(readFile(folder + "LT.DBF"), tableAfter);
    QCOMPARE(readFile(folder + "Kavri.Txt"), logAfter);
    // Nothing but the two files: no temporary copies left behind.
    QStringList expectedFiles{"Kavri.Txt"};
    if (tableAfter != "<missing>")
        expectedFiles.append("LT.DBF");
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
}

// A history under another case (lt.dbf, LT.dbf) is the user's: neither the sample nor an
// empty table is put beside it, whatever else the folder holds.
void TestDataFolder::tableUnderAnotherCaseIsLeftToBeNamed() {
    for (const QString &name : {QStringLiteral("lt.dbf"), QStringLiteral("LT.dbf")})
        for (const bool log : {false, true}) {
            QTemporaryDir root;
            const QString sample = root.filePath("usr/share/quendra/LT.DBF");
            writeFile(sample, kSampleBytes);
            const QString folder = root.filePath("home/.local/share/Kavri/");
            writeFile(folder + name, "user's own table");
            if (log)
                writeFile(folder + "Kavri.Txt", "");
            bool seeded = true;
            bool madeEmpty = true;
            QCOMPARE(kavri::prepareDataFolder({DataPlace::PerUser, folder}, sample, &seeded, &madeEmpty), QString());
            QVERIFY(!seeded && !madeEmpty);
            QVERIFY(!QFile::exists(folder + "LT.DBF"));
            QCOMPARE(readFile(folder + name), QByteArray("user's own table"));
            QCOMPARE(kavri::otherCaseTableIn(folder), name);
        }
}

void TestDataFolder::seededTableIsTheUsersToWrite() {
    QTemporaryDir root;
    const QString sample = root.filePath("usr/share/quendra/LT.DBF");
    writeFile(sample, kSampleBytes);
    QFile::setPermissions(sample, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString folder = root.filePath("home/data/");

    QCOMPARE(kavri::prepareDataFolder({DataPlace::PerUser, folder}, sample), QString());
    QVERIFY(QFile::permissions(folder + "LT.DBF") & QFile::WriteOwner);
    QFile table(folder + "LT.DBF");
    QVERIFY(table.open(QIODevice::ReadWrite));
}

void TestDataFolder::folderThatCannotBeMadeIsReported() {
    QTemporaryDir root;
    writeFile(root.filePath("home"), "a file where the folder should go");
    writeFile(root.filePath("LT.DBF"), kSampleBytes);

    const QString problem = kavri::prepareDataFolder({DataPlace::PerUser, root.filePath("home/data/")},
                                                       root.filePath("LT.DBF"));
    QVERIFY(problem.contains(QDir::toNativeSeparators(root.filePath("home/data/"))));
    QCOMPARE(readFile(root.filePath("home")), QByteArray("a file where the folder should go"));
}

void TestDataFolder::unreadableSampleIsSaidAndLeavesNoLog_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("no permission") << EACCES << "沒有讀取這個檔案的權限";
    QTest::newRow("read error") << EIO << "磁碟讀寫錯誤";
}

void TestDataFolder::unreadableSampleIsSaidAndLeavesNoLog() {
    // An installed sample the user may not read (a package built under umask 077): the first
    // start names it and the cause, and leaves the folder as a first start finds it, so the
    // start after a mend puts the sample in instead of taking the folder for one whose table
    // was deleted.
    QFETCH(int, error);
    QFETCH(QString, cause);
    QTemporaryDir root;
    const QString sample = root.filePath("usr/share/quendra/LT.DBF");
    writeFile(sample, kSampleBytes);
    const QString folder = root.filePath("home/.local/share/Kavri/");
    {
        kavri::test::FailureAt failure("data:readSample", error);
        bool seeded = true;
        const QString problem = kavri::prepareDataFolder({DataPlace::PerUser, folder}, sample, &seeded);
        QVERIFY2(problem.contains(QDir::toNativeSeparators(sample)), qPrintable(problem));
        QVERIFY2(problem.contains(cause), qPrintable(problem));
        QVERIFY(!seeded);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    bool seeded = false;
    bool madeEmpty = true;
    QCOMPARE(kavri::prepareDataFolder({DataPlace::PerUser, folder}, sample, &seeded, &madeEmpty), QString());
    QVERIFY(seeded);
    QVERIFY(!madeEmpty);
    QCOMPARE(readFile(folder + "LT.DBF"), kSampleBytes);
    QCOMPARE(readFile(folder + "Kavri.Txt"), QByteArray(""));
}

void TestDataFolder::foldersItMakesAreTheUsersOnly() {
    // Made under the everyday umask, which would leave them readable by all: the data folder
    // and the folders above it that were missing are 0700; the home that was there keeps its
    // mode.
    QTemporaryDir root;
    const QString home = root.filePath("home");
    QVERIFY(QDir().mkpath(home));
    QVERIFY(::chmod(QFile::encodeName(home).constData(), 0755) == 0);
    const mode_t before = ::umask(022);
    const QString problem = kavri::prepareDataFolder({DataPlace::PerUser, home + "/.local/share/Kavri/"},
                                                       QString());
    ::umask(before);
    QCOMPARE(problem, QString());
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(home), 0755);
    for (const char *made : {"/.local", "/.local/share", "/.local/share/Kavri"})
        QVERIFY2(modeOf(home + made) == 0700, made);
    // A folder the umask would close to its owner too still gets the owner's bits.
    const mode_t strict = ::umask(0777);
    const QString other = kavri::prepareDataFolder({DataPlace::PerUser, home + "/other/Kavri/"}, QString());
    ::umask(strict);
    QCOMPARE(other, QString());
    QCOMPARE(modeOf(home + "/other/Kavri"), 0700);
}

void TestDataFolder::otherPlacesAreUsedAsTheyStand_data() {
    QTest::addColumn<DataPlace>("place");
    QTest::newRow("named folder") << DataPlace::Named;
    QTest::newRow("beside the program") << DataPlace::BesideProgram;
}

void TestDataFolder::otherPlacesAreUsedAsTheyStand() {
    QFETCH(DataPlace, place);
    QTemporaryDir root;
    writeFile(root.filePath("LT.DBF"), kSampleBytes);
    const QString folder = root.filePath("data/");
    QDir().mkpath(folder);

    QCOMPARE(kavri::prepareDataFolder({place, folder}, root.filePath("LT.DBF")), QString());
    QVERIFY(QDir(folder).isEmpty());
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
