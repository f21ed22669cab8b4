// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one whole-file save: a replaced file keeps its mode and its owner, a user
// never takes over another's file, and a failure or a kill at any step leaves the old file
// whole. Which targets it refuses is checked through the command line (tst_drawtext_commands).

#include "ProgramRun.h"
#include "core/app/DataFolder.h"
#include "core/app/SaveFile.h"
#include "core/table/FaultPoints.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using kavri::DataFolder;
using kavri::dataFolderAt;
using kavri::saveToFile;
using kavri::test::folderNames;
using kavri::test::readFile;
using kavri::test::writeFile;

namespace {

const QByteArray kOld = "old content\n";
const QByteArray kNew = "YEARNO,DATENO\r\n91001,  91.1.1\r\n";

struct stat statOf(const QString &path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Everything in a folder, hidden files too: a save leaves no temporary file behind.
const char *g_failPoint = nullptr;
int g_failErrno = 0;

int failAtPoint(const char *point) {
    return std::strcmp(point, g_failPoint) == 0 ? g_failErrno : 0;
}

const char *g_killPoint = nullptr;

void killAtPoint(const char *point) {
    if (std::strcmp(point, g_killPoint) == 0)
        ::raise(SIGKILL);
}

// Runs a save in a child process, as the given user when uid is not -1; returns its exit
// code, 0 for saved and 1 for refused, or -1 when it did not end normally.
int saveInChild(const QString &path, const QByteArray &bytes, uid_t uid = uid_t(-1),
                const char *killPoint = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (uid != uid_t(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(3);
        if (killPoint) {
            g_killPoint = killPoint;
            kavri::setFaultHook(killAtPoint);
        }
        ::_exit(saveToFile(path, bytes, DataFolder()).isEmpty() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT
private slots:
    void newFileFollowsTheUmask();
    void replacedFileKeepsModeAndOwner();
    void linkIsReplacedAtItsTarget();
    void userDoesNotTakeOverAnothersFile_data();
    void userDoesNotTakeOverAnothersFile();
    void failureLeavesTheOldFile_data();
    void failureLeavesTheOldFile();
    void killLeavesOldOrNew_data();
    void killLeavesOldOrNew();
};

void TestSaveFile::newFileFollowsTheUmask() {
    QTemporaryDir dir;
    const QString path = dir.filePath("new.csv");
    const mode_t previous = ::umask(027);
    const QString problem = saveToFile(path, kNew, dataFolderAt(dir.path()));
    ::umask(previous);
    QCOMPARE(problem, QString());
    QCOMPARE(readFile(path), kNew);
    QCOMPARE(statOf(path).st_mode & 07777, mode_t(0640));
    QCOMPARE(folderNames(dir.path()), QStringList{"new.csv"});
}

// Run as root (as the package's tests are), the new file goes back to the old one's owner.
void TestSaveFile::replacedFileKeepsModeAndOwner() {
    QTemporaryDir dir;
    const QString path = dir.filePath("draws.csv");
    writeFile(path, kOld);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0604), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 12345, 12346), 0);

    QCOMPARE(saveToFile(path, kNew, dataFolderAt(dir.path())), QString());
    QCOMPARE(readFile(path), kNew);
    const struct stat st = statOf(path);
    QCOMPARE(st.st_mode & 07777, mode_t(0604));
    if (root) {
        QCOMPARE(st.st_uid, uid_t(12345));
        QCOMPARE(st.st_gid, gid_t(12346));
    }
    QCOMPARE(folderNames(dir.path()), QStringList{"draws.csv"});
}

// A link of the user's own is followed: the file it names is replaced in its own folder and
// the link stays a link.
void TestSaveFile::linkIsReplacedAtItsTarget() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString target = dir.filePath("real/draws.csv");
    const QString link = dir.filePath("link.csv");
    writeFile(target, kOld);
    QVERIFY(QFile::link("real/draws.csv", link));

    QCOMPARE(saveToFile(link, kNew, DataFolder()), QString());
    QCOMPARE(readFile(target), kNew);
    QVERIFY(S_ISLNK(statOf(link).st_mode));
    QCOMPARE(folderNames(dir.filePath("real")), QStringList{"draws.csv"});
}

// A user other than root cannot give a file back to its owner: replacing it would make it
// theirs, so it is refused and left alone. Their own file in the same folder is replaced.
void TestSaveFile::userDoesNotTakeOverAnothersFile_data() {
    QTest::addColumn<uid_t>("owner");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("another user's file") << uid_t(12346) << 1 << kOld;
    QTest::newRow("the user's own file") << uid_t(12345) << 0 << kNew;
}

void TestSaveFile::userDoesNotTakeOverAnothersFile() {
    QFETCH(uid_t, owner);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, after);
    if (::geteuid() != 0)
        QSKIP("needs root to act as two other users");

    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath("shared.csv");
    writeFile(path, kOld);
    QCOMPARE(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);

    QCOMPARE(saveInChild(path, kNew, 12345), exitCode);
    QCOMPARE(readFile(path), after);
    QCOMPARE(statOf(path).st_uid, owner);
    QCOMPARE(folderNames(dir.path()), QStringList{"shared.csv"});
}

void TestSaveFile::failureLeavesTheOldFile_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("disk full while writing") << QByteArray("save:write") << ENOSPC << "磁碟已滿";
    QTest::newRow("quota used up while writing") << QByteArray("save:write") << EDQUOT << "磁碟配額已用完";
    QTest::newRow("I/O error while syncing") << QByteArray("save:sync") << EIO << "磁碟讀寫錯誤";
    QTest::newRow("folder not writable")
        << QByteArray("save:create") << EACCES << "沒有在這個資料夾建立或更動檔案的權限";
    QTest::newRow("read-only file system") << QByteArray("save:create") << EROFS << "磁碟是唯讀的";
    QTest::newRow("rename refused") << QByteArray("save:rename") << EBUSY << "檔案正在使用中";
}

void TestSaveFile::failureLeavesTheOldFile() {
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    const QString path = dir.filePath("draws.csv");
    writeFile(path, kOld);
    g_failPoint = point.constData();
    g_failErrno = error;
    kavri::setFailureHook(failAtPoint);
    const QString problem = saveToFile(path, kNew, dataFolderAt(dir.path()));
    kavri::setFailureHook(nullptr);

    QVERIFY2(problem.startsWith(QStringLiteral("無法寫入 %1：").arg(path)) && problem.contains(cause),
             qPrintable(problem));
    QCOMPARE(readFile(path), kOld);
    QCOMPARE(folderNames(dir.path()), QStringList{"draws.csv"});
}

// Killed at any step, the target is the old file or the new one, byte for byte. A kill
// before the rename may leave the hidden temporary file beside it, never a part of it in
// the target.
void TestSaveFile::killLeavesOldOrNew_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("written, not yet synced") << QByteArray("save:written") << kOld;
    QTest::newRow("synced, not yet renamed") << QByteArray("save:synced") << kOld;
    QTest::newRow("renamed") << QByteArray("save:renamed") << kNew;
}

void TestSaveFile::killLeavesOldOrNew() {
    QFETCH(QByteArray, point);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath("draws.csv");
    writeFile(path, kOld);
    QCOMPARE(saveInChild(path, kNew, uid_t(-1), point.constData()), -1);
    QCOMPARE(readFile(path), after);
    QCOMPARE(saveToFile(path, kNew, dataFolderAt(dir.path())), QString());
    QCOMPARE(readFile(path), kNew);
}

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
