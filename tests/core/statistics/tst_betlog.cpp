// SPDX-License-Identifier: GPL-3.0-or-later
// The bet log file: appends that are whole or not there at all (the program's one
// all-or-nothing append), and loads that read any bytes without writing anything back.

#include "core/statistics/BetLog.h"

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "core/table/InputFile.h"
#include "core/table/FaultPoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::FailureAt;
using kavri::test::regularFileBytes;
using kavri::test::writeFile;

namespace {

enum class LogState {
    Missing,
    Empty,
    WithEntries,
    DirectoryAtName, // cannot be opened for writing, even by root
    FifoAtName,      // no regular file: must neither be written nor stall the program
    LockedByOther,   // another program holds the file locked
    SizeLimited,     // the disk takes only a few bytes more (a file-size limit)
    WriteFails,      // the write fails: a full disk
    SyncFails,       // everything written, then the sync fails: an I/O error
    SyncDiskFull,    // everything written, then the sync finds the disk full
};

const QByteArray kOldBytes = "91.12.31 x\r\n---------------------------------------- \r\n 91002  07  \r\n";
const QByteArray kEntry = "91.12.31 y\r\n---------------------------------------- \r\n 91002  03  11  \r\n";

// Holds a file-size limit of the process (with SIGXFSZ ignored, so that an oversized write
// fails instead of ending the process) until destroyed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(LogState)

class TestBetLog : public QObject {
    Q_OBJECT
private slots:
    void append_data();
    void append();
    void load_data();
    void load();
    void loadLargeLog();
    void loadFailures_data();
    void loadFailures();
    void loadOverTheBound();
    void appendAfterHandEdit_data();
    void appendAfterHandEdit();
    void appendKilledLeavesOldOrNew_data();
    void appendKilledLeavesOldOrNew();
};

void TestBetLog::append_data() {
    QTest::addColumn<LogState>("state");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("errorPart");
    QTest::addColumn<QString>("cause"); // the cause in plain words; empty when not checked

    QTest::newRow("empty log gets the entry") << LogState::Empty << true << QString() << QString();
    QTest::newRow("entry goes after the old ones") << LogState::WithEntries << true << QString() << QString();
    QTest::newRow("missing log is not created")
        << LogState::Missing << false << QStringLiteral("不存在") << QString();
    QTest::newRow("not writable: a directory at the name")
        << LogState::DirectoryAtName << false << QStringLiteral("無法開啟") << QString();
    QTest::newRow("not a regular file: a FIFO at the name")
        << LogState::FifoAtName << false << QStringLiteral("無法開啟") << QString();
    QTest::newRow("locked by another program")
        << LogState::LockedByOther << false << QStringLiteral("使用中") << QString();
    QTest::newRow("write cut off part way by a file-size limit is taken back")
        << LogState::SizeLimited << false << QStringLiteral("已還原")
        << QStringLiteral("檔案超過系統允許的大小");
    QTest::newRow("disk full on the write is taken back")
        << LogState::WriteFails << false << QStringLiteral("已還原") << QStringLiteral("磁碟已滿");
    QTest::newRow("sync failing after the write is taken back")
        << LogState::SyncFails << false << QStringLiteral("已還原") << QStringLiteral("磁碟讀寫錯誤");
    QTest::newRow("disk full on the sync is taken back")
        << LogState::SyncDiskFull << false << QStringLiteral("已還原") << QStringLiteral("磁碟已滿");
}

void TestBetLog::append() {
    QFETCH(LogState, state);
    QFETCH(bool, written);
    QFETCH(QString, errorPart);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    int lockFd = -1;
    switch (state) {
    case LogState::Missing:
        break;
    case LogState::Empty:
        writeFile(path, {});
        break;
    case LogState::DirectoryAtName:
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Kavri.Txt")));
        break;
    case LogState::FifoAtName:
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        break;
    case LogState::WithEntries:
    case LogState::SizeLimited:
    case LogState::LockedByOther:
    case LogState::WriteFails:
    case LogState::SyncFails:
    case LogState::SyncDiskFull:
        writeFile(path, kOldBytes);
        break;
    }
    if (state == LogState::LockedByOther) {
        lockFd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(lockFd >= 0);
        QCOMPARE(::flock(lockFd, LOCK_EX), 0);
    }
    const QByteArray before = regularFileBytes(path);
    const bool existed = QFileInfo::exists(path);

    QString error;
    try {
        // Room for the old entries and a piece of the new one only.
        std::optional<FileSizeLimit> limit;
        if (state == LogState::SizeLimited)
            limit.emplace(rlim_t(kOldBytes.size() + 20));
        std::optional<FailureAt> failure;
        if (state == LogState::WriteFails)
            failure.emplace("betlog:write", ENOSPC);
        if (state == LogState::SyncFails)
            failure.emplace("betlog:sync", EIO);
        if (state == LogState::SyncDiskFull)
            failure.emplace("betlog:sync", ENOSPC);
        appendToBetLog(path, kEntry);
    } catch (const BetLogError &e) {
        error = e.message();
    }
    if (lockFd >= 0)
        ::close(lockFd);

    if (written) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(regularFileBytes(path), before + kEntry);
    } else {
        QVERIFY2(error.contains(errorPart), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(cause), qPrintable(error));
        QCOMPARE(QFileInfo::exists(path), existed);
        QCOMPARE(regularFileBytes(path), before);
    }
}

void TestBetLog::load_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QString bad(QChar(0xFFFD));
    QTest::newRow("empty log") << QByteArray() << QStringList();
    QTest::newRow("one entry, CR LF")
        << QByteArray("91.12.31 \xae\xc9\xb6\xa1"
                      "14.7.9\r\n------ \r\n 91002  07  \xa1\x40\r\n")
        << QStringList{QStringLiteral("91.12.31 時間14.7.9"), QStringLiteral("------ "),
                       QStringLiteral(" 91002  07  ") + QChar(0x3000)};
    QTest::newRow("LF, CR and no ending at the end")
        << QByteArray("a\nb\rc\r\n\r\nd") << QStringList{"a", "b", "c", "", "d"};
    QTest::newRow("bytes that are not Big5 show as replacement characters")
        << QByteArray("ok\r\n\xa4\r\n\xff\xff\r\n\xae") << QStringList{"ok", bad, bad + bad, bad};
}

void TestBetLog::load() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    writeFile(path, bytes);
    const QDateTime modified = QFileInfo(path).lastModified();

    QCOMPARE(loadBetLog(path), lines);
    QCOMPARE(regularFileBytes(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void TestBetLog::loadLargeLog() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    const int entries = 50000; // about 5 MB
    writeFile(path, kEntry.repeated(entries));
    const QStringList lines = loadBetLog(path);
    QCOMPARE(lines.size(), 3 * entries);
    QCOMPARE(lines.last(), QStringLiteral(" 91002  03  11  "));
}

void TestBetLog::loadFailures_data() {
    QTest::addColumn<LogState>("state");
    QTest::newRow("missing log") << LogState::Missing;
    QTest::newRow("directory at the name") << LogState::DirectoryAtName;
    QTest::newRow("FIFO at the name") << LogState::FifoAtName;
}

void TestBetLog::loadFailures() {
    QFETCH(LogState, state);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    if (state == LogState::DirectoryAtName)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Kavri.Txt")));
    if (state == LogState::FifoAtName)
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);

    QVERIFY_THROWS_EXCEPTION(BetLogError, loadBetLog(path));
    QCOMPARE(QFileInfo::exists(path), state != LogState::Missing);
}

// One byte past an import's bound is refused with the bound in the message, before anything
// is read (the file is sparse: reading it would take seconds and 256 MB), and left as it was.
void TestBetLog::loadOverTheBound() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(kInputSizeLimit + 1));
    }
    QString error;
    try {
        loadBetLog(path);
    } catch (const BetLogError &e) {
        error = e.message();
    }
    QVERIFY2(error.contains(QStringLiteral("下注記錄檔 %1 超過 256 MB，無法讀取").arg(path)), qPrintable(error));
    QCOMPARE(QFileInfo(path).size(), kInputSizeLimit + 1);
}

void TestBetLog::appendAfterHandEdit_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray edited = kOldBytes + "手改";
    QTest::newRow("last line without a line end gets one")
        << edited << edited + "\r\n" + kEntry;
    QTest::newRow("a single line without a line end") << QByteArray("x") << QByteArray("x\r\n") + kEntry;
    QTest::newRow("CR LF at the end") << kOldBytes << kOldBytes + kEntry;
    QTest::newRow("LF at the end") << QByteArray("x\n") << QByteArray("x\n") + kEntry;
    QTest::newRow("CR at the end") << QByteArray("x\r") << QByteArray("x\r") + kEntry;
    QTest::newRow("empty log") << QByteArray() << kEntry;
}

// A log edited by hand may end in the middle of a line: the next save starts on a line of its
// own, and the bytes before it stay as they were.
void TestBetLog::appendAfterHandEdit() {
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    writeFile(path, before);
    appendToBetLog(path, kEntry);
    QTEST(regularFileBytes(path), "after");
    QCOMPARE(loadBetLog(path).mid(loadBetLog(path).size() - 3),
             QStringList({"91.12.31 y", "---------------------------------------- ", " 91002  03  11  "}));
}

void TestBetLog::appendKilledLeavesOldOrNew_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("appended");
    for (const char *point : {"betlog:before-write", "betlog:written", "betlog:synced"}) {
        const bool appended = std::strcmp(point, "betlog:before-write") != 0;
        QTest::addRow("killed at %s", point) << QByteArray(point) << kOldBytes << appended;
        QTest::addRow("killed at %s, last line without its end", point)
            << QByteArray(point) << kOldBytes + "手改" << appended;
    }
}

// A save killed on its way leaves the log as it was or with the whole entry (and the line end
// a hand edit left out), never a part of it; the next save goes after it.
void TestBetLog::appendKilledLeavesOldOrNew() {
    QFETCH(QByteArray, point);
    QFETCH(QByteArray, before);
    QFETCH(bool, appended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    writeFile(path, before);
    const QByteArray separated = before.endsWith('\n') ? before : before + "\r\n";

    QVERIFY2(kavri::test::killedInChild([&] {
                 kavri::test::killAt(point);
                 appendToBetLog(path, kEntry);
             }),
             "the save never reached its point");
    QCOMPARE(regularFileBytes(path), appended ? separated + kEntry : before);
    appendToBetLog(path, kEntry);
    QCOMPARE(regularFileBytes(path), appended ? separated + kEntry + kEntry : separated + kEntry);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kavri.Txt"});
}

QTEST_GUILESS_MAIN(TestBetLog)
#include "tst_betlog.moc"
