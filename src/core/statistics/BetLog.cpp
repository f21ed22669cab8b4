// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/BetLog.h"

#include "core/table/Big5.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

    const auto takeBack = [&](int error) {
        const bool restored = ::ftruncate(file.fd, oldLength) == 0 && ::fsync(file.fd) == 0;
        if (restored)
            throw BetLogError(QStringLiteral("寫入下注記錄檔 %1 失敗（%2），記錄檔已還原，這次下注沒有寫入")
                                  .arg(path, reason(error)));
        throw BetLogError(
            QStringLiteral("寫入下注記錄檔 %1 失敗（%2），而且無法還原：檔尾可能留有不完整的一筆")
                .arg(path, reason(error)));
    };

    const char *data = bytes.constData();
    qsizetype left = bytes.size();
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
    if (const int injected = injectedFailure("betlog:sync"))
        takeBack(injected);
    if (::fsync(file.fd) != 0)
        takeBack(errno);
}

QStringList splitLines(const QString &text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList loadBetLog(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw BetLogError(QStringLiteral("無法開啟檔案 %1：檔案不存在").arg(path));
    if (!info.isFile())
        throw BetLogError(QStringLiteral("無法開啟檔案 %1：不是一般的文字檔").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw BetLogError(QStringLiteral("無法開啟檔案 %1：%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw BetLogError(QStringLiteral("無法讀取檔案 %1：%2").arg(path, file.errorString()));
    // Cut into lines on the bytes, as splitLines cuts the text: CR and LF are never part of a
    // Big5 character (its second byte is 0x40 or above), and each line decodes alone.
    QStringList lines;
    const char *data = bytes.constData();
    const char *const end = data + bytes.size();
    // The next CR and the next LF, each searched for again only once passed.
    const auto next = [end](const char *from, char c) {
        const void *at = std::memchr(from, c, size_t(end - from));
        return at ? static_cast<const char *>(at) : end;
    };
    const char *start = data;
    const char *cr = next(start, '\r'), *lf = next(start, '\n');
    while (start < end) {
        const char *stop = std::min(cr, lf);
        lines.append(big5::decode(start, int(stop - start)));
        if (stop == end)
            break;
        start = stop + 1;
        if (stop == cr && start < end && *start == '\n')
            ++start;
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
    }
    return lines;
}

} // namespace kavri
