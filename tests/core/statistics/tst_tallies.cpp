// SPDX-License-Identifier: GPL-3.0-or-later
// The tallies without a window: recording a shake board, the tail-digit and odd/even sums,
// the highlight's text comparison, and a counter text that is not a number.

#include "core/shaking/ShakeLogEntry.h"
#include "core/statistics/Tallies.h"

#include <QtTest>

using namespace kavri;

namespace {

using Counts = QMap<int, int>; // number -> tally; numbers not listed stay at 0

// A board of 42 tiles at "00" with the given texts from its first tile on.
QStringList board(const QStringList &first) {
    // Pads a copy up to 42 tiles; a longer list would come back at its own length.
    QStringList tiles = first;
    while (tiles.size() < 42)
        tiles << QStringLiteral("00");
    return tiles;
}

// Tests the text before reading the value, so a counter showing "0" is left out and an untouched
// Tallies gives an empty map, equal to Counts{}.
Counts countsOf(const Tallies &tallies) {
    Counts counts;
    for (int n = 1; n <= 42; ++n)
        if (tallies.text(n) != QLatin1String("0"))
            counts[n] = tallies.value(n);
    return counts;
}

} // namespace

class TestTallies : public QObject {
    Q_OBJECT
private slots:
    void recordRaisesOnePerTile_data();
    void recordRaisesOnePerTile();
    void sums_data();
    void sums();
    void logEntryText();
    void highlightComparesTexts_data();
    void highlightComparesTexts();
    void counterThatIsNoNumberStopsTheRecord();
};

void TestTallies::recordRaisesOnePerTile_data() {
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<Counts>("expected");
    QTest::newRow("all 00: nothing raised") << board({}) << Counts{};
    QTest::newRow("a number repeated in one group")
        << board({"07", "07", "12", "19", "33", "42"}) << Counts{{7, 2}, {12, 1}, {19, 1}, {33, 1}, {42, 1}};
    // With six tiles to a group, the first 05 is in group one and the other two open group two.
    // All three add to the same counter.
    QTest::newRow("one number on three tiles of two groups")
        << board({"05", "00", "00", "00", "00", "00", "05", "05"}) << Counts{{5, 3}};
    // "5" lacks its leading zero and 43 is past the last number, so of the five texts only "01" is
    // counted.
    QTest::newRow("texts that are no number text add nothing")
        << board({"5", "43", "", "ab", "01"}) << Counts{{1, 1}};
}

void TestTallies::recordRaisesOnePerTile() {
    QFETCH(QStringList, tiles);
    QFETCH(Counts, expected);
    Tallies tallies;
    recordTiles(tiles, tallies);
    QCOMPARE(countsOf(tallies), expected);
    // A second record adds as much again.
    recordTiles(tiles, tallies);
    // expected is this test's own copy of the row's data, so it can be doubled in place: 7 goes
    // from 2 to 4.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        it.value() *= 2;
    QCOMPARE(countsOf(tallies), expected);
}

void TestTallies::sums_data() {
    QTest::addColumn<Counts>("tallies");
    // Digit 1 is at index 0 and digit 9 at index 8, while digit 0 comes last at index 9.
    QTest::addColumn<QList<int>>("tails"); // tail digits 1..9, then 0
    QTest::addColumn<int>("odd");
    QTest::addColumn<int>("even");
    QTest::newRow("all zero") << Counts{} << QList<int>(10, 0) << 0 << 0;
    QTest::newRow("41 and 42 go to tail digits 1 and 2")
        << Counts{{1, 1}, {11, 1}, {21, 1}, {31, 1}, {41, 1}, {2, 1}, {12, 1}, {22, 1}, {32, 1}, {42, 1}}
        << QList<int>{5, 5, 0, 0, 0, 0, 0, 0, 0, 0} << 5 << 5;
    QTest::newRow("3 x 7 and 2 x 17 give 5 in tail digit 7 (Panel50)")
        << Counts{{7, 3}, {17, 2}} << QList<int>{0, 0, 0, 0, 0, 0, 5, 0, 0, 0} << 5 << 0;
    // 6 and 36 give 4 + 1 at index 5, 10 and 40 give 2 + 3 at index 9. All four numbers are even,
    // so even is 10 and odd stays 0.
    QTest::newRow("tail digit 6 and tail digit 0")
        << Counts{{6, 4}, {36, 1}, {10, 2}, {40, 3}} << QList<int>{0, 0, 0, 0, 0, 5, 0, 0, 0, 5} << 0 << 10;
    // Digits 1 and 2 have a fifth number in 41 and 42. The 42 numbers split into 21 odd and 21
    // even.
    QTest::newRow("every number once: five addends for 1 and 2, four for the rest") << [] {
        Counts all;
        for (int n = 1; n <= 42; ++n)
            all[n] = 1;
        return all;
    }() << QList<int>{5, 5, 4, 4, 4, 4, 4, 4, 4, 4} << 21 << 21;
}

void TestTallies::sums() {
    QFETCH(Counts, tallies);
    Tallies t;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
        t.add(it.key(), it.value());
    const TallySums sums = computeSums(t);
    // The tails are copied into a QList<int> because QTEST compares only values of the column's
    // own type.
    QTEST(QList<int>(sums.tails.begin(), sums.tails.end()), "tails");
    QTEST(sums.odd, "odd");
    QTEST(sums.even, "even");
}

void TestTallies::logEntryText() {
    QStringList tiles;
    for (int t = 1; t <= 42; ++t)
        tiles << QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
    const QString entry = shakeLogEntry(tiles);
    // Six tiles of two digits and a comma make 18 characters, and the line end makes 20. Seven
    // such lines give 140, the last one ending in \r\n too.
    QCOMPARE(entry.size(), 140);
    QCOMPARE(entry.left(20), QStringLiteral("01,02,03,04,05,06,\r\n"));
    QCOMPARE(entry.right(20), QStringLiteral("37,38,39,40,41,42,\r\n"));
    QCOMPARE(entry.count(QStringLiteral("\r\n")), 7);
    QCOMPARE(shakeLogEntry(board({})), QStringLiteral("00,00,00,00,00,00,\r\n").repeated(7));
}

void TestTallies::highlightComparesTexts_data() {
    QTest::addColumn<QString>("tally");
    QTest::addColumn<QString>("highlight");
    QTest::addColumn<bool>("marked");
    QTest::newRow("3 marks 3") << "3"
                               << "3" << true;
    QTest::newRow("3 does not mark 30") << "30"
                                        << "3" << false;
    QTest::newRow("30 marks 30") << "30"
                                 << "30" << true;
    QTest::newRow("30 does not mark 3") << "3"
                                        << "30" << false;
    // Equal as numbers but not as texts, so no mark: the texts are compared whole, without
    // conversion.
    QTest::newRow("10 does not mark 010") << "010"
                                          << "10" << false;
    QTest::newRow("empty marks nothing") << "0"
                                         << "" << false;
}

void TestTallies::highlightComparesTexts() {
    QFETCH(QString, tally);
    QFETCH(QString, highlight);
    QTEST(tallyMarked(tally, highlight), "marked");
}

void TestTallies::counterThatIsNoNumberStopsTheRecord() {
    Tallies tallies;
    QList<int> changed;
    tallies.setOnChanged([&changed](int n) { changed << n; });
    // A counter takes any text here; the trouble comes only when it has to be raised. The list is
    // then emptied, so it holds just the changes made by recordTiles().
    tallies.setText(5, QStringLiteral("x1"));
    changed.clear();
    try {
        recordTiles(board({"03", "05", "07"}), tallies);
        // Reached only if nothing was thrown; without it the test could pass with no exception at
        // all.
        QFAIL("the record went past a counter that is no number");
    } catch (const TallyError &e) {
        QVERIFY(e.message().contains(QStringLiteral("x1")));
    }
    // Tiles are recorded in order and nothing is rolled back: 03 was already raised to 1 when 05
    // threw, and 07 was never reached. The listener therefore heard of 3 alone.
    QCOMPARE(tallies.text(3), QStringLiteral("1"));
    QCOMPARE(tallies.text(5), QStringLiteral("x1"));
    QCOMPARE(tallies.text(7), QStringLiteral("0"));
    QCOMPARE(changed, QList<int>{3});
    // The sums read counter 5 as well, so they throw rather than skip it or take it as 0.
    QVERIFY_THROWS_EXCEPTION(TallyError, computeSums(tallies));
}

QTEST_GUILESS_MAIN(TestTallies)
#include "tst_tallies.moc"
