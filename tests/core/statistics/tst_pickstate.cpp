// SPDX-License-Identifier: GPL-3.0-or-later
// Picks and their price without a window: the bet-cost table and the message texts.

#include "core/statistics/PickState.h"

#include <QtTest>

using namespace kavri;

class TestPickState : public QObject {
    Q_OBJECT
private slots:
    void betCostTable_data();
    void betCostTable();
    void noPriceOutsideSixToThirty_data();
    void noPriceOutsideSixToThirty();
    void texts();
};

// Each row's bets are the ways to choose 6 of the picks, and the stake is 50 a bet. For 8 picks
// that is C(8,6) = 28 bets and 28 x 50 = 1400.
void TestPickState::betCostTable_data() {
    QTest::addColumn<int>("picks");
    QTest::addColumn<qint64>("bets");
    QTest::addColumn<qint64>("stake");
    const qint64 table[][3] = {
        {6, 1, 50},
        {7, 7, 350},
        {8, 28, 1400},
        {9, 84, 4200},
        {10, 210, 10500},
        {11, 462, 23100},
        {12, 924, 46200},
        {13, 1716, 85800},
        {14, 3003, 150150},
        {15, 5005, 250250},
        {16, 8008, 400400},
        {17, 12376, 618800},
        {18, 18564, 928200},
        {19, 27132, 1356600},
        {20, 38760, 1938000},
        {21, 54264, 2713200},
        {22, 74613, 3730650},
        {23, 100947, 5047350},
        {24, 134596, 6729800},
        {25, 177100, 8855000},
        {26, 230230, 11511500},
        {27, 296010, 14800500},
        {28, 376740, 18837000},
        {29, 475020, 23751000},
        {30, 593775, 29688750},
    };
    // QTest needs the streamed type to match the column's exactly, so the picks are narrowed to
    // int while the other two stay qint64.
    for (const auto &row : table)
        QTest::addRow("%lld picks", row[0]) << int(row[0]) << row[1] << row[2];
}

void TestPickState::betCostTable() {
    QFETCH(int, picks);
    const std::optional<BetCost> cost = betCost(picks);
    // Returns from the test when there is no price, so the optional is never read empty below.
    QVERIFY(cost);
    QTEST(cost->bets, "bets");
    QTEST(cost->stake, "stake");
}

void TestPickState::noPriceOutsideSixToThirty_data() {
    QTest::addColumn<int>("picks");
    // 5 and 31 sit just outside the two limits; 0, 1 and 42 lie further out.
    for (int picks : {0, 1, 5, 31, 42})
        QTest::addRow("%d picks", picks) << picks;
}

void TestPickState::noPriceOutsideSixToThirty() {
    QFETCH(int, picks);
    QVERIFY(!betCost(picks));
}

void TestPickState::texts() {
    QCOMPARE(pickMessage(3), QStringLiteral("選擇吉號: 3"));
    QCOMPARE(unpickMessage(3), QStringLiteral("己選號碼: 3"));
    // Plain decimal, no digit grouping.
    const BetCost cost = *betCost(30);
    // 30 picks make 593775 bets, and at 50 each 29688750, long enough for grouping marks to show
    // if there were any.
    QCOMPARE(betsText(cost), QStringLiteral("簽注組數:593775組"));
    QCOMPARE(stakeText(cost), QStringLiteral("簽注金額:$29688750元"));

    // pickedNumbers() has 42 entries even with nothing picked, so its size is not the number of
    // picks; pickCount() gives that.
    PickState state;
    QCOMPARE(state.pickedNumbers().size(), 42);
    QCOMPARE(state.pickCount(), 0);
    QVERIFY(!state.isPicked(42));
}

QTEST_GUILESS_MAIN(TestPickState)
#include "tst_pickstate.moc"
