// The table's write paths killed part way. A child process opens LT.DBF and runs one write
// (post of an edit, append, delete mark, pack, the header repair of a recovering open) with
// a fault hook that kills it at a chosen point, or with a file-size limit that stops it after
// a chosen number of bytes. The parent then opens the table: it must open, and hold either
// the state before the write or the state after it, byte for byte, with every record posted
// earlier present exactly once and no half-written record visible.

#include "TableFixture.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "core/table/TableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::numberedDraws;
using kavri::test::DrawRow;
using kavri::test::TableFixture;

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
enum class Path { Edit, Append, Delete, Pack, RecoveringOpen, AppendRecords };

const QVector<QStringList> kTwoDraws = {
    {"91004", "  91.3.1", "五", "01", "02", "03", "04", "05", "06", "07", "28"},
    {"91005", "  91.3.5", "二", "11", "12", "13", "14", "15", "16", "17", "98"},
};

struct Scenario {
    bool exclusive = false;
    bool countBehind = false; // the file's header misses its last record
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
    s.countBehind = path == Path::RecoveringOpen;
    return s;
}

void prepare(const TableFixture &fx, Path path) {
    const Scenario s = scenario(path);
    createDrawFile(fx.path(), numberedDraws(s.draws), s.deleted);
    if (s.countBehind) {
        QFile f(fx.path());
        f.open(QIODevice::ReadWrite);
        f.seek(4);
        const char count[4] = {char(s.draws - 1), 0, 0, 0};
        f.write(count, 4);
    }
}

void openTable(DrawTable &t, const QString &dir, bool exclusive) {
    t.setDatabaseName(dir);
    t.setTableName("LT.DBF");
    t.setExclusive(exclusive);
    t.open();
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
    case Path::RecoveringOpen:
    case Path::AppendRecords:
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
    case Path::RecoveringOpen:
        openTable(t, dir, false);
        return true;
    case Path::AppendRecords:
        t.appendRecords(kTwoDraws);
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
    const bool opensFirst = path != Path::RecoveringOpen;
    DrawTable t;
    if (opensFirst) {
        openTable(t, fx.directory(), scenario(path).exclusive);
        prelude(t, path);
        t.close();
    }
    ref.before = fx.bytes();
    if (opensFirst)
        t.open();
    writeUnderTest(t, fx.directory(), path);
    t.close();
    ref.after = fx.bytes();
    return ref;
}

const char *g_killPoint = nullptr;
int g_killAt = 0;
int g_seen = 0;

void killHook(const char *point) {
    if (std::strcmp(point, g_killPoint) == 0 && ++g_seen == g_killAt)
        ::raise(SIGKILL);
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
            if (path != Path::RecoveringOpen) {
                openTable(t, fx.directory(), scenario(path).exclusive);
                prelude(t, path);
            }
            if (point) {
                g_killPoint = point;
                g_killAt = occurrence;
                g_seen = 0;
                setFaultHook(killHook);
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

enum class Expect { Before, After, Either };

// What the parent finds after the child died: the table opens, says so when it took in
// records its header did not count, and then holds the file of one side of the write.
void checkSurvivor(const TableFixture &fx, Path path, const Reference &ref, Expect expect,
                   bool *recovered = nullptr) {
    const QByteArray left = fx.bytes();
    QString note;
    {
        DrawTable t;
        try {
            openTable(t, fx.directory(), false);
        } catch (const TableError &e) {
            QFAIL(qPrintable("the table does not open after the kill: " + e.message()));
        }
        note = t.recoveryNote();
        visibleDraws(t);
    }
    const QByteArray now = fx.bytes();
    const bool isBefore = now == ref.before;
    const bool isAfter = now == ref.after;
    QVERIFY2(isBefore || isAfter, "the file is neither the table before the write nor the one after it");
    if (expect == Expect::Before)
        QVERIFY2(isBefore, "the interrupted write reached the file before its first write");
    if (expect == Expect::After)
        QVERIFY2(isAfter, "a write that had reached the disk was lost");
    const bool tookIn = headerCount(left) < headerCount(now);
    if (recovered)
        *recovered = tookIn;
    if (tookIn)
        QVERIFY2(!note.isEmpty(), "records past the header's count were taken in without a note");
    else
        QVERIFY2(note.isEmpty(), qPrintable(note));

    // The interrupted write can be done again and lands where an uninterrupted one would.
    if (isBefore && path != Path::RecoveringOpen) {
        DrawTable t;
        openTable(t, fx.directory(), scenario(path).exclusive);
        QVERIFY(writeUnderTest(t, fx.directory(), path));
        t.close();
        QCOMPARE(fx.bytes(), ref.after);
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
    case Path::RecoveringOpen:
        return "recovering open";
    case Path::AppendRecords:
        return "append of several";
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
        if (path == Path::RecoveringOpen && !t.recoveryNote().contains(QStringLiteral("已經救回")))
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
    case Path::RecoveringOpen:
        t.close();
        openTable(t, dir, false);
        break;
    case Path::AppendRecords:
        t.appendRecords(kTwoDraws);
        break;
    }
}

void startTable(DrawTable &t, const TableFixture &fx, Path path) {
    prepare(fx, path);
    if (path != Path::RecoveringOpen) {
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
    QCOMPARE(fx.bytes(), ref.before);
    QVERIFY(!QFile::exists(fx.path() + ".pack"));
    if (path != Path::RecoveringOpen)
        QCOMPARE(t.recordCount(), visibleBefore);
    retry(t, fx.directory(), path);
    t.close();
    QCOMPARE(fx.bytes(), ref.after);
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
};

void TestTableFaults::initTestCase() {
    // Hundreds of small tables are written and synced here; in memory each sync costs
    // nothing, where on a disk shared with other builds it can cost a wait of its own.
    if (qEnvironmentVariableIsEmpty("KAVRI_FAULTS_ON_DISK") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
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
        {Path::Append, "append:before-write", Expect::Before},
        {Path::Append, "append:record-written", Expect::Either},
        {Path::Append, "append:synced", Expect::After},
        {Path::Delete, "delete:before-write", Expect::Before},
        {Path::Delete, "delete:synced", Expect::After},
        {Path::Pack, "pack:before-write", Expect::Before},
        {Path::Pack, "pack:written", Expect::Before},
        {Path::Pack, "pack:synced", Expect::Before},
        {Path::Pack, "pack:renamed", Expect::After},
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
    for (Path p : {Path::Edit, Path::Append, Path::Delete, Path::RecoveringOpen, Path::AppendRecords})
        QTest::addRow("%s", qPrintable(pathName(p))) << p;
}

// Every write() the data layer hands to the C library is a place the process can die, with
// what came before it on the disk and what comes after it not: between a record and the
// header's record count is where a header can fall behind its records.
void TestTableFaults::killBeforeEveryFileWrite() {
    QFETCH(Path, path);
    const Reference ref = reference(path);
    int kills = 0;
    int recoveries = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 50, "the write never completed");
        TableFixture fx;
        prepare(fx, path);
        // The several records go in one write of the table's own, not through shapelib.
        const int status = runChild(fx, path, path == Path::AppendRecords ? "file:write" : "shp:write", n);
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), int(Completed));
            QCOMPARE(fx.bytes(), ref.after);
            break;
        }
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        bool recovered = false;
        checkSurvivor(fx, path, ref, Expect::Either, &recovered);
        if (QTest::currentTestFailed()) {
            qWarning("killed before file write %d", n);
            return;
        }
        recoveries += recovered;
    }
    QVERIFY(kills > 0);
    // An append killed between its record and the header's count, and a repair killed
    // before it rewrote the header, leave records the header does not count.
    if (path == Path::Append || path == Path::RecoveringOpen || path == Path::AppendRecords)
        QVERIFY(recoveries > 0);
}

void TestTableFaults::stopAfterEveryByte_data() {
    QTest::addColumn<Path>("path");
    QTest::addRow("append") << Path::Append;
    QTest::addRow("pack") << Path::Pack;
}

// A file-size limit kills the child (SIGXFSZ) once the write has put a chosen number of
// bytes past the end of a file: part of an appended record, or part of the packed copy.
void TestTableFaults::stopAfterEveryByte() {
    QFETCH(Path, path);
    const Reference ref = reference(path);
    const QStringList beforeDraws = drawsOf(ref.before);
    const QStringList afterDraws = drawsOf(ref.after);
    // The append grows the file from its size after the prelude; the pack writes a new file.
    const qint64 base = path == Path::Append ? ref.before.size() : 0;
    const qint64 growth = ref.after.size() - base;
    int stopped = 0;
    for (qint64 bytes = 0; bytes <= growth; ++bytes) {
        TableFixture fx;
        prepare(fx, path);
        const int status = runChild(fx, path, nullptr, 0, rlim_t(base + bytes));
        if (WIFEXITED(status)) {
            QCOMPARE(WEXITSTATUS(status), int(Completed));
            QCOMPARE(fx.bytes(), ref.after);
            continue;
        }
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, qPrintable(QString::number(bytes)));
        ++stopped;
        DrawTable t;
        try {
            openTable(t, fx.directory(), false);
        } catch (const TableError &e) {
            QFAIL(qPrintable(
                QStringLiteral("after %1 bytes the table does not open: %2").arg(bytes).arg(e.message())));
        }
        const QStringList draws = visibleDraws(t);
        QVERIFY2(draws == beforeDraws || draws == afterDraws, qPrintable(QString::number(bytes)));
        // A whole record that the header missed is taken in, and said so.
        QCOMPARE(!t.recoveryNote().isEmpty(), draws != beforeDraws);
        t.close();
        if (path == Path::Pack) {
            QCOMPARE(fx.bytes(), ref.before);
            t.setExclusive(true);
            t.open();
            QCOMPARE(t.pack(), int(DrawTable::PackOk));
            t.close();
            QCOMPARE(fx.bytes(), ref.after);
        } else if (draws == beforeDraws) {
            // Whatever part of the record was left is overwritten by the next append.
            t.open();
            appendDraw(t, "91005");
            t.close();
            QCOMPARE(fx.bytes(), ref.after);
        }
    }
    QVERIFY(stopped > 0);
}

// A pack killed after its new file was written but before the rename leaves that file
// beside the table: the table is still the old one, and the next pack replaces it.
void TestTableFaults::leftoverPackFileIsNeverTheTable() {
    const Reference ref = reference(Path::Pack);
    TableFixture fx;
    prepare(fx, Path::Pack);
    const int status = runChild(fx, Path::Pack, "pack:synced", 1);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const QString leftover = fx.path() + ".pack";
    QVERIFY(QFile::exists(leftover));
    QCOMPARE(fx.bytes(), ref.before);
    {
        DrawTable t;
        openTable(t, fx.directory(), false);
        QCOMPARE(t.recordCount(), 3);
        appendDraw(t, "91006"); // the old table takes writes; the leftover does not
    }
    QFile pack(leftover);
    QVERIFY(pack.open(QIODevice::ReadOnly));
    QCOMPARE(pack.readAll(), ref.after);
    pack.close();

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
    for (Path p : {Path::Edit, Path::Append, Path::Delete, Path::Pack, Path::RecoveringOpen, Path::AppendRecords})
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
            QCOMPARE(fx.bytes(), ref.after);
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

    QCOMPARE(fx.bytes(), ref.after);
    QCOMPARE(QFileInfo(fx.path()).isSymLink(), tableIsLink);
    if (tableIsLink)
        QCOMPARE(QFileInfo(fx.path()).symLinkTarget(), real);
    QFile v(victim);
    QVERIFY(v.open(QIODevice::ReadOnly));
    QCOMPARE(v.readAll(), QByteArray("not to be touched"));
    QVERIFY(!QFileInfo::exists(target + ".pack") && !QFileInfo(target + ".pack").isSymLink());
}

QTEST_GUILESS_MAIN(TestTableFaults)
#include "tst_table_faults.moc"
