// SPDX-License-Identifier: GPL-3.0-or-later
// The table's write paths killed part way. A child process opens LT.DBF and runs one write
// (post of an edit, append of one draw, append of several (an import), delete mark, pack,
// the undo of an interrupted append at the next open, and the count written by the next open
// for one that lacked only its count) with a fault hook that kills it at a chosen point, or
// with a file-size limit that stops it after a chosen number of bytes. The parent then opens the table: it
// must open, and hold either the state before the write or the state after it, byte for byte (apart from the
// header's last-update date, the day of whichever write stamped it last), with nothing after the last counted
// record but the end-of-file mark, every record posted earlier present exactly once and no half-written
// record visible. Before the parent's open, two other dBASE readers look at what the kill left: one that
// reads records up to the end-of-file mark and one that trusts the header's count; each must find the old
// table or the new one.
//
// The same writes failing with the process alive, the read-only open, and the messages of a
// table that cannot be read at all.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"
#include "core/table/TableFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::folderNames;
using kavri::test::modifiedNs;
using kavri::test::numberedDraws;
using kavri::test::openTable;
using kavri::test::TableFixture;
using kavri::test::undated;
using kavri::test::withTail;

namespace {

void appendDraw(DrawTable &t, const QString &yearNo) {
    t.append();
    t.setFieldText("YEARNO", yearNo);
    t.setFieldText("DATENO", "  91.3.1");
    t.setFieldText("WEEK", "五");
    for (int i = 1; i <= 7; ++i)
        t.setFieldText(QStringLiteral("L%1").arg(i),
                       QStringLiteral("%1").arg(i * 5, 2, 10, QLatin1Char('0')));
    t.post();
}

void setTotal(DrawTable &t, int row, const QString &total) {
    t.first();
    t.moveBy(row);
    t.edit();
    t.setFieldText("TOTAL", total);
    t.post();
}

// One write path: how its table starts, what is written before the fault is armed (so it
// must survive whole), and the write that is interrupted.
enum class Path { Edit, Append, Delete, Pack, RepairingOpen, AppendRecords, FinishingOpen };

// An import of several draws: kills inside the first and inside the last of them differ.
const QVector<QStringList> kSeveralDraws = {
    {"91004", "  91.3.1", "五", "01", "02", "03", "04", "05", "06", "07", "28"},
    {"91005", "  91.3.5", "二", "11", "12", "13", "14", "15", "16", "17", "98"},
    {"91006", "  91.3.8", "五", "21", "22", "23", "24", "25", "26", "27", "168"},
    {"91007", "  91.3.12", "二", "31", "32", "33", "34", "35", "36", "37", "238"},
};

struct Scenario {
    bool exclusive = false;
    // An append of ours killed before its count, at this point: its bytes lie past the count.
    const char *interrupted = nullptr;
    int draws = 3;
    QVector<int> deleted;
};

Scenario scenario(Path path) {
    Scenario s;
    if (path == Path::Pack) {
        s.exclusive = true;
        s.draws = 5;
        s.deleted = {1, 3};
    }
    if (path == Path::RepairingOpen)
        s.interrupted = "append:tail-written"; // the first record not yet over the old end mark
    if (path == Path::FinishingOpen)
        s.interrupted = "append:record-written"; // every byte in place but the count
    return s;
}

const char *g_interruptAt = nullptr;

void killAtInterruptPoint(const char *point) {
    if (std::strcmp(point, g_interruptAt) == 0)
        ::raise(SIGKILL);
}

// draws draws, then one more appended by a child killed at point (before the count): what
// an import cut short by a kill leaves, its intent beside the table.
void writeInterrupted(const TableFixture &fx, int draws, const char *point = "append:tail-written") {
    const QVector<DrawRow> rows = numberedDraws(draws + 1);
    createDrawFile(fx.path(), rows.mid(0, draws));
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            DrawTable t;
            openTable(t, fx.directory(), false);
            g_interruptAt = point;
            setFaultHook(killAtInterruptPoint);
            t.appendRecords({rows.last() + QStringList{QString()}}); // the total left blank
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    QVERIFY2(WIFSIGNALED(status), "the append was not cut short");
}

void prepare(const TableFixture &fx, Path path) {
    const Scenario s = scenario(path);
    if (s.interrupted)
        writeInterrupted(fx, s.draws - 1, s.interrupted);
    else
        createDrawFile(fx.path(), numberedDraws(s.draws), s.deleted);
}

// The writes that come before the one under test: a first edit, append or delete that
// completes, so the test sees whether a later kill can undo or repeat it.
void prelude(DrawTable &t, Path path) {
    switch (path) {
    case Path::Edit:
        setTotal(t, 0, "111");
        break;
    case Path::Append:
        appendDraw(t, "91004");
        break;
    case Path::Delete:
        t.first();
        t.deleteRecord();
        break;
    case Path::Pack:
    case Path::RepairingOpen:
    case Path::AppendRecords:
    case Path::FinishingOpen:
        break;
    }
}

// Returns false when the write reported failure (a pack result code).
bool writeUnderTest(DrawTable &t, const QString &dir, Path path) {
    switch (path) {
    case Path::Edit:
        setTotal(t, 1, "139");
        return true;
    case Path::Append:
        appendDraw(t, "91005");
        return true;
    case Path::Delete:
        t.deleteRecord(); // the record that followed the first one
        return true;
    case Path::Pack:
        return t.pack() == DrawTable::PackOk;
    case Path::RepairingOpen:
    case Path::FinishingOpen:
        openTable(t, dir, false);
        return true;
    case Path::AppendRecords:
        t.appendRecords(kSeveralDraws);
        return true;
    }
    return false;
}

// The file before and after the write under test, made by running the scenario without
// faults.
struct Reference {
    QByteArray before;
    QByteArray after;
};

Reference reference(Path path) {
    Reference ref;
    TableFixture fx;
    prepare(fx, path);
    const bool opensFirst = path != Path::RepairingOpen && path != Path::FinishingOpen;
    DrawTable t;
    if (opensFirst) {
        openTable(t, fx.directory(), scenario(path).exclusive);
        prelude(t, path);
        t.close();
    }
    ref.before = undated(fx.bytes());
    if (opensFirst)
        t.open();
    writeUnderTest(t, fx.directory(), path);
    t.close();
    ref.after = undated(fx.bytes());
    return ref;
}

enum ChildExit { Completed = 0, Threw = 3, WriteFailed = 4 };

// Forks; the child runs the scenario with the fault armed for the write under test and
// leaves by _exit only, touching nothing of the parent's Qt state. Returns the wait status.
int runChild(const TableFixture &fx, Path path, const char *point, int occurrence,
             rlim_t fileSizeLimit = RLIM_INFINITY) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int code = Completed;
        try {
            DrawTable t;
            if (!scenario(path).interrupted) {
                openTable(t, fx.directory(), scenario(path).exclusive);
                prelude(t, path);
            }
            if (point) {
                kavri::test::killAt(point, occurrence);
            }
            if (fileSizeLimit != RLIM_INFINITY) {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (!writeUnderTest(t, fx.directory(), path))
                code = WriteFailed;
        } catch (...) {
            code = Threw;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

QStringList visibleDraws(DrawTable &t) {
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList fields;
        for (int i = 0; i < DrawTable::layout().size(); ++i)
            fields << t.displayText(i);
        out << fields.join('|');
    }
    return out;
}

QStringList drawsOf(const QByteArray &bytes) {
    TableFixture fx;
    fx.setBytes(bytes);
    DrawTable t;
    openTable(t, fx.directory(), false);
    return visibleDraws(t);
}

quint32 headerCount(const QByteArray &bytes) {
    return quint8(bytes[4]) | quint8(bytes[5]) << 8 | quint8(bytes[6]) << 16 |
           quint32(quint8(bytes[7])) << 24;
}

// What other dBASE readers must find: the counted records, then the end-of-file mark and
// nothing more (no uncounted record another reader could take for a draw).
bool endsAtTheCount(const QByteArray &bytes) {
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    const qint64 end = headerLength + qint64(headerCount(bytes)) * recordLength;
    return bytes.size() == end + 1 && bytes.endsWith('\x1a');
}

// The records of a file as a reader that trusts the header's count sees them.
QList<QByteArray> countReader(const QByteArray &bytes) {
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    QList<QByteArray> records;
    for (quint32 r = 0; r < headerCount(bytes); ++r)
        records << bytes.mid(headerLength + qsizetype(r) * recordLength, recordLength);
    return records;
}

// The records as a reader sees them that reads up to the end-of-file mark (or the end of the
// file), whatever the count says: a record cut short at the end is seen cut short.
QList<QByteArray> markReader(const QByteArray &bytes) {
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    QList<QByteArray> records;
    for (qsizetype at = headerLength; at < bytes.size() && bytes[at] != '\x1a'; at += recordLength)
        records << bytes.mid(at, recordLength);
    return records;
}

// Both readers find the table before the write or the one after it, never part of either.
void checkReaders(const QByteArray &left, const QByteArray &before, const QByteArray &after) {
    const QList<QByteArray> byCount = countReader(left);
    QVERIFY2(byCount == countReader(before) || byCount == countReader(after),
             "a reader that trusts the count sees part of the write");
    const QList<QByteArray> byMark = markReader(left);
    QVERIFY2(byMark == markReader(before) || byMark == markReader(after),
             "a reader that reads to the end mark sees part of the write");
}

enum class Expect { Before, After, Either };

// What the parent finds after the child died: the table opens, shows the draws of one side
// of the write, says so when it had to cut off what the write left past the header's count,
// and then holds the file of that side, byte for byte.
void checkSurvivor(const TableFixture &fx, Path path, const Reference &ref, Expect expect,
                   bool *repaired = nullptr) {
    const QByteArray left = undated(fx.bytes());
    checkReaders(left, ref.before, ref.after);
    QString note;
    QStringList shown;
    {
        DrawTable t;
        try {
            openTable(t, fx.directory(), false);
        } catch (const TableError &e) {
            QFAIL(qPrintable("the table does not open after the kill: " + e.message()));
        }
        note = t.recoveryNote();
        shown = visibleDraws(t);
    }
    const QByteArray now = undated(fx.bytes());
    const bool isBefore = now == ref.before;
    const bool isAfter = now == ref.after;
    QVERIFY2(isBefore || isAfter, "the file is neither the table before the write nor the one after it");
    QVERIFY2(endsAtTheCount(now), "something lies past the counted records but the end mark");
    QCOMPARE(shown, drawsOf(now));
    // What a reader saw stays: one that already found the new records (up to the end mark,
    // or by the count) finds them after the next open too, never a draw that went again.
    for (const auto &reader : {markReader, countReader}) {
        const QList<QByteArray> seen = reader(left);
        if (seen == reader(ref.after) && seen != reader(ref.before))
            QVERIFY2(isAfter, "a reader saw new records that the next open removed");
    }
    if (expect == Expect::Before)
        QVERIFY2(isBefore, "an interrupted write left part of itself in the table");
    if (expect == Expect::After)
        QVERIFY2(isAfter, "a write that had reached the disk was lost");
    const bool cut = left != now;
    if (repaired)
        *repaired = cut;
    if (cut)
        QVERIFY2(!note.isEmpty(), "the open cut the file without a note");
    else
        QVERIFY2(note.isEmpty(), qPrintable(note));

    // The interrupted write can be done again and lands where an uninterrupted one would.
    if (isBefore && !scenario(path).interrupted) {
        DrawTable t;
        openTable(t, fx.directory(), scenario(path).exclusive);
        QVERIFY(writeUnderTest(t, fx.directory(), path));
        t.close();
        QCOMPARE(undated(fx.bytes()), ref.after);
    }
}

QString pathName(Path path) {
    switch (path) {
    case Path::Edit:
        return "edit";
    case Path::Append:
        return "append";
    case Path::Delete:
        return "delete";
    case Path::Pack:
        return "pack";
    case Path::RepairingOpen:
        return "repairing open";
    case Path::AppendRecords:
        return "append of several";
    case Path::FinishingOpen:
        return "finishing open";
    }
    return {};
}

// Failures the process survives: the nth file operation of the write fails with an errno,
// as a full disk, a failing disk or a file that cannot be written would make it fail.
int g_failAt = 0;
int g_operations = 0;
int g_failErrno = 0;

int failNth(const char *point) {
    if (std::strncmp(point, "rollback:", 9) == 0)
        return 0; // the undo itself is not what is tested here
    if (std::strncmp(point, "read:", 5) == 0)
        return 0; // a table that cannot be read: unreadableTable
    // Past the rename the new table is in: what fails there is warned of, not undone
    // (tst_table_safety).
    for (const char *kept : {"pack:chown", "pack:chmod", "pack:dirsync", "rewrite:chown", "rewrite:chmod",
                             "rewrite:dirsync", "intent:remove"})
        if (std::strcmp(point, kept) == 0)
            return 0;
    return ++g_operations == g_failAt ? g_failErrno : 0;
}

struct FailureArmed {
    FailureArmed(int at, int error) {
        g_failAt = at;
        g_operations = 0;
        g_failErrno = error;
        setFailureHook(failNth);
    }
    ~FailureArmed() { setFailureHook(nullptr); }
};

// A file-size limit for the current process, with SIGXFSZ ignored so a write past it fails
// with EFBIG instead of ending the process.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Runs the write under test; returns the error it reported (the pack's text, or the note
// of a repair that could not be written), empty when it succeeded.
QString attempt(DrawTable &t, const QString &dir, Path path) {
    try {
        const bool ok = writeUnderTest(t, dir, path);
        if (path == Path::Pack)
            return ok ? QString() : t.packErrorText();
        if (path == Path::RepairingOpen && !t.recoveryNote().contains(QStringLiteral("已從檔案移除")))
            return t.recoveryNote();
        if (path == Path::FinishingOpen && !t.recoveryNote().contains(QStringLiteral("已補上")))
            return t.recoveryNote();
        return {};
    } catch (const TableError &e) {
        return e.message();
    }
}

// The same write done again on the same table object, once the failure is gone.
void retry(DrawTable &t, const QString &dir, Path path) {
    switch (path) {
    case Path::Edit:
    case Path::Append:
        t.post(); // the record stayed pending
        break;
    case Path::Delete:
        t.deleteRecord();
        break;
    case Path::Pack:
        QCOMPARE(t.pack(), int(DrawTable::PackOk));
        break;
    case Path::RepairingOpen:
    case Path::FinishingOpen:
        t.close();
        openTable(t, dir, false);
        break;
    case Path::AppendRecords:
        t.appendRecords(kSeveralDraws);
        break;
    }
}

void startTable(DrawTable &t, const TableFixture &fx, Path path) {
    prepare(fx, path);
    if (!scenario(path).interrupted) {
        openTable(t, fx.directory(), scenario(path).exclusive);
        prelude(t, path);
    }
}

// After a failed write: the user's error names the file and the cause, the file is the old
// one byte for byte, the table shows no more than before, and the same write done again
// lands where an uninterrupted one would.
void checkUndone(DrawTable &t, const TableFixture &fx, Path path, const Reference &ref, const QString &error,
                 const QString &cause, int visibleBefore) {
    QVERIFY2(error.contains(cause), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("LT.DBF")), qPrintable(error));
    QCOMPARE(undated(fx.bytes()), ref.before);
    QVERIFY(!QFile::exists(fx.path() + ".pack"));
    if (!scenario(path).interrupted)
        QCOMPARE(t.recordCount(), visibleBefore);
    retry(t, fx.directory(), path);
    t.close();
    QCOMPARE(undated(fx.bytes()), ref.after);
}

} // namespace

Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(Expect)

class TestTableFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killAtNamedPoint_data();
    void killAtNamedPoint();
    void killBeforeEveryFileWrite_data();
    void killBeforeEveryFileWrite();
    void stopAfterEveryByte_data();
    void stopAfterEveryByte();
    void leftoverPackFileIsNeverTheTable();
    void failureAtEveryStepIsUndone_data();
    void failureAtEveryStepIsUndone();
    void fileSizeLimitIsUndone_data();
    void fileSizeLimitIsUndone();
    void packNeverWritesThroughALink_data();
    void packNeverWritesThroughALink();
    void readOnlyOpenWritesNothing_data();
    void readOnlyOpenWritesNothing();
    void damageIsRefusedUntouched_data();
    void damageIsRefusedUntouched();
    void intentThatMatchesNothingGoes_data();
    void intentThatMatchesNothingGoes();
    void appendWarnsWhenItsIntentStays();
    void unreadableTable_data();
    void unreadableTable();
    void fileErrorsInPlainWords_data();
    void fileErrorsInPlainWords();
    void failedAppendLeavesNothingInMemory_data();
    void failedAppendLeavesNothingInMemory();
};

void TestTableFaults::initTestCase() {
    // Hundreds of small tables are written and synced here; in memory each sync costs
    // nothing, where on a disk shared with other builds it can cost a wait of its own.
    if (qEnvironmentVariableIsEmpty("KAVRI_FAULTS_ON_DISK") &&
        QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

void TestTableFaults::killAtNamedPoint_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<Expect>("expect");

    const struct {
        Path path;
        const char *point;
        Expect expect;
    } rows[] = {
        {Path::Edit, "edit:before-write", Expect::Before},
        {Path::Edit, "edit:synced", Expect::After},
        {Path::Append, "intent:write", Expect::Before},
        {Path::Append, "intent:renamed", Expect::Before},
        {Path::Append, "append:before-write", Expect::Before},
        {Path::Append, "append:tail-written", Expect::Before},
        // Every byte on the disk but the count: a reader that reads to the end mark has seen
        // the draw, so the next open writes the count and it stays.
        {Path::Append, "append:record-written", Expect::After},
        {Path::Append, "append:synced", Expect::After},
        {Path::AppendRecords, "intent:write", Expect::Before},
        {Path::AppendRecords, "intent:renamed", Expect::Before},
        {Path::AppendRecords, "append:before-write", Expect::Before},
        // The records after the first behind the old end mark: no reader sees them.
        {Path::AppendRecords, "append:tail-written", Expect::Before},
        // Every record written and synced past the count, the count not yet: all of them,
        // once the next open has written the count.
        {Path::AppendRecords, "append:record-written", Expect::After},
        {Path::AppendRecords, "append:synced", Expect::After},
        {Path::Delete, "delete:before-write", Expect::Before},
        {Path::Delete, "delete:synced", Expect::After},
        {Path::Pack, "pack:before-write", Expect::Before},
        {Path::Pack, "pack:written", Expect::Before},
        {Path::Pack, "pack:synced", Expect::Before},
        {Path::Pack, "pack:renamed", Expect::After},
        // The parent's own open finishes a repair cut short.
        {Path::RepairingOpen, "repair:before-write", Expect::After},
        {Path::RepairingOpen, "repair:synced", Expect::After},
        // The parent's own open writes a count another open was killed writing.
        {Path::FinishingOpen, "finish:before-write", Expect::After},
        {Path::FinishingOpen, "finish:synced", Expect::After},
    };
    for (const auto &r : rows)
        QTest::addRow("%s at %s", qPrintable(pathName(r.path)), r.point)
            << r.path << QByteArray(r.point) << r.expect;
}

void TestTableFaults::killAtNamedPoint() {
    QFETCH(Path, path);
    QFETCH(QByteArray, point);
    QFETCH(Expect, expect);
    const Reference ref = reference(path);
    TableFixture fx;
    prepare(fx, path);
    const int status = runChild(fx, path, point.constData(), 1);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the write never reached its fault point");
    checkSurvivor(fx, path, ref, expect);
}

void TestTableFaults::killBeforeEveryFileWrite_data() {
    QTest::addColumn<Path>("path");
    for (Path p : {Path::Edit, Path::Append, Path::Delete, Path::RepairingOpen, Path::AppendRecords,
                   Path::FinishingOpen})
        QTest::addRow("%s", qPrintable(pathName(p))) << p;
}

// Every write() the data layer hands to the C library is a place the process can die, with
// what came before it on the disk and what comes after it not: between a record and the
// header's record count is where a header can fall behind its records.
void TestTableFaults::killBeforeEveryFileWrite() {
    QFETCH(Path, path);
    const Reference ref = reference(path);
    int kills = 0;
    int repairs = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 50, "the write never completed");
        TableFixture fx;
        prepare(fx, path);
        // The appends and the undo go through the table's own writes, not through shapelib.
        const bool ownWrites = path == Path::Append || path == Path::AppendRecords ||
                               path == Path::RepairingOpen || path == Path::FinishingOpen;
        const int status = runChild(fx, path, ownWrites ? "file:write" : "shp:write", n);
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), int(Completed));
            QCOMPARE(undated(fx.bytes()), ref.after);
            break;
        }
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        bool repaired = false;
        checkSurvivor(fx, path, ref, Expect::Either, &repaired);
        if (QTest::currentTestFailed()) {
            qWarning("killed before file write %d", n);
            return;
        }
        repairs += repaired;
    }
    QVERIFY(kills > 0);
    // An append killed between its records and the header's count, and an undo killed
    // before its cut, leave bytes past the count for the next open to cut off.
    if (path == Path::Append || path == Path::RepairingOpen || path == Path::AppendRecords ||
        path == Path::FinishingOpen)
        QVERIFY(repairs > 0);
}

void TestTableFaults::stopAfterEveryByte_data() {
    QTest::addColumn<Path>("path");
    QTest::addRow("append") << Path::Append;
    QTest::addRow("append of several") << Path::AppendRecords;
    QTest::addRow("pack") << Path::Pack;
}

// A file-size limit kills the child (SIGXFSZ) once the write has put a chosen number of
// bytes past the end of a file: part of an appended record (for an append of several, at
// every byte of the first, of the last and of those between), or part of the packed copy.
void TestTableFaults::stopAfterEveryByte() {
    QFETCH(Path, path);
    const Reference ref = reference(path);
    const QStringList beforeDraws = drawsOf(ref.before);
    // The appends grow the file from its size after the prelude; the pack writes a new file.
    const qint64 base = path == Path::Pack ? 0 : ref.before.size();
    const qint64 growth = ref.after.size() - base;
    int stopped = 0;
    for (qint64 bytes = 0; bytes <= growth; ++bytes) {
        TableFixture fx;
        prepare(fx, path);
        const int status = runChild(fx, path, nullptr, 0, rlim_t(base + bytes));
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), int(Completed));
            QCOMPARE(undated(fx.bytes()), ref.after);
            continue;
        }
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, qPrintable(QString::number(bytes)));
        ++stopped;
        const QByteArray left = undated(fx.bytes());
        checkReaders(left, ref.before, ref.after);
        DrawTable t;
        try {
            openTable(t, fx.directory(), false);
        } catch (const TableError &e) {
            QFAIL(qPrintable(
                QStringLiteral("after %1 bytes the table does not open: %2").arg(bytes).arg(e.message())));
        }
        // The count never reached the disk: not one of the new draws is shown, and what
        // they left past the count is cut off, and said so.
        QVERIFY2(visibleDraws(t) == beforeDraws, qPrintable(QString::number(bytes)));
        QCOMPARE(!t.recoveryNote().isEmpty(), left != ref.before);
        t.close();
        QCOMPARE(undated(fx.bytes()), ref.before);
        if (path == Path::Pack) {
            t.setExclusive(true);
            t.open();
            QCOMPARE(t.pack(), int(DrawTable::PackOk));
        } else {
            t.open();
            QVERIFY(writeUnderTest(t, fx.directory(), path));
        }
        t.close();
        QCOMPARE(undated(fx.bytes()), ref.after);
    }
    QVERIFY(stopped > 0);
}

// A pack killed after its new file was written but before the rename leaves that file
// beside the table: the table is still the old one, the next write of any kind removes the
// leftover (its writer is gone), and the next pack lands where it should.
void TestTableFaults::leftoverPackFileIsNeverTheTable() {
    const Reference ref = reference(Path::Pack);
    TableFixture fx;
    prepare(fx, Path::Pack);
    const int status = runChild(fx, Path::Pack, "pack:synced", 1);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const QString leftover = fx.path() + ".pack";
    QVERIFY(QFile::exists(leftover));
    QCOMPARE(undated(fx.bytes()), ref.before);
    {
        DrawTable t;
        openTable(t, fx.directory(), false);
        QCOMPARE(t.recordCount(), 3);
        appendDraw(t, "91006"); // the old table takes writes; the leftover does not
    }
    QVERIFY(!QFile::exists(leftover));

    DrawTable t;
    openTable(t, fx.directory(), true);
    QCOMPARE(t.pack(), int(DrawTable::PackOk));
    QCOMPARE(t.recordCount(), 4);
    t.last();
    QCOMPARE(t.asString("YEARNO"), QString("91006"));
    t.close();
    QVERIFY(!QFile::exists(leftover));
}

void TestTableFaults::failureAtEveryStepIsUndone_data() {
    QTest::addColumn<Path>("path");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    const struct {
        int error;
        const char *name;
        QString cause;
    } errors[] = {
        {ENOSPC, "disk full", QStringLiteral("磁碟已滿")},
        {EIO, "I/O error", QStringLiteral("磁碟讀寫錯誤")},
        // Root writes to a file whatever its mode, so a read-only file is simulated at the
        // hooks: the open for writing fails as it would for a user without write access.
        {EACCES, "read-only", QStringLiteral("唯讀")},
    };
    for (Path p : {Path::Edit, Path::Append, Path::Delete, Path::Pack, Path::RepairingOpen,
                   Path::AppendRecords, Path::FinishingOpen})
        for (const auto &e : errors)
            QTest::addRow("%s, %s", qPrintable(pathName(p)), e.name) << p << e.error << e.cause;
}

// Every file operation of each write path fails in turn: the first, then the second, and so
// on until the write runs past the last one and succeeds.
void TestTableFaults::failureAtEveryStepIsUndone() {
    QFETCH(Path, path);
    QFETCH(int, error);
    QFETCH(QString, cause);
    const Reference ref = reference(path);
    int failures = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 100, "the write never completed");
        TableFixture fx;
        DrawTable t;
        startTable(t, fx, path);
        const int visibleBefore = t.isActive() ? t.recordCount() : 0;
        QString message;
        bool reached = false;
        {
            const FailureArmed armed(n, error);
            message = attempt(t, fx.directory(), path);
            reached = g_operations >= n;
        }
        if (!reached) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            t.close();
            QCOMPARE(undated(fx.bytes()), ref.after);
            break;
        }
        ++failures;
        checkUndone(t, fx, path, ref, message, cause, visibleBefore);
        if (QTest::currentTestFailed()) {
            qWarning("failed at file operation %d", n);
            return;
        }
    }
    QVERIFY(failures > 0);
}

void TestTableFaults::fileSizeLimitIsUndone_data() {
    QTest::addColumn<Path>("path");
    QTest::addRow("append") << Path::Append;
    QTest::addRow("append of several") << Path::AppendRecords;
    QTest::addRow("pack") << Path::Pack;
}

// A real limit: the file may not grow past a given size (SIGXFSZ ignored, so the write fails
// with EFBIG and the process goes on), for every size between the old and the new length.
void TestTableFaults::fileSizeLimitIsUndone() {
    QFETCH(Path, path);
    const Reference ref = reference(path);
    // The appends grow the table from its size after the prelude; the pack writes a new file.
    const qint64 from = path == Path::Pack ? 0 : ref.before.size();
    for (qint64 limit = from; limit < ref.after.size(); ++limit) {
        TableFixture fx;
        DrawTable t;
        startTable(t, fx, path);
        const int visibleBefore = t.recordCount();
        QString message;
        {
            const FileSizeLimit fsize{rlim_t(limit)};
            message = attempt(t, fx.directory(), path);
        }
        QVERIFY2(!message.isEmpty(), qPrintable(QString::number(limit)));
        checkUndone(t, fx, path, ref, message, QStringLiteral("檔案超過系統允許的大小"), visibleBefore);
        if (QTest::currentTestFailed()) {
            qWarning("failed with the limit at %lld bytes", limit);
            return;
        }
    }
}

void TestTableFaults::packNeverWritesThroughALink_data() {
    QTest::addColumn<bool>("plantedPackLink");
    QTest::addColumn<bool>("tableIsLink");
    QTest::newRow("a planted LT.DBF.pack link to another file") << true << false;
    QTest::newRow("LT.DBF a link to the table elsewhere") << false << true;
    QTest::newRow("both") << true << true;
}

void TestTableFaults::packNeverWritesThroughALink() {
    QFETCH(bool, plantedPackLink);
    QFETCH(bool, tableIsLink);
    const Reference ref = reference(Path::Pack);
    TableFixture fx;
    QTemporaryDir elsewhere;
    prepare(fx, Path::Pack);
    const QString real = elsewhere.filePath("history.dbf");
    if (tableIsLink) {
        QVERIFY(QFile::rename(fx.path(), real));
        QVERIFY(QFile::link(real, fx.path()));
    }
    const QString target = tableIsLink ? real : fx.path();
    const QString victim = elsewhere.filePath("victim");
    {
        QFile v(victim);
        QVERIFY(v.open(QIODevice::WriteOnly));
        v.write("not to be touched");
    }
    if (plantedPackLink)
        QVERIFY(QFile::link(victim, target + ".pack"));

    DrawTable t;
    openTable(t, fx.directory(), true);
    QCOMPARE(t.pack(), int(DrawTable::PackOk));
    QCOMPARE(t.recordCount(), 3);
    t.close();

    QCOMPARE(undated(fx.bytes()), ref.after);
    QCOMPARE(QFileInfo(fx.path()).isSymLink(), tableIsLink);
    if (tableIsLink)
        QCOMPARE(QFileInfo(fx.path()).symLinkTarget(), real);
    QFile v(victim);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("not to be touched"));
    QVERIFY(!QFileInfo::exists(target + ".pack") && !QFileInfo(target + ".pack").isSymLink());
}

namespace {

// Every write a table offers, each expected to be refused; returns the messages.
QStringList tryEveryWrite(DrawTable &t) {
    QStringList refusals;
    auto attemptWrite = [&](const char *what, auto &&write) {
        try {
            write();
            refusals << QStringLiteral("%1 went through").arg(QLatin1String(what));
        } catch (const WriteError &e) {
            refusals << e.message();
        }
    };
    attemptWrite("post of an edit", [&] {
        t.first();
        t.edit();
        t.setFieldText("TOTAL", "111");
        t.post();
    });
    t.cancel();
    attemptWrite("append", [&] {
        t.append();
        t.setFieldText("YEARNO", "91009");
        t.post();
    });
    t.cancel();
    attemptWrite("delete mark", [&] {
        t.first();
        t.deleteRecord();
    });
    attemptWrite("append of several", [&] { t.appendRecords(kSeveralDraws); });
    attemptWrite("pack", [&] { t.pack(); });
    return refusals;
}

int g_readFailure = 0;
QByteArray g_readPoint;

int failReads(const char *point) {
    return g_readPoint == point ? g_readFailure : 0;
}

} // namespace

void TestTableFaults::readOnlyOpenWritesNothing_data() {
    QTest::addColumn<QByteArray>("tail"); // put after the three counted records
    QTest::addColumn<bool>("exclusive");
    QTest::addColumn<bool>("interrupted"); // an import of ours cut short instead of the tail
    QTest::newRow("a table as it should be") << QByteArray("\x1a") << false << false;
    QTest::newRow("a table as it should be, exclusive") << QByteArray("\x1a") << true << false;
    QTest::newRow("an import of ours cut short") << QByteArray() << false << true;
    QTest::newRow("an import of ours cut short, exclusive") << QByteArray() << true << true;
    // Every byte of it in place but the count: shown as before, counted at the next write.
    QTest::newRow("an import of ours lacking only its count") << QByteArray("complete") << false << true;
}

namespace {

// The file as its count says: the counted records and the end mark.
QByteArray countedOnly(const QByteArray &bytes) {
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    return bytes.left(headerLength + qsizetype(headerCount(bytes)) * recordLength) + '\x1a';
}

void setOldTime(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(
        file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
}

} // namespace

// The open of the read commands (--export, --check-bets, --backtest, --dry-run): it shows
// the counted records, leaves the file's bytes, its modification time and its folder alone
// (an import of ours cut short is left for the next write to undo, and said so), and
// refuses every write with a message that says why.
void TestTableFaults::readOnlyOpenWritesNothing() {
    QFETCH(QByteArray, tail);
    QFETCH(bool, exclusive);
    QFETCH(bool, interrupted);
    const bool complete = tail == "complete";
    TableFixture fx;
    QByteArray bytes;
    if (interrupted) {
        writeInterrupted(fx, 3, complete ? "append:record-written" : "append:tail-written");
        bytes = fx.bytes();
    } else {
        fx.write(numberedDraws(3));
        bytes = withTail(fx.bytes(), tail);
        fx.setBytes(bytes);
    }
    // An old time, so that any write, however soon, would change it.
    setOldTime(fx.path());
    const qint64 mtime = modifiedNs(fx.path());
    const QStringList names = folderNames(fx.directory());

    const QStringList countedDraws = drawsOf(countedOnly(bytes));
    DrawTable t;
    t.setReadOnly(true);
    QVERIFY(t.isReadOnly());
    openTable(t, fx.directory(), exclusive);
    QCOMPARE(visibleDraws(t), countedDraws);
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(t.recoveryNote().isEmpty(), !interrupted);
    if (interrupted)
        QVERIFY2(t.recoveryNote().contains(QStringLiteral("唯讀")) &&
                     t.recoveryNote().contains(QStringLiteral("下一次寫入")) &&
                     t.recoveryNote().contains(complete ? QStringLiteral("補上檔頭的期數")
                                                        : QStringLiteral("移除")),
                 qPrintable(t.recoveryNote()));
    QVERIFY_THROWS_EXCEPTION(TableError, t.setReadOnly(false));

    const QStringList refusals = tryEveryWrite(t);
    QCOMPARE(refusals.size(), 5);
    for (const QString &refusal : refusals)
        QVERIFY2(refusal.contains(QStringLiteral("唯讀")) && refusal.contains(fx.path()),
                 qPrintable(refusal));
    t.close();
    QCOMPARE(fx.bytes(), bytes);
    QCOMPARE(modifiedNs(fx.path()), mtime);
    QCOMPARE(folderNames(fx.directory()), names);

    // Opened as usual again, the import cut short is undone, or counted when it lacked only
    // its count.
    t.setReadOnly(false);
    openTable(t, fx.directory(), false);
    QCOMPARE(t.recoveryNote().isEmpty(), !interrupted);
    if (complete) {
        QCOMPARE(t.recordCount(), 4);
        QCOMPARE(visibleDraws(t).mid(0, 3), countedDraws);
    } else {
        QCOMPARE(visibleDraws(t), countedDraws);
    }
    t.close();
    QVERIFY(endsAtTheCount(fx.bytes()));
    if (complete) {
        QByteArray counted = bytes;
        counted[4] = 4;
        QCOMPARE(undated(fx.bytes()), undated(counted));
    } else {
        QCOMPARE(fx.bytes(), countedOnly(bytes));
    }
}

void TestTableFaults::damageIsRefusedUntouched_data() {
    QTest::addColumn<QByteArray>("tail"); // put after the three counted records
    QTest::addColumn<QString>("intent");  // what lies beside the table as an append's intent
    QTest::addColumn<int>("whole");       // complete records past the count
    const QByteArray record = QByteArray(" 91009") + QByteArray(30, ' ');
    // The kept cases of uncounted records past the count: never taken for an append of ours.
    QTest::newRow("a whole record past the count") << record + "\x1a" << QString() << 1;
    QTest::newRow("part of a record past the count") << QByteArray(" 9100") << QString() << 0;
    QTest::newRow("two whole records and part of one") << record + record + " 91" << QString() << 2;
    QTest::newRow("a count set too low, no end mark") << record << QString() << 1;
    // An intent left beside the table that names these very bytes, but is not this file's,
    // or not from this count; one that is not an intent; one that names other bytes.
    QTest::newRow("an intent of another file") << record + "\x1a"
                                               << "other-file" << 1;
    QTest::newRow("an intent from another count") << record + "\x1a"
                                                  << "other-count" << 1;
    QTest::newRow("an intent that is not one") << record + "\x1a"
                                               << "garbage" << 1;
    QTest::newRow("an intent of other bytes of the same size") << record + "\x1a"
                                                               << "other-bytes" << 1;
    // The intent of an append of ours killed before its first write, then another program's
    // records past the count: never taken for ours, whatever their size.
    QTest::newRow("a stale intent, then a record of another program") << record + "\x1a"
                                                                      << "stale" << 1;
    QTest::newRow("a stale intent, then two records of another program") << record + record + "\x1a"
                                                                         << "stale" << 2;
    QTest::newRow("a stale intent, then a record after the end mark") << "\x1a" + record + "\x1a"
                                                                      << "stale" << 0;
    // The intent of an append of ours killed once it had counted its records (it matches
    // nothing now), then another program's record past the new count.
    QTest::newRow("the intent of a completed append, then a record of another program") << record + "\x1a"
                                                                                        << "completed" << 1;
}

namespace {

// An intent as the append records it, naming written as what it writes past the count of
// the table at path (whose bytes are these), with its identity or count changed as asked.
QByteArray intentText(const QString &path, const QByteArray &bytes, const QByteArray &written, int inodeShift,
                      int oldCount) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const qint64 end = headerLength + qint64(headerCount(bytes)) * DrawTable::kRecordLength;
    const qint64 added = (written.size() - 1) / DrawTable::kRecordLength;
    return "kavri-append 2 " + QByteArray::number(quint64(st.st_dev)) + ' ' +
           QByteArray::number(quint64(st.st_ino) + inodeShift) + ' ' + QByteArray::number(oldCount) + ' ' +
           QByteArray::number(end + 1) + ' ' + QByteArray::number(oldCount + added) + ' ' +
           QByteArray::number(end + written.size()) + ' ' +
           QCryptographicHash::hash(written, QCryptographicHash::Blake2b_256).toHex() + '\n' + written;
}

const char *g_staleAt = nullptr;

void killAppendAtStalePoint(const char *point) {
    if (std::strcmp(point, g_staleAt) == 0)
        ::raise(SIGKILL);
}

} // namespace

// A count that disagrees with the size in a way no append of ours explains: every open (the
// usual one, exclusive, read-only) refuses it, the message tells how many complete records
// lie past the count, and neither the file, its time nor its folder is touched.
void TestTableFaults::damageIsRefusedUntouched() {
    QFETCH(QByteArray, tail);
    QFETCH(QString, intent);
    QFETCH(int, whole);
    TableFixture fx;
    fx.write(numberedDraws(3));
    if (intent == "stale" || intent == "completed") {
        g_staleAt = intent == "stale" ? "append:before-write" : "append:synced";
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                DrawTable t;
                openTable(t, fx.directory(), false);
                setFaultHook(killAppendAtStalePoint);
                t.appendRecords({numberedDraws(4).last() + QStringList{QString()}});
            } catch (...) {
            }
            ::_exit(1);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        QVERIFY2(WIFSIGNALED(status), "the append was not cut short");
        QVERIFY(QFile::exists(fx.directory() + "/.LT.DBF.append"));
    }
    const QByteArray bytes = withTail(fx.bytes(), tail);
    fx.setBytes(bytes);
    if (!intent.isEmpty() && intent != "stale" && intent != "completed") {
        QByteArray written = tail;
        if (intent == "other-bytes")
            written[3] = written[3] == '9' ? '8' : '9';
        QByteArray text = intentText(fx.path(), bytes, written, intent == "other-file" ? 1 : 0,
                                     intent == "other-count" ? 2 : 3);
        if (intent == "garbage")
            text = "kavri-append 2 x\n";
        QFile f(fx.directory() + "/.LT.DBF.append");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    setOldTime(fx.path());
    const qint64 mtime = modifiedNs(fx.path());
    const QStringList names = folderNames(fx.directory());
    for (const int how : {0, 1, 2}) { // usual, exclusive, read-only
        DrawTable t;
        t.setReadOnly(how == 2);
        QString message;
        try {
            openTable(t, fx.directory(), how == 1);
        } catch (const DamagedTableError &e) {
            message = e.message();
            QCOMPARE(e.uncounted(), whole);
        }
        QVERIFY2(!message.isEmpty(), "a damaged table opened");
        QVERIFY(!t.isActive());
        QVERIFY2(message.contains(QStringLiteral("%1 筆完整的記錄").arg(whole)) &&
                     message.contains(fx.path()) && message.contains(QStringLiteral("--repair")),
                 qPrintable(message));
    }
    QCOMPARE(fx.bytes(), bytes);
    QCOMPARE(modifiedNs(fx.path()), mtime);
    QCOMPARE(folderNames(fx.directory()), names);
}

void TestTableFaults::intentThatMatchesNothingGoes_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("appended"); // the append's count had reached the disk
    QTest::newRow("killed once the intent is in place") << QByteArray("intent:renamed") << false;
    QTest::newRow("killed before the first write") << QByteArray("append:before-write") << false;
    QTest::newRow("killed after the count") << QByteArray("append:synced") << true;
}

// An append killed before its first write or after its count leaves its intent beside a
// table with nothing past its count. Reads leave it; the next writing open removes it, says
// nothing and changes no byte of the table.
void TestTableFaults::intentThatMatchesNothingGoes() {
    QFETCH(QByteArray, point);
    QFETCH(bool, appended);
    TableFixture fx;
    fx.write(numberedDraws(3));
    const QByteArray before = fx.bytes();
    QVERIFY(kavri::test::killedInChild([&] {
        DrawTable t;
        openTable(t, fx.directory(), false);
        kavri::test::killAt(point);
        t.appendRecords(kSeveralDraws);
    }));
    const QString intent = fx.directory() + "/.LT.DBF.append";
    QVERIFY(QFile::exists(intent));
    const QByteArray left = fx.bytes();
    QVERIFY(endsAtTheCount(left));
    QCOMPARE(left == before, !appended);
    const QStringList names = folderNames(fx.directory());
    {
        DrawTable t;
        t.setReadOnly(true);
        openTable(t, fx.directory(), false);
        QVERIFY(t.recoveryNote().isEmpty());
    }
    QCOMPARE(folderNames(fx.directory()), names);
    DrawTable t;
    openTable(t, fx.directory(), false);
    QVERIFY2(t.recoveryNote().isEmpty(), qPrintable(t.recoveryNote()));
    QCOMPARE(t.recordCount(), appended ? 7 : 3);
    QVERIFY(!QFile::exists(intent));
    QCOMPARE(fx.bytes(), left);
}

// The intent that cannot be removed once the append is in: the draws stay in, the warning
// names the intent and the cause, and the intent (which matches nothing now) goes at the
// next writing open.
void TestTableFaults::appendWarnsWhenItsIntentStays() {
    TableFixture fx;
    fx.write(numberedDraws(3));
    const QString intent = fx.directory() + "/.LT.DBF.append";
    DrawTable t;
    openTable(t, fx.directory(), false);
    {
        const kavri::test::FailureAt failure("intent:remove", EIO);
        t.appendRecords(kSeveralDraws);
    }
    QCOMPARE(t.recordCount(), 7);
    QVERIFY2(t.writeWarning().contains(intent) && t.writeWarning().contains(QStringLiteral("磁碟讀寫錯誤")),
             qPrintable(t.writeWarning()));
    QVERIFY(QFile::exists(intent));
    t.close();
    const QByteArray after = fx.bytes();
    QVERIFY(endsAtTheCount(after));
    openTable(t, fx.directory(), false);
    QVERIFY(t.recoveryNote().isEmpty());
    QCOMPARE(t.recordCount(), 7);
    QVERIFY(!QFile::exists(intent));
    QCOMPARE(fx.bytes(), after);

    // A single draw posted (as the window's grid posts it) says so by a signal.
    QSignalSpy warned(&t, &DrawTable::writeWarned);
    {
        const kavri::test::FailureAt failure("intent:remove", EIO);
        appendDraw(t, "91008");
    }
    QCOMPARE(t.recordCount(), 8);
    QCOMPARE(warned.size(), 1);
    QVERIFY(warned.first().first().toString().contains(intent));
    QVERIFY(QFile::exists(intent));
}

void TestTableFaults::unreadableTable_data() {
    QTest::addColumn<QString>("kind");     // what stands at LT.DBF
    QTest::addColumn<QByteArray>("point"); // a read made to fail, empty for none
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::addRow("a directory named LT.DBF") << "directory" << QByteArray() << 0 << QStringLiteral("資料夾");
    QTest::addRow("a FIFO named LT.DBF (no wait for a writer)")
        << "fifo" << QByteArray() << 0 << QStringLiteral("不是一般的檔案");
    QTest::addRow("no such file") << "none" << QByteArray() << 0 << QStringLiteral("找不到");
    // Root reads any file whatever its mode, so these are made at the table's own reads.
    QTest::addRow("no permission to read it")
        << "table" << QByteArray("read:open") << int(EACCES) << QStringLiteral("沒有讀取這個檔案的權限");
    QTest::addRow("no permission to read its bytes")
        << "table" << QByteArray("read:table") << int(EACCES) << QStringLiteral("沒有讀取這個檔案的權限");
    QTest::addRow("an I/O error reading it")
        << "table" << QByteArray("read:table") << int(EIO) << QStringLiteral("磁碟讀寫錯誤");
}

// A table that cannot be read at all is refused with its cause in plain words, for the
// usual and the read-only open alike; it is never called read-only, and nothing is written.
void TestTableFaults::unreadableTable() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(QString, cause);
    TableFixture fx;
    const QByteArray name = QFile::encodeName(fx.path());
    if (kind == "directory")
        QVERIFY(QDir().mkdir(fx.path()));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    else if (kind == "table")
        fx.write(numberedDraws(2));
    const QByteArray before = kind == "table" ? fx.bytes() : QByteArray();
    for (const bool readOnly : {false, true}) {
        g_readPoint = point;
        g_readFailure = error;
        setFailureHook(failReads);
        DrawTable t;
        t.setReadOnly(readOnly);
        QString message;
        try {
            openTable(t, fx.directory(), false);
        } catch (const TableOpenError &e) {
            message = e.message();
        }
        setFailureHook(nullptr);
        QVERIFY2(!message.isEmpty(), "the table opened");
        QVERIFY(!t.isActive());
        QVERIFY2(message.contains(cause) && message.contains(fx.path()), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("唯讀")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("Unknown error")), qPrintable(message));
    }
    if (kind == "table")
        QCOMPARE(fx.bytes(), before);
    QCOMPARE(QFileInfo(fx.path()).isDir(), kind == "directory");
}

void TestTableFaults::fileErrorsInPlainWords_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("words");
    QTest::addRow("disk full") << int(ENOSPC) << false << QStringLiteral("磁碟已滿");
    QTest::addRow("quota used up") << int(EDQUOT) << false << QStringLiteral("磁碟配額已用完");
    QTest::addRow("no permission to write") << int(EACCES) << false << QStringLiteral("檔案是唯讀的");
    QTest::addRow("no permission to read") << int(EACCES) << true << QStringLiteral("沒有讀取這個檔案的權限");
    QTest::addRow("not permitted to read") << int(EPERM) << true << QStringLiteral("沒有讀取這個檔案的權限");
    QTest::addRow("read-only file system") << int(EROFS) << false << QStringLiteral("磁碟是唯讀的");
    QTest::addRow("no such file") << int(ENOENT) << true << QStringLiteral("檔案不存在");
    QTest::addRow("I/O error reading") << int(EIO) << true << QStringLiteral("磁碟讀寫錯誤");
    QTest::addRow("I/O error writing") << int(EIO) << false << QStringLiteral("磁碟讀寫錯誤");
    QTest::addRow("a directory") << int(EISDIR) << true << QStringLiteral("資料夾");
    QTest::addRow("too large") << int(EFBIG) << false << QStringLiteral("檔案超過系統允許的大小");
    QTest::addRow("an errno without words of its own") << 4095 << false << QStringLiteral("錯誤碼 4095");
    QTest::addRow("no errno at all") << 0 << false << QStringLiteral("原因不明");
}

// The causes users meet, in Chinese; never the C library's bare "Unknown error".
void TestTableFaults::fileErrorsInPlainWords() {
    QFETCH(int, error);
    QFETCH(bool, reading);
    QFETCH(QString, words);
    const QString text = describeFileError(error, reading ? FileAccess::Read : FileAccess::Write);
    QVERIFY2(text.contains(words), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Unknown error")), qPrintable(text));
    if (reading)
        QVERIFY2(!text.contains(QStringLiteral("檔案是唯讀")), qPrintable(text));
}

// A batch append that fails after its records reached the file (here at its sync) is taken
// back in memory too: draws appended next, other ones, read as the file holds them, on a
// table with draws and on an empty one (which takes the new records' bytes as they are).
void TestTableFaults::failedAppendLeavesNothingInMemory_data() {
    QTest::addColumn<int>("present");
    QTest::newRow("three draws") << 3;
    QTest::newRow("empty table") << 0;
}

void TestTableFaults::failedAppendLeavesNothingInMemory() {
    QFETCH(int, present);
    TableFixture fx;
    fx.write(numberedDraws(present));
    DrawTable t;
    openTable(t, fx.directory(), false);
    {
        const FailureArmed ioError(2, EIO); // the write, then its sync
        QVERIFY_THROWS_EXCEPTION(WriteError, t.appendRecords(kSeveralDraws));
    }
    QCOMPARE(t.recordCount(), present);
    const QVector<QStringList> others = {
        {"92001", "  92.1.1", "二", "41", "40", "39", "38", "37", "36", "35", "266"},
        {"92002", "  92.1.4", "五", "09", "08", "07", "06", "05", "04", "03", "42"},
    };
    t.appendRecords(others);
    DrawTable fresh;
    openTable(fresh, fx.directory(), false);
    QCOMPARE(t.recordCount(), present + 2);
    QCOMPARE(fresh.recordCount(), present + 2);
    for (int row = 0; row < fresh.recordCount(); ++row)
        for (int f = 0; f < DrawTable::layout().size(); ++f)
            QCOMPARE(t.displayText(row, f), fresh.displayText(row, f));
    QCOMPARE(t.displayText(present, 0), QStringLiteral("92001"));
}

QTEST_GUILESS_MAIN(TestTableFaults)
#include "tst_table_faults.moc"
