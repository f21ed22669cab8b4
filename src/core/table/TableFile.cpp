// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/TableFile.h"

#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"
#include "core/table/ShapelibIo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

TableError::TableError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

QString errnoText(int error) {
    return describeFileError(error, FileAccess::Write);
}

QString readErrorText(int error) {
    return describeFileError(error, FileAccess::Read);
}

bool preadAll(int fd, char *p, qint64 n, qint64 offset, const char *point = nullptr) {
    if (const int injected = point ? injectedFailure(point) : 0) {
        errno = injected;
        return false;
    }
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, size_t(n), off_t(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0) {
            errno = 0;
            return false;
        }
        p += got;
        n -= got;
        offset += got;
    }
    return true;
}

// Writes all of it; a test may fail it at point as a full disk would.
bool pwriteAll(int fd, const char *p, qint64 n, qint64 offset, const char *point) {
    faultPoint(point); // crash tests stop here
    if (const int injected = injectedFailure(point)) {
        errno = injected;
        return false;
    }
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, size_t(n), off_t(offset));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0) { // no progress and no cause: never taken for a whole write
            errno = EIO;
            return false;
        }
        p += w;
        n -= w;
        offset += w;
    }
    return true;
}

bool syncFd(int fd, const char *point) {
    if (const int injected = injectedFailure(point)) {
        errno = injected;
        return false;
    }
    return ::fsync(fd) == 0;
}

bool truncateFd(int fd, qint64 length, const char *point) {
    if (const int injected = injectedFailure(point)) {
        errno = injected;
        return false;
    }
    while (::ftruncate(fd, off_t(length)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Opens path, never waiting (a FIFO would wait for a writer); a test may fail it as a file
// the user may not read would.
int openFile(const QByteArray &name, int flags) {
    if (const int injected = injectedFailure("read:open")) {
        errno = injected;
        return -1;
    }
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Record locks on the open file description: held by this open of the file, released when
// it closes (or the process dies), and independent of the flock that says how it is open.
bool setRangeLock(int fd, short type, bool wait) {
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file, however long it grows
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The path still names the file open on fd (a symbolic link followed, as the open did).
bool namesFile(int fd, const QByteArray &name) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Syncs a folder, so that a name just made, renamed or removed in it stays on the disk.
bool syncFolder(const QString &folder, const char *point) {
    if (const int injected = injectedFailure(point)) {
        errno = injected;
        return false;
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

// The header as a write leaves it: the record count, and the day of the write as the
// last-update date (shapelib's writes stamp the same day, see ShapelibIo).
void putCount(QByteArray &header, quint32 count) {
    dbf::putUpdateDate(header, dbf::updateDate());
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((count >> (8 * i)) & 0xFF);
}

} // namespace

// --- FileRollback ---

FileRollback::FileRollback(int fd, const QString &path, const char *points)
    : m_fd(fd), m_path(path), m_points(points) {
    struct stat st;
    const int injected = points ? injectedFailure((m_points + ":stat").constData()) : 0;
    if (injected)
        errno = injected;
    if (injected || ::fstat(fd, &st) != 0)
        throw WriteError(QStringLiteral("無法讀取 %1 的大小：%2").arg(path, errnoText(errno)));
    m_oldSize = st.st_size;
}

void FileRollback::save(qint64 offset, qint64 length) {
    length = std::min(length, m_oldSize - offset);
    if (length <= 0)
        return;
    QByteArray bytes(length, '\0');
    if (!preadAll(m_fd, bytes.data(), length, offset,
                  m_points.isEmpty() ? nullptr : (m_points + ":read").constData()))
        throw WriteError(QStringLiteral("無法讀取 %1：%2")
                             .arg(m_path, errno ? readErrorText(errno) : QStringLiteral("檔案比預期的短")));
    m_saved.append({offset, bytes});
}

QString FileRollback::restore() const {
    if (::ftruncate(m_fd, off_t(m_oldSize)) != 0)
        return errnoText(errno);
    for (const Region &r : m_saved)
        if (!pwriteAll(m_fd, r.bytes.constData(), r.bytes.size(), r.offset, "rollback:write"))
            return errnoText(errno);
    if (!syncFd(m_fd, "rollback:sync"))
        return errnoText(errno);
    return {};
}

// --- TableFile ---

TableFile::~TableFile() {
    close();
}

void TableFile::open(const QString &path, bool exclusive, bool readOnly) {
    close();
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    int writeErrno = 0;
    // A file put in the table's place between the open and the lock is not the table: the
    // path is opened and locked again, until what is locked is what the path names.
    for (int attempt = 0;; ++attempt) {
        fd = readOnly ? -1 : openFile(name, O_RDWR);
        writeErrno = readOnly ? 0 : (fd < 0 ? errno : 0);
        if (fd < 0 && (readOnly || errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY))
            fd = openFile(name, O_RDONLY);
        if (fd < 0) {
            if (errno == ENOENT) {
                const QString other = otherCaseTableText(QFileInfo(path).path());
                throw TableOpenError(other.isEmpty() ? QStringLiteral("找不到開獎資料庫 %1").arg(path) : other);
            }
            throw TableOpenError(QStringLiteral("無法開啟開獎資料庫 %1：%2").arg(path, readErrorText(errno)));
        }
        // Only a regular file is a table: a directory opened for reading, a FIFO or a device
        // would otherwise fail later with a cause that says nothing to the user.
        struct stat st;
        const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
        if (statError != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            if (statError == 0 && !S_ISDIR(st.st_mode))
                throw TableOpenError(
                    QStringLiteral("無法開啟開獎資料庫 %1：它不是一般的檔案（是 FIFO、裝置或通訊端）")
                        .arg(path));
            throw TableOpenError(QStringLiteral("無法開啟開獎資料庫 %1：%2")
                                     .arg(path, readErrorText(statError ? statError : EISDIR)));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            throw TableOpenError(
                exclusive ? QStringLiteral("無法獨佔開啟開獎資料庫 %1：另一個程式正在使用它").arg(path)
                          : QStringLiteral("無法開啟開獎資料庫 %1：另一個程式正獨佔使用它").arg(path));
        }
        faultPoint("open:locked");
        if (namesFile(fd, name))
            break;
        ::close(fd);
        if (attempt == 4)
            throw TableOpenError(
                QStringLiteral("無法開啟開獎資料庫 %1：另一個程式一再把它換成別的檔案").arg(path));
    }
    m_fd = fd;
    m_path = path;
    m_writable = !readOnly && writeErrno == 0;
    m_writeErrno = writeErrno;
    m_readOnly = readOnly;
    m_exclusive = exclusive;
    m_recoveryNote.clear();
    try {
        if (!setRangeLock(m_fd, F_RDLCK, true))
            throw TableOpenError(QStringLiteral("無法鎖定開獎資料庫 %1：%2").arg(path, readErrorText(errno)));
        QByteArray bytes;
        try {
            bytes = readAll();
        } catch (const TableError &e) {
            unlockRange();
            throw TableOpenError(e.message());
        }
        unlockRange();
        adopt(std::move(bytes));
        if (!m_cleanTail) {
            classifyTail();
            requireSoundTail(); // damage is refused here, the file untouched
            if (m_readOnly || !m_writable) {
                const bool complete = m_tailKind == Tail::Complete;
                m_recoveryNote =
                    (complete ? tailComplete() : tailFound()) +
                    (m_readOnly ? QStringLiteral(
                                      "這次是唯讀開啟，檔案沒有改動，只讀取%1；下一次寫入開獎資料庫時會%2。")
                                      .arg(counted(), complete ? QStringLiteral("補上檔頭的期數")
                                                               : QStringLiteral("把它們移除"))
                                : QStringLiteral("檔案無法寫入（%1），沒有改動，只讀取%2。")
                                      .arg(errnoText(m_writeErrno), counted()));
            } else {
                try {
                    // Finishes or undoes the append, unless another instance did meanwhile.
                    Session repair(*this);
                } catch (const WriteError &e) {
                    m_recoveryNote = e.message();
                }
            }
        } else if (!m_readOnly && m_writable && QFileInfo(intentPath()).isFile()) {
            // An intent beside a table with nothing past its count matches nothing (a kill
            // before the append's first write, or after its count): the session removes it.
            try {
                Session clear(*this);
            } catch (const TableError &) {
                // Harmless where it stays: it matches nothing, and the next write tries again.
            }
        }
    } catch (...) {
        close();
        throw;
    }
}

void TableFile::close() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the flock and any record lock with it
    m_fd = -1;
    m_data.clear();
    m_headerBytes.clear();
    m_records = 0;
    m_cleanTail = true;
    m_tailBytes = 0;
    m_uncounted = 0;
    m_uncountedNumbers.clear();
    m_undoSize = -1;
    m_tail.clear();
    m_tailKind = Tail::Clean;
}

QByteArray TableFile::readAll() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw TableError(QStringLiteral("無法讀取開獎資料庫 %1：%2").arg(m_path, readErrorText(errno)));
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (!preadAll(m_fd, bytes.data(), st.st_size, 0, "read:table"))
        throw TableError(QStringLiteral("無法讀取開獎資料庫 %1：%2")
                             .arg(m_path, errno ? readErrorText(errno) : QStringLiteral("讀取時檔案變短了")));
    return bytes;
}

// The draw numbers (YEARNO) of the first and the last of count records, as the notes say them.
QString TableFile::numbersOf(const dbf::Header &header, const char *records, int count) {
    if (count <= 0)
        return {};
    int at = -1, width = 0;
    for (const dbf::Field &f : header.fields)
        if (f.name.compare("YEARNO", Qt::CaseInsensitive) == 0) {
            at = f.offset;
            width = f.width;
        }
    auto number = [&](int r) {
        const char *p = records + qsizetype(r) * header.recordLength + at;
        int n = at < 0 ? 0 : width;
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        const QString text = big5::decode(p, n).trimmed();
        return text.isEmpty() ? QStringLiteral("空白") : text;
    };
    QString numbers = number(0);
    if (count > 1)
        numbers += QStringLiteral(" 到 ") + number(count - 1);
    return numbers;
}

// Takes the file's bytes as the picture: the counted records. Returns true when they
// differ from the old one; what lies past them is noted, never taken in.
bool TableFile::adopt(QByteArray bytes) {
    const dbf::Image image = dbf::validate(bytes, m_path);
    const int headerLength = image.header.headerLength;
    const int records = int(image.header.recordCount);
    const qsizetype dataLength = qsizetype(records) * image.header.recordLength;
    m_cleanTail = image.cleanTail;
    m_tailBytes = image.tailBytes;
    m_uncounted = image.uncountedRecords;
    m_uncountedNumbers.clear();
    m_tail = m_cleanTail ? QByteArray() : bytes.mid(qsizetype(image.recordsEnd));
    m_tailKind = m_cleanTail ? Tail::Clean : Tail::Foreign;
    if (m_uncounted > 0)
        m_uncountedNumbers = numbersOf(image.header, bytes.constData() + image.recordsEnd, m_uncounted);
    const bool same =
        records == m_records && m_headerBytes.size() == headerLength &&
        std::memcmp(m_headerBytes.constData(), bytes.constData(), size_t(headerLength)) == 0 &&
        m_data.size() == dataLength &&
        std::memcmp(m_data.constData(), bytes.constData() + headerLength, size_t(dataLength)) == 0;
    if (same)
        return false;
    m_header = image.header;
    m_headerBytes = bytes.left(headerLength);
    m_records = records;
    // The records stay in the buffer they were read into: dropping the header from its
    // front moves no bytes, where a copy of a large table would cost each read a pass.
    bytes.remove(0, headerLength);
    bytes.truncate(dataLength);
    m_data = std::move(bytes);
    return true;
}

void TableFile::lockRange(short type) {
    if (!setRangeLock(m_fd, type, true))
        throw TableError(QStringLiteral("無法鎖定開獎資料庫 %1：%2").arg(m_path, errnoText(errno)));
}

void TableFile::unlockRange() {
    setRangeLock(m_fd, F_UNLCK, false);
}

bool TableFile::refresh() {
    if (m_fd < 0)
        return false;
    lockRange(F_RDLCK);
    try {
        const bool changed = adopt(readAll());
        unlockRange();
        return changed;
    } catch (...) {
        unlockRange();
        throw;
    }
}

// --- The intent of an append, and what is checked under the lock ---

// What an append is about to do, as it records it beside the table before it writes: a
// line of numbers and the digest, then the bytes it writes from the old end of the
// records on (the new records and the end mark).
struct TableFile::Intent {
    quint64 device = 0;
    quint64 inode = 0;
    quint32 oldCount = 0;
    qint64 oldSize = 0;
    quint32 newCount = 0;
    qint64 newSize = 0;
    QByteArray written;

    static QByteArray digest(const char *bytes, qint64 length) {
        return QCryptographicHash::hash(QByteArrayView(bytes, qsizetype(length)),
                                        QCryptographicHash::Blake2b_256)
            .toHex();
    }
    QByteArray line(const QByteArray &writtenDigest) const {
        return QByteArray("kavri-append 2 ") + QByteArray::number(device) + ' ' + QByteArray::number(inode) +
               ' ' + QByteArray::number(oldCount) + ' ' + QByteArray::number(oldSize) + ' ' +
               QByteArray::number(newCount) + ' ' + QByteArray::number(newSize) + ' ' + writtenDigest + '\n';
    }
    // False for anything but a whole intent of this form whose bytes have their digest.
    static bool parse(const QByteArray &text, Intent *intent) {
        const qsizetype newline = text.indexOf('\n');
        if (newline < 0 || newline > 400)
            return false;
        const QList<QByteArray> parts = text.left(newline).split(' ');
        if (parts.size() != 9 || parts[0] != "kavri-append" || parts[1] != "2")
            return false;
        bool ok[6] = {};
        intent->device = parts[2].toULongLong(&ok[0]);
        intent->inode = parts[3].toULongLong(&ok[1]);
        intent->oldCount = parts[4].toUInt(&ok[2]);
        intent->oldSize = parts[5].toLongLong(&ok[3]);
        intent->newCount = parts[6].toUInt(&ok[4]);
        intent->newSize = parts[7].toLongLong(&ok[5]);
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            return false;
        intent->written = text.mid(newline + 1);
        return digest(intent->written.constData(), intent->written.size()) == parts[8];
    }
};

QString TableFile::intentPath() const {
    const QFileInfo info(m_path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".append");
}

// Reads the intent beside the table, never through a link nor from anything but a regular
// file; false when there is none or it is not a whole one.
bool TableFile::readIntent(Intent *intent) const {
    const int fd =
        ::open(QFile::encodeName(intentPath()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat own;
    QByteArray text;
    bool ok =
        ::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && own.st_size > 0 && own.st_size <= qint64(1) << 31;
    if (ok) {
        text.resize(qsizetype(own.st_size));
        ok = preadAll(fd, text.data(), own.st_size, 0);
    }
    ::close(fd);
    return ok && Intent::parse(text, intent);
}

// Measures what lies past the count against the intent beside the table (see the header).
// For an append of ours, m_uncounted and m_uncountedNumbers then tell the draws it was
// writing, and m_undoSize the size it started from.
TableFile::Tail TableFile::classifyTail() {
    m_undoSize = -1;
    m_tailKind = Tail::Clean;
    if (m_cleanTail)
        return m_tailKind;
    m_tailKind = Tail::Foreign;
    Intent intent;
    struct stat st;
    if (!readIntent(&intent) || ::fstat(m_fd, &st) != 0)
        return m_tailKind;
    const int length = m_header.recordLength;
    const qint64 end = m_header.headerLength + qint64(m_records) * length;
    const QByteArray &w = intent.written;
    const qint64 size = end + m_tail.size();
    const qint64 records = w.size() > 1 ? (w.size() - 1) / length : 0;
    const bool fits = intent.device == quint64(st.st_dev) && intent.inode == quint64(st.st_ino) &&
                      intent.oldCount == quint32(m_records) && records > 0 &&
                      w.size() == records * length + 1 && w.endsWith(dbf::kEndOfFile) &&
                      qint64(intent.newCount) == qint64(intent.oldCount) + records &&
                      (intent.oldSize == end || intent.oldSize == end + 1) &&
                      intent.newSize == end + w.size() && qint64(st.st_size) == size;
    if (!fits)
        return m_tailKind;
    if (m_tail == w) {
        m_tailKind = Tail::Complete;
    } else {
        // Before the first record's write: the old end mark at the count, the gap the first
        // record is to fill never written, and behind it a beginning of the rest.
        if (size < intent.oldSize || size > intent.newSize || m_tail.isEmpty() ||
            m_tail[0] != dbf::kEndOfFile)
            return m_tailKind;
        const qsizetype gap = std::min<qsizetype>(m_tail.size(), length);
        for (qsizetype i = 1; i < gap; ++i)
            if (m_tail[i] != '\0')
                return m_tailKind;
        if (m_tail.size() > length && std::memcmp(m_tail.constData() + length, w.constData() + length,
                                                  size_t(m_tail.size() - length)) != 0)
            return m_tailKind;
        m_tailKind = Tail::Unfinished;
        m_undoSize = intent.oldSize;
    }
    m_uncounted = int(records);
    m_uncountedNumbers = numbersOf(m_header, w.constData(), m_uncounted);
    return m_tailKind;
}

// Records the intent: written whole under a name of this process, synced, then renamed into
// place and the folder synced, so that a kill leaves the old intent or this one, and the
// intent is on the disk before any byte of the append. Throws WriteError, nothing written.
void TableFile::writeIntent(quint32 newCount, qint64 oldSize, qint64 newSize, const char *written,
                            qint64 length) {
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw WriteError(QStringLiteral("無法讀取 %1 的大小：%2").arg(m_path, errnoText(errno)));
    Intent intent;
    intent.device = quint64(st.st_dev);
    intent.inode = quint64(st.st_ino);
    intent.oldCount = quint32(m_records);
    intent.oldSize = oldSize;
    intent.newCount = newCount;
    intent.newSize = newSize;
    const QByteArray line = intent.line(Intent::digest(written, length));
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    const QString final = intentPath();
    const QString temp = folder + QStringLiteral("/.%1.%2.append").arg(info.fileName()).arg(::getpid());
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData()); // a leftover of this very process id, never followed
    int fd = -1;
    auto fail = [&](const QString &step) {
        const QString cause = errnoText(errno);
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.constData());
        throw WriteError(QStringLiteral("無法新增記錄到開獎資料庫 %1：%2 %3：%4。開獎資料庫沒有改變。")
                             .arg(m_path, step, final, cause));
    };
    if (const int injected = injectedFailure("intent:create")) {
        errno = injected;
        fail(QStringLiteral("無法建立進度記錄"));
    }
    fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(QStringLiteral("無法建立進度記錄"));
    if (!pwriteAll(fd, line.constData(), line.size(), 0, "intent:write") ||
        !pwriteAll(fd, written, length, line.size(), "intent:write") || !syncFd(fd, "intent:sync"))
        fail(QStringLiteral("無法寫入進度記錄"));
    ::close(fd);
    fd = -1;
    if (const int injected = injectedFailure("intent:rename")) {
        errno = injected;
        fail(QStringLiteral("無法寫入進度記錄"));
    }
    if (::rename(tempName.constData(), QFile::encodeName(final).constData()) != 0)
        fail(QStringLiteral("無法寫入進度記錄"));
    faultPoint("intent:renamed");
    if (!syncFolder(folder, "intent:dirsync")) {
        const QString cause = errnoText(errno);
        ::unlink(QFile::encodeName(final).constData());
        throw WriteError(
            QStringLiteral(
                "無法新增記錄到開獎資料庫 %1：無法把進度記錄 %2 寫入磁碟：%3。開獎資料庫沒有改變。")
                .arg(m_path, final, cause));
    }
}

// Removes the intent beside the table; false (errno set) when it is there and stays.
bool TableFile::dropIntent() const {
    const QByteArray name = QFile::encodeName(intentPath());
    struct stat st;
    if (::lstat(name.constData(), &st) != 0 && errno == ENOENT)
        return true;
    if (const int injected = injectedFailure("intent:remove")) {
        errno = injected;
        return false;
    }
    return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

// Past the count lies what an append of ours left, or damage: refused, nothing written.
// Needs classifyTail() first.
void TableFile::requireSoundTail() const {
    if (m_tailKind != Tail::Foreign)
        return;
    const qint64 loose = m_tailBytes - qint64(m_uncounted) * m_header.recordLength;
    const QString whole =
        m_uncounted > 0
            ? QStringLiteral("%1 筆完整的記錄（開獎期數 %2）").arg(m_uncounted).arg(m_uncountedNumbers)
            : QStringLiteral("0 筆完整的記錄");
    throw DamagedTableError(
        QStringLiteral(
            "開獎資料庫 %1 已損壞：檔頭記載 %2 期，但檔案在它們之後還有%3%4，"
            "這不是本程式中斷的寫入留下的。檔案沒有改動。修復前請先選擇：保留（把檔頭的期數改為檔案中"
            "完整記錄的數目，%5 期）或截斷（把檔案截回檔頭記載的 %2 期）；兩者都會先把檔案備份為 "
            "LT-年月日-時分秒.DBF。也可以用命令 Kavri --repair keep 或 Kavri --repair cut 修復。")
            .arg(m_path)
            .arg(m_records)
            .arg(whole)
            .arg(loose > 1 ? QStringLiteral("與 %1 位元組不完整的資料").arg(loose) : QString())
            .arg(m_records + m_uncounted),
        m_uncounted);
}

bool TableFile::namesLockedFile() const {
    return namesFile(m_fd, QFile::encodeName(m_path));
}

// Under the write lock the path named another file: that one is opened and locked as the
// table was (the flock, then the write lock), until the path names what is locked. The
// old file is let go; nothing is written into it.
void TableFile::reopenReplaced() {
    const QByteArray name = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = openFile(name, O_RDWR);
        if (fd < 0)
            throw WriteError(
                QStringLiteral("開獎資料庫 %1 已被另一個程式換掉，又無法開啟新的檔案：%2；沒有寫入任何東西。")
                    .arg(m_path, errnoText(errno)));
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            ::flock(fd, (m_exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            throw WriteError(
                QStringLiteral("開獎資料庫 %1 已被另一個程式換掉，新的檔案無法鎖定；沒有寫入任何東西。")
                    .arg(m_path));
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (!setRangeLock(fd, F_WRLCK, true)) {
            ::close(fd);
            throw WriteError(QStringLiteral("無法鎖定開獎資料庫 %1：%2").arg(m_path, errnoText(errno)));
        }
        ::close(m_fd); // its locks go with it
        m_fd = fd;
        if (namesLockedFile())
            return;
    }
    throw WriteError(QStringLiteral("開獎資料庫 %1 一再被另一個程式換掉；沒有寫入任何東西。").arg(m_path));
}

// Where the append refuses, every write refuses, with the same words.
void TableFile::requireWritable() const {
    if (!m_writable)
        throw WriteError(QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(m_path, errnoText(m_writeErrno)));
}

// Files of our own naming beside the table (.LT.DBF.<process id>.<kind>) whose writer is no
// longer running: what a kill left. Removed; a name whose process still runs stays.
void TableFile::removeStaleTemporaries() const {
    removeStaleTableTemporaries(m_path);
}

void removeStaleTableTemporaries(const QString &tablePath) {
    const QFileInfo info(tablePath);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QStringList names =
        QDir(info.absolutePath())
            .entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('.'));
        if (parts.size() != 2 || (parts[1] != QLatin1String("new") && parts[1] != QLatin1String("append")))
            continue;
        bool ok = false;
        const qint64 pid = parts[0].toLongLong(&ok);
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            ::unlink(QFile::encodeName(info.absolutePath() + QLatin1Char('/') + name).constData());
    }
    // The whole-file replacements' working files (beside the table, or beside the file its
    // link names): each writer holds an exclusive flock on its own from its creation to its
    // rename, and holds the table alone meanwhile, so one found here, unlocked, is what a
    // killed writer left: a complete or partial copy of the table that nothing will use.
    QStringList bases{tablePath};
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        bases << info.canonicalFilePath();
    for (const QString &base : bases)
        for (const char *suffix : {".sorted", ".pack"}) {
            const QByteArray name = QFile::encodeName(base + QLatin1String(suffix));
            struct stat st;
            if (::lstat(name.constData(), &st) != 0)
                continue;
            if (!S_ISREG(st.st_mode)) {
                if (S_ISLNK(st.st_mode))
                    ::unlink(name.constData()); // a planted link is never followed, only removed
                continue;
            }
            const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat open;
            if (::fstat(fd, &open) == 0 && open.st_ino == st.st_ino && open.st_dev == st.st_dev &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(name.constData());
            ::close(fd);
        }
}

TableFile::Session::Session(TableFile &file) : m_file(file) {
    if (file.m_fd < 0)
        throw TableError(QStringLiteral("資料表沒有開啟"));
    if (file.m_readOnly)
        throw WriteError(QStringLiteral("開獎資料庫 %1 這次是以唯讀方式開啟的，不能寫入；沒有寫入任何東西。")
                             .arg(file.m_path));
    file.requireWritable();
    file.lockRange(F_WRLCK);
    try {
        faultPoint("write:locked");
        if (!file.namesLockedFile()) {
            file.reopenReplaced(); // the file now in the table's place, locked the same way
            m_changed = true;
        }
        m_changed = file.adopt(file.readAll()) || m_changed;
        if (!file.m_cleanTail) {
            file.classifyTail();
            file.requireSoundTail();
            if (file.m_tailKind == Tail::Complete) {
                file.finishAppend();
                m_changed = true; // the records it counts now are new to the picture
            } else {
                file.cutTail();
            }
        } else {
            file.dropIntent(); // left by an append that completed, or by one never begun
        }
        file.removeStaleTemporaries();
    } catch (...) {
        file.unlockRange();
        throw;
    }
}

TableFile::Session::~Session() {
    m_file.unlockRange();
}

void TableFile::writeFailed(const QString &what, const FileRollback &rollback, const QString &cause,
                            bool dropsIntent) {
    const QString undo = rollback.restore();
    if (undo.isEmpty()) {
        if (dropsIntent)
            dropIntent();
        throw WriteError(QStringLiteral("無法%1開獎資料庫 %2：%3。開獎資料庫已還原為寫入前的內容。")
                             .arg(what, m_path, cause));
    }
    throw WriteError(
        QStringLiteral("無法%1開獎資料庫 %2：%3；還原時又發生錯誤：%4").arg(what, m_path, cause, undo));
}

namespace {
// A fresh shapelib handle for one write. The file holds exactly the picture's records: the
// session the write runs in has just read it and cut off anything past the header's count.
DBFHandle openForWrite(const QString &path) {
    return shp::open(path, true);
}

QString failure() {
    const QString cause = shp::lastError();
    return cause.isEmpty() ? QStringLiteral("不明的檔案錯誤") : cause;
}
} // namespace

void TableFile::writeRecord(int physical, const QByteArray &record) {
    const QString what = QStringLiteral("寫入");
    const qint64 offset = m_header.headerLength + qint64(physical) * m_header.recordLength;
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    rollback.save(offset, m_header.recordLength + 1); // the end-of-file mark after the last one
    faultPoint("edit:before-write");
    DBFHandle h = openForWrite(m_path);
    QByteArray buffer = record;
    const bool ok = h && DBFWriteTuple(h, physical, buffer.data()) && !shp::failed() && shp::sync(h);
    const QString cause = failure();
    shp::close(h);
    if (!ok)
        writeFailed(what, rollback, cause);
    faultPoint("edit:synced");
    std::memcpy(m_data.data() + qsizetype(physical) * m_header.recordLength, record.constData(),
                size_t(m_header.recordLength));
    m_header.recordCount = quint32(m_records);
    putCount(m_headerBytes, m_header.recordCount);
}

void TableFile::appendRecords(QByteArray records) {
    const int length = m_header.recordLength;
    const int count = int(records.size() / length);
    if (count == 0)
        return;
    const QString what = QStringLiteral("新增記錄到");
    m_writeWarning.clear();
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    // The old end-of-file mark is overwritten by the first record; the session has cut the
    // file to its counted records and that mark (or none, in a table written without one).
    const qint64 end = m_header.headerLength + qint64(m_records) * length;
    rollback.save(end, rollback.oldSize() - end);
    const qsizetype kept = m_data.size();
    const qsizetype added = qsizetype(count) * length;
    // The records and the end mark are written from where the records are kept in memory
    // (taken back there on a failure), so a large append is not held twice over.
    if (kept == 0 && records.size() == added) {
        m_data = std::move(records); // an empty table takes the new records' bytes as they are
        m_data.reserve(added + 1);
    } else {
        m_data.reserve(kept + added + 1);
        m_data.append(records.constData(), added);
    }
    m_data.append(dbf::kEndOfFile);
    struct Untaken {
        QByteArray &data;
        qsizetype size;
        bool taken = false;
        ~Untaken() {
            if (!taken)
                data.truncate(size);
        }
    } untaken{m_data, kept};
    const char *first = m_data.constData() + kept;
    writeIntent(quint32(m_records + count), rollback.oldSize(), end + added + 1, first, added + 1);
    faultPoint("append:before-write");
    const char mark = dbf::kEndOfFile;
    auto failed = [&] { writeFailed(what, rollback, errnoText(errno), true); };
    // Every step synced before the next, so none reaches the disk ahead of the one before.
    // A table without an end mark gets one first: the same table to every reader.
    if (rollback.oldSize() == end &&
        (!pwriteAll(m_fd, &mark, 1, end, "file:write") || !syncFd(m_fd, "file:sync")))
        failed();
    // Behind the old end mark: a reader that stops at it sees none of this.
    if (!pwriteAll(m_fd, first + length, added - length + 1, end + length, "file:write") ||
        !syncFd(m_fd, "file:sync"))
        failed();
    faultPoint("append:tail-written");
    // The first record over the old end mark, in one write: from here a reader that reads to
    // the end mark sees every new record, one that trusts the count none yet.
    if (!pwriteAll(m_fd, first, length, end, "file:write") || !syncFd(m_fd, "file:sync"))
        failed();
    faultPoint("append:record-written");
    QByteArray header = m_headerBytes.left(dbf::kHeaderSize);
    putCount(header, quint32(m_records + count));
    // The date and the count in one write (bytes 1..7).
    if (!pwriteAll(m_fd, header.constData() + 1, 7, 1, "file:write") || !syncFd(m_fd, "file:sync"))
        failed();
    faultPoint("append:synced");
    // The draws are in; an intent that stays is harmless (it matches nothing from now on)
    // and goes at the next write, but the user is told.
    if (!dropIntent())
        m_writeWarning = QStringLiteral("開獎資料已存入 %1，但無法移除它旁邊的進度記錄 %2（%3）；"
                                        "它不影響開獎資料庫，下一次寫入時會再移除它。")
                             .arg(m_path, intentPath(), errnoText(errno));
    m_data.chop(1); // the end mark stays only on the disk
    untaken.taken = true;
    m_records += count;
    m_header.recordCount = quint32(m_records);
    putCount(m_headerBytes, m_header.recordCount);
}

// A single record, as "新增" and the grid post it: the append above, with one record.
void TableFile::appendRecord(const QByteArray &record) {
    appendRecords(record.left(m_header.recordLength));
}

void TableFile::markDeleted(int physical) {
    const QString what = QStringLiteral("刪除記錄於");
    const qint64 offset = m_header.headerLength + qint64(physical) * m_header.recordLength;
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    rollback.save(offset, m_header.recordLength + 1);
    faultPoint("delete:before-write");
    DBFHandle h = openForWrite(m_path);
    const bool ok = h && DBFMarkRecordDeleted(h, physical, 1) && !shp::failed() && shp::sync(h);
    const QString cause = failure();
    shp::close(h);
    if (!ok)
        writeFailed(what, rollback, cause);
    faultPoint("delete:synced");
    m_data[qsizetype(physical) * m_header.recordLength] = '*';
    m_header.recordCount = quint32(m_records);
    putCount(m_headerBytes, m_header.recordCount);
}

// What an interrupted append left past the header's count, for the user's note.
QString TableFile::tailFound() const {
    if (m_uncounted > 0)
        return QStringLiteral(
                   "開獎資料庫 %1 上次寫入時被中斷（程式被結束或電腦斷電），檔頭記載的 %2 期之後留下 %3 期"
                   "沒有寫完的開獎資料（開獎期數 %4）；那次寫入沒有完成，它們不算存入。")
            .arg(m_path)
            .arg(m_records)
            .arg(m_uncounted)
            .arg(m_uncountedNumbers);
    return QStringLiteral(
               "開獎資料庫 %1 上次寫入時被中斷（程式被結束或電腦斷電），檔頭記載的 %2 期之後留下 %3 位元組"
               "不完整的資料。")
        .arg(m_path)
        .arg(m_records)
        .arg(m_tailBytes);
}

// What an append cut short just before its count left: every record in place.
QString TableFile::tailComplete() const {
    return QStringLiteral(
               "開獎資料庫 %1 上次新增 %2 期開獎資料（開獎期數 %3）時被中斷（程式被結束或電腦斷電），"
               "但它們與檔案結尾的標記都已完整寫入，只差檔頭的期數。")
        .arg(m_path)
        .arg(m_uncounted)
        .arg(m_uncountedNumbers);
}

// Under the write lock: an append of ours that lacked only its count gets it (with the
// day's date, as the append would have written them), so the draws a reader that reads to
// the end mark has seen stay. A kill before the write leaves the same for the next open.
void TableFile::finishAppend() {
    const QString found = tailComplete();
    const quint32 count = quint32(m_records + m_uncounted);
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    faultPoint("finish:before-write");
    QByteArray header = m_headerBytes.left(dbf::kHeaderSize);
    putCount(header, count);
    if (!pwriteAll(m_fd, header.constData() + 1, 7, 1, "file:write") || !syncFd(m_fd, "file:sync")) {
        const QString cause = errnoText(errno);
        const QString undo = rollback.restore();
        throw WriteError(
            found +
            (undo.isEmpty()
                 ? QStringLiteral("無法補上檔頭的期數：%1。檔案已還原，這次只讀取%2。").arg(cause, counted())
                 : QStringLiteral("無法補上檔頭的期數：%1；還原時又發生錯誤：%2").arg(cause, undo)));
    }
    faultPoint("finish:synced");
    dropIntent(); // one that stays matches nothing now: the next write removes it
    m_data.append(m_tail.constData(), m_tail.size() - 1);
    m_records = int(count);
    m_header.recordCount = count;
    std::memcpy(m_headerBytes.data() + 1, header.constData() + 1, 7);
    m_cleanTail = true;
    m_tailBytes = 1;
    m_tail.clear();
    m_tailKind = Tail::Clean;
    m_recoveryNote = found + QStringLiteral("已補上檔頭的期數：開獎資料庫現在是 %1 期，這 %2 期都已存入。")
                                 .arg(m_records)
                                 .arg(m_uncounted);
    m_uncounted = 0;
    m_uncountedNumbers.clear();
}

QString TableFile::counted() const {
    return QStringLiteral("檔頭記載的 %1 期").arg(m_records);
}

// Under the write lock: an append of ours cut short is undone, the file cut back to the size
// it started from. The old end mark goes back first, over the first byte past the count, so
// a reader that reads to the mark sees the old table from then on, and a kill before the
// cut leaves the same intent matching for the next write to finish the undo.
void TableFile::cutTail() {
    const QString found = tailFound();
    const qint64 end = m_header.headerLength + qint64(m_records) * m_header.recordLength;
    const qint64 undoSize = m_undoSize >= end ? m_undoSize : end + 1;
    FileRollback rollback(m_fd, m_path);
    rollback.save(end, rollback.oldSize() - end);
    faultPoint("repair:before-write");
    const char mark = dbf::kEndOfFile;
    if (!pwriteAll(m_fd, &mark, 1, end, "file:write") || !truncateFd(m_fd, undoSize, "file:truncate") ||
        !syncFd(m_fd, "file:sync")) {
        const QString cause = errnoText(errno);
        const QString undo = rollback.restore();
        throw WriteError(
            found +
            (undo.isEmpty()
                 ? QStringLiteral("無法把它們從檔案移除：%1。檔案已還原，這次只讀取%2。")
                       .arg(cause, counted())
                 : QStringLiteral("無法把它們從檔案移除：%1；還原時又發生錯誤：%2").arg(cause, undo)));
    }
    faultPoint("repair:synced");
    dropIntent();
    m_cleanTail = true;
    m_tailBytes = undoSize - end;
    m_undoSize = -1;
    m_tail.clear();
    m_tailKind = Tail::Clean;
    m_recoveryNote =
        found +
        (m_uncounted > 0
             ? QStringLiteral(
                   "它們已從檔案移除，開獎資料庫仍是原來的 %1 期；請再輸入或匯入一次這些開獎資料。")
                   .arg(m_records)
             : QStringLiteral("它已從檔案移除，開獎資料庫的 %1 期開獎資料都在，沒有變動。").arg(m_records));
    m_uncounted = 0;
    m_uncountedNumbers.clear();
}

// One replacement of the whole file: the names of its fault points ("<points>:written" ...),
// the new file's suffix beside the table, and what messages call the new file.
struct TableFile::Replacement {
    const char *points;
    const char *suffix;
    QString noun;
};

bool TableFile::pack(QString *error) {
    if (m_readOnly)
        throw WriteError(
            QStringLiteral("開獎資料庫 %1 這次是以唯讀方式開啟的，不能整合；沒有寫入任何東西。").arg(m_path));
    if (!m_exclusive) {
        *error = QStringLiteral("資料表不是以獨佔模式開啟");
        return false;
    }
    QByteArray kept;
    kept.reserve(qsizetype(m_records) * m_header.recordLength);
    for (int r = 0; r < m_records; ++r)
        if (!deleted(r))
            kept.append(record(r), m_header.recordLength);
    return replaceRecords(std::move(kept), {"pack", ".pack", QStringLiteral("整合檔")}, error);
}

bool TableFile::rewrite(QByteArray records, QString *error) {
    if (m_readOnly)
        throw WriteError(
            QStringLiteral("開獎資料庫 %1 這次是以唯讀方式開啟的，不能重寫；沒有寫入任何東西。").arg(m_path));
    if (!m_exclusive) {
        *error = QStringLiteral("資料表不是以獨佔模式開啟");
        return false;
    }
    if (records.size() % m_header.recordLength != 0) {
        *error = QStringLiteral("要寫入的記錄長度不對");
        return false;
    }
    return replaceRecords(std::move(records), {"rewrite", ".sorted", QStringLiteral("重寫檔")}, error);
}

bool TableFile::replaceRecords(QByteArray records, const Replacement &how, QString *error) {
    m_writeWarning.clear();
    requireWritable(); // a table the user may not write is not replaced either
    // Held alone, yet another program may have put a file in the table's place: its
    // content is not in the picture, and replacing it would lose it.
    if (!namesLockedFile()) {
        *error = QStringLiteral("開獎資料庫 %1 已被另一個程式換成別的檔案；請重新開啟它").arg(m_path);
        return false;
    }
    removeStaleTemporaries();
    const quint32 count = quint32(records.size() / m_header.recordLength);
    QByteArray file = m_headerBytes;
    file.reserve(m_headerBytes.size() + records.size() + 1);
    file.append(records);
    file.append(dbf::kEndOfFile);
    putCount(file, count);
    auto pointName = [&how](const char *step) { return QByteArray(how.points) + ':' + step; };

    // A table reached through a symbolic link is replaced where it lives: the link stays.
    QString target = m_path;
    if (QFileInfo(m_path).isSymLink()) {
        const QString resolved = QFileInfo(m_path).canonicalFilePath();
        if (resolved.isEmpty()) {
            *error = QStringLiteral("無法找到 %1 所連結的檔案").arg(m_path);
            return false;
        }
        target = resolved;
    }
    const QString temp = target + QLatin1String(how.suffix);
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(target);
    int fd = -1;
    bool renamed = false;
    auto fail = [&](const QString &what) {
        *error = QStringLiteral("%1：%2").arg(what, errnoText(errno));
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 && !renamed)
            ::unlink(tempName.constData());
        return false;
    };

    // A leftover of an interrupted replacement, or a link planted there, is removed, never
    // followed; the new file is then made by this call alone.
    if (::unlink(tempName.constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("無法移除舊的%1 %2").arg(how.noun, temp));
    if (const int injected = injectedFailure(pointName("create").constData())) {
        errno = injected;
        return fail(QStringLiteral("無法建立%1 %2").arg(how.noun, temp));
    }
    fd = ::open(tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(QStringLiteral("無法建立%1 %2").arg(how.noun, temp));
    // The new table gets the old one's owner, group and mode before it takes its name. What
    // cannot be kept is said once the draws are in: they stay in, the user is warned.
    QStringList unkept;
    struct stat st, made;
    if (::fstat(m_fd, &st) == 0 && ::fstat(fd, &made) == 0) {
        if (made.st_uid != st.st_uid || made.st_gid != st.st_gid) {
            int injected = injectedFailure(pointName("chown").constData());
            if (injected || ::fchown(fd, st.st_uid, st.st_gid) != 0)
                unkept << QStringLiteral("擁有者與群組（%1）").arg(errnoText(injected ? injected : errno));
        }
        const int injected = injectedFailure(pointName("chmod").constData());
        if (injected || ::fchmod(fd, st.st_mode & 07777) != 0)
            unkept << QStringLiteral("權限（%1）").arg(errnoText(injected ? injected : errno));
    }
    // A fault hook may throw (tests inject failures that way): the new file must not stay
    // open and locked behind it, or no later pack or open could lock the table again.
    auto point = [&](const char *step) {
        try {
            faultPoint(pointName(step).constData());
        } catch (...) {
            ::close(fd);
            if (!renamed)
                ::unlink(tempName.constData());
            throw;
        }
    };
    // Hold the lock on the new file before it takes the old one's name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(QStringLiteral("無法鎖定%1 %2").arg(how.noun, temp));
    point("before-write");
    if (!pwriteAll(fd, file.constData(), file.size(), 0, pointName("write").constData()))
        return fail(QStringLiteral("無法寫入%1 %2").arg(how.noun, temp));
    point("written");
    if (!syncFd(fd, pointName("sync").constData()))
        return fail(QStringLiteral("無法將%1 %2 寫入磁碟").arg(how.noun, temp));
    point("synced");
    if (const int injected = injectedFailure(pointName("rename").constData())) {
        errno = injected;
        return fail(QStringLiteral("無法以%1取代 %2").arg(how.noun, target));
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return fail(QStringLiteral("無法以%1取代 %2").arg(how.noun, target));
    renamed = true;
    point("renamed");
    const QString folder = QFileInfo(target).absolutePath();
    if (!syncFolder(folder, pointName("dirsync").constData()))
        m_writeWarning = QStringLiteral("資料夾 %1 無法寫入磁碟（%2）：開獎資料已存入，但電腦若在此時斷電，"
                                        "開獎資料庫可能回到這次寫入之前。")
                             .arg(folder, errnoText(errno));
    if (!unkept.isEmpty())
        m_writeWarning.prepend(QStringLiteral("開獎資料已存入 %1，但無法保留原來檔案的%2。")
                                   .arg(target, unkept.join(QStringLiteral("與"))));

    ::close(m_fd);
    m_fd = fd;
    m_header.recordCount = count;
    m_headerBytes = file.left(m_header.headerLength);
    m_data = std::move(records);
    m_records = int(count);
    return true;
}

// --- Repair of a damaged table ---

bool placeIfAbsent(const QByteArray &from, const QByteArray &to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

void createTableWithRecords(const QString &tablePath, const QByteArray &records, int fieldBytes,
                            const std::function<void()> &beforePlace) {
    const QFileInfo info(tablePath);
    const QString folder = info.absolutePath();
    const QString working = folder + QStringLiteral("/.%1.%2.new").arg(info.fileName()).arg(::getpid());
    const QByteArray tempName = QFile::encodeName(working);
    const QByteArray name = QFile::encodeName(tablePath);
    const auto fail = [&](int error) {
        ::unlink(tempName.constData());
        throw WriteError(QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(tablePath, errnoText(error)));
    };
    if (fieldBytes <= 0 || records.size() % fieldBytes != 0)
        throw TableError(QStringLiteral("開獎資料的長度不對，沒有建立開獎資料庫 %1。").arg(tablePath));
    const qint64 count = records.size() / fieldBytes;
    if (count > qint64(std::numeric_limits<quint32>::max()))
        throw TableError(QStringLiteral("開獎資料太多，沒有建立開獎資料庫 %1。").arg(tablePath));

    removeStaleTableTemporaries(tablePath);
    // The program's own writer makes the header (and an empty table); the records, the end
    // mark and the header's count then go in through one write.
    try {
        createDrawFile(working, {});
    } catch (const TableError &) {
        ::unlink(tempName.constData());
        throw;
    }
    const int fd = ::open(tempName.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    QByteArray header(32, '\0');
    if (!preadAll(fd, header.data(), header.size(), 0)) {
        const int error = errno != 0 ? errno : EIO;
        ::close(fd);
        fail(error);
    }
    const int headerLength = quint8(header[8]) | (quint8(header[9]) << 8);
    const int recordLength = quint8(header[10]) | (quint8(header[11]) << 8);
    if (recordLength != fieldBytes + 1) {
        ::close(fd);
        ::unlink(tempName.constData());
        throw TableError(QStringLiteral("開獎資料的長度不對，沒有建立開獎資料庫 %1。").arg(tablePath));
    }
    // Written a stretch of records at a time, each with its deletion flag, then the end mark.
    constexpr qint64 kStretch = 4096;
    QByteArray stretch(int(std::min(count, kStretch)) * recordLength + 1, ' ');
    bool ok = true;
    for (qint64 first = 0; ok && first < count; first += kStretch) {
        const qint64 n = std::min(kStretch, count - first);
        for (qint64 r = 0; r < n; ++r)
            std::memcpy(stretch.data() + r * recordLength + 1, records.constData() + (first + r) * fieldBytes,
                        size_t(fieldBytes));
        const bool last = first + n == count;
        if (last)
            stretch[int(n * recordLength)] = '\x1A';
        ok = pwriteAll(fd, stretch.constData(), n * recordLength + (last ? 1 : 0), headerLength + first * recordLength,
                       "new:write");
    }
    putCount(header, quint32(count));
    ok = ok && pwriteAll(fd, header.constData() + 1, 7, 1, "new:write") && syncFd(fd, "new:sync");
    const int error = errno;
    ::close(fd);
    if (!ok)
        fail(error);
    faultPoint("new:synced");
    if (beforePlace) {
        try {
            beforePlace();
        } catch (...) {
            ::unlink(tempName.constData());
            throw;
        }
    }
    if (!placeIfAbsent(tempName, name)) {
        const int placeError = errno;
        ::unlink(tempName.constData());
        if (placeError == EEXIST)
            throw TableExistsError(QStringLiteral("另一個程式剛在同一個位置建立了開獎資料庫 %1；請再匯入一次，"
                                                  "匯入會依它的開獎資料檢查。")
                                       .arg(tablePath));
        throw WriteError(QStringLiteral("無法建立開獎資料庫 %1：%2")
                             .arg(tablePath, describeFileError(placeError, FileAccess::Create)));
    }
    faultPoint("new:placed");
    // Not claimed as made while its name may not last.
    if (!syncFolder(folder, "new:dirsync")) {
        const int dirError = errno;
        ::unlink(name.constData());
        throw WriteError(QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(tablePath, errnoText(dirError)));
    }
}

QString keptTableName(const QString &tablePath, const QDateTime &when, int attempt) {
    const QFileInfo table(tablePath);
    QString name = table.completeBaseName() + when.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    if (attempt > 1)
        name += QStringLiteral("-%1").arg(attempt);
    return table.absoluteDir().filePath(name + QStringLiteral(".DBF"));
}

QString writeTableCopy(const QString &tablePath, int tableFd, const QByteArray &bytes, const QDateTime &when,
                       const char *points, int *error) {
    auto point = [points](const char *step) { return QByteArray(points) + ':' + step; };
    const QFileInfo info(tablePath);
    const QString folder = info.absolutePath();
    // Named as every write's own file, so one a kill leaves behind goes at the next write.
    const QByteArray tempName =
        QFile::encodeName(folder + QStringLiteral("/.%1.%2.new").arg(info.fileName()).arg(::getpid()));
    struct stat st {};
    const mode_t mode = ::fstat(tableFd, &st) == 0 ? (st.st_mode & 0666) | 0600 : 0644;
    ::unlink(tempName.constData());
    int fd = -1;
    if (const int injected = injectedFailure(point("create").constData()))
        errno = injected;
    else
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Made by root in a user's folder, the copy stays the user's, as the table does. Should
    // that fail, the copy is root's but whole, which is still worth keeping.
    if (fd >= 0 && ::geteuid() == 0 && st.st_uid != 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0)
        errno = 0;
    bool ok = fd >= 0 && ::fchmod(fd, mode) == 0 &&
              pwriteAll(fd, bytes.constData(), bytes.size(), 0, point("write").constData()) &&
              syncFd(fd, point("sync").constData());
    int cause = ok ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    // Read back once synced, through a new open: the copy takes its name only when every
    // byte of it is what was to be kept.
    if (ok) {
        const int check = ::open(tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat made {};
        QByteArray back;
        ok = check >= 0 && ::fstat(check, &made) == 0 && made.st_size == bytes.size();
        if (ok) {
            back.resize(bytes.size());
            ok = preadAll(check, back.data(), back.size(), 0, point("verify").constData()) && back == bytes;
        }
        cause = ok ? 0 : (errno != 0 ? errno : EIO);
        if (check >= 0)
            ::close(check);
    }
    QString placed;
    for (int attempt = 1; ok && placed.isEmpty(); ++attempt) {
        const QString name = keptTableName(tablePath, when, attempt);
        if (placeIfAbsent(tempName, QFile::encodeName(name)))
            placed = name;
        else if (errno != EEXIST || attempt == 999) {
            cause = errno;
            ok = false;
        }
    }
    if (!placed.isEmpty()) {
        faultPoint(point("written").constData());
        if (!syncFolder(folder, point("dirsync").constData())) {
            // Not claimed as kept while it may not last: no part of a copy is left.
            cause = errno;
            ::unlink(QFile::encodeName(placed).constData());
            placed.clear();
        }
    }
    if (placed.isEmpty()) {
        *error = cause != 0 ? cause : EIO;
        ::unlink(tempName.constData());
        return {};
    }
    faultPoint(point("synced").constData());
    return placed;
}

RepairOutcome repairTable(const QString &path, RepairChoice choice, const QDateTime &now,
                          const std::function<QString(const QString &report)> &beforeChange) {
    RepairOutcome out;
    const QByteArray name = QFile::encodeName(path);
    const int fd = openFile(name, O_RDWR);
    if (fd < 0) {
        out.message = errno == ENOENT
                          ? QStringLiteral("找不到開獎資料庫 %1").arg(path)
                          : QStringLiteral("無法開啟開獎資料庫 %1 來修復：%2").arg(path, errnoText(errno));
        return out;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.message = QStringLiteral("無法開啟開獎資料庫 %1 來修復：它不是一般的檔案").arg(path);
        return out;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        out.message = QStringLiteral("無法修復開獎資料庫 %1：另一個程式正在使用它；請先關閉它。").arg(path);
        return out;
    }
    if (!setRangeLock(fd, F_WRLCK, true) || !namesFile(fd, name)) {
        out.message = QStringLiteral("無法修復開獎資料庫 %1：無法鎖定它，或它剛被換成別的檔案。").arg(path);
        return out;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (!preadAll(fd, bytes.data(), st.st_size, 0, "read:table")) {
        out.message = QStringLiteral("無法讀取開獎資料庫 %1：%2；沒有修復，檔案沒有改動。")
                          .arg(path, errno ? readErrorText(errno) : QStringLiteral("讀取時檔案變短了"));
        return out;
    }
    dbf::Image image;
    try {
        image = dbf::validate(bytes, path);
    } catch (const TableError &e) {
        out.message = e.message() + QStringLiteral("（這種損壞無法以保留或截斷修復，檔案沒有改動）");
        return out;
    }
    const QFileInfo info(path);
    const QString intent =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".append");
    if (image.cleanTail) {
        out.result = RepairOutcome::Sound;
        out.message = QStringLiteral("開獎資料庫 %1 沒有損壞，不需要修復；沒有改動任何東西。").arg(path);
        return out;
    }
    int cause = 0;
    out.backup = writeTableCopy(path, fd, bytes, now, "backup", &cause);
    if (out.backup.isEmpty()) {
        out.message =
            QStringLiteral("無法備份開獎資料庫 %1：%2；沒有修復，檔案沒有改動。").arg(path, errnoText(cause));
        return out;
    }
    const int length = image.header.recordLength;
    const quint32 count =
        image.header.recordCount + (choice == RepairChoice::Keep ? quint32(image.uncountedRecords) : 0);
    const qint64 end = image.header.headerLength + qint64(count) * length;
    // What the mend really keeps and cuts, for the message: the complete records past the
    // count that stay, and the records and bytes that go (all of them are in the backup).
    const int keptRecords = int(count - image.header.recordCount);
    const int cutRecords = image.uncountedRecords - keptRecords;
    const qint64 cutBytes = qint64(st.st_size) - end;
    // From here the backup is named in every message: whatever fails, it stays.
    auto failed = [&](const QString &why, const QString &undo) {
        out.message = QStringLiteral("無法修復開獎資料庫 %1：%2；%3備份在 %4。")
                          .arg(path, why,
                               undo.isEmpty() ? QStringLiteral("檔案已還原為修復前的內容，")
                                              : QStringLiteral("還原時又發生錯誤：%1；").arg(undo),
                               out.backup);
        return out;
    };
    std::optional<FileRollback> rollback;
    try {
        rollback.emplace(fd, path, "repair");
        rollback->save(0, dbf::kHeaderSize);
        rollback->save(end, rollback->oldSize() - end);
    } catch (const WriteError &e) {
        out.message = QStringLiteral("無法修復開獎資料庫 %1：%2；檔案沒有改動，備份在 %3。")
                          .arg(path, e.message(), out.backup);
        return out;
    }
    const qint64 otherBytes = cutBytes - qint64(cutRecords) * length;
    const QString cut =
        cutRecords > 0
            ? QStringLiteral("移除其後的 %1 筆完整記錄%2")
                  .arg(cutRecords)
                  .arg(otherBytes > 0 ? QStringLiteral("與 %1 位元組其他資料").arg(otherBytes) : QString())
            : QStringLiteral("移除其後 %1 位元組不完整或無法辨認的資料").arg(cutBytes);
    const QString done =
        choice == RepairChoice::Keep
            ? (keptRecords > 0
                   ? QStringLiteral(
                         "已把開獎資料庫 %1 備份為 %2，並把檔頭的期數由 %3 改為檔案中完整記錄的 %4 期"
                         "（保留其後的 %5 筆完整記錄")
                             .arg(path, out.backup)
                             .arg(image.header.recordCount)
                             .arg(count)
                             .arg(keptRecords) +
                         (cutBytes > 0 ? QStringLiteral("，%1）。").arg(cut) : QStringLiteral("）。"))
                   : QStringLiteral(
                         "已把開獎資料庫 %1 備份為 %2；檔頭記載的 %3 期之後沒有可以保留的完整記錄，"
                         "期數不變（%4）。")
                         .arg(path, out.backup)
                         .arg(count)
                         .arg(cut))
            : QStringLiteral("已把開獎資料庫 %1 備份為 %2，並把檔案截回檔頭記載的 %3 期（%4）。")
                  .arg(path, out.backup)
                  .arg(count)
                  .arg(cut);
    if (beforeChange) {
        if (const QString problem = beforeChange(done); !problem.isEmpty()) {
            out.message = QStringLiteral("%1沒有修復開獎資料庫 %2，檔案沒有改動；備份在 %3。")
                              .arg(problem, path, out.backup);
            return out;
        }
    }
    const char mark = dbf::kEndOfFile;
    // The header as every write leaves it: the day's date, and the count kept.
    QByteArray header = bytes.left(dbf::kHeaderSize);
    putCount(header, count);
    // The end mark after the records kept, the file cut after it, then the date and count.
    bool ok = pwriteAll(fd, &mark, 1, end, "file:write") && truncateFd(fd, end + 1, "file:truncate") &&
              syncFd(fd, "file:sync");
    if (ok) {
        faultPoint("repair:cut");
        ok = pwriteAll(fd, header.constData() + 1, 7, 1, "file:write") && syncFd(fd, "file:sync");
    }
    if (!ok) {
        const QString why = errnoText(errno);
        return failed(why, rollback->restore());
    }
    faultPoint("repair:mended");
    ::unlink(QFile::encodeName(intent).constData());
    out.result = RepairOutcome::Repaired;
    out.message = done;
    return out;
}

} // namespace kavri
