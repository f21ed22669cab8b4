// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/BetLog.h"

#include "core/table/InputFile.h"
#include "core/statistics/BetLogFormat.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

BetLogError::BetLogError(const QString &message) : std::runtime_error(message.toUtf8().toStdString()) {}

namespace {

// The cause in plain words ("磁碟已滿") with the system's own text, as the table says it.
QString reason(int error) {
    return describeFileError(error, FileAccess::Write);
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void appendToBetLog(const QString &path, const QByteArray &bytes) {
    const QByteArray name = QFile::encodeName(path);
    Descriptor file;
    // No O_CREAT: the log is never made here. O_NONBLOCK keeps a FIFO at the log's name
    // from stalling the program; it changes nothing for a regular file.
    do
        file.fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            throw BetLogError(QStringLiteral("下注記錄檔 %1 不存在，這次下注沒有寫入記錄檔").arg(path));
        throw BetLogError(QStringLiteral("無法開啟下注記錄檔 %1 寫入（%2），這次下注沒有寫入記錄檔")
                              .arg(path, reason(error)));
    }

    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw BetLogError(QStringLiteral("%1 不是一般的文字檔，這次下注沒有寫入記錄檔").arg(path));
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            throw BetLogError(
                QStringLiteral("下注記錄檔 %1 正被其他程式使用中，這次下注沒有寫入記錄檔").arg(path));
        throw BetLogError(
            QStringLiteral("無法鎖定下注記錄檔 %1（%2），這次下注沒有寫入記錄檔").arg(path, reason(error)));
    }
    // Taken after the lock: a writer that held it may have grown the file meanwhile.
    if (::fstat(file.fd, &info) != 0)
        throw BetLogError(QStringLiteral("無法讀取下注記錄檔 %1 的大小（%2）").arg(path, reason(errno)));
    const off_t oldLength = info.st_size;

    // A log whose last line was left without its line end (edited by hand) gets one first:
    // the new entry's header starts a line of its own instead of being glued to that line.
    // The last byte is read through the descriptor already open and locked (opened again for
    // reading), so it is that very file's, whatever the name points to meanwhile. A log the
    // user may write but not read is appended to as it is.
    QByteArray pending;
    if (oldLength > 0) {
        Descriptor reading;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
        do
            reading.fd = ::open(self.constData(), O_RDONLY | O_CLOEXEC);
        while (reading.fd < 0 && errno == EINTR);
        char last = '\n';
        ssize_t got = 0;
        if (reading.fd >= 0)
            do
                got = ::pread(reading.fd, &last, 1, oldLength - 1);
            while (got < 0 && errno == EINTR);
        if (got < 0)
            throw BetLogError(QStringLiteral("無法讀取下注記錄檔 %1（%2），這次下注沒有寫入記錄檔")
                                  .arg(path, describeFileError(errno, FileAccess::Read)));
        if (got == 1 && !BetLogFormat::isLineEnd(last))
            pending = BetLogFormat::lineEndBytes();
    }
    pending += bytes;

    const auto takeBack = [&](int error) {
        const bool restored = ::ftruncate(file.fd, oldLength) == 0 && ::fsync(file.fd) == 0;
        if (restored)
            throw BetLogError(QStringLiteral("寫入下注記錄檔 %1 失敗（%2），記錄檔已還原，這次下注沒有寫入")
                                  .arg(path, reason(error)));
        throw BetLogError(
            QStringLiteral("寫入下注記錄檔 %1 失敗（%2），而且無法還原：檔尾可能留有不完整的一筆")
                .arg(path, reason(error)));
    };

    faultPoint("betlog:before-write");
    const char *data = pending.constData();
    qsizetype left = pending.size();
    // A test may fail the write or the sync at its point, as a full disk or an I/O error would.
    while (left > 0) {
        const int injected = injectedFailure("betlog:write");
        const ssize_t written = injected ? -1 : ::write(file.fd, data, size_t(left));
        if (injected)
            errno = injected;
        if (written < 0) {
            if (errno == EINTR)
                continue;
            takeBack(errno);
        }
        if (written == 0)
            takeBack(ENOSPC);
        data += written;
        left -= written;
    }
    faultPoint("betlog:written");
    if (const int injected = injectedFailure("betlog:sync"))
        takeBack(injected);
    if (::fsync(file.fd) != 0)
        takeBack(errno);
    faultPoint("betlog:synced");
}

QStringList splitLines(const QString &text) {
    return BetLogFormat::splitLines(text);
}

QStringList loadBetLog(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    // Found first, so that a folder on the way the user may not enter is told apart from a
    // log that is not there.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        throw BetLogError(
            QStringLiteral("無法開啟檔案 %1：%2").arg(path, describeFileError(errno, FileAccess::Reach)));
    if (!S_ISREG(info.st_mode))
        throw BetLogError(QStringLiteral("無法開啟檔案 %1：不是一般的文字檔").arg(path));
    Descriptor file;
    do
        file.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0)
        throw BetLogError(
            QStringLiteral("無法開啟檔案 %1：%2").arg(path, describeFileError(errno, FileAccess::Read)));
    // Bounded as an import's input is: a larger log is refused before anything is read.
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0)
        throw BetLogError(
            QStringLiteral("無法讀取檔案 %1：%2").arg(path, describeFileError(errno, FileAccess::Read)));
    if (opened.st_size > kInputSizeLimit)
        throw BetLogError(QStringLiteral("下注記錄檔 %1 超過 %2，無法讀取（下注記錄最多 %2）")
                              .arg(path, sizeLimitText(kInputSizeLimit)));
    // What was there when it was opened; a file growing meanwhile adds nothing past the bound.
    QByteArray bytes;
    bytes.reserve(qsizetype(opened.st_size));
    qint64 left = opened.st_size;
    char chunk[1 << 16];
    while (left > 0) {
        const ssize_t n = ::read(file.fd, chunk, size_t(qMin<qint64>(left, qint64(sizeof chunk))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw BetLogError(
                QStringLiteral("無法讀取檔案 %1：%2").arg(path, describeFileError(errno, FileAccess::Read)));
        if (n == 0)
            break;
        bytes.append(chunk, n);
        left -= n;
    }
    return BetLogFormat::splitLines(bytes);
}

} // namespace kavri
