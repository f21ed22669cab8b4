// SPDX-License-Identifier: GPL-3.0-or-later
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
//
// The table is the header's count of records. An append first records its intent (the
// file's identity, the old count and size, the new count and size, and the very bytes it
// will write past the old records, with their BLAKE2b digest) in a file beside the table,
// written whole under another name, synced and renamed into place, so a kill leaves the
// old record or the new one, never part of one. It then writes, each step synced before the next: the
// records after the first, with the end-of-file mark after them, past the old end mark
// (which stays where it was); the first record over the old end mark, in one write; and
// last the count, four bytes in the header's first sector.
//
// What lies past the count is never part of the table: every read takes the counted
// records only. Under the write lock (at the open, and at the start of every write) it is
// measured against the intent beside the table. When every byte the intent names is in
// place (the records and the end mark, exactly), the append lacked only its count, which
// is written: a reader that reads to the end mark has seen the new records since the first
// one was written, and they stay. When the file is a state the append passes through
// before that (the old end mark still after the count, then only bytes the intent names,
// at their places), it is cut back to its old size. Anything else past the count (another
// program's records, a count set too low, an intent of another file or size) is damage, and
// the open refuses it with DamagedTableError, the file untouched; repairTable() mends it on
// request. recoveryNote() tells what was finished or cut. A writing open that finds an
// intent beside a table with nothing past its count removes it: it matches nothing.

// After the lock is taken, the path is checked to still name the file that was locked; a
// file put in its place meanwhile is opened and locked instead, so nothing is ever written
// into a file that is no longer the table.

#include "core/table/DbfFormat.h"
#include "core/table/TableError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

namespace kavri {

// Puts a file back after a failed write.
class FileRollback final {
public:
    // Records the file's present length. Throws WriteError when it cannot be read. With
    // points, the length's read and the saves' reads are <points>:stat and <points>:read,
    // where a test may fail them.
    FileRollback(int fd, const QString &path, const char *points = nullptr);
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
    QByteArray m_points;
    qint64 m_oldSize = 0;
    QVector<Region> m_saved;
};

// Puts the file named from in place under the name to unless something (a file, a link) is
// there already: false with errno EEXIST then, and from stays. A file system that cannot
// rename that way gets a hard link, made only where no name is, and from removed.
bool placeIfAbsent(const QByteArray &from, const QByteArray &to);

// Removes the files of our own naming beside the table at tablePath that a killed writer
// left: .LT.DBF.<process id>.new and .append of a process no longer running, and the whole
// rewrites' unlocked working files (LT.DBF.sorted, LT.DBF.pack; a link there only removed).
void removeStaleTableTemporaries(const QString &tablePath);

// A new table put in place at tablePath holding records (each record's fields as the table
// stores them, one after another, fieldBytes long each, in the order they are to keep): made
// whole beside it under this process's working name (.LT.DBF.<pid>.new, which the next write
// removes should a kill leave it), synced, then given the table's name only where no file or
// link has it (placeIfAbsent) and the folder synced. beforePlace runs once the file is whole
// and synced and before it takes the name (a command writes its report there); what it
// throws is passed on with nothing placed. Throws WriteError when a write fails and
// TableExistsError when a table appeared meanwhile; no part of a table is left then. Its fault
// points are new:write, new:sync and new:dirsync (failures) and new:write, new:synced and
// new:placed (kills: before, once the file is whole, and once it has its name).
void createTableWithRecords(const QString &tablePath, const QByteArray &records, int fieldBytes,
                            const std::function<void()> &beforePlace = {});

// The name a copy of the table is kept under: LT-YYYYMMDD-HHMMSS.DBF from the local time
// when, with "-2", "-3"... for the attempts after the first (a file has that name already).
QString keptTableName(const QString &tablePath, const QDateTime &when, int attempt = 1);

// The one writer of the table's kept copies (the repair's backup, the replaced history): bytes
// beside tablePath under the first free keptTableName, written whole under a name of this
// process with the mode (and, written by root, the owner) of the open tableFd, synced, then
// read back through a new open and compared byte for byte, then given that name without
// ever taking one a file or link has (placeIfAbsent), and the folder synced. Returns the
// copy's path; on a failure, empty with *error the errno value, and no part of a copy left.
// The steps' fault points are <points>:create, :write, :sync, :verify (failures), :written
// (the copy whole under its name) and :synced (all done), with :dirsync.
QString writeTableCopy(const QString &tablePath, int tableFd, const QByteArray &bytes, const QDateTime &when,
                       const char *points, int *error);

class TableFile final {
public:
    TableFile() = default;
    ~TableFile();
    TableFile(const TableFile &) = delete;
    TableFile &operator=(const TableFile &) = delete;

    // Locks (shared or exclusive, never waiting), reads and validates the file. An
    // interrupted append of ours past the header's count is finished (every byte in place
    // but the count) or cut off, under the write lock; recoveryNote() then says which. An
    // intent beside a table with nothing past its count is removed. Read-only, the file is
    // opened for reading only and nothing is ever written to it or its folder (not even
    // that: the counted records are read and the note says the next write will do it);
    // every write then throws WriteError. Throws TableOpenError, DamagedTableError for a count that
    // disagrees with the size in any other way.
    void open(const QString &path, bool exclusive, bool readOnly = false);
    void close();
    bool isWritable() const { return m_writable; }
    bool isReadOnly() const { return m_readOnly; }
    bool isExclusive() const { return m_exclusive; }
    QString path() const { return m_path; }
    QString recoveryNote() const { return m_recoveryNote; }
    // What the last pack or rewrite could not keep once the new table was in place (the
    // owner, group or mode, the folder's sync): the draws are in, the user is to be told.
    QString writeWarning() const { return m_writeWarning; }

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
    // when it was taken, an interrupted append of ours finished or cut off, an intent that
    // matches nothing and the working files of killed writers removed. The writes below
    // need one.
    class Session final {
    public:
        explicit Session(
            TableFile &file); // throws TableError (read-only, unreadable, damaged, repair failed)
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
    void appendRecords(QByteArray records);
    void markDeleted(int physical);

    // Writes the records not marked deleted to a new file beside the table (created
    // exclusively, never through a symbolic link, with the table's owner, group and mode),
    // syncs it and renames it over the table; when the table's name is a symbolic link, over
    // the link's target. Needs the table open exclusively. Returns false with *error set when
    // it failed; the old file is then untouched. Opened read-only, or on a table the user may
    // not write, throws WriteError with the words the append refuses with. What could not be
    // kept once the new file was in place is in writeWarning().
    bool pack(QString *error);
    // Replaces the records by these (whole records, flags included, in the order given) as
    // pack() replaces them: a new file beside the table, synced, then renamed over it, with
    // the table's header kept but for the count. Needs the table open exclusively. Returns
    // false with *error set when it failed; the old file is then untouched.
    bool rewrite(QByteArray records, QString *error);

private:
    friend class Session;
    struct Replacement;
    struct Intent;
    // What lies past the count: nothing (Clean), an append of ours cut short before all it
    // writes was in place (Unfinished: undone), one with every record and the end mark in
    // place and only the count missing (Complete: finished), or anything else (Foreign).
    enum class Tail { Clean, Foreign, Unfinished, Complete };
    QString intentPath() const;
    bool readIntent(Intent *intent) const;
    Tail classifyTail();
    void writeIntent(quint32 newCount, qint64 oldSize, qint64 newSize, const char *written, qint64 length);
    bool dropIntent() const;
    void requireSoundTail() const;
    void finishAppend();
    static QString numbersOf(const dbf::Header &header, const char *records, int count);
    bool namesLockedFile() const;
    void reopenReplaced();
    void requireWritable() const;
    void removeStaleTemporaries() const;
    bool replaceRecords(QByteArray records, const Replacement &how, QString *error);
    QByteArray readAll() const;
    bool adopt(QByteArray bytes);
    void lockRange(short type);
    void unlockRange();
    void cutTail();
    QString tailFound() const;
    QString tailComplete() const;
    QString counted() const;
    [[noreturn]] void writeFailed(const QString &what, const FileRollback &rollback, const QString &cause,
                                  bool dropsIntent = false);

    QString m_path;
    int m_fd = -1;
    bool m_writable = false;
    int m_writeErrno = 0; // why the file could not be opened for writing
    bool m_readOnly = false;
    bool m_exclusive = false;
    QString m_recoveryNote;
    QString m_writeWarning;

    // What lies past the counted records, as last read.
    bool m_cleanTail = true;
    qint64 m_tailBytes = 0;
    int m_uncounted = 0;            // whole records among it
    QString m_uncountedNumbers;     // their draw numbers, first and last
    qint64 m_undoSize = -1;         // the size an interrupted append of ours started from
    QByteArray m_tail;              // the bytes past the count, as last read
    Tail m_tailKind = Tail::Clean;

    dbf::Header m_header;
    QByteArray m_headerBytes; // as read, so a pack keeps what other tools put there
    QByteArray m_data;        // every counted record, flags included
    int m_records = 0;
};

// The two mends of a damaged table: keep the complete records past the count (the count
// is set to them), or cut the file back to its count.
enum class RepairChoice { Keep, Cut };

struct RepairOutcome {
    enum Result { Repaired, Sound, Failed };
    Result result = Failed;
    QString message; // what was done, or why nothing was
    QString backup;  // the copy made first, when one was
};

// Takes the table at path alone, and when its count disagrees with its size, first copies
// it beside itself as <name>-YYYYMMDD-HHMMSS.DBF (now, local time; created exclusively, with
// -2, -3 ... when the name is taken), synced, then mends it as chosen, the end-of-file mark
// after the last counted record. A sound table is left alone (Sound).
// beforeChange, when given, gets the message of the mend once the backup is made and
// before the table changes (a command writes its report there); a non-empty answer (why
// the report could not be written) stops the repair: Failed, the table untouched, the
// backup kept and named.
RepairOutcome repairTable(const QString &path, RepairChoice choice, const QDateTime &now,
                          const std::function<QString(const QString &report)> &beforeChange = {});

} // namespace kavri
