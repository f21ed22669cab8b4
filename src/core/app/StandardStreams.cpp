// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/StandardStreams.h"

#include "core/app/DataFolder.h"
#include "core/app/ProgramDirectory.h"
#include "core/table/DrawFile.h"
#include "core/table/FileErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

namespace {

constexpr int kFileErrorExit = 3; // as the commands' ExitFileError

// /dev/null, read-only, as descriptor fd. Not closed on exec: a program started from here
// finds its descriptors as this one had them.
bool putNullOn(int fd) {
    int opened;
    do
        opened = ::open("/dev/null", O_RDONLY);
    while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return false;
    if (opened == fd)
        return true;
    const bool moved = ::dup2(opened, fd) == fd;
    ::close(opened);
    return moved;
}

} // namespace

namespace {
// Standard error put on /dev/null here (closed at the start, or one of our files): what is
// written to it goes nowhere by design, and is not a lost message.
bool g_errorOnNull = false;
} // namespace

void settleStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (!putNullOn(fd))
            std::_Exit(kFileErrorExit);
        if (fd == 2)
            g_errorOnNull = true;
    }
}

int detachFromFiles(const QStringList &files) {
    int detached = 0;
    for (const int fd : {1, 2}) {
        struct stat open {};
        if (::fstat(fd, &open) != 0 || !S_ISREG(open.st_mode))
            continue;
        for (const QString &file : files) {
            struct stat named {};
            if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &named) != 0)
                continue;
            if (named.st_dev == open.st_dev && named.st_ino == open.st_ino) {
                if (!putNullOn(fd))
                    std::_Exit(kFileErrorExit);
                detached |= fd == 1 ? 1 : 2;
                g_errorOnNull = g_errorOnNull || fd == 2;
                break;
            }
        }
    }
    return detached;
}

namespace {
int g_detachedAtStart = 0;

// The values of option (as "--option value" or "--option=value") among arguments.
QStringList valuesOf(const QStringList &arguments, const QString &option) {
    QStringList values;
    const QString joined = option + QLatin1Char('=');
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == option && i + 1 < arguments.size())
            values << arguments[i + 1];
        else if (arguments[i].startsWith(joined))
            values << arguments[i].mid(joined.size());
    }
    return values;
}
} // namespace

int detachFromOwnFilesAtStart(const QStringList &arguments) {
    QStringList folders = valuesOf(arguments, QStringLiteral("--data-dir"));
    // The program's folder from the system, not from Qt: nothing of Qt may print yet.
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0)
        folders << DirectoryOfProgram(QFile::decodeName(QByteArray(exe, int(length))));
    if (QCoreApplication::applicationName().isEmpty() || !QCoreApplication::instance())
        QCoreApplication::setApplicationName(QStringLiteral("Kavri"));
    folders << perUserDataDirectory();
    QStringList files = valuesOf(arguments, QStringLiteral("--log"));
    for (const QString &folder : folders)
        if (!folder.isEmpty())
            files << tablePathIn(folder) << betLogPathIn(folder);
    g_detachedAtStart = detachFromFiles(files);
    return g_detachedAtStart;
}

int detachedAtStart() {
    return g_detachedAtStart;
}

StandardOutput::StandardOutput(int fd) : m_fd(fd) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Known before the first write: a descriptor that was closed (and so is /dev/null for
    // reading now) takes nothing, and a command asks before it changes anything.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        m_error = EBADF;
}

qint64 StandardOutput::writeData(const char *data, qint64 length) {
    if (m_error != 0)
        return -1; // what follows a lost part is no use to anyone
    qint64 done = 0;
    while (done < length) {
        const ssize_t written = ::write(m_fd, data + done, size_t(length - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : EIO;
            return -1;
        }
        done += written;
    }
    return done;
}

void StandardOutput::checkDeferredError() {
    if (m_error != 0)
        return;
    const int copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 3);
    if (copy >= 0 && ::close(copy) != 0 && errno != EINTR && errno != EINPROGRESS)
        m_error = errno;
}

QString outputProblem(QTextStream &out) {
    out.flush();
    int error = 0;
    bool failed = out.status() != QTextStream::Ok;
    if (auto *standard = dynamic_cast<StandardOutput *>(out.device())) {
        standard->checkDeferredError();
        error = standard->error();
    } else if (auto *file = qobject_cast<QFileDevice *>(out.device())) {
        failed = failed || file->error() != QFileDevice::NoError;
    }
    if (!failed && error == 0)
        return {};
    const QString cause = error == EBADF ? QStringLiteral("標準輸出已關閉或只能讀取")
                                         : describeFileError(error, FileAccess::Write);
    return QStringLiteral("無法把結果寫到標準輸出：%1。").arg(cause);
}

bool errorOutputLost(QTextStream &err) {
    err.flush();
    if (g_errorOnNull)
        return false;
    if (err.status() != QTextStream::Ok)
        return true;
    if (auto *file = qobject_cast<QFileDevice *>(err.device()))
        return file->error() != QFileDevice::NoError;
    return false;
}

void warnAfterChange(QTextStream &err, const QString &warning) {
    if (warning.isEmpty())
        return;
    err << warning << Qt::endl;
    err.resetStatus();
    if (auto *file = qobject_cast<QFileDevice *>(err.device()))
        file->unsetError();
}

} // namespace kavri
