#pragma once
// The file side of the draw table: the locks, the picture of the file this instance last
// read, change detection, and writes that are checked at every step and undone on failure.
//
// Locks. A flock held for as long as the table is open says how it is open: shared, so
// several instances may have it, or exclusive (for the pack). Each write also takes an
// exclusive lock on the file (an open-file-description record lock, which does not mix
// with flock) for as long as it runs, and first reads the file again: what another
// instance wrote since this one last read it is taken in before anything is written, so no
// write is made from a stale picture and none lands on a record another has just written.
//
// Writes. Each write saves the header and every byte it may overwrite, and keeps the old
// length. When any step fails (a short write, a failed seek, read, flush or sync) the file
// is put back byte for byte and WriteError names the file and the cause; the picture is
// then unchanged too.

#include "core/table/DbfFormat.h"
#include "core/table/TableError.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace kavri {

// Puts a file back after a failed write.
class FileRollback final {
public:
    // Records the file's present length. Throws WriteError when it cannot be read.
    FileRollback(int fd, const QString &path);
    // Saves the bytes at [offset, offset + length) that lie within the old length.
    void save(qint64 offset, qint64 length);
    qint64 oldSize() const { return m_oldSize; }
    // Writes back what was saved, cuts the file to its old length and syncs it. Returns an
    // empty text, or what went wrong.
    QString restore() const;

private:
    struct Region {
        qint64 offset;
        QByteArray bytes;
    };
    int m_fd;
    QString m_path;
    qint64 m_oldSize = 0;
    QVector<Region> m_saved;
};

class TableFile final {
public:
    TableFile() = default;
    ~TableFile();
    TableFile(const TableFile &) = delete;
    TableFile &operator=(const TableFile &) = delete;

    // Locks (shared or exclusive, never waiting), reads and validates the file. Whole
    // records past the header's count (an interrupted append) are taken in, and the count
    // is repaired under the write lock; recoveryNote() then says so. Throws TableOpenError.
    void open(const QString &path, bool exclusive);
    void close();
    bool isWritable() const { return m_writable; }
    bool isExclusive() const { return m_exclusive; }
    QString path() const { return m_path; }
    QString recoveryNote() const { return m_recoveryNote; }

    // The picture: what the file held when this instance last read or wrote it.
    const dbf::Header &header() const { return m_header; }
    int recordLength() const { return m_header.recordLength; }
    int records() const { return m_records; }
    const char *record(int physical) const {
        return m_data.constData() + qsizetype(physical) * m_header.recordLength;
    }
    bool deleted(int physical) const { return record(physical)[0] == '*'; }

    // Reads the file again (under a shared write lock, so never half an append of another
    // instance). Returns true when the picture changed.
    bool refresh();

    // A write in progress: the exclusive write lock, with the picture brought up to date
    // when it was taken. The writes below need one.
    class Session final {
    public:
        explicit Session(TableFile &file); // throws TableError (read-only, unreadable, damaged)
        ~Session();
        Session(const Session &) = delete;
        Session &operator=(const Session &) = delete;
        bool changed() const { return m_changed; } // another instance had written

    private:
        TableFile &m_file;
        bool m_changed = false;
    };

    void writeRecord(int physical, const QByteArray &record);
    void appendRecord(const QByteArray &record);
    // Whole records, flags included, written together: all of them or none.
    void appendRecords(const QByteArray &records);
    void markDeleted(int physical);

    // Writes the records not marked deleted to a new file beside the table (created
    // exclusively, never through a symbolic link), syncs it and renames it over the table;
    // when the table's name is a symbolic link, over the link's target. Needs the table
    // open exclusively. Returns false with *error set when it failed; the old file is then
    // untouched.
    bool pack(QString *error);

private:
    friend class Session;
    QByteArray readAll() const;
    bool adopt(QByteArray bytes);
    void lockRange(short type);
    void unlockRange();
    void repairCount();
    [[noreturn]] void writeFailed(const QString &what, const FileRollback &rollback, const QString &cause);

    QString m_path;
    int m_fd = -1;
    bool m_writable = false;
    bool m_exclusive = false;
    QString m_recoveryNote;

    dbf::Header m_header;
    QByteArray m_headerBytes; // as read, so a pack keeps what other tools put there
    QByteArray m_data;        // every record on disk, flags included
    int m_records = 0;
};

} // namespace kavri
