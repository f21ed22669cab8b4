// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an import's input within bounds: the whole file or nothing when a read fails part
// way, a size limit checked before and while reading, standard input read to its end, and
// FIFOs, devices, sockets and folders refused at once.

#include "ProgramRun.h"
#include "core/table/InputFile.h"
#include "core/table/FaultPoints.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using kavri::InputFile;
using kavri::readInputFile;
using kavri::test::writeFile;

namespace {

QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('0' + i % 10);
    return bytes;
}

int g_failAt = 0;
int g_reads = 0;
int g_failErrno = 0;

int failNthRead(const char *point) {
    if (std::strcmp(point, "input:read") != 0)
        return 0;
    return ++g_reads == g_failAt ? g_failErrno : 0;
}

// Reads "-" in a child whose standard input is a pipe fed with bytes; the child reports the
// outcome as its exit code: 0 whole, 1 refused as too large, 2 anything else.
int readStandardInputInChild(const QByteArray &bytes, qint64 limit) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[1]);
        ::dup2(pipeFds[0], STDIN_FILENO);
        const InputFile in = readInputFile(QStringLiteral("-"), limit);
        if (in.error.isEmpty())
            ::_exit(in.bytes == bytes ? 0 : 2);
        ::_exit(in.error.contains(QStringLiteral("標準輸入 超過")) ? 1 : 2);
    }
    ::close(pipeFds[0]);
    // The child may stop reading once past the limit.
    std::signal(SIGPIPE, SIG_IGN);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(pipeFds[1], bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

class TestInputFile : public QObject {
    Q_OBJECT
private slots:
    void readErrorFailsTheWholeRead_data();
    void readErrorFailsTheWholeRead();
    void sizeLimit_data();
    void sizeLimit();
    void standardInputWithinTheLimit();
    void notARegularFile_data();
    void notARegularFile();
};

void TestInputFile::readErrorFailsTheWholeRead_data() {
    QTest::addColumn<int>("failingRead");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("first read, I/O error") << 1 << EIO << "磁碟讀寫錯誤";
    QTest::newRow("third read, I/O error") << 3 << EIO << "磁碟讀寫錯誤";
    QTest::newRow("last read, no permission") << 4 << EACCES << "沒有讀取這個檔案的權限";
}

void TestInputFile::readErrorFailsTheWholeRead() {
    QFETCH(int, failingRead);
    QFETCH(int, error);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    const QString path = dir.filePath("draws.csv");
    writeFile(path, pattern(200 * 1024)); // four reads of 64 KiB
    g_failAt = failingRead;
    g_reads = 0;
    g_failErrno = error;
    kavri::setFailureHook(failNthRead);
    const InputFile in = readInputFile(path);
    kavri::setFailureHook(nullptr);

    QVERIFY(in.bytes.isEmpty());
    QVERIFY2(in.error.startsWith(QStringLiteral("無法讀取 %1：%2").arg(path, cause)), qPrintable(in.error));
    QCOMPARE(readInputFile(path).bytes, pattern(200 * 1024));
}

void TestInputFile::sizeLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("exactly the limit") << 1000 << true;
    QTest::newRow("one byte over") << 1001 << false;
    QTest::newRow("far over") << 300 * 1024 << false;
}

void TestInputFile::sizeLimit() {
    QFETCH(int, size);
    QFETCH(bool, accepted);

    QTemporaryDir dir;
    const QString path = dir.filePath("draws.csv");
    writeFile(path, pattern(size));
    g_reads = 0;
    g_failAt = 0;
    kavri::setFailureHook(failNthRead);
    const InputFile in = readInputFile(path, 1000);
    kavri::setFailureHook(nullptr);
    if (accepted) {
        QCOMPARE(in.error, QString());
        QCOMPARE(in.bytes, pattern(size));
    } else {
        QCOMPARE(in.error,
                 QStringLiteral("%1 超過 1000 位元組，無法匯入（匯入的資料最多 1000 位元組）").arg(path));
        QVERIFY(in.bytes.isEmpty());
        // Refused from its size alone, before reading any of it.
        QCOMPARE(g_reads, 0);
    }

    // The same bound on standard input, which has no size to look at first.
    QCOMPARE(readStandardInputInChild(pattern(size), 1000), accepted ? 0 : 1);
}

void TestInputFile::standardInputWithinTheLimit() {
    // More than one pipe buffer and several reads.
    QCOMPARE(readStandardInputInChild(pattern(300 * 1024), kavri::kInputSizeLimit), 0);
    QCOMPARE(kavri::sizeLimitText(), QStringLiteral("256 MB"));
}

// A FIFO without a writer would block the open for ever and a device may never end: both are
// refused before anything is opened.
void TestInputFile::notARegularFile_data() {
    QTest::addColumn<QString>("kind"); // how the test makes the path
    QTest::addColumn<QString>("cause");
    QTest::newRow("FIFO without a writer") << "fifo"
                                           << "這是具名管道（FIFO）";
    QTest::newRow("endless device") << "/dev/zero"
                                    << "這是裝置";
    QTest::newRow("socket") << "socket"
                            << "這是通訊端（socket）";
    QTest::newRow("folder") << "folder"
                            << "這是資料夾";
    QTest::newRow("missing file") << "missing"
                                  << "找不到這個檔案或資料夾";
}

void TestInputFile::notARegularFile() {
    QFETCH(QString, kind);
    QFETCH(QString, cause);

    QTemporaryDir dir;
    QString path = dir.filePath(kind);
    int socketFd = -1;
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind.startsWith('/')) {
        path = kind;
    }
    const InputFile in = readInputFile(path);
    if (socketFd >= 0)
        ::close(socketFd);
    QVERIFY2(in.error.startsWith(QStringLiteral("無法讀取 %1：%2").arg(path, cause)), qPrintable(in.error));
    QVERIFY(in.bytes.isEmpty());
}

QTEST_GUILESS_MAIN(TestInputFile)
#include "tst_inputfile.moc"
