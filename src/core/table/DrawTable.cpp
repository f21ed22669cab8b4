// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DrawTable.h"

#include "core/table/Big5.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawFile.h"
#include "core/table/FieldTexts.h"
#include "core/table/TableFile.h"

#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace kavri {

namespace {
constexpr int kFieldCount = drawfield::Count;
constexpr const auto &kFields = kDrawFieldDefs;
} // namespace

const QVector<FieldDef> &DrawTable::layout()
{
    static const QVector<FieldDef> fields(std::begin(kFields), std::end(kFields));
    return fields;
}

namespace {
bool isBlank(const char *p, int width)
{
    for (int i = 0; i < width; ++i)
        if (p[i] != ' ' && p[i] != '\0')
            return false;
    return true;
}

// Blanks and NULs lie outside the range of a Big5 trail byte (0x40 and up), so cutting them off
// never splits a character. An entirely blank field gives 0.
int trimmedWidth(const char *p, int width)
{
    while (width > 0 && (p[width - 1] == ' ' || p[width - 1] == '\0'))
        --width;
    return width;
}

Q_NEVER_INLINE QString decodeAfresh(const char *bytes, int width)
{
    return big5::decode(bytes, trimmedWidth(bytes, width));
}

// A field's text, blanks on the right trimmed.
inline QString readField(const char *bytes, int width)
{
    // A blank field is decoded too, so it reads as the same empty text as ever.
    const char16_t *kept = fieldtexts::find(bytes, width);
    // The found text starts with its length, then its characters: 2, '0', '5' reads as "05". The
    // QString borrows those characters without copying them, so they must stay in memory unchanged
    // as long as such a string is in use.
    if (Q_LIKELY(kept && kept[0] != 0))
        return QString::fromRawData(reinterpret_cast<const QChar *>(kept + 1), qsizetype(kept[0]));
    return decodeAfresh(bytes, width);
}
} // namespace

struct DrawTable::Impl {
    DrawTable *q;
    QString directory;
    QString tableName = tableFileName();
    bool active = false;
    bool exclusive = false;
    bool readOnly = false;

    TableFile file;
    QString packError;
    // Taken from the file's own descriptors, as its fields may lie in another order than the
    // layout's; byte 0 of a record is the deletion flag.
    std::array<int, kFieldCount> offsets{}; // of each layout field within a record

    // Kept ascending, which the binary searches in takeInChanges(), deleteRecord() and
    // gotoBookmark() depend on.
    std::vector<int> visible; // physical record numbers in file order
    // Index into visible, -1 when nothing is in sight, and visible.size(), one past the end, while
    // a new record is pending.
    int pos = -1;
    // Set by the moves rather than derived from pos: reaching the first record with prior() leaves
    // bof false until another prior() finds nothing before it.
    bool bof = false;
    bool eof = false;

    TableState state = TableState::Inactive;
    // Whole records with their deletion flag; the original is the record as it was when the edit
    // began, or as last found in the file after a conflict.
    QByteArray editBuffer;
    QByteArray editOriginal;
    // Stays valid when the visible list is rebuilt, as pos may not; -1 for a new record.
    int editPhysical = -1;

    // Set while a write runs: what it signals (another instance's records taken in) must
    // not make a slot store the same pending record a second time.
    bool writing = false;

    RangeFilter filter;
    bool filtered = false;
    QByteArray lowerBound, upperBound;

    explicit Impl(DrawTable *table) : q(table) {}

    QString path() const
    {
        QString dir = directory;
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        return dir + tableName;
    }

    int recordLength() const { return file.recordLength(); }
    const char *record(int physical) const { return file.record(physical); }
    bool deleted(int physical) const { return file.deleted(physical); }

    // Byte by byte, as QByteArray compares: a text that begins a longer one is less.
    static int compareBytes(const char *a, int aSize, const QByteArray &b)
    {
        // Text order is not number order: "99" is above "101" because '9' is above '1'. Bounds
        // work as numbers only when they have as many digits as the stored draw numbers.
        const int common = std::min(aSize, int(b.size()));
        if (const int c = common ? std::memcmp(a, b.constData(), size_t(common)) : 0)
            return c;
        return aSize < b.size() ? -1 : aSize > b.size() ? 1 : 0;
    }

    // The records not deleted that the range filter keeps, in file order. A draw number is
    // compared as text, blanks on the right trimmed, in place; a blank one compares with
    // nothing and is never kept while the filter is on.
    void rebuildVisible()
    {
        visible.clear();
        const int records = file.records();
        visible.reserve(size_t(records));
        if (!filtered || filter.isEmpty()) {
            for (int r = 0; r < records; ++r)
                if (!deleted(r))
                    visible.push_back(r);
            return;
        }
        const bool hasLower = !lowerBound.isEmpty(), hasUpper = !upperBound.isEmpty();
        for (int r = 0; r < records; ++r) {
            if (deleted(r))
                continue;
            const char *field = record(r) + offsets[0];
            const int width = trimmedWidth(field, kFields[drawfield::YearNo].width);
            if (width == 0)
                continue;
            if (hasLower && compareBytes(field, width, lowerBound) < 0)
                continue;
            if (hasUpper && compareBytes(field, width, upperBound) > 0)
                continue;
            visible.push_back(r);
        }
    }

    // The bytes the cursor reads: the pending record while editing, else the current one.
    const char *current() const
    {
        // The state is tested first because pos lies past the end of visible during an insert.
        if (state == TableState::Edit || state == TableState::Insert)
            return editBuffer.constData();
        if (pos < 0)
            return nullptr;
        return record(visible[size_t(pos)]);
    }

    void bindFields()
    {
        // A layout field the file lacks would keep the offset it had before, so a file must hold
        // all of them, as dbf::validate() demands.
        for (int i = 0; i < kFieldCount; ++i) {
            const QLatin1String name(layout()[i].name);
            for (const dbf::Field &field : file.header().fields)
                if (QString::fromLatin1(field.name).compare(name, Qt::CaseInsensitive) == 0)
                    offsets[size_t(i)] = field.offset;
        }
    }

    void unload()
    {
        file.close();
        visible.clear();
        pos = -1;
    }

    QByteArray blankRecord() const { return QByteArray(recordLength(), ' '); }

    // Another instance wrote: the visible set is built again and the cursor stays on the
    // record it stood on, or on the one that followed it when that one is gone.
    void takeInChanges()
    {
        // The physical number is noted before the rebuild, since pos may mean another record
        // afterwards.
        const int physical = (state != TableState::Insert && pos >= 0) ? visible[size_t(pos)] : -1;
        rebuildVisible();
        if (state == TableState::Insert) {
            pos = int(visible.size());
        } else if (visible.empty()) {
            pos = -1;
        } else if (physical >= 0) {
            // With 0, 2, 5 in sight and the cursor on 2, losing 2 gives index 1, now record 5;
            // with the cursor on 5, losing 5 gives index 2, past the end, so it is held at 1.
            const auto it = std::lower_bound(visible.begin(), visible.end(), physical);
            pos = int(std::min<std::ptrdiff_t>(it - visible.begin(), std::ptrdiff_t(visible.size()) - 1));
        } else {
            pos = 0;
        }
        emit q->tableReset();
        emit q->cursorMoved(pos);
    }

    QString fieldText(const QByteArray &record, int field) const
    {
        return DrawTable::decodeField(record.constData() + offsets[size_t(field)], layout()[field].width);
    }

    QString recordTexts(const QByteArray &record) const
    {
        QStringList texts;
        for (int i = 0; i < kFieldCount; ++i) {
            const QString text = fieldText(record, i);
            if (!text.isEmpty())
                texts << QStringLiteral("%1=%2").arg(QLatin1String(layout()[i].name), text);
        }
        return texts.join(QLatin1Char(' '));
    }

    // The record on the disk differs from the one the edit started from: another instance
    // wrote it. Fields only one side changed are merged; a field both changed differently
    // is a conflict. Returns the merged record, or throws with the pending record rebased
    // on the disk's.
    QByteArray mergeWithDisk(const QByteArray &disk)
    {
        // Compared field by field with the record the edit started from. Say L1 was 05: if only
        // the disk now has 07, that is taken; if only the buffer has 07, it stays; if both have
        // 07, nothing is in dispute; 07 here and 08 there is a conflict.
        QByteArray merged = editBuffer;
        QStringList conflicts;
        for (int i = 0; i < kFieldCount; ++i) {
            const int at = offsets[size_t(i)];
            const int width = layout()[i].width;
            const bool mineChanged = std::memcmp(editBuffer.constData() + at, editOriginal.constData() + at, size_t(width)) != 0;
            const bool theirsChanged = std::memcmp(disk.constData() + at, editOriginal.constData() + at, size_t(width)) != 0;
            if (!theirsChanged)
                continue;
            if (!mineChanged) {
                std::memcpy(merged.data() + at, disk.constData() + at, size_t(width));
            } else if (std::memcmp(editBuffer.constData() + at, disk.constData() + at, size_t(width)) != 0) {
                conflicts << QStringLiteral("%1：另一個程式存入「%2」，你輸入的是「%3」")
                                 .arg(QLatin1String(layout()[i].name), fieldText(disk, i), fieldText(editBuffer, i));
            }
        }
        if (conflicts.isEmpty())
            return merged;
        // With the disk's record as the new base, the next post finds no difference from the disk
        // and writes the buffer, unless the record changes once more.
        editOriginal = disk;
        editBuffer = merged;
        emit q->rowChanged(pos);
        throw TableError(QStringLiteral("開獎期數 %1 這一期在你修改時已被另一個程式改過，這次沒有存入。\n%2\n"
                                        "其他欄位已換成另一個程式存入的內容；再存一次會存入你輸入的內容。")
                             .arg(fieldText(disk, 0), conflicts.join(QLatin1Char('\n'))));
    }

    // Stores the pending record against the latest state of the file and leaves the edit only once
    // the write has gone through, so a write that throws keeps what was typed. Unlike
    // settlePending(), it writes even when nothing was changed. The callers emit the signals for
    // the stored row.
    void postPending()
    {
        requireActive();
        const QScopedValueRollback<bool> guard(writing, true);
        TableFile::Session session(file);
        // Done before anything is compared or written, so that the visible list and the cursor
        // match the file the write goes to.
        if (session.changed())
            takeInChanges();
        if (state == TableState::Insert) {
            file.appendRecord(editBuffer);
            endEdit();
            rebuildVisible();
            pos = int(visible.size()) - 1;
            // The appended record is the last of the file, so adding its number at the end keeps
            // visible ascending. With an upper bound of 113100, draw 113101 is such a hidden one.
            if (pos < 0 || visible[size_t(pos)] != file.records() - 1) {
                // A range filter would hide the new draw; it stays in sight until the
                // filter is set again, as a new row of a filtered grid does.
                visible.push_back(file.records() - 1);
                pos = int(visible.size()) - 1;
            }
            return;
        }
        QByteArray toWrite = editBuffer;
        const QByteArray disk(record(editPhysical), recordLength());
        if (disk[0] == '*') {
            const QString typed = recordTexts(editBuffer);
            endEdit();
            takeInChanges();
            throw TableError(QStringLiteral("你修改的這一期已被另一個程式刪除，修改沒有存入。你輸入的內容是：%1").arg(typed));
        }
        if (disk != editOriginal)
            toWrite = mergeWithDisk(disk);
        file.writeRecord(editPhysical, toWrite);
        endEdit();
    }

    // Forgets the pending record without writing it. pos is left alone: after an insert it still
    // points past the end, and the caller must set it.
    void endEdit()
    {
        editBuffer.clear();
        editOriginal.clear();
        editPhysical = -1;
        setState(TableState::Browse);
    }

    void setState(TableState s)
    {
        if (state == s)
            return;
        state = s;
        emit q->stateChanged(s);
    }

    // Every move stores a pending edit that changed something and drops one that did not.
    // Appends whole records of this file, all or none, and stands on the newest draw.
    void appendFileRecords(QByteArray bytes, const std::function<void()> &checkUnderLock = {})
    {
        {
            TableFile::Session session(file);
            if (checkUnderLock) {
                try {
                    checkUnderLock();
                } catch (...) {
                    if (session.changed())
                        takeInChanges();
                    throw;
                }
            }
            file.appendRecords(std::move(bytes));
        }
        rebuildVisible();
        pos = int(visible.size()) - 1;
        eof = true;
        bof = visible.empty();
        emit q->tableReset();
        emit q->cursorMoved(pos);
    }

    void settlePending()
    {
        if (writing || (state != TableState::Edit && state != TableState::Insert))
            return;
        // A new record with nothing typed equals its blank original and is dropped, as is an edit
        // that was put back to what it was.
        if (editBuffer != editOriginal) {
            const bool wasInsert = state == TableState::Insert;
            postPending();
            if (wasInsert)
                emit q->tableReset();
            else
                emit q->rowChanged(pos);
        } else {
            const bool wasInsert = state == TableState::Insert;
            endEdit();
            if (wasInsert) {
                pos = visible.empty() ? -1 : int(visible.size()) - 1;
                emit q->tableReset();
            }
        }
    }

    void requireActive() const
    {
        if (!active)
            throw TableError(QStringLiteral("資料表沒有開啟"));
    }

    void moveTo(int newPos)
    {
        if (newPos != pos) {
            pos = newPos;
            emit q->cursorMoved(pos);
        }
    }
};

DrawTable::DrawTable(QObject *parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

DrawTable::~DrawTable()
{
    if (d->active) {
        d->endEdit();
        d->unload();
    }
}

void DrawTable::setDatabaseName(const QString &directory) { d->directory = directory; }
void DrawTable::setTableName(const QString &fileName) { d->tableName = fileName; }
QString DrawTable::filePath() const { return d->path(); }

void DrawTable::open()
{
    if (d->active)
        return;
    // A failed open leaves no half-loaded state: the table stays inactive and the error goes on to
    // the caller.
    try {
        d->file.open(d->path(), d->exclusive, d->readOnly);
    } catch (...) {
        d->unload();
        throw;
    }
    d->bindFields();
    d->active = true;
    // Set directly, without setState(), so that stateChanged goes out only after the records and
    // the cursor are in place.
    d->state = TableState::Browse;
    d->rebuildVisible();
    d->pos = d->visible.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visible.empty();
    emit stateChanged(d->state);
    emit tableReset();
}

void DrawTable::close()
{
    if (!d->active)
        return;
    // What is pending is discarded unsaved; a caller that wants it kept must post() first.
    d->editBuffer.clear();
    d->editOriginal.clear();
    d->editPhysical = -1;
    d->unload();
    d->active = false;
    d->bof = d->eof = false;
    d->setState(TableState::Inactive);
    emit tableReset();
}

bool DrawTable::isActive() const { return d->active; }

void DrawTable::setExclusive(bool exclusive)
{
    if (d->active)
        throw TableError(QStringLiteral("資料表開啟時不能變更獨佔模式"));
    d->exclusive = exclusive;
}

bool DrawTable::isExclusive() const { return d->exclusive; }

void DrawTable::setReadOnly(bool readOnly)
{
    if (d->active)
        throw TableError(QStringLiteral("資料表開啟時不能變更唯讀模式"));
    d->readOnly = readOnly;
}

bool DrawTable::isReadOnly() const { return d->readOnly; }
QString DrawTable::recoveryNote() const { return d->file.recoveryNote(); }
QString DrawTable::writeWarning() const { return d->file.writeWarning(); }

void DrawTable::first()
{
    d->requireActive();
    d->settlePending();
    d->moveTo(d->visible.empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->visible.empty();
}

void DrawTable::last()
{
    d->requireActive();
    d->settlePending();
    d->moveTo(int(d->visible.size()) - 1);
    d->eof = true;
    d->bof = d->visible.empty();
}

void DrawTable::prior() { moveBy(-1); }
void DrawTable::next() { moveBy(1); }

void DrawTable::moveBy(int n)
{
    d->requireActive();
    // Counted from where the cursor stood before a pending new record was stored or dropped.
    const long from = d->pos;
    d->settlePending();
    const int count = int(d->visible.size());
    if (count == 0) {
        d->bof = d->eof = true;
        return;
    }
    if (n == 0)
        return;
    // Going past an end keeps the cursor on the end record and sets the mark: with 10 records and
    // the cursor on 9, next() aims at 10, stays on 9 and sets eof; arriving on 9 from 8 leaves eof
    // false.
    const long target = from + n;
    if (n > 0) {
        d->bof = false;
        d->eof = target > count - 1;
        d->moveTo(int(std::min<long>(target, count - 1)));
    } else {
        d->eof = false;
        d->bof = target < 0;
        d->moveTo(int(std::max<long>(target, 0)));
    }
}

bool DrawTable::bof() const { return d->bof; }
bool DrawTable::eof() const { return d->eof; }
// A pending new record is not counted until it is stored.
int DrawTable::recordCount() const { return int(d->visible.size()); }
int DrawTable::position() const { return d->pos; }
TableState DrawTable::state() const { return d->state; }

void DrawTable::edit()
{
    d->requireActive();
    if (d->state == TableState::Edit || d->state == TableState::Insert)
        return;
    if (d->visible.empty()) {
        append();
        return;
    }
    d->editPhysical = d->visible[size_t(d->pos)];
    d->editBuffer = QByteArray(d->record(d->editPhysical), d->recordLength());
    d->editOriginal = d->editBuffer;
    d->setState(TableState::Edit);
}

void DrawTable::append()
{
    d->requireActive();
    d->settlePending();
    d->editBuffer = d->blankRecord();
    d->editOriginal = d->editBuffer;
    d->editPhysical = -1;
    d->pos = int(d->visible.size()); // the new record stands after the last one
    d->bof = d->eof = false;
    d->setState(TableState::Insert);
    emit tableReset();
    emit cursorMoved(d->pos);
}

void DrawTable::post()
{
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw NotEditingError(QStringLiteral("資料表不在編輯或新增狀態，無法存檔"));
    const bool wasInsert = d->state == TableState::Insert;
    d->postPending();
    if (wasInsert)
        emit tableReset();
    else
        emit rowChanged(d->pos);
    if (wasInsert && !d->file.writeWarning().isEmpty())
        emit writeWarned(d->file.writeWarning());
}

void DrawTable::cancel()
{
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        return;
    const bool wasInsert = d->state == TableState::Insert;
    d->endEdit();
    if (wasInsert) {
        d->pos = d->visible.empty() ? -1 : int(d->visible.size()) - 1;
        emit tableReset();
        emit cursorMoved(d->pos);
    } else {
        emit rowChanged(d->pos);
    }
}

void DrawTable::deleteRecord()
{
    d->requireActive();
    // A new record exists nowhere but in the buffer, so deleting it is cancelling it.
    if (d->state == TableState::Insert) {
        cancel();
        return;
    }
    if (d->visible.empty())
        throw TableError(QStringLiteral("資料表沒有記錄可以刪除"));
    // Noted before the session, because taking in changes can move the cursor to another record,
    // which must not be deleted in its place.
    const int physical = d->visible[size_t(d->pos)];
    {
        TableFile::Session session(d->file);
        if (session.changed())
            d->takeInChanges();
        // Another instance may have deleted it already: then there is nothing to write.
        if (!d->deleted(physical))
            d->file.markDeleted(physical);
    }
    // A pending edit of the draw goes with it.
    if (d->state == TableState::Edit)
        d->endEdit();
    // Searched for again, as the record may already have left the list. The cursor then stands on
    // the one that followed, or on the new last one: from 0, 2, 5 deleting 2 leaves it on 5,
    // deleting 5 on 2, and deleting the sole record gives -1.
    const auto it = std::lower_bound(d->visible.begin(), d->visible.end(), physical);
    const int at = int(it - d->visible.begin());
    if (it != d->visible.end() && *it == physical)
        d->visible.erase(it);
    d->pos = std::min(at, int(d->visible.size()) - 1);
    d->bof = d->eof = d->visible.empty();
    emit tableReset();
    emit cursorMoved(d->pos);
}

DrawTable::Bookmark DrawTable::getBookmark() const
{
    if (d->state == TableState::Insert || d->pos < 0)
        return -1;
    return d->visible[size_t(d->pos)];
}

void DrawTable::gotoBookmark(Bookmark bookmark)
{
    d->requireActive();
    // Settling comes first since it can change visible. A bookmark of -1, or of a record deleted
    // or hidden by the filter, is not found and throws.
    d->settlePending();
    const auto it = std::lower_bound(d->visible.begin(), d->visible.end(), bookmark);
    if (it == d->visible.end() || *it != bookmark)
        throw TableError(QStringLiteral("書籤所指的記錄已不在資料表中"));
    d->moveTo(int(it - d->visible.begin()));
    d->bof = d->eof = false;
}

void DrawTable::freeBookmark(Bookmark) {}

int DrawTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < kFieldCount; ++i)
        if (name.compare(QLatin1String(layout()[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
int requireField(const DrawTable &t, const QString &name)
{
    const int i = t.fieldIndex(name);
    if (i < 0)
        throw TableError(QStringLiteral("資料表沒有名為 %1 的欄位").arg(name));
    return i;
}
} // namespace

// Nothing means either no current record or a blank field; asString() tells the two apart by
// asking current() again. An unknown name throws.
std::optional<QString> DrawTable::value(const QString &name) const
{
    const int i = requireField(*this, name);
    const char *rec = d->current();
    if (!rec)
        return std::nullopt;
    const char *field = rec + d->offsets[size_t(i)];
    const int width = layout()[i].width;
    if (isBlank(field, width))
        return std::nullopt;
    return decodeField(field, width);
}

QString DrawTable::asString(const QString &name) const
{
    const std::optional<QString> v = value(name);
    if (!v) {
        const int i = requireField(*this, name);
        throw ConversionError(d->current() ? QStringLiteral("欄位 %1 是空白的，無法轉為文字").arg(QLatin1String(layout()[i].name))
                                           : QStringLiteral("資料表沒有記錄，無法讀取欄位 %1").arg(QLatin1String(layout()[i].name)));
    }
    return *v;
}

QString DrawTable::displayText(const QString &name) const { return displayText(requireField(*this, name)); }

QString DrawTable::displayText(int fieldIndex) const
{
    const char *rec = d->current();
    if (!rec || fieldIndex < 0 || fieldIndex >= kFieldCount)
        return {};
    return readField(rec + d->offsets[size_t(fieldIndex)], kFields[fieldIndex].width);
}

QString DrawTable::displayText(int visibleRow, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= kFieldCount)
        return {};
    const char *rec = nullptr;
    // The row under edit shows the buffer. A new record's row equals visible.size(), so only this
    // branch can serve it; the row after it gives empty text.
    if ((d->state == TableState::Edit || d->state == TableState::Insert) && visibleRow == d->pos)
        rec = d->editBuffer.constData();
    else if (visibleRow >= 0 && visibleRow < int(d->visible.size()))
        rec = d->record(d->visible[size_t(visibleRow)]);
    if (!rec)
        return {};
    return readField(rec + d->offsets[size_t(fieldIndex)], kFields[fieldIndex].width);
}

QByteArray DrawTable::rawRecord(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= int(d->visible.size()))
        return {};
    // Skips the deletion flag. These are the stored bytes, even for the row being edited.
    return QByteArray(d->record(d->visible[size_t(visibleRow)]) + 1, d->recordLength() - 1);
}

// Visits the stored bytes, not a pending edit, in file order. visit must not do anything that
// rebuilds the visible list, such as a move that stores an edit, while the loop runs over it.
void DrawTable::forEachRecord(RecordScope scope,
                              const std::function<void(const StoredRecord &)> &visit) const {
    if (!d->active)
        return;
    if (scope == RecordScope::Visible) {
        for (const int physical : d->visible)
            visit(StoredRecord(d->record(physical), d->offsets.data()));
        return;
    }
    for (int r = 0; r < d->file.records(); ++r)
        if (!d->deleted(r))
            visit(StoredRecord(d->record(r), d->offsets.data()));
}

void DrawTable::setFieldText(const QString &name, const QString &text) { setFieldText(requireField(*this, name), text); }

void DrawTable::setFieldText(int fieldIndex, const QString &text)
{
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw NotEditingError(QStringLiteral("資料表不在編輯或新增狀態，無法寫入欄位"));
    if (fieldIndex < 0 || fieldIndex >= kFieldCount)
        throw TableError(QStringLiteral("欄位編號 %1 不存在").arg(fieldIndex));
    const int width = layout()[fieldIndex].width;
    // Checked before the buffer is touched, so refused text leaves the field as it was.
    requireEncodable(text, QLatin1String(layout()[fieldIndex].name));
    const QByteArray bytes = encodeField(text, width);
    std::memcpy(d->editBuffer.data() + d->offsets[size_t(fieldIndex)], bytes.constData(), size_t(width));
    emit rowChanged(d->pos);
}

int DrawTable::pack()
{
    d->packError.clear();
    if (!d->active) {
        d->packError = QStringLiteral("資料表沒有開啟");
        return PackInvalidHandle;
    }
    if (d->readOnly)
        throw WriteError(QStringLiteral("開獎資料庫 %1 這次是以唯讀方式開啟的，不能整合；沒有寫入任何東西。")
                             .arg(d->path()));
    if (!d->exclusive) {
        d->packError = QStringLiteral("資料表不是以獨佔模式開啟");
        return PackNeedsExclusive;
    }
    d->settlePending();
    if (!d->file.pack(&d->packError))
        return PackWriteFailed;
    // Packing can renumber the records, so the list is built anew and the cursor starts at the
    // first.
    d->rebuildVisible();
    d->pos = d->visible.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visible.empty();
    emit tableReset();
    return PackOk;
}

void DrawTable::appendRecords(const QVector<QStringList> &records)
{
    d->requireActive();
    d->settlePending();
    const auto &fields = layout();
    const qsizetype length = d->recordLength();
    // Blank records filled field by field in place: a large import makes no record of its own.
    QByteArray bytes(qsizetype(records.size()) * length, ' ');
    // A field beyond ASCII (the weekday) mostly holds what the record before held.
    std::array<QString, kFieldCount> lastText;
    std::array<QByteArray, kFieldCount> lastBytes;
    for (int r = 0; r < records.size(); ++r) {
        const QStringList &texts = records[r];
        // All records are checked and built before the one write at the end, so a bad one anywhere
        // means none is added.
        if (texts.size() != kFieldCount)
            throw TableError(QStringLiteral("第 %1 筆要新增的資料有 %2 個欄位，應為 %3 個")
                                 .arg(r + 1)
                                 .arg(texts.size())
                                 .arg(kFieldCount));
        char *record = bytes.data() + qsizetype(r) * length;
        for (int i = 0; i < kFieldCount; ++i) {
            const QString &text = texts[i];
            char *out = record + d->offsets[size_t(i)];
            const int width = fields[i].width;
            // ASCII goes in byte for byte; only text beyond it needs the codec.
            qsizetype n = 0;
            while (n < text.size() && n < width && text.at(n).unicode() < 0x80) {
                out[n] = char(text.at(n).unicode());
                ++n;
            }
            // Done when the text was plain ASCII, cut at the width if longer. When the width is
            // full but text beyond ASCII follows, the codec path still runs, so a character that
            // cannot be stored is refused even if it would be cut off.
            if (n == text.size() || (n == width && big5::isAscii(text)))
                continue;
            if (text != lastText[size_t(i)]) {
                requireEncodable(text, QLatin1String(fields[i].name));
                lastBytes[size_t(i)] = big5::encode(text);
                lastBytes[size_t(i)].truncate(big5::fitWidth(lastBytes[size_t(i)], width));
                lastText[size_t(i)] = text;
            }
            // The whole text was encoded, ASCII start included, and goes over what the loop above
            // put there; the rest of the field stays blank from the fill.
            std::memcpy(out, lastBytes[size_t(i)].constData(), size_t(lastBytes[size_t(i)].size()));
        }
    }
    d->appendFileRecords(std::move(bytes));
}

bool DrawTable::refresh()
{
    d->requireActive();
    if (!d->file.refresh())
        return false;
    // A pending edit is left as it is; differences from the file are dealt with when it is posted.
    d->takeInChanges();
    return true;
}

namespace {
// The draw number a record's YEARNO field holds, or nothing when it is not digits.
std::optional<qint64> drawNumberOf(const char *field, int width)
{
    int start = 0;
    while (start < width && (field[start] == ' ' || field[start] == '\0'))
        ++start;
    const int end = trimmedWidth(field, width);
    // "  0123" gives start 2, end 6 and 123; a field of blanks stops here.
    if (start >= end)
        return std::nullopt;
    qint64 number = 0;
    for (int i = start; i < end; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        number = number * 10 + (field[i] - '0');
    }
    return number;
}

// The layout-ordered field bytes of new records as whole records of this file, whose
// fields may lie in another order or among others of its own (left blank). Bytes held by
// no one else, for a file of the standard layout, are made into records where they are.
QByteArray fileRecords(QByteArray fieldBytes, int recordLength, const std::array<int, 11> &offsets)
{
    constexpr int each = DrawTable::kRecordLength - 1;
    if (fieldBytes.size() % each != 0)
        throw TableError(QStringLiteral("要新增的資料長度 %1 不是整筆記錄").arg(fieldBytes.size()));
    const qsizetype count = fieldBytes.size() / each;
    const auto &fields = DrawTable::layout();
    // Working in place needs the fields in layout order with no gaps and no others, so that a
    // record differs from its incoming bytes only by the flag in front.
    bool standard = recordLength == DrawTable::kRecordLength;
    for (int i = 0, at = 1; i < kFieldCount; at += fields[i].width, ++i)
        standard = standard && offsets[size_t(i)] == at;
    if (standard && fieldBytes.isDetached()) {
        // Each record moves up by one byte more than the one before it: from the last to
        // the first, none is overwritten before it has moved.
        fieldBytes.resize(count * recordLength);
        char *data = fieldBytes.data();
        for (qsizetype r = count - 1; r >= 0; --r) {
            // With 35 field bytes to a 36-byte record, record 2 moves from byte 70 to 73 and its
            // flag goes in at 72. The ranges overlap, hence memmove.
            std::memmove(data + r * recordLength + 1, data + r * each, size_t(each));
            data[r * recordLength] = ' ';
        }
        return fieldBytes;
    }
    QByteArray out(count * recordLength, ' ');
    for (qsizetype r = 0; r < count; ++r) {
        const char *in = fieldBytes.constData() + r * each;
        char *record = out.data() + r * recordLength;
        for (int i = 0; i < kFieldCount; ++i) {
            std::memcpy(record + offsets[size_t(i)], in, size_t(fields[i].width));
            in += fields[i].width;
        }
    }
    return out;
}
} // namespace

void DrawTable::appendEncodedRecords(QByteArray records, const std::function<void()> &checkUnderLock)
{
    d->requireActive();
    d->settlePending();
    d->appendFileRecords(fileRecords(std::move(records), d->recordLength(), d->offsets), checkUnderLock);
}

void DrawTable::rewriteInDrawOrder(const QByteArray &records, Keeping keeping) {
    d->requireActive();
    if (!d->exclusive)
        throw TableError(QStringLiteral("要依開獎期數的順序重寫開獎資料庫 %1，需要獨佔使用它").arg(d->path()));
    d->settlePending();
    const QByteArray added = fileRecords(records, d->recordLength(), d->offsets);
    const int length = d->recordLength();
    const int present = keeping == Keeping::PresentRecords ? d->file.records() : 0;
    const int total = present + int(added.size() / length);
    auto recordAt = [&](int i) {
        return i < present ? d->record(i) : added.constData() + qsizetype(i - present) * length;
    };

    struct Place {
        qint64 key; // the record's draw number, or that of the record it follows
        int index;
        bool numbered;
    };
    std::vector<Place> order;
    order.reserve(size_t(total));
    qint64 key = -1;
    for (int i = 0; i < total; ++i) {
        const std::optional<qint64> number = drawNumberOf(recordAt(i) + d->offsets[0], layout()[0].width);
        if (number)
            key = *number;
        order.push_back({key, i, bool(number)});
    }
    std::stable_sort(order.begin(), order.end(), [](const Place &a, const Place &b) { return a.key < b.key; });

    QByteArray sorted;
    sorted.reserve(qsizetype(total) * length);
    bool livePresent = false; // among the records of the current draw number
    for (size_t at = 0; at < order.size(); ++at) {
        const Place &p = order[at];
        if (at == 0 || order[at - 1].key != p.key)
            livePresent = false;
        if (p.numbered && p.index < present && !d->deleted(p.index))
            livePresent = true;
        if (p.numbered && p.index >= present && livePresent)
            throw TableError(QStringLiteral("開獎期數 %1 已在開獎資料庫中（也許是另一個程式剛加入的），"
                                            "沒有寫入任何開獎資料；請重新匯入。")
                                 .arg(p.key));
        sorted.append(recordAt(p.index), length);
    }

    QString error;
    if (!d->file.rewrite(std::move(sorted), &error))
        throw WriteError(QStringLiteral("無法依開獎期數的順序重寫開獎資料庫：%1。開獎資料庫沒有改變。").arg(error));
    showRewritten();
}

// After a rewrite of the whole file: the records read anew, the cursor on the newest draw.
void DrawTable::showRewritten() {
    d->rebuildVisible();
    d->pos = int(d->visible.size()) - 1;
    d->eof = true;
    d->bof = d->visible.empty();
    emit tableReset();
    emit cursorMoved(d->pos);
}

int DrawTable::rewriteRecords(const std::function<bool(char *record, const int *offsets)> &change) {
    d->requireActive();
    if (!d->exclusive)
        throw TableError(QStringLiteral("要重寫開獎資料庫 %1，需要獨佔使用它").arg(d->path()));
    d->settlePending();
    const int length = d->recordLength();
    QByteArray records;
    records.reserve(qsizetype(d->file.records()) * length);
    int changed = 0;
    for (int r = 0; r < d->file.records(); ++r) {
        const qsizetype at = records.size();
        records.append(d->record(r), length);
        if (!d->deleted(r))
            changed += change(records.data() + at, d->offsets.data());
    }
    if (changed == 0)
        return 0;
    QString error;
    if (!d->file.rewrite(std::move(records), &error))
        throw WriteError(QStringLiteral("無法重寫開獎資料庫：%1。開獎資料庫沒有改變。").arg(error));
    showRewritten();
    return changed;
}

QString DrawTable::newestDisplayText(const QString &name) const
{
    const int i = requireField(*this, name);
    if (!d->active)
        return {};
    // Walks back from the end of the file past deleted records, ignoring the filter, the cursor
    // and a pending edit.
    for (int r = d->file.records() - 1; r >= 0; --r)
        if (!d->deleted(r))
            return decodeField(d->record(r) + d->offsets[size_t(i)], layout()[i].width);
    return {};
}

void DrawTable::requireEncodable(const QString &text, const QString &field)
{
    // Without the codec only plain ASCII text can be stored as it is.
    const QString bad = big5::firstUnencodable(text);
    if (!bad.isEmpty() && !big5::available())
        throw EncodingError(QStringLiteral("這台電腦缺少 Big5 字碼，「%1」無法存入欄位 %2，這次沒有存入。").arg(bad, field));
    if (!bad.isEmpty())
        throw EncodingError(QStringLiteral("「%1」無法以 Big5 字碼存入欄位 %2，這次沒有存入；請改用其他字。")
                                .arg(bad, field));
}

QString DrawTable::packErrorText() const { return d->packError; }

void DrawTable::setRangeFilter(const RangeFilter &filter)
{
    if (filter == d->filter)
        return;
    // The pending record is settled while the old filter still holds, as the cursor and the list
    // belong to it.
    if (d->active)
        d->settlePending();
    d->filter = filter;
    d->lowerBound = big5::encode(filter.lower);
    d->upperBound = big5::encode(filter.upper);
    // With filtering switched off the bounds are just kept for setFiltered(true).
    if (d->active && d->filtered) {
        d->rebuildVisible();
        // Puts the cursor back in range of the new list; tableReset follows in any case, as
        // first() is silent when the index stays the same.
        first();
        emit tableReset();
    }
}

RangeFilter DrawTable::rangeFilter() const { return d->filter; }

void DrawTable::setFiltered(bool filtered)
{
    if (filtered == d->filtered)
        return;
    if (d->active)
        d->settlePending();
    d->filtered = filtered;
    if (d->active) {
        d->rebuildVisible();
        first();
        emit tableReset();
    }
}

bool DrawTable::isFiltered() const { return d->filtered; }

QByteArray DrawTable::encodeField(const QString &text, int width)
{
    QByteArray bytes = big5::encode(text);
    // Cut at a character boundary, then padded: two 2-byte characters in a field of width 3 keep
    // the first and one blank.
    bytes.truncate(big5::fitWidth(bytes, width));
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QString DrawTable::decodeField(const char *bytes, int width) { return readField(bytes, width); }

} // namespace kavri
