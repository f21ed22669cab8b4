// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/InputFile.h"

#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"
#include "core/table/LargePages.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

namespace {

constexpr qint64 kChunk = 64 * 1024;

QString kindCause(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("這是資料夾，不是檔案");
    if (S_ISFIFO(mode))
        return QStringLiteral("這是具名管道（FIFO），只能匯入一般檔案（要從管道讀，請用「-」代表標準輸入）");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("這是裝置，只能匯入一般檔案");
    if (S_ISSOCK(mode))
        return QStringLiteral("這是通訊端（socket），只能匯入一般檔案");
    return QStringLiteral("這不是一般檔案");
}

QString tooLarge(const QString &name, qint64 limit) {
    return QStringLiteral("%1 超過 %2，無法匯入（匯入的資料最多 %2）").arg(name, sizeLimitText(limit));
}

// Waits until a descriptor left non-blocking by whoever started the program can be read.
bool waitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

QString sizeLimitText(qint64 limit) {
    const qint64 mb = 1024 * 1024;
    if (limit % mb == 0)
        return QStringLiteral("%1 MB").arg(limit / mb);
    return QStringLiteral("%1 位元組").arg(limit);
}

InputFile readInputFile(const QString &path, qint64 limit) {
    const bool standardInput = path == QLatin1String("-");
    const QString name = standardInput ? QStringLiteral("標準輸入") : QDir::toNativeSeparators(path);
    const auto failed = [&name](const QString &cause) {
        return InputFile{{}, QStringLiteral("無法讀取 %1：%2").arg(name, cause)};
    };

    int fd = STDIN_FILENO;
    QByteArray bytes;
    if (!standardInput) {
        const QByteArray file = QFile::encodeName(path);
        // Looked at before it is opened: opening a FIFO without a writer waits for ever.
        struct stat st;
        if (path.isEmpty() || ::stat(file.constData(), &st) != 0)
            return failed(describeFileError(path.isEmpty() ? ENOENT : errno, FileAccess::Reach));
        if (!S_ISREG(st.st_mode))
            return failed(kindCause(st.st_mode));
        if (st.st_size > limit)
            return {{}, tooLarge(name, limit)};
        // Non-blocking still, in case a FIFO took the file's place meanwhile.
        fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return failed(describeFileError(errno, FileAccess::Read));
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const QString cause =
                S_ISREG(st.st_mode) ? describeFileError(errno, FileAccess::Read) : kindCause(st.st_mode);
            ::close(fd);
            return failed(cause);
        }
        bytes.resize(qsizetype(st.st_size) + 1);
        adviseLargeBuffer(bytes.data(), bytes.size(), PageFill::Prefault);
    }

    // Read straight into the bytes kept: room for the whole file (one byte more tells a
    // file that grew meanwhile), more room as standard input asks for it.
    QString cause;
    bool overLimit = false;
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(used + std::max<qsizetype>(standardInput ? used : 0, kChunk));
        ssize_t n;
        if (const int injected = injectedFailure("input:read")) {
            errno = injected;
            n = -1;
        } else {
            // One byte more than the limit allows tells a file that is too large.
            n = ::read(fd, bytes.data() + used,
                       size_t(std::min({qint64(bytes.size() - used), kChunk, limit + 1 - used})));
        }
        if (n < 0) {
            if (errno == EINTR || (errno == EAGAIN && waitReadable(fd)))
                continue;
            cause = describeFileError(errno, FileAccess::Read);
            break;
        }
        if (n == 0)
            break;
        used += n;
        if (used > limit) {
            overLimit = true;
            break;
        }
    }
    bytes.resize(used);
    if (!standardInput)
        ::close(fd);
    if (overLimit)
        return {{}, tooLarge(name, limit)};
    if (!cause.isEmpty())
        return failed(cause);
    return {bytes, {}};
}

} // namespace kavri
