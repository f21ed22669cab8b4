// SPDX-License-Identifier: GPL-3.0-or-later
// The dBASE header's last-update date (bytes 1..3: years since 1900, month, day): every
// write that changes LT.DBF sets it to the day of the write, whatever wrote the header
// before (shapelib's own handles stamp a fixed day of their own); a read, and a write that
// failed, leave it as it was.

#include "TableFixture.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"

#include <QtTest>

#include <cerrno>
#include <functional>

using namespace kavri;
using kavri::test::numberedDraws;
using kavri::test::TableFixture;

namespace {

// The day the table was made on, and the day of the write under test.
const QDate kMadeOn(2001, 2, 3);
// Differs from kMadeOn in year, month and day, so a header with only some of its three bytes
// updated cannot pass for either date.
const QDate kWrittenOn(2026, 12, 16);

using Write = std::function<void(DrawTable &)>;

// Directory, table name and sharing mode are all in place before open(), which takes no arguments
// of its own.
void openTable(DrawTable &t, const TableFixture &fx, bool exclusive) {
    t.setDatabaseName(fx.directory());
    t.setTableName("LT.DBF");
    t.setExclusive(exclusive);
    t.open();
}

// Joins the fields in layout order, each encoded to its column's width, with no separator between
// them. A list shorter than the layout gives an empty string for each missing field instead of
// reading out of range.
QByteArray encoded(const QStringList &fields) {
    QByteArray bytes;
    for (int i = 0; i < DrawTable::layout().size(); ++i)
        bytes += DrawTable::encodeField(fields.value(i), DrawTable::layout()[i].width);
    return bytes;
}

// One value per column in layout order; the last is the sum of the seven before it, 1 + 2 + ... +
// 7 = 28.
const QStringList kNewDraw = {"91010", "  91.3.1", "五", "01", "02", "03", "04", "05", "06", "07", "28"};

// A nonzero result makes the operation at that point fail with that errno; 0 lets it go on.
// "file:write" fails as on a full disk, while "read:table" passes.
int failAllWrites(const char *point) {
    const QByteArray name(point);
    return name.endsWith(":write") || name == "shp:write" ? ENOSPC : 0;
}

} // namespace

// Lets QTest store the std::function in a data column and QFETCH it back; it has to stand outside
// the namespace.
Q_DECLARE_METATYPE(Write)

class TestTableDate : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void writeDatesTheTable_data();
    void writeDatesTheTable();
    void failedWriteKeepsTheDate_data();
    void failedWriteKeepsTheDate();
    void readKeepsTheDate();
    void newTableTakesTheDay_data();
    void newTableTakesTheDay();
    void systemDateByDefault();
};

// Qt Test runs this after every data row, even one that failed and returned early. Both settings
// outlive a single test, and systemDateByDefault needs the fixed date gone.
void TestTableDate::cleanup() {
    dbf::fixUpdateDate({});
    setFailureHook(nullptr);
}

void TestTableDate::writeDatesTheTable_data() {
    QTest::addColumn<bool>("exclusive");
    QTest::addColumn<Write>("write");
    QTest::newRow("append") << false << Write([](DrawTable &t) {
        t.append();
        for (int i = 0; i < kNewDraw.size(); ++i)
            t.setFieldText(i, kNewDraw[i]);
        t.post();
    });
    QTest::newRow("edit") << false << Write([](DrawTable &t) {
        t.first();
        t.edit();
        t.setFieldText("TOTAL", "111");
        t.post();
    });
    QTest::newRow("delete") << false << Write([](DrawTable &t) {
        t.first();
        t.deleteRecord();
    });
    QTest::newRow("import: appended records")
        << false << Write([](DrawTable &t) { t.appendRecords({kNewDraw}); });
    QTest::newRow("import: appended encoded records")
        << false << Write([](DrawTable &t) { t.appendEncodedRecords(encoded(kNewDraw)); });
    QTest::newRow("import: rewrite in draw order") << true << Write([](DrawTable &t) {
        QStringList older = kNewDraw;
        older[0] = "91000";
        t.rewriteInDrawOrder(encoded(older));
    });
    QTest::newRow("pack") << true << Write([](DrawTable &t) {
        // pack() reports failure by its result code; turning that into a TableError lets
        // failedWriteKeepsTheDate catch it like the other writes' errors.
        if (t.pack() != DrawTable::PackOk)
            throw TableError(t.packErrorText());
    });
}

void TestTableDate::writeDatesTheTable() {
    QFETCH(bool, exclusive);
    QFETCH(Write, write);
    TableFixture fx;
    dbf::fixUpdateDate(kMadeOn);
    fx.write(numberedDraws(3), {1});
    QCOMPARE(dbf::lastUpdateDate(fx.bytes()), kMadeOn);

    // Moved on only after the table exists, so this date in the header can come only from the
    // write under test.
    dbf::fixUpdateDate(kWrittenOn);
    DrawTable t;
    openTable(t, fx, exclusive);
    // The bytes are compared while t is still open, so the date has to reach the file with the
    // write and not at close.
    write(t);
    // The three bytes themselves: 126 years since 1900, December, the 16th.
    QCOMPARE(fx.bytes().mid(1, 3), QByteArray("\x7e\x0c\x10", 3));
    // This instance's picture of the file agrees: its own write is not taken for another's.
    QVERIFY(!t.refresh());
}

void TestTableDate::failedWriteKeepsTheDate_data() {
    writeDatesTheTable_data();
}

void TestTableDate::failedWriteKeepsTheDate() {
    QFETCH(bool, exclusive);
    QFETCH(Write, write);
    TableFixture fx;
    dbf::fixUpdateDate(kMadeOn);
    fx.write(numberedDraws(3), {1});
    const QByteArray before = fx.bytes();

    dbf::fixUpdateDate(kWrittenOn);
    DrawTable t;
    openTable(t, fx, exclusive);
    // Armed after the open, so only the write under test meets the failure.
    setFailureHook(failAllWrites);
    try {
        write(t);
    } catch (const TableError &) {
    }
    setFailureHook(nullptr);
    // Closed before the comparison, so anything the close might write counts too. The whole file
    // is compared, records as well as date.
    t.close();
    QCOMPARE(fx.bytes(), before);
}

void TestTableDate::readKeepsTheDate() {
    TableFixture fx;
    dbf::fixUpdateDate(kMadeOn);
    fx.write(numberedDraws(3));
    const QByteArray before = fx.bytes();
    dbf::fixUpdateDate(kWrittenOn);
    // The second pass opens the file as the first left it, and the one comparison at the end
    // covers both modes.
    for (bool exclusive : {false, true}) {
        DrawTable t;
        openTable(t, fx, exclusive);
        for (t.first(); !t.eof(); t.next())
            t.displayText("YEARNO");
        t.refresh();
        t.close();
    }
    QCOMPARE(fx.bytes(), before);
}

void TestTableDate::newTableTakesTheDay_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QByteArray>("stamped");
    QTest::newRow("today") << kWrittenOn << QByteArray("\x7e\x0c\x10", 3);
    QTest::newRow("before 2000") << QDate(1995, 7, 26) << QByteArray("\x5f\x07\x1a", 3);
    QTest::newRow("the last day one byte holds") << QDate(2155, 12, 31) << QByteArray("\xff\x0c\x1f", 3);
    // The year is held at 255 (1900 + 255 = 2155) and does not wrap: 9999 - 1900 = 8099 would
    // leave 163 in one byte. Month and day become 12 and 31 as well, not June 1.
    QTest::newRow("past it: the last day it holds") << QDate(9999, 6, 1) << QByteArray("\xff\x0c\x1f", 3);
}

void TestTableDate::newTableTakesTheDay() {
    QFETCH(QDate, day);
    QFETCH(QByteArray, stamped);
    TableFixture fx;
    dbf::fixUpdateDate(day);
    fx.write(numberedDraws(2));
    QCOMPARE(fx.bytes().mid(1, 3), stamped);
    // The same day is expected when the table is created directly with no draws.
    createDrawFile(fx.path(), {});
    QCOMPARE(fx.bytes().mid(1, 3), stamped);
}

void TestTableDate::systemDateByDefault() {
    TableFixture fx;
    // The day is taken on both sides of the write, so a run that crosses midnight still passes.
    const QDate before = QDate::currentDate();
    fx.write(numberedDraws(2));
    const QDate after = QDate::currentDate();
    const QDate stamped = dbf::lastUpdateDate(fx.bytes());
    QVERIFY2(stamped == before || stamped == after, qPrintable(stamped.toString(Qt::ISODate)));
}

QTEST_GUILESS_MAIN(TestTableDate)
#include "tst_table_date.moc"
