// SPDX-License-Identifier: GPL-3.0-or-later
// The range search without its window: the filter text shown for the bounds, the rule that
// enables the apply button, the mode flag's alternation, and the bounds reaching the table
// as values that compare with draw numbers as text, whatever they hold.

#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/history/RangeSearch.h"

#include <QtTest>

using kavri::DrawTable;
using kavri::RangeFilter;
using kavri::RangeSearch;
using kavri::test::draw;
using kavri::test::TableFixture;

namespace {

// All test rows carry these same seven numbers, so two rows can differ in the result only through
// their draw number.
const QStringList kNumbers{"03", "07", "12", "25", "33", "41", "18"};

// Reads column 0 over recordCount(), so it sees just the rows that pass the filter, in the table's
// own order. The comparison with an expected list is therefore sensitive to order.
QStringList visibleNumbers(DrawTable &table) {
    QStringList numbers;
    for (int row = 0; row < table.recordCount(); ++row)
        numbers << table.displayText(row, 0);
    return numbers;
}

} // namespace

class TestRangeSearch : public QObject {
    Q_OBJECT
private slots:
    void filterText_data();
    void filterText();
    void onlyTheChangedFieldEnablesApply_data();
    void onlyTheChangedFieldEnablesApply();
    void everyApplyFlipsTheMode();
    void boundsCompareAsText_data();
    void boundsCompareAsText();
    void removeShowsEveryDrawAgain();
    void boundsThatAreNoDrawNumber_data();
    void boundsThatAreNoDrawNumber();
};

// A bound is empty (no bound) or digits; any other names itself, the lower as 起點 and the
// upper as 終點, both when both are wrong.
void TestRangeSearch::boundsThatAreNoDrawNumber_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("problem"); // its start; empty for none
    QTest::newRow("both draw numbers") << "113001" << "113050" << QString();
    QTest::newRow("one empty bound") << "" << "113050" << QString();
    QTest::newRow("both empty") << "" << "" << QString();
    QTest::newRow("short draw number") << "91" << "" << QString();
    QTest::newRow("letters below") << "abc" << "113050" << "範圍的起點「abc」不是開獎期數：";
    QTest::newRow("blank inside above") << "113001" << "11 3" << "範圍的終點「11 3」不是開獎期數：";
    QTest::newRow("full-width digits") << "１１３００１" << "" << "範圍的起點「１１３００１」不是開獎期數：";
    QTest::newRow("both wrong") << "a" << "b" << "範圍的起點「a」不是開獎期數；範圍的終點「b」不是開獎期數：";
}

void TestRangeSearch::boundsThatAreNoDrawNumber() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, problem);
    const QString said = RangeSearch::boundsProblem({lower, upper});
    if (problem.isEmpty())
        QCOMPARE(said, QString());
    else
        QVERIFY2(said.startsWith(problem) && said.contains(QStringLiteral("或留空表示不限")), qPrintable(said));
}

void TestRangeSearch::filterText_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("text");
    QTest::newRow("no bound: empty") << ""
                                     << ""
                                     << "";
    // The clause keeps its trailing blank even when nothing follows it.
    QTest::newRow("lower only") << "103001"
                                << ""
                                << "YearNo>='103001' ";
    QTest::newRow("upper only") << ""
                                << "103050"
                                << "YearNo<='103050' ";
    QTest::newRow("both: two blanks before AND") << "103001"
                                                 << "103050"
                                                 << "YearNo>='103001'  AND YearNo<='103050' ";
    // The quote is not doubled and the blank before 9 is not trimmed. This is the text as shown;
    // boundsCompareAsText covers what the same kind of input does to the table.
    QTest::newRow("quote and blanks go in as typed") << "1' OR"
                                                     << " 9"
                                                     << "YearNo>='1' OR'  AND YearNo<=' 9' ";
}

void TestRangeSearch::filterText() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QTEST(RangeSearch::buildFilterText(start, end), "text");

    // Either field's change rebuilds the same text from both fields, and keeps the bounds.
    for (const auto changed : {RangeSearch::Field::Start, RangeSearch::Field::End}) {
        // A fresh object for each field, so the second pass cannot succeed on text left over from
        // the first.
        RangeSearch search;
        search.fieldChanged(changed, start, end);
        QTEST(search.filterText(), "text");
        QCOMPARE(search.bounds(), (RangeFilter{start, end}));
    }
}

void TestRangeSearch::onlyTheChangedFieldEnablesApply_data() {
    QTest::addColumn<bool>("startChanged");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("six in the lower bound") << true << "103001"
                                            << "" << true;
    QTest::newRow("five in the lower bound") << true << "10300"
                                             << "" << false;
    QTest::newRow("six in the upper bound") << false << ""
                                            << "103050" << true;
    // The lower text still has six characters, but the answer follows the field that changed, and
    // that one has five.
    QTest::newRow("upper bound cut to five, lower still six") << false << "103001"
                                                              << "10305" << false;
    QTest::newRow("lower bound cut to five, upper still six") << true << "10300"
                                                              << "103050" << false;
    // The trailing blank counts: 1, quote, blank, O, R, blank make six.
    QTest::newRow("six characters of any kind") << true << "1' OR "
                                                << "" << true;
}

void TestRangeSearch::onlyTheChangedFieldEnablesApply() {
    QFETCH(bool, startChanged);
    QFETCH(QString, start);
    QFETCH(QString, end);
    RangeSearch search;
    QTEST(search.fieldChanged(startChanged ? RangeSearch::Field::Start : RangeSearch::Field::End, start, end),
          "enabled");
}

void TestRangeSearch::everyApplyFlipsTheMode() {
    RangeSearch search;
    QVERIFY(search.dockSite());
    // From the design state the first apply filters; from then on one only flips, the next filters.
    const bool expected[] = {true, false, true, false, true};
    // The returned value says whether this apply turns the filter on, and dockSite() then holds
    // the opposite.
    for (const bool goesOn : expected) {
        QCOMPARE(search.flipDockSite(), goesOn);
        QCOMPARE(search.dockSite(), !goesOn);
    }
    // Forgetting the bounds leaves the mode alone.
    search.clear();
    // Five flips from true end at false, so a clear() that put the mode back to its starting value
    // would fail here.
    QVERIFY(!search.dockSite());
    QVERIFY(search.filterText().isEmpty());
    QVERIFY(search.bounds().isEmpty());
}

void TestRangeSearch::boundsCompareAsText_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QStringList>("visible");
    // In the order the rows are written, not sorted; the expected lists below keep this order.
    const QStringList all{"103001", "103002", "103010", "95", "9", "1030", "200001"};
    QTest::newRow("no bound: every draw") << ""
                                          << "" << all;
    // 103010 is out because its fifth character 1 is above the 0 of 103009. 1030 is out because it
    // is a prefix of 103001 and so lies below it.
    QTest::newRow("both bounds of six digits") << "103001"
                                               << "103009" << QStringList{"103001", "103002"};
    QTest::newRow("a number starting with 9 lies above every bound starting with 1")
        << ""
        << "199999" << QStringList{"103001", "103002", "103010", "1030"};
    QTest::newRow("lower bound 1: every number from 1 up, 9 and 95 included") << "1"
                                                                              << "" << all;
    QTest::newRow("lower bound 2: only numbers starting 2 or above")
        << "2"
        << "" << QStringList{"95", "9", "200001"};
    // As text 10300 is above 1030, so the lower bound exceeds the upper one and no draw can lie
    // between them.
    QTest::newRow("a shorter prefix lies below the longer number") << "10300"
                                                                   << "1030" << QStringList{};
    // The quote sorts before 0, so 103001 is above 10300' at the sixth character, while 103002
    // exceeds the upper bound.
    QTest::newRow("quote in a bound compares as a character below the digits")
        << "10300'"
        << "103001" << QStringList{"103001"};
    // The upper bound begins with a quote, which sorts before every digit, so all the draw numbers
    // lie above it.
    QTest::newRow("an expression in a bound filters nothing in") << ""
                                                                 << "' OR '1'='1" << QStringList{};
    // 95 passes because 5 sorts after the quote; 9 is only a prefix of the bound and lies below
    // it.
    QTest::newRow("an expression in the lower bound keeps only what compares above it")
        << "9' OR YearNo>='0"
        << "" << QStringList{"95"};
    QTest::newRow("leading blank lies below every digit") << " 9"
                                                          << "" << all;
    QTest::newRow("letters lie above every digit") << "A"
                                                   << "" << QStringList{};
}

void TestRangeSearch::boundsCompareAsText() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    TableFixture fixture;
    QVector<QStringList> rows;
    for (const char *number : {"103001", "103002", "103010", "95", "9", "1030", "200001"})
        rows << draw(QString::fromLatin1(number), "二", kNumbers);
    fixture.write(rows);
    DrawTable table;
    table.setDatabaseName(fixture.directory());
    table.open();

    RangeSearch::applyTo(table, {lower, upper});
    // Holds for the row without bounds too: the filter is then on but hides nothing.
    QVERIFY(table.isFiltered());
    QCOMPARE(table.rangeFilter(), (RangeFilter{lower, upper}));
    QTEST(visibleNumbers(table), "visible");
}

void TestRangeSearch::removeShowsEveryDrawAgain() {
    TableFixture fixture;
    fixture.write(
        {draw("103001", "二", kNumbers), draw("103002", "五", kNumbers), draw("103003", "二", kNumbers)});
    DrawTable table;
    table.setDatabaseName(fixture.directory());
    table.open();
    // Equal bounds keep exactly one draw, which shows that both ends are inclusive.
    RangeSearch::applyTo(table, {"103002", "103002"});
    QCOMPARE(table.recordCount(), 1);
    // A second apply replaces the bounds rather than narrowing the first.
    RangeSearch::applyTo(table, {"103001", "103003"});
    QCOMPARE(table.recordCount(), 3);
    // The empty upper bound sets no limit; the lower one alone, above 103003, hides all three
    // draws.
    RangeSearch::applyTo(table, {"109999", ""});
    QCOMPARE(table.recordCount(), 0);

    RangeSearch::removeFrom(table);
    QVERIFY(!table.isFiltered());
    // Removing drops the stored bounds as well as switching the filter off.
    QVERIFY(table.rangeFilter().isEmpty());
    QCOMPARE(table.recordCount(), 3);
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRangeSearch)
#include "tst_rangesearch.moc"
