#include "core/table/TableFile.h"

#include "core/table/FaultPoints.h"
#include "core/table/ShapelibIo.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

TableError::TableError(const QString &message) : std::runtime_error(message.toStdString()) {}

namespace {

QString errnoText(int error) {
    return shp::describeErrno(error);
}

bool preadAll(int fd, char *p, qint64 n, qint64 offset) {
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

void putCount(QByteArray &header, quint32 count) {
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((count >> (8 * i)) & 0xFF);
}

} // namespace

// --- FileRollback ---

FileRollback::FileRollback(int fd, const QString &path) : m_fd(fd), m_path(path) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw WriteError(QStringLiteral("無法讀取 %1 的大小：%2").arg(path, errnoText(errno)));
    m_oldSize = st.st_size;
}

void FileRollback::save(qint64 offset, qint64 length) {
    length = std::min(length, m_oldSize - offset);
    if (length <= 0)
        return;
    QByteArray bytes(length, '\0');
    if (!preadAll(m_fd, bytes.data(), length, offset))
        throw WriteError(QStringLiteral("無法讀取 %1：%2")
                             .arg(m_path, errno ? errnoText(errno) : QStringLiteral("檔案比預期的短")));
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

void TableFile::open(const QString &path, bool exclusive) {
    close();
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    bool writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            throw TableOpenError(QStringLiteral("找不到開獎資料庫 %1").arg(path));
        throw TableOpenError(QStringLiteral("無法開啟開獎資料庫 %1：%2").arg(path, errnoText(errno)));
    }
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        throw TableOpenError(exclusive
                                 ? QStringLiteral("無法獨佔開啟開獎資料庫 %1：另一個程式正在使用它").arg(path)
                                 : QStringLiteral("無法開啟開獎資料庫 %1：另一個程式正獨佔使用它").arg(path));
    }
    m_fd = fd;
    m_path = path;
    m_writable = writable;
    m_exclusive = exclusive;
    m_recoveryNote.clear();
    try {
        if (!setRangeLock(m_fd, F_RDLCK, true))
            throw TableOpenError(QStringLiteral("無法鎖定開獎資料庫 %1：%2").arg(path, errnoText(errno)));
        QByteArray bytes;
        try {
            bytes = readAll();
        } catch (const TableError &e) {
            unlockRange();
            throw TableOpenError(e.message());
        }
        unlockRange();
        adopt(std::move(bytes));
        if (quint32(m_records) > m_header.recordCount)
            repairCount();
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
}

QByteArray TableFile::readAll() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw TableError(QStringLiteral("無法讀取開獎資料庫 %1：%2").arg(m_path, errnoText(errno)));
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (!preadAll(m_fd, bytes.data(), st.st_size, 0))
        throw TableError(QStringLiteral("無法讀取開獎資料庫 %1：%2")
                             .arg(m_path, errno ? errnoText(errno) : QStringLiteral("讀取時檔案變短了")));
    return bytes;
}

// Takes the file's bytes as the picture. Returns true when they differ from the old one.
bool TableFile::adopt(QByteArray bytes) {
    const dbf::Image image = dbf::validate(bytes, m_path);
    const int headerLength = image.header.headerLength;
    const qsizetype dataLength = qsizetype(image.recordsOnDisk) * image.header.recordLength;
    const bool same =
        image.recordsOnDisk == m_records && m_headerBytes.size() == headerLength &&
        std::memcmp(m_headerBytes.constData(), bytes.constData(), size_t(headerLength)) == 0 &&
        m_data.size() == dataLength &&
        std::memcmp(m_data.constData(), bytes.constData() + headerLength, size_t(dataLength)) == 0;
    if (same)
        return false;
    m_header = image.header;
    m_headerBytes = bytes.left(headerLength);
    m_records = image.recordsOnDisk;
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

TableFile::Session::Session(TableFile &file) : m_file(file) {
    if (file.m_fd < 0)
        throw TableError(QStringLiteral("資料表沒有開啟"));
    if (!file.m_writable)
        throw WriteError(QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(file.m_path, errnoText(EACCES)));
    file.lockRange(F_WRLCK);
    try {
        m_changed = file.adopt(file.readAll());
    } catch (...) {
        file.unlockRange();
        throw;
    }
}

TableFile::Session::~Session() {
    m_file.unlockRange();
}

void TableFile::writeFailed(const QString &what, const FileRollback &rollback, const QString &cause) {
    const QString undo = rollback.restore();
    if (undo.isEmpty())
        throw WriteError(QStringLiteral("無法%1開獎資料庫 %2：%3。開獎資料庫已還原為寫入前的內容。")
                             .arg(what, m_path, cause));
    throw WriteError(
        QStringLiteral("無法%1開獎資料庫 %2：%3；還原時又發生錯誤：%4").arg(what, m_path, cause, undo));
}

namespace {
// A fresh shapelib handle for one write, told of every record in the picture (records an
// interrupted append left past the header's count included, so the write counts them).
DBFHandle openForWrite(const QString &path, int records) {
    DBFHandle h = shp::open(path, true);
    if (h && h->nRecords != records) {
        h->nRecords = records;
        h->bUpdated = 1;
    }
    return h;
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
    DBFHandle h = openForWrite(m_path, m_records);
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

void TableFile::appendRecords(const QByteArray &records) {
    const int length = m_header.recordLength;
    const int count = int(records.size() / length);
    if (count == 0)
        return;
    const QString what = QStringLiteral("新增記錄到");
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    // What follows the last record (its end-of-file mark, a partial record) is overwritten.
    const qint64 end = m_header.headerLength + qint64(m_records) * length;
    rollback.save(end, rollback.oldSize() - end);
    faultPoint("append:before-write");
    // The records and the end-of-file mark go in one write, so a process killed part way
    // leaves all of them past the header's count (taken in whole at the next open) or none,
    // never the first few of them.
    QByteArray tail;
    tail.reserve(qsizetype(count) * length + 1);
    tail.append(records.constData(), qsizetype(count) * length);
    tail.append(dbf::kEndOfFile);
    // Synced before the header counts them: a header must never reach the disk ahead of
    // its records, which a power cut between the two writes could otherwise leave.
    if (!pwriteAll(m_fd, tail.constData(), tail.size(), end, "file:write") || !syncFd(m_fd, "file:sync"))
        writeFailed(what, rollback, errnoText(errno));
    faultPoint("append:record-written");
    QByteArray header = m_headerBytes.left(dbf::kHeaderSize);
    putCount(header, quint32(m_records + count));
    if (!pwriteAll(m_fd, header.constData() + 4, 4, 4, "file:write") || !syncFd(m_fd, "file:sync"))
        writeFailed(what, rollback, errnoText(errno));
    faultPoint("append:synced");
    m_data.append(tail.constData(), qsizetype(count) * length);
    m_records += count;
    m_header.recordCount = quint32(m_records);
    putCount(m_headerBytes, m_header.recordCount);
}

// A single record, as "新增" and the grid post it: through shapelib, every step checked.
void TableFile::appendRecord(const QByteArray &record) {
    const int length = m_header.recordLength;
    const QString what = QStringLiteral("新增記錄到");
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    const qint64 end = m_header.headerLength + qint64(m_records) * length;
    rollback.save(end, rollback.oldSize() - end);
    faultPoint("append:before-write");
    DBFHandle h = openForWrite(m_path, m_records);
    QByteArray buffer = record.left(length);
    bool ok = h && DBFWriteTuple(h, m_records, buffer.data()) && !shp::failed();
    if (ok)
        faultPoint("append:record-written");
    ok = ok && shp::sync(h);
    const QString cause = failure();
    shp::close(h);
    if (!ok)
        writeFailed(what, rollback, cause);
    faultPoint("append:synced");
    m_data.append(buffer);
    ++m_records;
    m_header.recordCount = quint32(m_records);
    putCount(m_headerBytes, m_header.recordCount);
}

void TableFile::markDeleted(int physical) {
    const QString what = QStringLiteral("刪除記錄於");
    const qint64 offset = m_header.headerLength + qint64(physical) * m_header.recordLength;
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    rollback.save(offset, m_header.recordLength + 1);
    faultPoint("delete:before-write");
    DBFHandle h = openForWrite(m_path, m_records);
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

void TableFile::repairCount() {
    const int found = m_records - int(m_header.recordCount);
    if (!m_writable) {
        m_recoveryNote = QStringLiteral("開獎資料庫 %1 有 %2 期開獎資料在上次寫入時被中斷，檔頭沒有記到；"
                                        "這次已把它們讀進來，但檔案是唯讀的，檔頭沒有修正。")
                             .arg(m_path)
                             .arg(found);
        return;
    }
    Session session(*this); // another instance may have repaired it meanwhile
    if (quint32(m_records) <= m_header.recordCount)
        return;
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    DBFHandle h = openForWrite(m_path, m_records);
    const bool ok = h && !shp::failed() && shp::sync(h);
    const QString cause = failure();
    shp::close(h);
    if (!ok) {
        const QString undo = rollback.restore();
        m_recoveryNote = QStringLiteral("開獎資料庫 %1 有 %2 期開獎資料在上次寫入時被中斷，檔頭沒有記到；"
                                        "這次已把它們讀進來，但無法修正檔頭：%3%4")
                             .arg(m_path)
                             .arg(found)
                             .arg(cause, undo.isEmpty() ? QString() : QStringLiteral("；") + undo);
        return;
    }
    m_header.recordCount = quint32(m_records);
    putCount(m_headerBytes, m_header.recordCount);
    m_recoveryNote =
        QStringLiteral(
            "開獎資料庫 %1 有 %2 期開獎資料在上次寫入時被中斷，檔頭沒有記到；已經救回，資料沒有遺失。")
            .arg(m_path)
            .arg(found);
}

bool TableFile::pack(QString *error) {
    if (!m_exclusive) {
        *error = QStringLiteral("資料表不是以獨佔模式開啟");
        return false;
    }
    QByteArray packed = m_headerBytes;
    packed.reserve(m_headerBytes.size() + qsizetype(m_records) * m_header.recordLength + 1);
    quint32 kept = 0;
    for (int r = 0; r < m_records; ++r)
        if (!deleted(r)) {
            packed.append(record(r), m_header.recordLength);
            ++kept;
        }
    packed.append(dbf::kEndOfFile);
    putCount(packed, kept);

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
    const QString temp = target + QStringLiteral(".pack");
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

    // A leftover of an interrupted pack, or a link planted there, is removed, never
    // followed; the new file is then made by this call alone.
    if (::unlink(tempName.constData()) != 0 && errno != ENOENT)
        return fail(QStringLiteral("無法移除舊的整合檔 %1").arg(temp));
    if (const int injected = injectedFailure("pack:create")) {
        errno = injected;
        return fail(QStringLiteral("無法建立整合檔 %1").arg(temp));
    }
    fd = ::open(tempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(QStringLiteral("無法建立整合檔 %1").arg(temp));
    struct stat st;
    if (::fstat(m_fd, &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
        // Packed by root, a user's table stays the user's.
        if (::geteuid() == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
    }
    // A fault hook may throw (tests inject failures that way): the new file must not stay
    // open and locked behind it, or no later pack or open could lock the table again.
    auto point = [&](const char *name) {
        try {
            faultPoint(name);
        } catch (...) {
            ::close(fd);
            if (!renamed)
                ::unlink(tempName.constData());
            throw;
        }
    };
    // Hold the lock on the new file before it takes the old one's name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(QStringLiteral("無法鎖定整合檔 %1").arg(temp));
    point("pack:before-write");
    if (!pwriteAll(fd, packed.constData(), packed.size(), 0, "pack:write"))
        return fail(QStringLiteral("無法寫入整合檔 %1").arg(temp));
    point("pack:written");
    if (!syncFd(fd, "pack:sync"))
        return fail(QStringLiteral("無法將整合檔 %1 寫入磁碟").arg(temp));
    point("pack:synced");
    if (const int injected = injectedFailure("pack:rename")) {
        errno = injected;
        return fail(QStringLiteral("無法以整合檔取代 %1").arg(target));
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return fail(QStringLiteral("無法以整合檔取代 %1").arg(target));
    renamed = true;
    point("pack:renamed");
    const QByteArray dirName = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }

    ::close(m_fd);
    m_fd = fd;
    m_header.recordCount = kept;
    m_headerBytes = packed.left(m_header.headerLength);
    QByteArray data;
    data.reserve(qsizetype(kept) * m_header.recordLength);
    for (int r = 0; r < m_records; ++r)
        if (!deleted(r))
            data.append(record(r), m_header.recordLength);
    m_data = std::move(data);
    m_records = int(kept);
    return true;
}

} // namespace kavri
