// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/TableFile.h"

#include "core/table/Big5.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"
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

// The header as a write leaves it: the record count, and the day of the write as the
// last-update date (shapelib's writes stamp the same day, see ShapelibIo).
void putCount(QByteArray &header, quint32 count) {
    dbf::putUpdateDate(header, dbf::updateDate());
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
    int fd = readOnly ? -1 : openFile(name, O_RDWR);
    const int writeErrno = readOnly ? 0 : (fd < 0 ? errno : 0);
    if (fd < 0 && (readOnly || errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY))
        fd = openFile(name, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT)
            throw TableOpenError(QStringLiteral("找不到開獎資料庫 %1").arg(path));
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
                QStringLiteral("無法開啟開獎資料庫 %1：它不是一般的檔案（是 FIFO、裝置或通訊端）").arg(path));
        throw TableOpenError(QStringLiteral("無法開啟開獎資料庫 %1：%2")
                                 .arg(path, readErrorText(statError ? statError : EISDIR)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        throw TableOpenError(exclusive
                                 ? QStringLiteral("無法獨佔開啟開獎資料庫 %1：另一個程式正在使用它").arg(path)
                                 : QStringLiteral("無法開啟開獎資料庫 %1：另一個程式正獨佔使用它").arg(path));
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
            if (m_readOnly) {
                m_recoveryNote =
                    tailFound() + QStringLiteral("這次是唯讀開啟，檔案沒有修正，只讀取%1。").arg(counted());
            } else if (!m_writable) {
                m_recoveryNote = tailFound() + QStringLiteral("檔案無法寫入（%1），沒有修正，只讀取%2。")
                                                   .arg(errnoText(m_writeErrno), counted());
            } else {
                try {
                    Session repair(*this); // cuts the tail, unless another instance did meanwhile
                } catch (const WriteError &e) {
                    m_recoveryNote = e.message();
                }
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
    if (m_uncounted > 0) {
        int at = -1, width = 0;
        for (const dbf::Field &f : image.header.fields)
            if (f.name.compare("YEARNO", Qt::CaseInsensitive) == 0) {
                at = f.offset;
                width = f.width;
            }
        auto number = [&](int uncounted) {
            const char *p =
                bytes.constData() + image.recordsEnd + qsizetype(uncounted) * image.header.recordLength + at;
            int n = width;
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
                --n;
            const QString text = big5::decode(p, n).trimmed();
            return text.isEmpty() ? QStringLiteral("空白") : text;
        };
        m_uncountedNumbers = number(0);
        if (m_uncounted > 1)
            m_uncountedNumbers += QStringLiteral(" 到 ") + number(m_uncounted - 1);
    }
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

TableFile::Session::Session(TableFile &file) : m_file(file) {
    if (file.m_fd < 0)
        throw TableError(QStringLiteral("資料表沒有開啟"));
    if (file.m_readOnly)
        throw WriteError(QStringLiteral("開獎資料庫 %1 這次是以唯讀方式開啟的，不能寫入；沒有寫入任何東西。")
                             .arg(file.m_path));
    if (!file.m_writable)
        throw WriteError(
            QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(file.m_path, errnoText(file.m_writeErrno)));
    file.lockRange(F_WRLCK);
    try {
        m_changed = file.adopt(file.readAll());
        if (!file.m_cleanTail)
            file.cutTail();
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
    FileRollback rollback(m_fd, m_path);
    rollback.save(0, dbf::kHeaderSize);
    // The end-of-file mark after the last record is overwritten.
    const qint64 end = m_header.headerLength + qint64(m_records) * length;
    rollback.save(end, rollback.oldSize() - end);
    faultPoint("append:before-write");
    // Killed or cut off by a power failure before the count below is on the disk, the
    // append leaves only bytes past the header's count: no part of the table, and cut off
    // at the next open. So the import is all of its records or none of them.
    // The records and the end mark are written from where the records are kept in memory
    // (taken back there on a failure), so a large append is not held twice over.
    const qsizetype kept = m_data.size();
    const qsizetype added = qsizetype(count) * length;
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
    // Synced before the header counts them: a header must never reach the disk ahead of
    // its records, which a power cut between the two writes could otherwise leave.
    if (!pwriteAll(m_fd, m_data.constData() + kept, added + 1, end, "file:write") || !syncFd(m_fd, "file:sync"))
        writeFailed(what, rollback, errnoText(errno));
    faultPoint("append:record-written");
    QByteArray header = m_headerBytes.left(dbf::kHeaderSize);
    putCount(header, quint32(m_records + count));
    // The date and the count in one write (bytes 1..7).
    if (!pwriteAll(m_fd, header.constData() + 1, 7, 1, "file:write") || !syncFd(m_fd, "file:sync"))
        writeFailed(what, rollback, errnoText(errno));
    faultPoint("append:synced");
    m_data.chop(1); // the end mark stays only on the disk
    untaken.taken = true;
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
    DBFHandle h = openForWrite(m_path);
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

QString TableFile::counted() const {
    return QStringLiteral("檔頭記載的 %1 期").arg(m_records);
}

// Under the write lock: the file is cut back to its counted records and one end-of-file
// mark. The mark goes first, over the first byte past the count, so a kill before the cut
// leaves no whole record there to be taken for a draw; the next open cuts again.
void TableFile::cutTail() {
    const QString found = tailFound();
    const qint64 end = m_header.headerLength + qint64(m_records) * m_header.recordLength;
    FileRollback rollback(m_fd, m_path);
    rollback.save(end, rollback.oldSize() - end);
    faultPoint("repair:before-write");
    const char mark = dbf::kEndOfFile;
    if (!pwriteAll(m_fd, &mark, 1, end, "file:write") || !truncateFd(m_fd, end + 1, "file:truncate") ||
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
    m_cleanTail = true;
    m_tailBytes = 1;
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
    struct stat st;
    if (::fstat(m_fd, &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
        // Replaced by root, a user's table stays the user's.
        if (::geteuid() == 0 && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        }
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
    const QByteArray dirName = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }

    ::close(m_fd);
    m_fd = fd;
    m_header.recordCount = count;
    m_headerBytes = file.left(m_header.headerLength);
    m_data = std::move(records);
    m_records = int(count);
    return true;
}

} // namespace kavri
