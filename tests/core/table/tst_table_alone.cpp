// SPDX-License-Identifier: GPL-3.0-or-later
// useTableAlone: the job runs on the table open exclusively, and on every path (written,
// not written, the job throwing, the exclusive open refused, the file gone) the table ends
// open shared again with the cursor where it belongs.

#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/table/TableAlone.h"

#include <QFile>
#include <QtTest>

#include <stdexcept>

using namespace kavri;
using kavri::test::alikeDraws;
using kavri::test::TableFixture;

class TestTableAlone : public QObject {
    Q_OBJECT
private slots:
    void jobOutcome_data();
    void jobOutcome();
    void jobThrows();
    void heldByAnotherProgram();
    void fileGone();
};

void TestTableAlone::jobOutcome_data() {
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QString>("drawAfter");
    QTest::newRow("written: from the first draw") << true << "91001";
    QTest::newRow("not written: back on its draw") << false << "91003";
}

void TestTableAlone::jobOutcome() {
    QFETCH(bool, writes);
    TableFixture fx;
    fx.write(alikeDraws(4));
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.moveBy(2); // 91003
    bool aloneDuringJob = false;

    const TableAloneOutcome outcome = useTableAlone(table, [&](DrawTable &t) {
        aloneDuringJob = t.isActive() && t.isExclusive();
        return writes;
    });

    QVERIFY(aloneDuringJob);
    QVERIFY(outcome.ran);
    QCOMPARE(outcome.written, writes);
    QVERIFY(outcome.openError.isEmpty() && outcome.reopenError.isEmpty());
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QTEST(table.displayText("YEARNO"), "drawAfter");
    DrawTable reader; // shared again: a second reader gets in
    reader.setDatabaseName(fx.directory());
    reader.open();
    QCOMPARE(reader.recordCount(), 4);
}

void TestTableAlone::jobThrows() {
    TableFixture fx;
    fx.write(alikeDraws(4));
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.last();

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, useTableAlone(table, [](DrawTable &) -> bool {
                                 throw std::runtime_error("停");
                             }));

    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QCOMPARE(table.displayText("YEARNO"), QString("91004"));
}

void TestTableAlone::heldByAnotherProgram() {
    TableFixture fx;
    fx.write(alikeDraws(4));
    const QByteArray before = fx.bytes();
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.moveBy(1); // 91002
    DrawTable other;
    other.setDatabaseName(fx.directory());
    other.open();
    bool ran = false;

    const TableAloneOutcome outcome = useTableAlone(table, [&](DrawTable &) { return ran = true; });

    QVERIFY(!ran && !outcome.ran && !outcome.written);
    QVERIFY2(outcome.openError.contains("另一個程式"), qPrintable(outcome.openError));
    QVERIFY(outcome.reopenError.isEmpty());
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QCOMPARE(table.displayText("YEARNO"), QString("91002"));
    QCOMPARE(fx.bytes(), before);
}

void TestTableAlone::fileGone() {
    TableFixture fx;
    fx.write(alikeDraws(4));
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    QVERIFY(QFile::remove(fx.path()));

    const TableAloneOutcome outcome = useTableAlone(table, [](DrawTable &) { return true; });

    QVERIFY(!outcome.ran);
    QVERIFY(!outcome.openError.isEmpty());
    QVERIFY(!outcome.reopenError.isEmpty());
    QVERIFY(!table.isActive());
    QVERIFY(!table.isExclusive());
}

QTEST_GUILESS_MAIN(TestTableAlone)
#include "tst_table_alone.moc"
