/*
 * Keeps a DBF table of draws wholly in memory and moves a cursor over it, while shapelib writes
 * the changes to disk. open() locks the file, loads it and lists the records that are neither
 * deleted nor filtered out. edit() or append() fills a buffer, setFieldText() changes it, and
 * post() or a cursor move stores it, on disk first and then in memory. Deleting only flags a
 * record; pack() writes a new file without the flagged ones and needs the table opened
 * exclusively.
 */
#include "history/DrawTable.h"

#include "history/Big5.h"
#include "history/DbfFormat.h"
#include "history/FaultPoints.h"
#include "history/ShapelibIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavri {

namespace {
// One hook for the whole process; while it is null, faultPoint() does nothing.
FaultHook g_faultHook = nullptr;
} // namespace

void setFaultHook(FaultHook hook) { g_faultHook = hook; }
void faultPoint(const char *point)
{
    if (g_faultHook)
        g_faultHook(point);
}

TableError::TableError(const QString &message) : std::runtime_error(message.toStdString()) {}

// The position in this list is the field index used throughout the class. accepts() relies on the
// first entry being the draw number with width 6.
const QVector<FieldDef> &DrawTable::layout()
{
    static const QVector<FieldDef> fields = {
        {"YEARNO", 6}, {"DATENO", 10}, {"WEEK", 2}, {"L1", 2}, {"L2", 2}, {"L3", 2},
        {"L4", 2},     {"L5", 2},      {"L6", 2},   {"L7", 2}, {"TOTAL", 3},
    };
    return fields;
}

namespace {
// Must equal the number of entries in layout(): loops index that list up to this count, and
// Impl::offsets is sized by it.
constexpr int kFieldCount = 11;

// NUL bytes count as padding just like spaces.
bool isBlank(const char *p, int width)
{
    for (int i = 0; i < width; ++i)
        if (p[i] != ' ' && p[i] != '\0')
            return false;
    return true;
}

// Cuts padding at the end only: two spaces, a 7 and a space in a field of width 4 give 3.
int trimmedWidth(const char *p, int width)
{
    while (width > 0 && (p[width - 1] == ' ' || p[width - 1] == '\0'))
        --width;
    return width;
}

// Reads errno, so it has to be called before another system call can change it.
QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }
} // namespace

// State shared by the DrawTable methods. Rows seen from outside are indexes into visible, whose
// entries are physical record numbers counting from 0 in data. pos is such an index, or -1 when
// there is no row; during an insert it equals visible.size(), one past the last stored row.
struct DrawTable::Impl {
    DrawTable *q;
    QString directory;
    QString tableName = QStringLiteral("LT.DBF");
    bool active = false;
    bool exclusive = false;
    bool writable = false;
    QString recoveryNote;

    int lockFd = -1;
    DBFHandle dbf = nullptr;
    dbf::Header header;
    QByteArray headerBytes; // as read, so a pack keeps what other tools put there
    QString packError;
    // Counted from the start of the record, where byte 0 is the deletion flag.
    std::array<int, kFieldCount> offsets{}; // of each layout field within a record
    QByteArray data;                        // every record on disk, flags included
    int records = 0;

    std::vector<int> visible; // physical record numbers in file order
    int pos = -1;
    bool bof = false;
    bool eof = false;

    TableState state = TableState::Inactive;
    QByteArray editBuffer;
    // The buffer as it was when editing began; settlePending() compares against it to see whether
    // anything changed.
    QByteArray editOriginal;
    int editPhysical = -1;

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

    // Points into data, so the pointer is good only until data is changed or cleared.
    const char *record(int physical) const { return data.constData() + qsizetype(physical) * header.recordLength; }
    bool deleted(int physical) const { return record(physical)[0] == '*'; }

    bool accepts(int physical) const
    {
        // An empty filter accepts everything, blank draw numbers included.
        if (!filtered || filter.isEmpty())
            return true;
        const char *field = record(physical) + offsets[0];
        const int width = trimmedWidth(field, 6);
        if (width == 0)
            return false; // a blank draw number compares with nothing
        // Wraps the bytes in place without copying, which matters when every record is tested.
        const QByteArray value = QByteArray::fromRawData(field, width);
        // Compares bytes, not numbers, with both bounds included: against a lower bound of 100, a
        // value of 99 passes because 9 sorts after 1. An empty bound leaves that side open.
        if (!lowerBound.isEmpty() && value < lowerBound)
            return false;
        if (!upperBound.isEmpty() && value > upperBound)
            return false;
        return true;
    }

    void rebuildVisible()
    {
        visible.clear();
        visible.reserve(size_t(records));
        // Going through the records in file order keeps visible ascending, which the binary search
        // in gotoBookmark() needs.
        for (int r = 0; r < records; ++r)
            if (!deleted(r) && accepts(r))
                visible.push_back(r);
    }

    // The bytes the cursor reads: the pending record while editing, else the current one.
    const char *current() const
    {
        if (state == TableState::Edit || state == TableState::Insert)
            return editBuffer.constData();
        if (pos < 0)
            return nullptr;
        return record(visible[size_t(pos)]);
    }

    void acquireLock(const QString &file)
    {
        const QByteArray name = QFile::encodeName(file);
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw TableOpenError(QStringLiteral("無法開啟開獎資料庫 %1：%2").arg(file, sysError()));
        // Shared locks allow several readers, while an exclusive one keeps all others out. LOCK_NB
        // makes a conflict fail at once instead of waiting. The descriptor stays open with the
        // table, since closing it gives up the lock.
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            ::close(fd);
            throw TableOpenError(exclusive ? QStringLiteral("無法獨佔開啟開獎資料庫 %1：另一個程式正在使用它").arg(file)
                                           : QStringLiteral("無法開啟開獎資料庫 %1：另一個程式正獨佔使用它").arg(file));
        }
        lockFd = fd;
    }

    void releaseLock()
    {
        if (lockFd >= 0)
            ::close(lockFd);
        lockFd = -1;
    }

    // One pass over the file: validate, keep the records, bind shapelib for writes.
    void load(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw TableOpenError(QStringLiteral("無法讀取開獎資料庫 %1：%2").arg(file, f.errorString()));
        QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw TableOpenError(QStringLiteral("無法讀取開獎資料庫 %1：%2").arg(file, f.errorString()));
        f.close();

        const dbf::Image image = dbf::validate(bytes, file);
        header = image.header;
        headerBytes = bytes.left(header.headerLength);
        // Columns are matched by name without regard to case, so their order in the file may
        // differ from layout().
        for (int i = 0; i < kFieldCount; ++i) {
            const QLatin1String name(layout()[i].name);
            for (const dbf::Field &field : header.fields)
                if (QString::fromLatin1(field.name).compare(name, Qt::CaseInsensitive) == 0)
                    offsets[size_t(i)] = field.offset;
        }
        records = image.recordsOnDisk;
        // The records stay in the buffer they were read into: dropping the header from its
        // front moves no bytes, where a copy of a large table would cost each open a pass.
        bytes.remove(0, header.headerLength);
        // Cuts off whatever follows the last record, so data holds exactly records times
        // recordLength bytes.
        bytes.truncate(qsizetype(records) * header.recordLength);
        data = std::move(bytes);

        writable = QFileInfo(file).isWritable();
        dbf = shp::open(file, writable);
        // The permission check can say yes and the open still fail; the table is then opened for
        // reading only.
        if (!dbf && writable) {
            writable = false;
            dbf = shp::open(file, false);
        }
        if (!dbf)
            throw TableOpenError(QStringLiteral("無法開啟開獎資料庫 %1：%2").arg(file, shp::lastError()));

        recoveryNote.clear();
        // More records on disk than the header counts: with 105 found and 103 counted, the last 2
        // are taken in. The corrected count is written back if the file is writable, otherwise it
        // is changed in memory alone.
        if (quint32(records) > header.recordCount) {
            const int found = records - int(header.recordCount);
            if (writable) {
                dbf->nRecords = records;
                // Tells shapelib that the table was modified, since nRecords was changed behind
                // its back.
                dbf->bUpdated = 1;
                shp::sync(dbf);
            }
            header.recordCount = quint32(records);
            recoveryNote = QStringLiteral("開獎資料庫 %1 有 %2 筆記錄在寫入時被中斷，檔頭未記載；已將其救回。")
                               .arg(file)
                               .arg(found);
        }
    }

    // Drops the shapelib handle and the memory copy only; the lock, the active flag and the state
    // are left to the caller.
    void unload()
    {
        shp::close(dbf);
        dbf = nullptr;
        data.clear();
        records = 0;
        visible.clear();
        pos = -1;
    }

    QByteArray blankRecord() const { return QByteArray(header.recordLength, ' '); }

    // edit() and append() do not call this, so on a read-only file the error comes when the record
    // is stored.
    void requireWritable() const
    {
        if (!active)
            throw TableError(QStringLiteral("資料表沒有開啟"));
        if (!writable)
            throw TableError(QStringLiteral("開獎資料庫 %1 是唯讀檔案，無法寫入").arg(path()));
    }

    // Never returns normally. The throw keeps the caller from going on to change the memory copy
    // after a failed write.
    void writeFailed(const char *what)
    {
        const QString reason = shp::lastError();
        // The handle may hold a half-applied change: read the file afresh on the next open.
        throw TableError(QStringLiteral("無法%1開獎資料庫 %2：%3")
                             .arg(QString::fromUtf8(what), path(), reason.isEmpty() ? sysError() : reason));
    }

    // The disk comes first: if a write or sync throws, data and visible are unchanged and the edit
    // buffer still holds the input.
    void postPending()
    {
        requireWritable();
        if (state == TableState::Insert) {
            // A new record goes behind the last physical one: with 103 records, numbered 0 to 102,
            // it becomes 103.
            const int physical = records;
            faultPoint("append:before-write");
            if (!DBFWriteTuple(dbf, physical, editBuffer.data()))
                writeFailed("新增記錄到");
            faultPoint("append:record-written");
            if (!shp::sync(dbf))
                writeFailed("新增記錄到");
            faultPoint("append:synced");
            data.append(editBuffer);
            ++records;
            header.recordCount = quint32(records);
            // The highest number goes at the end, so visible stays sorted. accepts() is not asked,
            // so a new record outside the range stays listed until the next rebuildVisible().
            visible.push_back(physical);
            pos = int(visible.size()) - 1;
        } else {
            faultPoint("edit:before-write");
            if (!DBFWriteTuple(dbf, editPhysical, editBuffer.data()))
                writeFailed("寫入");
            if (!shp::sync(dbf))
                writeFailed("寫入");
            faultPoint("edit:synced");
            std::memcpy(data.data() + qsizetype(editPhysical) * header.recordLength, editBuffer.constData(),
                        size_t(header.recordLength));
        }
        // Comes last because it clears the buffer that was just written.
        endEdit();
    }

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
    void settlePending()
    {
        if (state != TableState::Edit && state != TableState::Insert)
            return;
        // Compares whole records, so a value changed and then changed back counts as no edit, and
        // a new record left blank is dropped.
        if (editBuffer != editOriginal) {
            postPending();
            emit q->rowChanged(pos);
        } else {
            const bool wasInsert = state == TableState::Insert;
            endEdit();
            if (wasInsert) {
                // The dropped record had no row of its own, so the cursor goes back to the last
                // stored one.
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
        // Signals only a real change of row; bof and eof are the caller's to set.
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
        // Discards a pending edit; nothing is written on destruction.
        d->endEdit();
        d->unload();
        d->releaseLock();
    }
}

void DrawTable::setDatabaseName(const QString &directory) { d->directory = directory; }
void DrawTable::setTableName(const QString &fileName) { d->tableName = fileName; }
QString DrawTable::filePath() const { return d->path(); }

void DrawTable::open()
{
    if (d->active)
        return;
    const QString file = d->path();
    if (!QFileInfo::exists(file))
        throw TableOpenError(QStringLiteral("找不到開獎資料庫 %1").arg(file));
    // Locks before reading, so that no program holding the table exclusively can be changing it
    // during the load.
    d->acquireLock(file);
    try {
        d->load(file);
    } catch (...) {
        // The table must not stay locked after a failed open, or another program could not open it
        // exclusively.
        d->unload();
        d->releaseLock();
        throw;
    }
    d->active = true;
    // Set directly rather than through setState(), so that stateChanged goes out only once the
    // cursor is in place.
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
    // A pending edit is thrown away here; callers that want it kept must post() first.
    d->editBuffer.clear();
    d->editOriginal.clear();
    d->editPhysical = -1;
    // The handle is closed while the lock is still held.
    d->unload();
    d->releaseLock();
    d->active = false;
    d->bof = d->eof = false;
    d->setState(TableState::Inactive);
    emit tableReset();
}

bool DrawTable::isActive() const { return d->active; }

void DrawTable::setActive(bool active)
{
    if (active == d->active)
        return;
    active ? open() : close();
}

void DrawTable::setExclusive(bool exclusive)
{
    // The lock mode is chosen when the file is opened, so changing it later would have no effect
    // on the lock held.
    if (d->active)
        throw TableError(QStringLiteral("資料表開啟時不能變更獨佔模式"));
    d->exclusive = exclusive;
}

bool DrawTable::isExclusive() const { return d->exclusive; }
QString DrawTable::recoveryNote() const { return d->recoveryNote; }

void DrawTable::first()
{
    d->requireActive();
    // Settling comes before the target row is worked out, because it can add a row to visible.
    d->settlePending();
    d->moveTo(d->visible.empty() ? -1 : 0);
    d->bof = true;
    d->eof = d->visible.empty();
}

void DrawTable::last()
{
    d->requireActive();
    d->settlePending();
    // An empty list gives -1, the value for no row.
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
    // With 5 rows and the cursor on 3, moving by 4 aims at 7: the cursor stops on 4 and eof is
    // set. Landing exactly on the last row leaves eof false, and bof works the same way at the
    // front.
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
// Counts visible rows only; a new record not yet posted is not included.
int DrawTable::recordCount() const { return int(d->visible.size()); }
int DrawTable::position() const { return d->pos; }
TableState DrawTable::state() const { return d->state; }

void DrawTable::edit()
{
    d->requireActive();
    if (d->state == TableState::Edit || d->state == TableState::Insert)
        return;
    // With no row to edit, editing starts a new record instead.
    if (d->visible.empty()) {
        append();
        return;
    }
    d->editPhysical = d->visible[size_t(d->pos)];
    // A copy, not a view into data, so cancel() can simply discard it.
    d->editBuffer = QByteArray(d->record(d->editPhysical), d->header.recordLength);
    d->editOriginal = d->editBuffer;
    d->setState(TableState::Edit);
}

void DrawTable::append()
{
    d->requireActive();
    d->settlePending();
    // All spaces, including the flag byte, which marks the record as not deleted.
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
    // Writes even when nothing was changed, unlike settlePending().
    d->postPending();
    if (wasInsert)
        emit tableReset();
    else
        emit rowChanged(d->pos);
}

void DrawTable::cancel()
{
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        return;
    const bool wasInsert = d->state == TableState::Insert;
    d->endEdit();
    if (wasInsert) {
        // Goes to the last row, not to the one that was current before append().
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
    // A record that was never stored has nothing to delete on disk, so the insert is just
    // cancelled.
    if (d->state == TableState::Insert) {
        cancel();
        return;
    }
    if (d->visible.empty())
        throw TableError(QStringLiteral("資料表沒有記錄可以刪除"));
    d->requireWritable();
    if (d->state == TableState::Edit)
        d->endEdit();
    const int physical = d->visible[size_t(d->pos)];
    faultPoint("delete:before-write");
    if (!DBFMarkRecordDeleted(d->dbf, physical, 1))
        d->writeFailed("刪除");
    if (!shp::sync(d->dbf))
        d->writeFailed("刪除");
    faultPoint("delete:synced");
    // Flagged in memory only after the disk has it. The record keeps its place, so the other
    // physical numbers and bookmarks stay valid until pack().
    d->data[qsizetype(physical) * d->header.recordLength] = '*';
    d->visible.erase(d->visible.begin() + d->pos);
    // The next row normally slides into the gap. Deleting the last of 5 rows moves the cursor from
    // 4 to 3, and deleting the only one gives -1.
    if (d->pos >= int(d->visible.size()))
        d->pos = int(d->visible.size()) - 1;
    d->bof = d->eof = d->visible.empty();
    emit tableReset();
    emit cursorMoved(d->pos);
}

DrawTable::Bookmark DrawTable::getBookmark() const
{
    if (d->state == TableState::Insert || d->pos < 0)
        return -1;
    // The physical number survives a change of filter, but pack() renumbers records, so bookmarks
    // do not carry over it.
    return d->visible[size_t(d->pos)];
}

void DrawTable::gotoBookmark(Bookmark bookmark)
{
    d->requireActive();
    d->settlePending();
    // Needs visible in ascending order. A record that was deleted or is filtered out is not found
    // and raises the error.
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

// No value means either a blank field or no current record; asString() tells the two apart by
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
    return decodeField(rec + d->offsets[size_t(fieldIndex)], layout()[fieldIndex].width);
}

QString DrawTable::displayText(int visibleRow, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= kFieldCount)
        return {};
    const char *rec = nullptr;
    // Has to be tested first: a record being inserted stands one past the end of visible, and an
    // edited row must show its buffer instead of the stored bytes.
    if ((d->state == TableState::Edit || d->state == TableState::Insert) && visibleRow == d->pos)
        rec = d->editBuffer.constData();
    else if (visibleRow >= 0 && visibleRow < int(d->visible.size()))
        rec = d->record(d->visible[size_t(visibleRow)]);
    if (!rec)
        return {};
    return decodeField(rec + d->offsets[size_t(fieldIndex)], layout()[fieldIndex].width);
}

QByteArray DrawTable::rawRecord(int visibleRow) const
{
    if (visibleRow < 0 || visibleRow >= int(d->visible.size()))
        return {};
    // Leaves out the flag byte. These are the stored bytes, even while that row is being edited.
    return QByteArray(d->record(d->visible[size_t(visibleRow)]) + 1, d->header.recordLength - 1);
}

void DrawTable::setFieldText(const QString &name, const QString &text) { setFieldText(requireField(*this, name), text); }

void DrawTable::setFieldText(int fieldIndex, const QString &text)
{
    if (d->state != TableState::Edit && d->state != TableState::Insert)
        throw NotEditingError(QStringLiteral("資料表不在編輯或新增狀態，無法寫入欄位"));
    if (fieldIndex < 0 || fieldIndex >= kFieldCount)
        throw TableError(QStringLiteral("欄位編號 %1 不存在").arg(fieldIndex));
    const int width = layout()[fieldIndex].width;
    const QByteArray bytes = encodeField(text, width);
    // encodeField() returns exactly width bytes, so the copy stays inside the field and its
    // padding wipes out a longer old value.
    std::memcpy(d->editBuffer.data() + d->offsets[size_t(fieldIndex)], bytes.constData(), size_t(width));
    emit rowChanged(d->pos);
}

namespace {
// write() may take only part of the data or be interrupted by a signal; the loop goes on from
// where it stopped.
bool writeAll(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}
} // namespace

// Builds the packed table in a second file and renames it over the first, so a failure before the
// rename leaves the old table in place. Expected failures come back as a code, with the text in
// packError.
int DrawTable::pack()
{
    d->packError.clear();
    if (!d->active) {
        d->packError = QStringLiteral("資料表沒有開啟");
        return PackInvalidHandle;
    }
    if (!d->exclusive) {
        d->packError = QStringLiteral("資料表不是以獨佔模式開啟");
        return PackNeedsExclusive;
    }
    // A pending edit is stored first, so the packed file contains it.
    d->settlePending();

    QByteArray packed = d->headerBytes;
    packed.reserve(d->headerBytes.size() + qsizetype(d->records) * d->header.recordLength + 1);
    int kept = 0;
    for (int r = 0; r < d->records; ++r)
        if (!d->deleted(r)) {
            packed.append(d->record(r), d->header.recordLength);
            ++kept;
        }
    packed.append(dbf::kEndOfFile);
    // Header bytes 4 to 7 hold the record count, lowest byte first: 300 becomes 2C 01 00 00 in
    // hex.
    for (int i = 0; i < 4; ++i)
        packed[4 + i] = char((quint32(kept) >> (8 * i)) & 0xFF);

    const QString file = d->path();
    const QString temp = file + QStringLiteral(".pack");
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray fileName = QFile::encodeName(file);
    auto fail = [&](int fd, const QString &what) {
        // The error text is taken before close() and unlink() can overwrite errno.
        d->packError = QStringLiteral("%1：%2").arg(what, sysError());
        if (fd >= 0) {
            ::close(fd);
            ::unlink(tempName.constData());
        }
        return int(PackWriteFailed);
    };

    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(-1, QStringLiteral("無法建立整合檔 %1").arg(temp));
    // Carries the old file's permission bits over to the one that replaces it.
    struct stat st;
    if (::stat(fileName.constData(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    // A fault hook may throw (tests inject failures that way): the new file must not stay
    // open and locked behind it, or no later pack or open could lock the table again.
    bool renamed = false;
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
        return fail(fd, QStringLiteral("無法鎖定整合檔 %1").arg(temp));
    point("pack:before-write");
    if (!writeAll(fd, packed.constData(), packed.size()))
        return fail(fd, QStringLiteral("無法寫入整合檔 %1").arg(temp));
    point("pack:written");
    // The contents must reach the disk before the rename, or a crash could leave the table's name
    // on an incomplete file.
    if (::fsync(fd) != 0)
        return fail(fd, QStringLiteral("無法將整合檔 %1 寫入磁碟").arg(temp));
    point("pack:synced");
    if (::rename(tempName.constData(), fileName.constData()) != 0)
        return fail(fd, QStringLiteral("無法以整合檔取代 %1").arg(file));
    // From here on the temporary name no longer exists, so the hook's cleanup has nothing to
    // unlink.
    renamed = true;
    point("pack:renamed");
    // Syncing the directory makes the rename itself last through a crash. A failure here is
    // ignored, since the new file is already in place.
    const QByteArray dirName = QFile::encodeName(QFileInfo(file).absolutePath());
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }

    d->unload();
    d->releaseLock();
    // The descriptor the new file was written through already holds its exclusive lock and becomes
    // the table's lock, so the table is not unlocked in between.
    d->lockFd = fd;
    try {
        d->load(file);
    } catch (const TableError &e) {
        d->releaseLock();
        d->active = false;
        d->setState(TableState::Inactive);
        emit tableReset();
        d->packError = e.message();
        return PackWriteFailed;
    }
    // Physical numbers have changed, so the list is built anew and the cursor starts at the first
    // row.
    d->rebuildVisible();
    d->pos = d->visible.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visible.empty();
    emit tableReset();
    return PackOk;
}

QString DrawTable::packErrorText() const { return d->packError; }

void DrawTable::setRangeFilter(const RangeFilter &filter)
{
    if (filter == d->filter)
        return;
    // Stores the pending record while its row still matches the old list.
    if (d->active)
        d->settlePending();
    d->filter = filter;
    // Encoded once here, because accepts() compares the raw bytes of each record.
    d->lowerBound = big5::encode(filter.lower);
    d->upperBound = big5::encode(filter.upper);
    // With filtering off the range is only remembered; setFiltered(true) applies it later.
    if (d->active && d->filtered) {
        d->rebuildVisible();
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
        // The old pos may lie beyond the new, shorter list, so the cursor is put on the first row
        // at once.
        first();
        emit tableReset();
    }
}

bool DrawTable::isFiltered() const { return d->filtered; }

QByteArray DrawTable::encodeField(const QString &text, int width)
{
    QByteArray bytes = big5::encode(text);
    // Cuts at a whole character and pads with spaces: two double-byte characters in a field of
    // width 3 become the first one and a space.
    bytes.truncate(big5::fitWidth(bytes, width));
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QString DrawTable::decodeField(const char *bytes, int width) { return big5::decode(bytes, trimmedWidth(bytes, width)); }

} // namespace kavri
