// SPDX-License-Identifier: GPL-3.0-or-later
// What other programs and users do to the table: a count that disagrees with the size,
// mended on request after a copy (repairTable, as --repair and the window run it), with the
// repair failing or killed part way; a file put in the table's place between the open and
// the lock; a table the user may not write, against every writing path; the owner, group
// and mode a replacement keeps, and the warning when it cannot; what killed writers left.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "core/table/TableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::DrawRow;
using kavri::test::folderNames;
using kavri::test::numberedDraws;
using kavri::test::openTable;
using kavri::test::TableFixture;
using kavri::test::withTail;

namespace {

const QDateTime kNow(QDate(2026, 12, 16), QTime(21, 5, 9));
const char kBackupName[] = "LT-20261216-210509.DBF";

quint32 headerCount(const QByteArray &bytes) {
    return quint8(bytes[4]) | quint8(bytes[5]) << 8 | quint8(bytes[6]) << 16 |
           quint32(quint8(bytes[7])) << 24;
}

// Three counted draws, then whole more draws past the count, then, when partial, the start
// of one more record with no end mark: what another program may leave.
QByteArray writeDamaged(TableFixture &fx, int whole, bool partial) {
    fx.write(numberedDraws(3 + whole));
    QByteArray bytes = fx.bytes();
    bytes[4] = 3;
    if (partial)
        bytes = withTail(bytes, " 9200");
    fx.setBytes(bytes);
    return bytes;
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file as a sound table after the repair: the records kept, then the end mark.
QByteArray mended(const QByteArray &damaged, RepairChoice choice, int whole) {
    const int headerLength = quint8(damaged[8]) | quint8(damaged[9]) << 8;
    const quint32 count = 3 + (choice == RepairChoice::Keep ? whole : 0);
    QByteArray out = damaged.left(headerLength + qsizetype(count) * DrawTable::kRecordLength) + '\x1a';
    out[4] = char(count);
    return out;
}

// Failures at the nth file operation, as in the fault tests.
int g_failAt = 0;
int g_operations = 0;
int g_failErrno = 0;
QByteArray g_onlyPoint;

int failNth(const char *point) {
    if (std::strncmp(point, "rollback:", 9) == 0 || std::strncmp(point, "read:", 5) == 0)
        return 0;
    if (!g_onlyPoint.isEmpty())
        return g_onlyPoint == point ? g_failErrno : 0;
    return ++g_operations == g_failAt ? g_failErrno : 0;
}

struct FailureArmed {
    FailureArmed(int at, int error, const QByteArray &only = {}) {
        g_failAt = at;
        g_operations = 0;
        g_failErrno = error;
        g_onlyPoint = only;
        setFailureHook(failNth);
    }
    ~FailureArmed() {
        setFailureHook(nullptr);
        g_onlyPoint.clear();
    }
};

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// A process id no process has: a child that has ended and been waited for.
pid_t deadPid() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    waitFor(pid);
    return pid;
}

// A file put in the table's place at a named point, once.
QByteArray g_replacePoint;
QString g_replacement;
QString g_table;
bool g_replaced = false;

void replaceHook(const char *point) {
    if (!g_replaced && g_replacePoint == point) {
        g_replaced = true;
        ::rename(QFile::encodeName(g_replacement).constData(), QFile::encodeName(g_table).constData());
    }
}

void appendDraw(DrawTable &t, const QString &yearNo) {
    t.append();
    t.setFieldText("YEARNO", yearNo);
    t.setFieldText("WEEK", "五");
    for (int i = 1; i <= 7; ++i)
        t.setFieldText(QStringLiteral("L%1").arg(i),
                       QStringLiteral("%1").arg(i * 3, 2, 10, QLatin1Char('0')));
    t.post();
}

// One new record as the import hands it to the in-order rewrite: the fields' bytes.
QByteArray encodedDraw(const QString &yearNo) {
    const DrawRow row = numberedDraws(1).first();
    QByteArray bytes;
    for (int i = 0; i < DrawTable::layout().size(); ++i)
        bytes += DrawTable::encodeField(i == 0 ? yearNo : row.value(i), DrawTable::layout()[i].width);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(RepairChoice)

class TestTableSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void repairKeepsOrCuts_data();
    void repairKeepsOrCuts();
    void repairBackupNeverTakesAName();
    void repairSaysWhatItReallyKeeps();
    void repairFailureLeavesTheTable_data();
    void repairFailureLeavesTheTable();
    void repairKilledCanBeRunAgain_data();
    void repairKilledCanBeRunAgain();
    void fileReplacedBeforeTheLock_data();
    void fileReplacedBeforeTheLock();
    void unwritableTableRefusesEveryWrite();
    void replacementKeepsOwnerGroupAndMode_data();
    void replacementKeepsOwnerGroupAndMode();
    void replacementWarnsWhatItCannotKeep_data();
    void replacementWarnsWhatItCannotKeep();
    void leftoversOfKilledWritersAreRemoved();
    void replacementLeftoverGoesAtTheNextWrite_data();
    void replacementLeftoverGoesAtTheNextWrite();
};

void TestTableSafety::initTestCase() {
    // Every repair step is synced, many times over: in memory a sync costs nothing, where on
    // a disk shared with other builds it can cost a wait of its own.
    if (qEnvironmentVariableIsEmpty("KAVRI_FAULTS_ON_DISK") &&
        QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

void TestTableSafety::repairKeepsOrCuts_data() {
    QTest::addColumn<RepairChoice>("choice");
    QTest::addColumn<int>("whole");
    QTest::addColumn<bool>("partial");
    for (const RepairChoice choice : {RepairChoice::Keep, RepairChoice::Cut}) {
        const char *name = choice == RepairChoice::Keep ? "keep" : "cut";
        QTest::addRow("%s, one record past the count", name) << choice << 1 << false;
        QTest::addRow("%s, two records and part of one", name) << choice << 2 << true;
        QTest::addRow("%s, part of a record only", name) << choice << 0 << true;
    }
}

// Records another program put after the end mark of the counted ones: no complete record
// stands where the count's next one would, so keep keeps none, cuts them all, and says so
// with the true counts (never "from 3 to 3" while records go).
void TestTableSafety::repairSaysWhatItReallyKeeps() {
    for (const RepairChoice choice : {RepairChoice::Keep, RepairChoice::Cut}) {
        TableFixture fx;
        fx.write(numberedDraws(5));
        QByteArray bytes = fx.bytes();
        const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
        bytes.insert(headerLength + 3 * DrawTable::kRecordLength, '\x1a');
        bytes[4] = 3;
        fx.setBytes(bytes);
        const RepairOutcome outcome = repairTable(fx.path(), choice, kNow);
        QCOMPARE(outcome.result, RepairOutcome::Repaired);
        QCOMPARE(fileBytes(outcome.backup), bytes);
        const qint64 cut = bytes.size() - (headerLength + 3 * DrawTable::kRecordLength);
        QVERIFY2(outcome.message.contains(QStringLiteral("%1 位元組").arg(cut)) &&
                     !outcome.message.contains(QStringLiteral("改為")),
                 qPrintable(outcome.message));
        QCOMPARE(headerCount(fx.bytes()), 3u);
    }
}

// The copy first, byte for byte, under the time's name; then the table holds the records
// chosen and the end mark, with the day's date as every write leaves it, opens as usual,
// and a second repair finds nothing to do. The message says what was really kept and cut.
void TestTableSafety::repairKeepsOrCuts() {
    QFETCH(RepairChoice, choice);
    QFETCH(int, whole);
    QFETCH(bool, partial);
    TableFixture fx;
    QByteArray damaged = writeDamaged(fx, whole, partial);
    dbf::putUpdateDate(damaged, QDate(2001, 2, 3));
    fx.setBytes(damaged);
    QVERIFY_THROWS_EXCEPTION(DamagedTableError, [&] {
        DrawTable t;
        openTable(t, fx.directory());
    }());

    const RepairOutcome outcome = repairTable(fx.path(), choice, kNow);
    QCOMPARE(outcome.result, RepairOutcome::Repaired);
    QCOMPARE(outcome.backup, fx.directory() + '/' + kBackupName);
    QCOMPARE(fileBytes(outcome.backup), damaged);
    QVERIFY2(outcome.message.contains(outcome.backup), qPrintable(outcome.message));
    QCOMPARE(kavri::test::undated(fx.bytes()), kavri::test::undated(mended(damaged, choice, whole)));
    QCOMPARE(dbf::lastUpdateDate(fx.bytes()), dbf::updateDate());
    const QString said =
        choice == RepairChoice::Keep
            ? (whole > 0 ? QStringLiteral("改為檔案中完整記錄的 %1 期（保留其後的 %2 筆完整記錄")
                               .arg(3 + whole)
                               .arg(whole)
                         : QStringLiteral("沒有可以保留的完整記錄"))
            : (whole > 0 ? QStringLiteral("移除其後的 %1 筆完整記錄").arg(whole)
                         : QStringLiteral("位元組不完整"));
    QVERIFY2(outcome.message.contains(said), qPrintable(outcome.message));

    DrawTable t;
    openTable(t, fx.directory());
    QCOMPARE(t.recordCount(), choice == RepairChoice::Keep ? 3 + whole : 3);
    QVERIFY(t.recoveryNote().isEmpty());
    t.close();

    const QStringList names = folderNames(fx.directory());
    const RepairOutcome again = repairTable(fx.path(), choice, kNow.addSecs(1));
    QCOMPARE(again.result, RepairOutcome::Sound);
    QVERIFY2(again.message.contains(QStringLiteral("不需要修復")), qPrintable(again.message));
    QCOMPARE(folderNames(fx.directory()), names);
}

// Copies already there under the time's name stay as they are: -2, -3 ... are tried.
void TestTableSafety::repairBackupNeverTakesAName() {
    TableFixture fx;
    const QByteArray damaged = writeDamaged(fx, 1, false);
    for (const char *taken : {kBackupName, "LT-20261216-210509-2.DBF"}) {
        QFile f(fx.directory() + '/' + taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(taken);
    }
    const RepairOutcome outcome = repairTable(fx.path(), RepairChoice::Cut, kNow);
    QCOMPARE(outcome.result, RepairOutcome::Repaired);
    QCOMPARE(outcome.backup, fx.directory() + "/LT-20261216-210509-3.DBF");
    QCOMPARE(fileBytes(outcome.backup), damaged);
    QCOMPARE(fileBytes(fx.directory() + '/' + kBackupName), QByteArray(kBackupName));
    QCOMPARE(fileBytes(fx.directory() + "/LT-20261216-210509-2.DBF"), QByteArray("LT-20261216-210509-2.DBF"));
}

void TestTableSafety::repairFailureLeavesTheTable_data() {
    QTest::addColumn<RepairChoice>("choice");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("keep, I/O error") << RepairChoice::Keep << int(EIO) << QStringLiteral("磁碟讀寫錯誤");
    QTest::newRow("cut, I/O error") << RepairChoice::Cut << int(EIO) << QStringLiteral("磁碟讀寫錯誤");
    QTest::newRow("keep, disk full") << RepairChoice::Keep << int(ENOSPC) << QStringLiteral("磁碟已滿");
    QTest::newRow("cut, disk full") << RepairChoice::Cut << int(ENOSPC) << QStringLiteral("磁碟已滿");
}

// Every file operation of the repair fails in turn: it says so, the table is as it was, any
// copy made is whole, and the repair done again lands where one without failures does.
void TestTableSafety::repairFailureLeavesTheTable() {
    QFETCH(RepairChoice, choice);
    QFETCH(int, error);
    QFETCH(QString, cause);
    int failures = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 50, "the repair never completed");
        TableFixture fx;
        const QByteArray damaged = writeDamaged(fx, 2, true);
        RepairOutcome outcome;
        bool reached = false;
        {
            const FailureArmed armed(n, error);
            outcome = repairTable(fx.path(), choice, kNow);
            reached = g_operations >= n;
        }
        if (!reached) {
            QCOMPARE(outcome.result, RepairOutcome::Repaired);
            break;
        }
        ++failures;
        QCOMPARE(outcome.result, RepairOutcome::Failed);
        QVERIFY2(outcome.message.contains(cause) && outcome.message.contains(fx.path()),
                 qPrintable(outcome.message));
        QCOMPARE(fx.bytes(), damaged);
        for (const QString &name : folderNames(fx.directory()))
            if (name != "LT.DBF") {
                QCOMPARE(fileBytes(fx.directory() + '/' + name), damaged);
                // A backup that was made is kept and named, whatever failed after it.
                QVERIFY2(outcome.message.contains(name), qPrintable(outcome.message));
            }
        const RepairOutcome again = repairTable(fx.path(), choice, kNow);
        QCOMPARE(again.result, RepairOutcome::Repaired);
        QCOMPARE(fx.bytes(), mended(damaged, choice, 2));
    }
    QVERIFY(failures > 3);
}

void TestTableSafety::repairKilledCanBeRunAgain_data() {
    QTest::addColumn<RepairChoice>("choice");
    QTest::addColumn<QByteArray>("point");
    for (const RepairChoice choice : {RepairChoice::Keep, RepairChoice::Cut})
        for (const char *point : {"backup:write", "backup:written", "backup:synced", "file:write",
                                  "repair:cut", "repair:mended"}) {
            QTest::addRow("%s at %s", choice == RepairChoice::Keep ? "keep" : "cut", point)
                << choice << QByteArray(point);
        }
}

// Killed at any point, the repair leaves the table damaged as before or mended (never a
// draw that is neither), and a copy that is whole or none; run again it lands where an
// uninterrupted one does, and what the killed one left under its own name goes at the
// next write.
void TestTableSafety::repairKilledCanBeRunAgain() {
    QFETCH(RepairChoice, choice);
    QFETCH(QByteArray, point);
    // The end mark, then the header's date and count.
    const int occurrences = point == "file:write" ? 2 : 1;
    for (int occurrence = 1; occurrence <= occurrences; ++occurrence) {
        TableFixture fx;
        const QByteArray damaged = writeDamaged(fx, 2, true);
        const pid_t pid = ::fork();
        if (pid == 0) {
            kavri::test::killAt(point, occurrence);
            repairTable(fx.path(), choice, kNow);
            ::_exit(0);
        }
        const int status = waitFor(pid);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the repair never reached its point");
        for (const QString &name : folderNames(fx.directory()))
            if (name.startsWith("LT-"))
                QCOMPARE(fileBytes(fx.directory() + '/' + name), damaged);
        {
            DrawTable t;
            try {
                openTable(t, fx.directory());
                QVERIFY(t.recordCount() == 3 || t.recordCount() == 5);
            } catch (const DamagedTableError &) {
            }
        }
        const RepairOutcome again = repairTable(fx.path(), choice, kNow.addSecs(60));
        QVERIFY(again.result != RepairOutcome::Failed);
        QCOMPARE(fx.bytes(), mended(damaged, choice, 2));
        DrawTable t;
        openTable(t, fx.directory());
        appendDraw(t, "93001");
        t.close();
        for (const QString &name : folderNames(fx.directory()))
            QVERIFY2(name == "LT.DBF" || name.startsWith("LT-"), qPrintable(name));
    }
}

void TestTableSafety::fileReplacedBeforeTheLock_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::newRow("between the open and its lock") << QByteArray("open:locked");
    QTest::newRow("between a write's lock and its check") << QByteArray("write:locked");
}

// Another program puts a new table in place (a rename over LT.DBF) just as this one locks:
// the file locked is then no longer the table. The writer opens and locks the new one, and
// writes there; the old file, kept here under a second name, never gets a byte.
void TestTableSafety::fileReplacedBeforeTheLock() {
    QFETCH(QByteArray, point);
    TableFixture fx;
    fx.write(numberedDraws(3));
    const QString old = fx.directory() + "/old.DBF";
    QCOMPARE(::link(QFile::encodeName(fx.path()).constData(), QFile::encodeName(old).constData()), 0);
    const QByteArray oldBytes = fx.bytes();
    {
        TableFixture other;
        other.write(numberedDraws(5));
        g_replacement = fx.directory() + "/new.DBF";
        QVERIFY(QFile::copy(other.path(), g_replacement));
    }
    g_table = fx.path();
    g_replacePoint = point;
    g_replaced = false;
    DrawTable t;
    if (point == "open:locked")
        setFaultHook(replaceHook);
    openTable(t, fx.directory());
    setFaultHook(replaceHook);
    appendDraw(t, "93001");
    setFaultHook(nullptr);
    QVERIFY(g_replaced);
    QCOMPARE(t.recordCount(), 6);
    t.close();

    QCOMPARE(fileBytes(old), oldBytes);
    DrawTable fresh;
    openTable(fresh, fx.directory());
    QCOMPARE(fresh.recordCount(), 6);
    fresh.last();
    QCOMPARE(fresh.displayText("YEARNO"), QStringLiteral("93001"));
}

// A table the user may not write (here another user's, mode 0644, in a folder anyone may
// write): the append, the edit, the delete mark, the import's append, the in-order rewrite
// and the pack all refuse it with the append's own words, and nothing in the folder changes.
// Root writes any file, so the user is a child process running as nobody.
void TestTableSafety::unwritableTableRefusesEveryWrite() {
    if (::geteuid() != 0)
        QSKIP("needs root to run a child process as another user");
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        QSKIP("no user nobody");
    QTemporaryDir dir(QDir::tempPath() + "/kavri-unwritable-XXXXXX");
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath("LT.DBF");
    createDrawFile(path, numberedDraws(3));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const QByteArray before = fileBytes(path);
    struct stat old;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &old), 0);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(10);
        QStringList messages;
        auto refused = [&](auto &&write) {
            try {
                write();
                messages << QStringLiteral("went through");
            } catch (const WriteError &e) {
                messages << e.message();
            } catch (const TableError &e) {
                messages << QStringLiteral("other error: ") + e.message();
            }
        };
        try {
            DrawTable shared;
            openTable(shared, dir.path());
            refused([&] { appendDraw(shared, "93001"); });
            shared.cancel();
            refused([&] {
                shared.first();
                shared.edit();
                shared.setFieldText("TOTAL", "1");
                shared.post();
            });
            shared.cancel();
            refused([&] {
                shared.first();
                shared.deleteRecord();
            });
            refused([&] { shared.appendRecords({numberedDraws(4).last() + QStringList{QString()}}); });
            shared.close();
            DrawTable alone;
            openTable(alone, dir.path(), true);
            refused([&] { alone.rewriteInDrawOrder(encodedDraw("90001")); });
            refused([&] { alone.pack(); });
        } catch (...) {
            ::_exit(11);
        }
        const QString first = messages.first();
        if (!first.contains(QStringLiteral("無法寫入開獎資料庫")) || !first.contains(path))
            ::_exit(12);
        for (int i = 1; i < messages.size(); ++i)
            if (messages[i] != first) {
                qWarning("write %d said: %s", i, qPrintable(messages[i]));
                ::_exit(20 + i);
            }
        ::_exit(0);
    }
    const int status = waitFor(pid);
    QVERIFY2(WIFEXITED(status), "the child died");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(fileBytes(path), before);
    struct stat now;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &now), 0);
    QCOMPARE(now.st_ino, old.st_ino);
    QCOMPARE(folderNames(dir.path()), QStringList{"LT.DBF"});
}

void TestTableSafety::replacementKeepsOwnerGroupAndMode_data() {
    QTest::addColumn<bool>("pack");
    QTest::newRow("in-order rewrite") << false;
    QTest::newRow("pack") << true;
}

// The new file takes the old one's owner, group and mode: another user's table replaced by
// root stays that user's, a group's stays the group's.
void TestTableSafety::replacementKeepsOwnerGroupAndMode() {
    QFETCH(bool, pack);
    TableFixture fx;
    fx.write(numberedDraws(3), {1});
    const QByteArray name = QFile::encodeName(fx.path());
    if (::geteuid() == 0)
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    struct stat old;
    QCOMPARE(::stat(name.constData(), &old), 0);
    DrawTable t;
    openTable(t, fx.directory(), true);
    if (pack)
        QCOMPARE(t.pack(), int(DrawTable::PackOk));
    else
        t.rewriteInDrawOrder(encodedDraw("90001"));
    QVERIFY2(t.writeWarning().isEmpty(), qPrintable(t.writeWarning()));
    struct stat now;
    QCOMPARE(::stat(name.constData(), &now), 0);
    QVERIFY(now.st_ino != old.st_ino);
    QCOMPARE(now.st_uid, old.st_uid);
    QCOMPARE(now.st_gid, old.st_gid);
    QCOMPARE(now.st_mode & 07777, mode_t(0640));
}

void TestTableSafety::replacementWarnsWhatItCannotKeep_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<QString>("words");
    for (const char *kind : {"rewrite", "pack"}) {
        QTest::addRow("%s, the owner", kind) << QByteArray(kind) + ":chown" << QStringLiteral("擁有者");
        QTest::addRow("%s, the mode", kind) << QByteArray(kind) + ":chmod" << QStringLiteral("權限");
        QTest::addRow("%s, the folder's sync", kind)
            << QByteArray(kind) + ":dirsync" << QStringLiteral("斷電");
    }
}

// When the owner, the mode or the folder's sync cannot be had once the new table is in place,
// the draws stay in and the warning says what could not be kept, with the cause.
void TestTableSafety::replacementWarnsWhatItCannotKeep() {
    QFETCH(QByteArray, point);
    QFETCH(QString, words);
    TableFixture fx;
    fx.write(numberedDraws(3), {1});
    if (point.endsWith(":chown")) {
        if (::geteuid() != 0)
            QSKIP("needs root to give the table another owner");
        QCOMPARE(::chown(QFile::encodeName(fx.path()).constData(), 65534, 65534), 0);
    }
    DrawTable t;
    openTable(t, fx.directory(), true);
    {
        const FailureArmed armed(0, EPERM, point);
        if (point.startsWith("pack"))
            QCOMPARE(t.pack(), int(DrawTable::PackOk));
        else
            t.rewriteInDrawOrder(encodedDraw("90001"));
    }
    const QString warning = t.writeWarning();
    QVERIFY2(warning.contains(words) && warning.contains(QStringLiteral("唯讀")), qPrintable(warning));
    const int expected = point.startsWith("pack") ? 2 : 3; // one of three deleted; one more new
    QCOMPARE(t.recordCount(), expected);
    t.close();
    DrawTable fresh;
    openTable(fresh, fx.directory());
    QCOMPARE(fresh.recordCount(), expected);
}

// Files of our own naming beside the table whose writer is gone (a kill while a data folder
// was set up, while an intent was written, while a copy was made) go at the next write;
// a running writer's, and names not of our making, stay; a read-only open removes nothing.
void TestTableSafety::leftoversOfKilledWritersAreRemoved() {
    TableFixture fx;
    fx.write(numberedDraws(3));
    const pid_t dead = deadPid();
    const QStringList stale = {QStringLiteral(".LT.DBF.%1.new").arg(dead),
                               QStringLiteral(".LT.DBF.%1.append").arg(dead)};
    const QStringList kept = {QStringLiteral(".LT.DBF.1.new"), QStringLiteral(".LT.DBF.%1.other").arg(dead),
                              QStringLiteral("LT.DBF.%1.new").arg(dead),
                              QStringLiteral(".LT.DBF.x%1.new").arg(dead)};
    for (const QString &name : stale + kept) {
        QFile f(fx.directory() + '/' + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("left");
    }
    const QStringList all = folderNames(fx.directory());
    {
        DrawTable t;
        t.setReadOnly(true);
        openTable(t, fx.directory());
    }
    QCOMPARE(folderNames(fx.directory()), all);
    DrawTable t;
    openTable(t, fx.directory());
    appendDraw(t, "93001");
    const QStringList left = folderNames(fx.directory());
    for (const QString &name : stale)
        QVERIFY2(!left.contains(name), qPrintable(name));
    for (const QString &name : kept)
        QVERIFY2(left.contains(name), qPrintable(name));
}

void TestTableSafety::replacementLeftoverGoesAtTheNextWrite_data() {
    QTest::addColumn<QByteArray>("point"); // where the replacement is killed; empty: a live writer's
    QTest::addColumn<QString>("suffix");
    for (const char *point : {"rewrite:before-write", "rewrite:written", "rewrite:synced"})
        QTest::addRow("in-order rewrite killed at %s", point) << QByteArray(point) << ".sorted";
    for (const char *point : {"pack:written", "pack:synced"})
        QTest::addRow("pack killed at %s", point) << QByteArray(point) << ".pack";
    QTest::newRow("a working file its writer still holds") << QByteArray() << ".sorted";
}

// A whole-file replacement (the in-order rewrite of an import or a replace, the sample's
// replacement, the pack) killed before its rename leaves its working file beside the
// table: a copy of the table nothing will use. Reads leave it; the next write of any kind
// removes it, once its writer is gone; the table is the old one throughout.
void TestTableSafety::replacementLeftoverGoesAtTheNextWrite() {
    QFETCH(QByteArray, point);
    QFETCH(QString, suffix);
    TableFixture fx;
    fx.write(numberedDraws(3), {1});
    const QByteArray before = fx.bytes();
    const QString leftover = fx.path() + suffix;
    int held = -1;
    if (point.isEmpty()) {
        kavri::test::writeFile(leftover, before);
        held = ::open(QFile::encodeName(leftover).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
    } else {
        QVERIFY(kavri::test::killedInChild([&] {
            DrawTable t;
            openTable(t, fx.directory(), true);
            kavri::test::killAt(point);
            if (suffix == ".pack")
                t.pack();
            else
                t.rewriteInDrawOrder(encodedDraw("90001"));
        }));
    }
    QVERIFY(QFileInfo(leftover).isFile());
    QCOMPARE(fx.bytes(), before);
    const QStringList names = folderNames(fx.directory());
    {
        DrawTable t;
        t.setReadOnly(true);
        openTable(t, fx.directory());
        QCOMPARE(t.recordCount(), 2);
    }
    QCOMPARE(folderNames(fx.directory()), names);
    DrawTable t;
    openTable(t, fx.directory());
    appendDraw(t, "93001");
    QCOMPARE(t.recordCount(), 3);
    t.close();
    if (held >= 0) {
        QVERIFY(QFileInfo(leftover).isFile()); // its writer may yet rename it
        ::close(held);
        return;
    }
    QCOMPARE(folderNames(fx.directory()), QStringList{"LT.DBF"});
    QCOMPARE(kavri::test::drawNumbers(fx.directory()), (QStringList{"91001", "91003", "93001"}));
}

QTEST_GUILESS_MAIN(TestTableSafety)
#include "tst_table_safety.moc"
