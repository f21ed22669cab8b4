// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw history table LT.DBF: one dBASE III file of character fields, Big5 text,
// used through a single shared cursor. Records are held in memory after one pass over
// the file at open; every successful post, append or delete mark is written to disk
// (with the header's record count) before the call returns. The file side (locks, change
// detection, checked writes, pack) is TableFile's.
//
// Several instances may have the file open. Each write first takes in what the others
// wrote since this one last read the file (the grid then shows it). A post of a draw that
// another instance changed meanwhile keeps the other's changes to the fields this one did
// not touch; when both changed the same field, nothing is stored, the pending record takes
// the other's values for the rest, and the error names the field with both texts: posting
// again stores what this user typed. A post of a draw another instance deleted stores
// nothing and says so, with the typed texts.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/table/DrawFields.h"
#include "core/table/TableError.h"

#include <functional>
#include <memory>
#include <optional>

namespace kavri {

enum class TableState { Inactive, Browse, Edit, Insert };

// Which stored records a pass over the table reads: those the range filter leaves visible,
// or every record not marked deleted, whatever the filter hides.
enum class RecordScope { Visible, Whole };

// One stored record, read in place: field(i) points at the layout field i's bytes (its
// width is layout()[i].width), wherever the file keeps that field. Valid during the visit.
class StoredRecord {
public:
    StoredRecord(const char *record, const int *offsets) : m_record(record), m_offsets(offsets) {}
    const char *field(int fieldIndex) const { return m_record + m_offsets[fieldIndex]; }

private:
    const char *m_record;
    const int *m_offsets;
};

// The range of draw numbers a search keeps visible. Bounds are compared with YEARNO as
// text, character by character; an empty bound is no bound. Built from data, never
// parsed from what a user typed.
struct RangeFilter {
    QString lower;
    QString upper;
    bool isEmpty() const { return lower.isEmpty() && upper.isEmpty(); }
    bool operator==(const RangeFilter &o) const { return lower == o.lower && upper == o.upper; }
};

class DrawTable : public QObject {
    Q_OBJECT
public:
    // kDrawFieldDefs (DrawFields.h) as a list: the declared order of the file.
    static const QVector<FieldDef> &layout();
    static constexpr int kRecordLength = 1 + kDrawFieldBytes; // deletion flag first

    explicit DrawTable(QObject *parent = nullptr);
    ~DrawTable() override;

    // Location: directory (ending in a separator or not) and file name, e.g. "LT.DBF".
    void setDatabaseName(const QString &directory);
    void setTableName(const QString &fileName);
    QString filePath() const;

    void open();  // throws TableOpenError; the cursor stands on the first visible record
    void close(); // drops a pending edit
    bool isActive() const;
    // Only while closed: the next open takes the file for this program alone.
    void setExclusive(bool exclusive);
    bool isExclusive() const;
    // Only while closed: the next open reads the file and never writes to it, not even the
    // repair below (its bytes and modification time stay as they are); every write (post,
    // delete, appendRecords, pack) then throws WriteError saying the table is read-only.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Set when the last open found bytes past the header's record count that an append of
    // this program cut short by a kill or a power failure left (draws never stored) and cut
    // them off, or, opened read-only or unable to write, left them for the next write to
    // cut; says what was found and done. Empty otherwise. The table never shows those draws.
    // Anything else past the count is damage: open() throws DamagedTableError.
    QString recoveryNote() const;
    // Set by a pack or an in-order rewrite that stored the draws but could not keep the old
    // file's owner, group or mode, or sync the folder: to be shown to the user. Empty otherwise.
    QString writeWarning() const;

    // Cursor. Every move first stores a pending edit that changed something, or drops one
    // that changed nothing.
    void first();
    void last();
    void prior();
    void next();
    void moveBy(int n);
    bool bof() const;
    bool eof() const;
    int recordCount() const; // visible records
    bool isEmpty() const { return recordCount() == 0; }
    int position() const; // 0-based index among visible records, -1 when there is none

    TableState state() const;
    void edit();   // on an empty table starts a new record; no effect while editing/inserting
    void append(); // stores or drops a pending edit, then a new blank record after the last
    void post();   // throws NotEditingError while browsing
    void cancel(); // drops a pending edit
    void deleteRecord(); // marks the current record deleted; throws on an empty table

    // Stores or drops a pending edit, then appends the records (each the 11 field texts in
    // layout order) after the last physical record, in the given order, written and synced
    // with the header's record count, or none of them: on any failure (a text Big5 cannot
    // store included, checked before anything is written) it throws TableError and the
    // file and the table are as before. The cursor then stands on the last visible record.
    void appendRecords(const QVector<QStringList> &records);

    // New records given as their fields' bytes in layout order, one record after another
    // (kRecordLength - 1 bytes each, every field Big5 and blank padded as encodeField makes
    // it). Appended as appendRecords appends them: all or none, the cursor then on the last
    // visible record. Bytes moved in are made into the table's records where they lie.
    // checkUnderLock, when given, runs under the write lock with the table brought up to
    // date with what other instances wrote, before anything is written: what it throws
    // leaves the file as it was (the table then shows what the others wrote).
    void appendEncodedRecords(QByteArray records, const std::function<void()> &checkUnderLock = {});
    // The same records put among the present ones in draw-number order (YEARNO read as a
    // number): the table is written anew as pack() writes it (a new file beside it, synced,
    // then renamed over it), every present record kept byte for byte, deleted ones
    // included, only the order changed; a record whose draw number is not a number stays
    // after the record it followed, and a new record follows a present one of the same
    // number. Needs the table open exclusively. A new record whose draw number a present
    // draw (not deleted) has already is refused. Throws TableError (WriteError when the
    // write failed, or the user may not write the file); the file and the table are then as
    // before. writeWarning() tells what of the old file could not be kept. The cursor then stands on
    // the last visible record.
    // With Keeping::None the present records are dropped: the new records alone, in
    // draw-number order, become the whole table, written the same way.
    enum class Keeping { PresentRecords, None };
    void rewriteInDrawOrder(const QByteArray &records, Keeping keeping = Keeping::PresentRecords);
    // Every record not marked deleted passed to change (its bytes and the layout's field
    // offsets within it), which may alter its fields and says whether it did; when any
    // changed, the table is written anew with the records in their order, deleted ones
    // included, as rewriteInDrawOrder writes it. Needs the table open exclusively. Returns
    // how many records changed; throws TableError (WriteError when the write failed), the
    // file and the table then as before.
    int rewriteRecords(const std::function<bool(char *record, const int *offsets)> &change);

    // Takes in what another instance wrote since this one last read the file; a pending
    // edit stays pending. Returns true when anything changed.
    bool refresh();
    // Lenient read of a field of the newest draw of the whole table (the last record not
    // marked deleted), whatever a range filter hides; empty when there is none.
    QString newestDisplayText(const QString &name) const;

    using Bookmark = int; // physical record number, -1 for none
    Bookmark getBookmark() const;
    void gotoBookmark(Bookmark bookmark);
    void freeBookmark(Bookmark bookmark);

    // Fields by name, without regard to case. Unknown names throw TableError.
    int fieldIndex(const QString &name) const; // -1 when unknown
    QString asString(const QString &name) const;              // strict: blank throws ConversionError
    std::optional<QString> value(const QString &name) const;  // null for blank / empty table
    QString displayText(const QString &name) const;           // lenient: blank gives ""
    QString displayText(int fieldIndex) const;
    void setFieldText(const QString &name, const QString &text); // needs Edit/Insert state
    void setFieldText(int fieldIndex, const QString &text);
    // Bytes of a visible record (0-based among visible), without the deletion flag.
    QByteArray rawRecord(int visibleRow) const;
    // Visits the stored records of scope in file order, without copying them. The cursor,
    // the filter and a pending edit stay as they are: the record being typed is seen as it
    // was last stored, a new one not at all.
    void forEachRecord(RecordScope scope, const std::function<void(const StoredRecord &)> &visit) const;
    QString displayText(int visibleRow, int fieldIndex) const;

    // Physically removes the records marked deleted; needs the table open exclusively (and
    // not read-only, nor a file the user may not write: that throws WriteError).
    // The packed table goes to a new file beside the old one (made afresh, never through a
    // link left there), is flushed to the disk and then renamed over it (over the link's
    // target when LT.DBF is a link), so a failure at any point leaves the old file whole. Returns a
    // result code: PackOk, or one of the others with packErrorText() saying what failed.
    enum PackResult : int {
        PackOk = 0,
        PackInvalidHandle = 9990,
        PackNeedsExclusive = 10253,
        PackWriteFailed = 11010,
    };
    int pack();
    QString packErrorText() const;

    // Range filter (the safe form of a draw-number filter expression).
    void setRangeFilter(const RangeFilter &filter);
    RangeFilter rangeFilter() const;
    void setFiltered(bool filtered);
    bool isFiltered() const;

    // Text cut to a field's width without splitting a Big5 character, then blank padded.
    static QByteArray encodeField(const QString &text, int width);
    // Throws EncodingError naming the first character of text Big5 cannot store (without the
    // codec, any character outside ASCII); field names the field in the message.
    static void requireEncodable(const QString &text, const QString &field);
    static QString decodeField(const char *bytes, int width); // blanks on the right trimmed

signals:
    // The visible set or the order changed (open, close, filter, delete, append, pack).
    void tableReset();
    // The cursor moved to another visible row.
    void cursorMoved(int position);
    // A visible row's content changed (post, or an edit of the pending record).
    void rowChanged(int position);
    void stateChanged(kavri::TableState state);
    // A post that went through left a warning (writeWarning(): what of the write could not
    // be tidied away); the draws are in, the user is to be told.
    void writeWarned(const QString &warning);

private:
    void showRewritten();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kavri
