// SPDX-License-Identifier: GPL-3.0-or-later
// The draw table: cursor moves and flags, the three reads, writes reaching the disk,
// Big5 text, the range filter and damaged files.

#include "TableFixture.h"
#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/ShapelibIo.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <random>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::numberedDraws;
using kavri::test::openTable;
using kavri::test::TableFixture;
using kavri::test::withTail;

namespace {

// Applies a move script: F first, L last, P prior, N next, +k / -k moveBy.
void run(DrawTable &t, const QString &script)
{
    // An empty script yields no steps, so its row checks the state that open() alone leaves
    // behind.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        // What is none of the four letters goes through toInt, which accepts a sign: "+5" gives 5
        // and "-5" gives -5. Text that is no number gives 0 and so runs moveBy(0), which is not
        // idle: it still settles a pending edit.
        if (step == "F")
            t.first();
        else if (step == "L")
            t.last();
        else if (step == "P")
            t.prior();
        else if (step == "N")
            t.next();
        else
            t.moveBy(step.toInt());
    }
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the rows for the slot of the same name. The tests keep no members, so none depends on what
// another left behind.
class TestDrawTable : public QObject {
    Q_OBJECT
private slots:
    void newTableNeverWrittenThroughALink();
    void moves_data();
    void moves();
    void pendingEditOnMove_data();
    void pendingEditOnMove();
    void readsOfBlankFields();
    void emptyTable();
    void fieldNamesIgnoreCase();
    void truncation_data();
    void truncation();
    void postReachesDiskWithCount();
    void postWhileBrowsingFails();
    void appendAndEditOnEmptyTable();
    void deleteMarksAndHides_data();
    void deleteMarksAndHides();
    void bookmarks();
    void rangeFilter_data();
    void rangeFilter();
    void forEachRecordLeavesCursorFilterAndEdit_data();
    void forEachRecordLeavesCursorFilterAndEdit();
    void invalidBig5ReadsAsReplacement();
    void otherToolsTables_data();
    void otherToolsTables();
    void damagedFiles_data();
    void damagedFiles();
    void missingFile();
    void uncountedBytesAreCutOff_data();
    void uncountedBytesAreCutOff();
    void exclusiveOpenIsRespected();
    void packRemovesDeletedRecords();
    void appendRecordsAllOrNothing_data();
    void appendRecordsAllOrNothing();
    void fieldEditBig5CannotStoreIsRefused_data();
    void fieldEditBig5CannotStoreIsRefused();
    void fieldTextsReadAsDecoded();
    void fieldTextsOutliveTheTable();
};

// bof and eof tell how the last move ended, not merely where the cursor stands. Reaching the first
// or last record by an exact step leaves both false; a flag goes up when a move is stopped at an
// end, or when first() or last() asks for that end.
void TestDrawTable::moves_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");

    // With no records there is no valid position, so it stays -1 and both flags stay true
    // whichever move is tried.
    QTest::newRow("empty: open") << 0 << "" << -1 << true << true;
    QTest::newRow("empty: first") << 0 << "F" << -1 << true << true;
    QTest::newRow("empty: last") << 0 << "L" << -1 << true << true;
    QTest::newRow("empty: next") << 0 << "N" << -1 << true << true;
    QTest::newRow("empty: prior") << 0 << "P" << -1 << true << true;
    QTest::newRow("one: open") << 1 << "" << 0 << true << false;
    // The only record is both first and last, yet just one flag is set: last() raises eof and
    // clears the bof that open() had set.
    QTest::newRow("one: last") << 1 << "L" << 0 << false << true;
    QTest::newRow("one: next") << 1 << "N" << 0 << false << true;
    QTest::newRow("one: prior") << 1 << "P" << 0 << true << false;
    QTest::newRow("three: first next") << 3 << "F N" << 1 << false << false;
    QTest::newRow("three: last") << 3 << "L" << 2 << false << true;
    QTest::newRow("three: last next stays") << 3 << "L N" << 2 << false << true;
    QTest::newRow("three: last prior clears eof") << 3 << "L P" << 1 << false << false;
    // From position 1 a single step back lands on 0 without being stopped, so bof stays false; "F
    // P" ends on the same record with bof true, because its prior() had nowhere to go.
    QTest::newRow("three: second to first shows no bof") << 3 << "N P" << 0 << false << false;
    QTest::newRow("three: prior on first") << 3 << "F P" << 0 << true << false;
    QTest::newRow("three: moveBy +1") << 3 << "+1" << 1 << false << false;
    // From 0, five steps would lead to 5; the move is held at 2 and eof reports the shortfall. The
    // +2 row also ends on 2, but takes its full distance and leaves eof false.
    QTest::newRow("three: moveBy +5 stops at last") << 3 << "+5" << 2 << false << true;
    QTest::newRow("three: moveBy +2 reaches last") << 3 << "+2" << 2 << false << false;
    QTest::newRow("three: moveBy -5 stops at first") << 3 << "L -5" << 0 << true << false;
    QTest::newRow("three: moveBy -1 from last") << 3 << "L -1" << 1 << false << false;
}

void TestDrawTable::moves()
{
    QFETCH(int, records);
    QFETCH(QString, script);
    TableFixture fx;
    fx.write(numberedDraws(records));
    auto t = openTable(fx);
    run(*t, script);
    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(t->position(), "position");
    QTEST(t->bof(), "bof");
    QTEST(t->eof(), "eof");
    QCOMPARE(t->recordCount(), records);
}

// Moving away from an edit posts it if a field was changed and cancels it otherwise. The fixture's
// TOTAL is blank, so writing "" changes nothing and takes the second path.
void TestDrawTable::pendingEditOnMove_data()
{
    QTest::addColumn<QString>("newTotal");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("storedTotal");

    QTest::newRow("changed edit is stored by next") << "139" << "N" << "139";
    QTest::newRow("changed edit is stored by last") << "139" << "L" << "139";
    // moveBy(0) leaves the cursor where it is but must still post, so the edit counts as settled
    // by the call and not by a change of position.
    QTest::newRow("changed edit is stored by moveBy 0") << "139" << "+0" << "139";
    QTest::newRow("unchanged edit is dropped") << "" << "N" << "";
}

void TestDrawTable::pendingEditOnMove()
{
    QFETCH(QString, newTotal);
    QFETCH(QString, script);
    TableFixture fx;
    fx.write(numberedDraws(3));
    {
        // The scope destroys the first table before the file is opened again, so the value read
        // below can only come from the disk.
        auto t = openTable(fx);
        t->edit();
        QCOMPARE(t->state(), TableState::Edit);
        t->setFieldText("TOTAL", newTotal);
        run(*t, script);
        QCOMPARE(t->state(), TableState::Browse);
    }
    // A fresh table stands on its first record, which is the one edited above, so no move is
    // needed before reading.
    auto again = openTable(fx);
    QTEST(again->displayText("TOTAL"), "storedTotal");
}

// The three reads differ only on blanks: asString throws, value gives nullopt and displayText
// gives an empty text. Callers choose by whether a blank is an error, a case of its own or just
// something to show.
void TestDrawTable::readsOfBlankFields()
{
    TableFixture fx;
    fx.write({draw("091001", "二", {"01", "02", "", "04", "05", "06", "07"})});
    auto t = openTable(fx);
    QVERIFY_THROWS_EXCEPTION(ConversionError, t->asString("L3"));
    QCOMPARE(t->value("L3"), std::nullopt);
    QCOMPARE(t->displayText("L3"), QString());
    QCOMPARE(t->asString("L2"), QString("02"));
    QCOMPARE(t->value("WEEK"), std::optional<QString>("二"));
    // nullopt and an optional holding an empty text compare unequal; a blank must come back as the
    // first, or callers testing has_value() would take it for a number.
    QVERIFY(t->value("L3") != std::optional<QString>(""));
}

void TestDrawTable::emptyTable()
{
    TableFixture fx;
    fx.write({});
    auto t = openTable(fx);
    QCOMPARE(t->recordCount(), 0);
    // No current record behaves like a blank field in all three reads, so callers need no separate
    // check for an empty table.
    QVERIFY_THROWS_EXCEPTION(ConversionError, t->asString("L1"));
    QCOMPARE(t->value("L1"), std::nullopt);
    QCOMPARE(t->displayText("L1"), QString());
}

void TestDrawTable::fieldNamesIgnoreCase()
{
    TableFixture fx;
    // draw() supplies the fields up to the seventh number; the total is appended to the row as its
    // last field.
    fx.write({draw("091001", "二", {"03", "07", "12", "25", "33", "41", "18"}) << "139"});
    auto t = openTable(fx);
    for (const char *name : {"TOTAL", "Total", "total", "tOtAl"})
        QCOMPARE(t->asString(name), QString("139"));
    QCOMPARE(t->asString("YearNo"), QString("091001"));
    // fieldIndex reports an unknown name as -1, while reads by name throw. Code that looks an
    // index up once has to check it before use.
    QCOMPARE(t->fieldIndex("NOPE"), -1);
    QVERIFY_THROWS_EXCEPTION(TableError, t->asString("NOPE"));
}

// Widths count bytes, not characters: DATENO holds 10 and WEEK 2, and a Big5 ideograph takes two.
// Text that is too long is cut without an error, and never through the middle of a character.
void TestDrawTable::truncation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    QTest::newRow("11 bytes into DATENO keep 10") << "DATENO" << "  115.12.15" << "  115.12.1";
    QTest::newRow("leading blanks are kept") << "DATENO" << "  91.1.22" << "  91.1.22";
    QTest::newRow("Big5 fits WEEK") << "WEEK" << "五" << "五";
    // "a五" is 1 + 2 = 3 bytes. Cutting at 2 would leave "a" and half of 五, so the half goes too
    // and one byte of the field stays unused.
    QTest::newRow("Big5 across WEEK width drops lone lead") << "WEEK" << "a五" << "a";
    QTest::newRow("two Big5 into WEEK keep one") << "WEEK" << "二五" << "二";
    // Nine digits and a two-byte character make 11 bytes; the tenth byte would be a lone lead, so
    // only the digits remain.
    QTest::newRow("Big5 across DATENO width") << "DATENO" << "123456789開" << "123456789";
}

void TestDrawTable::truncation()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    TableFixture fx;
    fx.write(numberedDraws(1));
    {
        auto t = openTable(fx);
        t->edit();
        t->setFieldText(field, written);
        t->post();
    }
    auto t = openTable(fx);
    QTEST(t->displayText(field), "read");
    // A lead byte left alone on the disk would be decoded as U+FFFD, so its absence shows that no
    // half character was stored.
    QVERIFY(!t->displayText(field).contains(QChar(0xFFFD)));
}

void TestDrawTable::postReachesDiskWithCount()
{
    TableFixture fx;
    fx.write(numberedDraws(2));
    auto t = openTable(fx);
    t->append();
    t->setFieldText("YEARNO", "091003");
    t->setFieldText("WEEK", "二");
    t->post();
    // Read the file as another program would, while the table is still open.
    const QByteArray bytes = fx.bytes();
    // Byte 4 is the low byte of the header's little-endian record count, enough for a table this
    // small. If post() wrote the record but not the count, other programs would not see the new
    // draw.
    QCOMPARE(quint8(bytes[4]), quint8(3));
    QVERIFY(bytes.contains("091003"));
    QCOMPARE(t->recordCount(), 3);
    // The cursor stays on the record just posted: two records came before it, hence position 2.
    QCOMPARE(t->position(), 2);
    QCOMPARE(t->asString("WEEK"), QString("二"));
}

// Writing needs a preceding edit() or append(). In Browse state both calls throw, so a stray write
// cannot reach the current record.
void TestDrawTable::postWhileBrowsingFails()
{
    TableFixture fx;
    fx.write(numberedDraws(1));
    auto t = openTable(fx);
    QVERIFY_THROWS_EXCEPTION(NotEditingError, t->post());
    QVERIFY_THROWS_EXCEPTION(NotEditingError, t->setFieldText("L1", "09"));
}

void TestDrawTable::appendAndEditOnEmptyTable()
{
    TableFixture fx;
    fx.write({});
    auto t = openTable(fx);
    // There is no record to edit, so edit() starts a new one, and the state becomes Insert.
    t->edit();
    QCOMPARE(t->state(), TableState::Insert);
    t->edit(); // no effect while inserting
    QCOMPARE(t->state(), TableState::Insert);
    t->setFieldText("L1", "09");
    t->post();
    QCOMPARE(t->recordCount(), 1);

    // An untouched new record is dropped by the next move.
    t->append();
    // The move finds the inserted record without any change and cancels it, leaving the count at 1
    // and no blank draw in the file.
    t->first();
    QCOMPARE(t->recordCount(), 1);
    QCOMPARE(t->asString("L1"), QString("09"));
}

// Positions count the records still visible. After deleting position 1 of three, the old position
// 2 moves up and the cursor keeps the number 1, now on 91003. Deleting the last one leaves nothing
// to move up, so the cursor steps back.
void TestDrawTable::deleteMarksAndHides_data()
{
    QTest::addColumn<int>("deleteAt");
    QTest::addColumn<int>("positionAfter");
    QTest::addColumn<QString>("currentAfter");

    QTest::newRow("middle: cursor on the following") << 1 << 1 << "91003";
    QTest::newRow("first: cursor on the following") << 0 << 0 << "91002";
    QTest::newRow("last: cursor on the new last") << 2 << 1 << "91002";
}

void TestDrawTable::deleteMarksAndHides()
{
    QFETCH(int, deleteAt);
    TableFixture fx;
    fx.write(numberedDraws(3));
    const qint64 sizeBefore = fx.bytes().size();
    auto t = openTable(fx);
    t->moveBy(deleteAt);
    t->deleteRecord();
    QTEST(t->position(), "positionAfter");
    QTEST(t->asString("YEARNO"), "currentAfter");
    QCOMPARE(t->recordCount(), 2);
    t->last();
    t->first();
    int seen = 0;
    // This is the usual walk over a table: next() from the last record stays there and raises eof,
    // which ends the loop after that record has been counted. With two records left, the third
    // call of next() is never made.
    for (t->first(); !t->eof(); t->next())
        ++seen;
    QCOMPARE(seen, 2);

    // Still in the file, marked.
    const QByteArray bytes = fx.bytes();
    QCOMPARE(bytes.size(), sizeBefore);
    // A star in a record's first byte marks it deleted. The fixture's texts hold no star, so
    // counting them over the whole file counts deleted records.
    QCOMPARE(bytes.count('*'), 1);
    auto again = openTable(fx);
    // A fresh open has to skip the marked record as well, so the hiding rests on the mark in the
    // file and not on memory.
    QCOMPARE(again->recordCount(), 2);
}

void TestDrawTable::bookmarks()
{
    TableFixture fx;
    fx.write(numberedDraws(4));
    auto t = openTable(fx);
    t->moveBy(2);
    const auto mark = t->getBookmark();
    t->first();
    t->gotoBookmark(mark);
    QCOMPARE(t->position(), 2);
    t->freeBookmark(mark);
    // The cursor still stands on the marked record, so that is the one deleted. The fourth record
    // then takes position 2, and going back to the mark must throw instead of landing on it.
    t->deleteRecord();
    QVERIFY_THROWS_EXCEPTION(TableError, t->gotoBookmark(mark));
}

// Bounds are inclusive and compared as text, character by character, not as numbers. "9" therefore
// lies above "100001", and "091002" below it.
void TestDrawTable::rangeFilter_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QStringList>("visible");

    const QStringList all{"091001", "091002", "100001", "9", "92001"};
    QTest::newRow("no bounds keeps even a blank number") << "" << "" << (all + QStringList{""});
    QTest::newRow("lower only") << "091002" << "" << QStringList{"091002", "100001", "9", "92001"};
    // The blank number is missing here although an empty text sorts before any upper bound: as
    // soon as one bound is set, blank numbers are hidden. Only the row without bounds shows them.
    QTest::newRow("upper only") << "" << "091002" << QStringList{"091001", "091002"};
    QTest::newRow("both") << "091002" << "100001" << QStringList{"091002", "100001"};
    // "100001" starts with "1" and is longer, so it lies above the lower bound; "091001" and
    // "091002" begin with 0 and fall below, and "9" and "92001" are past the upper one.
    QTest::newRow("9 lies above every bound starting with 1") << "1" << "199999" << QStringList{"100001"};
    QTest::newRow("9 above 1 whatever the length") << "100000" << "" << QStringList{"100001", "9", "92001"};
    QTest::newRow("range with no draw") << "5" << "6" << QStringList{};
}

void TestDrawTable::rangeFilter()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    TableFixture fx;
    fx.write({draw("091001", "二", {}), draw("091002", "五", {}), draw("100001", "二", {}), draw("9", "五", {}),
              draw("92001", "二", {}), draw("", "五", {})});
    auto t = openTable(fx);
    // Setting the range only stores the bounds; setFiltered applies them, and turning it off again
    // brings all six records back.
    t->setRangeFilter({lower, upper});
    t->setFiltered(true);
    QStringList seen;
    for (t->first(); !t->eof() && t->recordCount() > 0; t->next())
        seen << t->displayText("YEARNO");
    QTEST(seen, "visible");

    t->setFiltered(false);
    QCOMPARE(t->recordCount(), 6);
}

void TestDrawTable::forEachRecordLeavesCursorFilterAndEdit_data() {
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("seen");
    // 91002 is marked deleted; the filter hides 91001 and 91005.
    QTest::newRow("visible") << int(RecordScope::Visible) << QStringList{"91003 03", "91004 03"};
    QTest::newRow("whole table") << int(RecordScope::Whole)
                                 << QStringList{"91001 03", "91003 03", "91004 03", "91005 03"};
}

void TestDrawTable::forEachRecordLeavesCursorFilterAndEdit() {
    QFETCH(int, scope);
    TableFixture fx;
    // The second argument lists the zero-based records to mark deleted, so {1} is 91002.
    fx.write(numberedDraws(5), {1});
    auto t = openTable(fx);
    t->setRangeFilter({"91003", "91004"});
    t->setFiltered(true);
    // Two records pass the filter, so last() goes to position 1, which is 91004; the cursor must
    // still be there after the visit.
    t->last();
    t->edit();
    t->setFieldText("L1", "41"); // pending: the visit sees the stored "03"
    // The spies are created after the filter, move and edit above, so they count only signals sent
    // during the visit.
    QSignalSpy resets(t.get(), &DrawTable::tableReset);
    QSignalSpy moves(t.get(), &DrawTable::cursorMoved);

    // Indexes are looked up once, before the visit, because the visitor gets raw records and reads
    // their fields by number.
    const int yearNo = t->fieldIndex("YEARNO"), l1 = t->fieldIndex("L1");
    QStringList seen;
    // The visitor sees bytes as they lie in the file, so each field is decoded with its own width:
    // 6 for YEARNO, 2 for L1.
    t->forEachRecord(RecordScope(scope), [&](const StoredRecord &record) {
        seen << DrawTable::decodeField(record.field(yearNo), 6) + " " +
                    DrawTable::decodeField(record.field(l1), 2);
    });
    QTEST(seen, "seen");
    QCOMPARE(t->position(), 1);
    QCOMPARE(t->state(), TableState::Edit);
    QCOMPARE(t->displayText("L1"), QString("41"));
    QVERIFY(t->isFiltered());
    QCOMPARE(t->recordCount(), 2);
    // A visit that moved the real cursor and put it back would pass the position check, but its
    // signals would make attached views redraw; none may be sent.
    QCOMPARE(resets.count() + moves.count(), 0);
}

void TestDrawTable::invalidBig5ReadsAsReplacement()
{
    TableFixture fx;
    fx.write(numberedDraws(1));
    QByteArray bytes = fx.bytes();
    // The search finds the start of the first record's YEARNO; its 6 bytes and the 10 of DATENO
    // lie before WEEK, so WEEK starts 16 bytes on.
    const int week = bytes.indexOf("91001") + 6 + 10; // YEARNO then DATENO
    bytes[week] = char(0xFF);
    bytes[week + 1] = char(0x80);
    fx.setBytes(bytes);
    auto t = openTable(fx);
    // Neither byte can begin a Big5 character, so each becomes its own U+FFFD and the text keeps
    // two characters.
    QCOMPARE(t->displayText("WEEK"), QString(2, QChar(0xFFFD)));
    // 0xA4 is a valid lead byte but nothing follows it; it gives one replacement character and the
    // decoder must not read beyond the end.
    QCOMPARE(big5::decode(QByteArray("\xa4")), QString(QChar(0xFFFD)));
}

// Tables of other tools differ in the language driver byte and in whether 0x1A ends the file.
// Neither is damage, and the text is read as Big5 whatever the driver says.
void TestDrawTable::otherToolsTables_data()
{
    QTest::addColumn<int>("languageDriver");
    QTest::addColumn<bool>("endMark");
    QTest::newRow("Big5 driver 0x78, end mark") << 0x78 << true;
    QTest::newRow("driver 0x4F, no end mark") << 0x4F << false;
    QTest::newRow("no driver, end mark") << 0 << true;
}

void TestDrawTable::otherToolsTables()
{
    QFETCH(int, languageDriver);
    QFETCH(bool, endMark);
    TableFixture fx;
    DrawFileOptions options;
    options.languageDriver = static_cast<unsigned char>(languageDriver);
    options.endOfFileMark = endMark;
    createDrawFile(fx.path(), numberedDraws(2), {}, options);
    // Byte 29 of a dBASE header holds the language driver; checking it first makes sure the row
    // really tests the value it names.
    QCOMPARE(quint8(fx.bytes()[29]), quint8(languageDriver));
    auto t = openTable(fx);
    QCOMPARE(t->recordCount(), 2);
    // An absent end mark must not be reported as something repaired.
    QVERIFY(t->recoveryNote().isEmpty());
    t->last();
    QCOMPARE(t->asString("WEEK"), QString("五"));
}

// Each row breaks one thing in a sound file and gives a fragment of the message expected, so a
// file refused for another reason fails the test.
void TestDrawTable::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("complaint");

    TableFixture fx;
    fx.write(numberedDraws(3));
    const QByteArray good = fx.bytes();
    // Overwrites as many bytes as it is given, so the file keeps its length and nothing but the
    // chosen field is wrong.
    auto patched = [&](int at, QByteArray with) {
        QByteArray b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    // The header length is a little-endian 16-bit number at bytes 8 and 9. The shift binds tighter
    // than the |, so the high byte is shifted before the two are joined.
    const int headerLength = quint8(good[8]) | quint8(good[9]) << 8;

    QTest::newRow("empty file") << QByteArray() << "檔頭不完整";
    QTest::newRow("header too short") << good.left(20) << "檔頭不完整";
    QTest::newRow("not a dBASE file") << patched(0, "\x07") << "不是 dBASE";
    // The explicit sizes here and below are needed because some of these values contain a zero
    // byte, which would end a plain string early.
    QTest::newRow("header length beyond the file") << patched(8, QByteArray("\xff\x7f", 2)) << "檔頭長度";
    // 0x21 is 33: the 32 fixed bytes and the terminator, with no room for a single field
    // description.
    QTest::newRow("header length too small") << patched(8, QByteArray("\x21\x00", 2)) << "檔頭長度";
    QTest::newRow("record length does not fit the fields") << patched(10, QByteArray("\x30\x00", 2)) << "記錄長度";
    QTest::newRow("record count beyond the file size") << patched(4, QByteArray("\x10\x00\x00\x00", 4)) << "容得下";
    // Taken as a signed 32-bit number this count is -1 and would pass a simple "more than fits"
    // test, so it has a row apart from the merely excessive 16 above.
    QTest::newRow("huge record count") << patched(4, QByteArray("\xff\xff\xff\xff", 4)) << "容得下";
    QTest::newRow("deletion flag neither blank nor star") << patched(headerLength, "X") << "刪除旗標";
    // Field descriptions of 32 bytes follow the 32-byte header, so the third begins at 32 + 2 * 32
    // = 96, where the name WEEK stands.
    QTest::newRow("missing field") << patched(32 + 2 * 32, QByteArray("WEEX", 4)) << "缺少欄位 WEEK";
    // Byte 11 of a field description is the type and byte 16 the width; both patches strike the
    // first field, YEARNO.
    QTest::newRow("field of another type") << patched(32 + 11, "N") << "YEARNO";
    // A width of 7 instead of 6 makes the fields add up to one byte more than the header's record
    // length, so that mismatch is what gets reported.
    QTest::newRow("field of another width") << patched(32 + 16, "\x07") << "記錄長度";
    // 100 bytes hold the fixed 32-byte part, so the length can be read, but it points past the
    // end. Hence the complaint differs from that of the 20-byte file.
    QTest::newRow("truncated mid-header") << good.left(100) << "檔頭長度";
}

void TestDrawTable::damagedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, complaint);
    TableFixture fx;
    fx.setBytes(bytes);
    DrawTable t;
    // No table name is set, so the default has to lead to the fixture's file; the message is
    // required to contain its path.
    t.setDatabaseName(fx.directory());
    try {
        t.open();
        QFAIL("a damaged file opened");
    } catch (const TableOpenError &e) {
        QVERIFY2(e.message().contains(complaint), qPrintable(e.message()));
        QVERIFY2(e.message().contains(fx.path()), qPrintable(e.message()));
    }
    QVERIFY(!t.isActive());
    // A refused file stays byte for byte as it was, so it can still be examined or mended by other
    // means.
    QCOMPARE(fx.bytes(), bytes);
}

// Opening must not create a table. Both spellings of the extension are checked, since they are
// different files where names are case-sensitive.
void TestDrawTable::missingFile()
{
    QTemporaryDir dir;
    DrawTable t;
    t.setDatabaseName(dir.path());
    QVERIFY_THROWS_EXCEPTION(TableOpenError, t.open());
    QVERIFY(!QFile::exists(dir.filePath("LT.DBF")));
    QVERIFY(!QFile::exists(dir.filePath("LT.dbf")));
}

void TestDrawTable::uncountedBytesAreCutOff_data()
{
    // The count is patched into the header while all three records stay in the file, so 2 leaves
    // one whole record outside the table.
    QTest::addColumn<int>("counted");     // of the three records the header counts
    QTest::addColumn<QByteArray>("tail"); // replaces the end-of-file mark
    QTest::addColumn<int>("whole");       // complete records past the count, -1 for a sound table

    // Written by another program (no append of ours left them): damage, refused untouched.
    QTest::newRow("the last record not counted") << 2 << QByteArray("\x1a") << 1;
    QTest::newRow("two records not counted, no end mark") << 1 << QByteArray() << 2;
    // Five bytes are a deletion flag and four characters of YEARNO, less than a record; the number
    // of complete ones is 0, yet the file is still refused.
    QTest::newRow("part of a record after the last") << 3 << QByteArray(" 0910", 5) << 0;
    QTest::newRow("a record and part of the next not counted") << 2 << QByteArray(" 9100", 5) << 1;
    // The first 0x1A is the proper end of the file, and the second already counts as a surplus
    // byte.
    QTest::newRow("two end marks") << 3 << QByteArray("\x1a\x1a") << 0;
    QTest::newRow("only the end mark: nothing to cut") << 3 << QByteArray("\x1a") << -1;
}

// What lies past the header's count is no part of the table. Unless an append of ours left
// it (tst_table_faults), it is damage: the open refuses it, says how many complete records
// lie there and how to mend it, and leaves the file as it is.
void TestDrawTable::uncountedBytesAreCutOff()
{
    QFETCH(int, counted);
    QFETCH(QByteArray, tail);
    QFETCH(int, whole);
    TableFixture fx;
    fx.write(numberedDraws(3));
    QByteArray bytes = withTail(fx.bytes(), tail);
    bytes[4] = char(counted);
    fx.setBytes(bytes);
    if (whole < 0) {
        auto t = openTable(fx);
        QCOMPARE(t->recordCount(), counted);
        QVERIFY(t->recoveryNote().isEmpty());
        return;
    }
    DrawTable t;
    t.setDatabaseName(fx.directory());
    QString message;
    try {
        t.open();
    } catch (const DamagedTableError &e) {
        message = e.message();
        QCOMPARE(e.uncounted(), whole);
    }
    QVERIFY2(!t.isActive() && message.contains(QStringLiteral("%1 筆完整的記錄").arg(whole)) &&
                 message.contains(fx.path()) && message.contains(QStringLiteral("--repair")),
             qPrintable(message));
    QCOMPARE(fx.bytes(), bytes);
}

// Exclusive and shared use shut each other out both ways: an exclusive open fails while a shared
// one exists, and a shared open fails while an exclusive one does.
void TestDrawTable::exclusiveOpenIsRespected()
{
    TableFixture fx;
    fx.write(numberedDraws(1));
    auto shared = openTable(fx);
    DrawTable other;
    other.setDatabaseName(fx.directory());
    other.setExclusive(true);
    QVERIFY_THROWS_EXCEPTION(TableOpenError, other.open());
    shared->close();
    // The same object that was refused is opened again, so a failed open must leave it closed and
    // ready for another try.
    other.open();
    QVERIFY(other.isExclusive());
    // The mode is settled when the file is opened; it can be changed only after close().
    QVERIFY_THROWS_EXCEPTION(TableError, other.setExclusive(false));
    DrawTable third;
    third.setDatabaseName(fx.directory());
    QVERIFY_THROWS_EXCEPTION(TableOpenError, third.open());
}

void TestDrawTable::packRemovesDeletedRecords()
{
    TableFixture fx;
    fx.write(numberedDraws(5), {1, 3});
    DrawTable t;
    t.setDatabaseName(fx.directory());
    t.open();
    // Lack of exclusive access is reported by the return code, not by an exception, so callers
    // have to look at the result.
    QCOMPARE(t.pack(), int(DrawTable::PackNeedsExclusive));
    t.close();
    // The order counts: close, change the mode, open again, since setExclusive throws on an open
    // table.
    t.setExclusive(true);
    t.open();
    QCOMPARE(t.pack(), int(DrawTable::PackOk));
    QCOMPARE(t.recordCount(), 3);
    t.close();
    t.setExclusive(false);

    const QByteArray bytes = fx.bytes();
    // Neither the marks nor the deleted draws' bytes may remain: packing rewrites the file with
    // the three live records in their old order.
    QVERIFY(!bytes.contains('*'));
    QVERIFY(!bytes.contains("91002"));
    QCOMPARE(quint8(bytes[4]), quint8(3));
    // The name with .pack added must not be left beside the table once packing has succeeded.
    QVERIFY(!QFile::exists(fx.path() + ".pack"));
    auto again = openTable(fx);
    QStringList numbers;
    for (again->first(); !again->eof(); again->next())
        numbers << again->asString("YEARNO");
    QCOMPARE(numbers, (QStringList{"91001", "91003", "91005"}));
}

// The faulty draws stand in the middle or at the end of the list, behind good ones. A writer that
// stored each draw as it checked it would leave the good ones behind, which the counts would show.
void TestDrawTable::appendRecordsAllOrNothing_data()
{
    QTest::addColumn<QVector<QStringList>>("records");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("named"); // what the error names

    const QVector<QStringList> three = {
        {"91004", "  91.1.4", "五", "01", "02", "03", "04", "05", "06", "07", "28"},
        {"91005", "  91.1.8", "二", "11", "12", "13", "14", "15", "16", "17", ""},
        {"91006", "  91.1.11", "五", "21", "22", "23", "24", "25", "26", "27", "168"},
    };
    QTest::newRow("three draws, in order, after the last") << three << true << QString();
    // An empty list is accepted. It still posts the pending edit, moves the cursor to the last
    // record with eof set and sends tableReset at least once, as the common checks below require.
    QTest::newRow("none: nothing changes") << QVector<QStringList>{} << true << QString();
    QVector<QStringList> badText = three;
    badText[2][2] = QStringLiteral("语");
    QTest::newRow("a character Big5 cannot store in the last draw: none stored") << badText << false << "语";
    QVector<QStringList> shortRow = three;
    shortRow[1].removeLast();
    QTest::newRow("a draw of ten fields: none stored") << shortRow << false << "10";
}

void TestDrawTable::appendRecordsAllOrNothing()
{
    QFETCH(QVector<QStringList>, records);
    QFETCH(bool, stored);
    QFETCH(QString, named);
    TableFixture fx;
    fx.write(numberedDraws(3));
    auto t = openTable(fx);
    // A pending edit is stored first, whatever becomes of the records.
    t->first();
    t->edit();
    t->setFieldText("TOTAL", "99");
    // Taken while the edit is still pending. Only the size is compared later, because posting
    // TOTAL changes bytes within a record but adds none.
    const QByteArray before = fx.bytes();
    QSignalSpy resets(t.get(), &DrawTable::tableReset);

    if (!stored) {
        try {
            t->appendRecords(records);
            QFAIL("the records were taken");
        } catch (const TableError &e) {
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        QCOMPARE(t->recordCount(), 3);
        // The second table reads the file while the first is still open, so it shows what was
        // really stored, the edit of TOTAL included.
        auto again = openTable(fx);
        QCOMPARE(again->recordCount(), 3);
        again->first();
        QCOMPARE(again->asString("TOTAL"), QString("99"));
        QCOMPARE(fx.bytes().size(), before.size());
        return;
    }
    t->appendRecords(records);
    QCOMPARE(t->state(), TableState::Browse);
    QVERIFY(resets.count() >= 1);
    QCOMPARE(t->recordCount(), 3 + records.size());
    // The cursor ends as after last(): on the final record, with eof set.
    QCOMPARE(t->position(), t->recordCount() - 1);
    QVERIFY(t->eof());
    auto again = openTable(fx);
    QCOMPARE(again->recordCount(), 3 + records.size());
    QCOMPARE(quint8(fx.bytes()[4]), quint8(3 + records.size()));
    again->first();
    QCOMPARE(again->asString("TOTAL"), QString("99"));
    for (int r = 0; r < records.size(); ++r) {
        // moveBy counts from the cursor, so each round returns to the first record; 3 + r then
        // leads past the three old draws to the r-th new one.
        again->first();
        again->moveBy(3 + r);
        for (int i = 0; i < DrawTable::layout().size(); ++i)
            QCOMPARE(again->displayText(i), records[r][i]);
    }
}

// The message must name the character that does not fit: for "1é" that is é. The character outside
// the BMP takes two UTF-16 units and must be named whole, not as half a pair.
void TestDrawTable::fieldEditBig5CannotStoreIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("simplified character in DATENO") << "DATENO" << QStringLiteral("语") << QStringLiteral("语");
    QTest::newRow("accented Latin letter in TOTAL") << "TOTAL" << QStringLiteral("1é") << QStringLiteral("é");
    QTest::newRow("character outside the BMP in WEEK") << "WEEK" << QStringLiteral("😀") << QStringLiteral("😀");
}

void TestDrawTable::fieldEditBig5CannotStoreIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    TableFixture fx;
    fx.write(numberedDraws(2));
    const QByteArray before = fx.bytes();
    auto t = openTable(fx);
    t->edit();
    try {
        // Unlike text that is too long, which is cut, text Big5 cannot express is refused before
        // it enters the edited record.
        t->setFieldText(field, text);
        QFAIL("the text was taken");
    } catch (const EncodingError &e) {
        QVERIFY2(e.message().contains(named), qPrintable(e.message()));
    }
    // The refused text left the edit unchanged, so this move cancels it instead of posting.
    t->next(); // nothing changed, nothing is stored
    QCOMPARE(fx.bytes(), before);
}

// A new table file is created, never opened: a link standing at its name (planted there
// between the removal of an old file and the creation) is refused, and its target kept.
void TestDrawTable::newTableNeverWrittenThroughALink() {
    QTemporaryDir dir;
    const QString target = dir.filePath("victim.txt");
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const QString name = dir.filePath("LT.DBF");
    QVERIFY(QFile::link(target, name));
    DBFHandle h = shp::create(name, 0x78);
    // Closed before the check, since a failing QVERIFY leaves the function at once and would leave
    // the handle open.
    if (h)
        shp::close(h);
    QVERIFY(!h);
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("kept"));
    // The link must still be there: refusing does not mean removing it and creating a file in its
    // place.
    QVERIFY(QFileInfo(name).isSymLink());
}

// Field texts of the contents kept once per process (every two-byte field; totals of
// digits, blanks and NULs; draw numbers of up to six digits; dates as the program writes
// them) and of every other content must read exactly as the decoder reads them, the first
// time and every time after.
void TestDrawTable::fieldTextsReadAsDecoded()
{
    int checked = 0;
    int mismatches = 0;
    // Builds the expected text independently: trailing blanks and NULs are trimmed by hand and the
    // rest is decoded. A field of nothing but padding is trimmed to length 0.
    auto check = [&](const QByteArray &bytes) {
        int n = int(bytes.size());
        while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
            --n;
        const QString want = big5::decode(bytes.constData(), n);
        // The first pass may compute and keep a text, and the second may get the kept one; both
        // must match.
        for (int pass = 0; pass < 2; ++pass) {
            const QString got = DrawTable::decodeField(bytes.constData(), int(bytes.size()));
            ++checked;
            // A null and an empty QString compare equal, so isNull is checked separately.
            if (got != want || got.isNull() != want.isNull() || got.size() != want.size()) {
                // All mismatches are counted but only the first five printed, so a broad failure
                // does not flood the log.
                if (++mismatches <= 5)
                    qWarning() << bytes.toHex() << got << want;
            }
        }
    };
    // The last argument makes leftJustified cut as well as fill, so the result has exactly the
    // field's width: "   1000.12.100" in 10 bytes becomes "   1000.12".
    auto padded = [](QByteArray text, int width, char pad = ' ') {
        return text.leftJustified(width, pad, true);
    };

    // Covers all 65536 two-byte contents, high byte first: numbers, padded single characters,
    // valid Big5 pairs and broken ones.
    for (int key = 0; key < 0x10000; ++key) {
        const char pair[2] = {char(key >> 8), char(key & 0xFF)};
        check(QByteArray(pair, 2));
    }
    // The length is given because the last symbol is a NUL. Twelve symbols in three places make
    // 1728 totals, with padding inside and in front as well as behind.
    const QByteArray symbols("0123456789 \0", 12);
    for (char a : symbols)
        for (char b : symbols)
            for (char c : symbols) {
                const char total[3] = {a, b, c};
                check(QByteArray(total, 3));
            }

    // Values run one by one up to 200 and then in steps of 97, each plain and filled to four
    // digits, so 7 is tried as "7" and "0007". Forms wider than the field are skipped, not cut.
    for (int width : {1, 3, 4, 6, 10})
        for (int value = 0; value < 10000; value += value < 200 ? 1 : 97)
            for (const QByteArray &digits : {QByteArray::number(value), QByteArray::number(value).rightJustified(4, '0')})
                for (char pad : {' ', '\0'})
                    if (digits.size() <= width)
                        check(padded(digits, width, pad));
    // These lie on either side of the draw-number form: six digits at its limits, then seven
    // digits, an inner or leading blank, a sign, a letter and a point.
    for (const char *number : {"0", "000000", "999999", "113001", "099999", "1234567", "12 4", "12\x00" "4",
                               "12a", " 12", "-12", "12.5"})
        check(padded(number, 10));

    // Includes months and days outside the calendar, leading zeros and four-digit years: whether a
    // date is possible must not affect how its text reads.
    const QVector<QByteArray> years = {"1", "9", "10", "91", "99", "100", "113", "999", "1000", "091", "0"};
    const QVector<QByteArray> parts = {"0", "1", "01", "9", "10", "12", "13", "22", "31", "32", "99", "100"};
    for (const QByteArray &blanks : {QByteArray(), QByteArray(" "), QByteArray("  "), QByteArray("   ")})
        for (const QByteArray &year : years)
            for (const QByteArray &month : parts)
                for (const QByteArray &day : parts)
                    for (char pad : {' ', '\0'})
                        check(padded(blanks + year + '.' + month + '.' + day, 10, pad));
    // Near misses of the date form: a missing part, a fourth part, a blank inside, other
    // separators or a two-byte character in front. Taking one of them for a date would lose or
    // alter characters.
    for (const char *date : {"  91.1.22x", "  91..22", "  91.1.", "  .1.22", "  91.1.2.2", "  91.1 .2", "\xa4G91.1.2",
                             "  91/1/22", "  91.1.22 9"})
        check(padded(date, 10));

    // Anything else, drawn from the bytes that matter to the forms above.
    std::mt19937 random(20240519);
    const QByteArray alphabet("0123456789 .\0\xa4\x47\xffX", 16);
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 1 to 10 bytes, the width of the longest field.
        QByteArray bytes(int(random() % 10) + 1, ' ');
        for (char &c : bytes)
            c = alphabet[int(random() % alphabet.size())];
        check(bytes);
    }
    // The random texts alone give 200000 × 2 = 400000 checks, so exceeding that proves the listed
    // forms above were run too.
    QVERIFY(checked > 400000);
    QCOMPARE(mismatches, 0);
}

// A text read from the table is the caller's: it reads the same after the table is gone,
// and changing it changes neither the table nor the next read.
void TestDrawTable::fieldTextsOutliveTheTable()
{
    // No field is blank, which the change of the last character below relies on: an empty text
    // would have no index size() - 1.
    const QStringList row = {"91001", "  91.1.22", "五", "03", "07", "12", "25", "33", "41", "18", "139"};
    TableFixture fx;
    fx.write({row});
    QStringList texts;
    {
        // The scope ends the table's life while the texts stay, so one that still pointed into the
        // table's memory would be caught by the comparison afterwards.
        auto t = openTable(fx);
        for (int i = 0; i < DrawTable::layout().size(); ++i)
            texts << t->displayText(0, i);
        for (int i = 0; i < DrawTable::layout().size(); ++i) {
            // Overwriting a character and appending one cover both a change in place and a growth;
            // the next read must show neither, even if the text comes from a shared store.
            QString changed = t->displayText(0, i);
            changed[changed.size() - 1] = QLatin1Char('#');
            changed.append(QLatin1Char('+'));
            QCOMPARE(t->displayText(0, i), row[i]);
        }
    }
    QCOMPARE(texts, row);
    // fromUtf16 gets no length and reads up to the terminating zero, so a text without one would
    // come back longer or garbled.
    for (const QString &text : texts) // each ends as any other text does
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(text.utf16())), text);
}

// Runs without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(TestDrawTable)
#include "tst_drawtable.moc"
