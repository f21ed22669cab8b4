// SPDX-License-Identifier: GPL-3.0-or-later
// The hit count's walk without a window: which draws count, the cursor back where it stood
// with nothing told to the table's listeners, the range, and a pending edit stored first.

#include "core/statistics/HitCount.h"

#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"

#include "TableFixture.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;

namespace {

// The six numbers come first and the special number last. The two lists differ only in their first
// text, so swapping one for the other changes a draw's hit for 01 and nothing else.
const QStringList kWith{"01", "08", "15", "22", "29", "36", "04"};
const QStringList kWithout{"02", "08", "15", "22", "29", "36", "04"};

// Writes the rows to the fixture's directory and opens a table on them. The fixture is declared
// first, so it is built before the table and destroyed after it.
struct Table {
    explicit Table(const QVector<DrawRow> &rows) {
        fixture.write(rows);
        table.setDatabaseName(fixture.directory());
        table.open();
    }
    test::TableFixture fixture;
    DrawTable table;
};

} // namespace

class TestHitCount : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void onlyTheRangeCounts();
    void pendingEditIsStoredFirst();
    void failedStoreStopsBeforeTheWalk();
    void closedTableCountsNothing();
};

void TestHitCount::counts_data() {
    QTest::addColumn<QVector<DrawRow>>("draws");
    QTest::addColumn<int>("hits");
    // The third draw holds 01 in sixth place, so a hit does not depend on where among the six the
    // number stands.
    QTest::newRow("two of three draws hold 01")
        << QVector<DrawRow>{draw("1", "二", kWith), draw("2", "五", kWithout),
                            draw("3", "二", {"08", "15", "22", "29", "36", "01", "04"})}
        << 2;
    QTest::newRow("01 only as the special number counts nothing")
        << QVector<DrawRow>{draw("1", "二", {"02", "08", "15", "22", "29", "36", "01"})} << 0;
    QTest::newRow("a one-digit 1 matches nothing")
        << QVector<DrawRow>{draw("1", "二", {"1", "08", "15", "22", "29", "36", "04"})} << 0;
    QTest::newRow("a blank field matches nothing")
        << QVector<DrawRow>{draw("1", "二", {"", "", "", "", "", "", "01"}), draw("2", "五", kWith)} << 1;
    QTest::newRow("every draw holds 01")
        << QVector<DrawRow>{draw("1", "二", kWith), draw("2", "五", kWith), draw("3", "二", kWith),
                            draw("4", "五", kWith)}
        << 4;
    QTest::newRow("an empty table") << QVector<DrawRow>{} << 0;
}

// The cursor comes back to the draw it stood on, and the listeners (a grid) hear nothing
// of the walk.
void TestHitCount::counts() {
    QFETCH(QVector<DrawRow>, draws);
    Table t(draws);
    // An empty table has no draw to stand on. Elsewhere the cursor is moved off the start, so a
    // walk that left it at the first draw would show up in a table of several draws.
    if (!t.table.isEmpty()) {
        t.table.first();
        t.table.next();
    }
    const int position = t.table.position();
    // The spies are made after first() and next(), so those moves are not in their counts.
    QSignalSpy moved(&t.table, &DrawTable::cursorMoved);
    QSignalSpy reset(&t.table, &DrawTable::tableReset);

    const HitCount count = countDrawHits(t.table, QStringLiteral("01"));

    QTEST(count.hits, "hits");
    QVERIFY2(count.failure.isEmpty(), qPrintable(count.failure));
    QCOMPARE(t.table.position(), position);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void TestHitCount::onlyTheRangeCounts() {
    // Three of the four draws hold 01, but only 092002 and 092003 lie in the range, and of these
    // only 092002 holds it: one hit.
    Table t({draw("092001", "二", kWith), draw("092002", "五", kWith), draw("092003", "二", kWithout),
             draw("092004", "五", kWith)});
    t.table.setRangeFilter({QStringLiteral("092002"), QStringLiteral("092003")});
    t.table.setFiltered(true);
    // Within the filtered table the last draw has index 1, the position expected again after the
    // count.
    t.table.last();
    QCOMPARE(countDrawHits(t.table, QStringLiteral("01")).hits, 1);
    QCOMPARE(t.table.position(), 1);

    // Filtering stays on, so the new range applies at once. All four draws come before 093001,
    // which leaves nothing to walk.
    t.table.setRangeFilter({QStringLiteral("093001"), QString()});
    QVERIFY(t.table.isEmpty());
    QCOMPARE(countDrawHits(t.table, QStringLiteral("01")).hits, 0);
}

// A draw being edited is stored before the walk, so the walk counts what was typed, and the
// store is told to the listeners like any other.
void TestHitCount::pendingEditIsStoredFirst() {
    // Neither draw holds 01 as written, so the single hit can come only from the text typed below.
    Table t({draw("1", "二", kWithout), draw("2", "五", kWithout)});
    t.table.last();
    t.table.edit();
    t.table.setFieldText(QStringLiteral("L3"), QStringLiteral("01"));
    // Made after the typing, so the one signal counted is that of the store within
    // countDrawHits().
    QSignalSpy changed(&t.table, &DrawTable::rowChanged);

    const HitCount count = countDrawHits(t.table, QStringLiteral("01"));
    QCOMPARE(count.hits, 1);
    QCOMPARE(t.table.state(), TableState::Browse);
    QCOMPARE(changed.count(), 1);
    // A second table on the same directory shows that the edit reached the files, not just the
    // first table's memory.
    DrawTable reader;
    reader.setDatabaseName(t.fixture.directory());
    reader.open();
    QCOMPARE(reader.displayText(1, reader.fieldIndex(QStringLiteral("L3"))), QStringLiteral("01"));
}

void TestHitCount::failedStoreStopsBeforeTheWalk() {
    Table t({draw("1", "二", kWith), draw("2", "五", kWith)});
    t.table.last();
    t.table.edit();
    t.table.setFieldText(QStringLiteral("L2"), QStringLiteral("09"));
    // Throws only at this one named point, so the other points pass as usual.
    setFaultHook([](const char *point) {
        if (qstrcmp(point, "edit:before-write") == 0)
            throw TableError(QStringLiteral("寫入失敗"));
    });
    // The hook is set outside this test's own objects. The guard clears it even when a failing
    // QCOMPARE returns early, so later tests do not meet it.
    const auto unhook = qScopeGuard([] { setFaultHook(nullptr); });
    QSignalSpy moved(&t.table, &DrawTable::cursorMoved);

    const HitCount count = countDrawHits(t.table, QStringLiteral("01"));
    // The exception does not leave countDrawHits(): its text comes back in failure. Both draws
    // were written with 01, so 0 hits shows that nothing was counted.
    QCOMPARE(count.failure, QStringLiteral("寫入失敗"));
    QCOMPARE(count.hits, 0);
    QCOMPARE(t.table.position(), 1);
    QCOMPARE(moved.count(), 0);
}

void TestHitCount::closedTableCountsNothing() {
    Table t({draw("1", "二", kWith)});
    t.table.close();
    // A closed table is not a failure: the result is 0 hits with no failure text.
    const HitCount count = countDrawHits(t.table, QStringLiteral("01"));
    QCOMPARE(count.hits, 0);
    QVERIFY(count.failure.isEmpty());
}

QTEST_GUILESS_MAIN(TestHitCount)
#include "tst_hitcount.moc"
