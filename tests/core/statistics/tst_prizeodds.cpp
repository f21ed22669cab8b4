// SPDX-License-Identifier: GPL-3.0-or-later
// What chance gives a bet and a back-test: a 6- and a 10-pick bet against values counted here
// with integers over the C(42,6) draws; the matched numbers' mean, variance and range; the
// verdicts at the edges of a range; the saved bets' prizes beside their expectation.

#include "SavedBets.h"
#include "core/statistics/PrizeOdds.h"

#include <QtTest>

#include <cmath>

using namespace kavri;

namespace {

qint64 c(int n, int k) {
    return binomial(n, k);
}

} // namespace

class TestPrizeOdds : public QObject {
    Q_OBJECT
private slots:
    void bets_data();
    void bets();
    void matched();
    void backtestTiers();
    void savedBets();
    void percents();
};

void TestPrizeOdds::bets_data() {
    QTest::addColumn<int>("picks");
    QTest::addColumn<qint64>("tickets");
    QTest::addColumn<qint64>("winningDraws");   // of C(42,6): draws giving some ticket 中3 or better
    QTest::addColumn<qint64>("winningTickets"); // tickets at 中3 or better, summed over the draws
    // One ticket: it wins when it holds three or more of the six.
    qint64 one = 0;
    for (int a = 3; a <= 6; ++a)
        one += c(6, a) * c(36, 6 - a);
    QTest::newRow("6 picks") << 6 << qint64(1) << one << one;
    qint64 ten = 0;
    for (int a = 3; a <= 6; ++a)
        ten += c(10, a) * c(32, 6 - a);
    // Every ticket of the 210 is one such ticket: 210 times the one ticket's count.
    QTest::newRow("10 picks") << 10 << qint64(210) << ten << 210 * one;
    QTest::newRow("5 picks: no ticket") << 5 << qint64(0) << qint64(0) << qint64(0);
}

void TestPrizeOdds::bets() {
    QFETCH(int, picks);
    QFETCH(qint64, winningDraws);
    QFETCH(qint64, winningTickets);
    const double all = double(c(42, 6));
    const BetOdds odds = betOdds(picks);
    QTEST(odds.tickets, "tickets");
    QVERIFY(std::abs(odds.winChance - winningDraws / all) < 1e-12);
    QVERIFY(std::abs(odds.expectedWins - winningTickets / all) < 1e-12);
    if (picks == 6) // the one ticket's tiers, 中3 being 130,900 of C(42,6)
        QVERIFY(std::abs(odds.expectedTickets[Match3] - 130900 / all) < 1e-15);
    if (picks == 10) {
        QVERIFY(std::abs(odds.winChance - 707634 / all) < 1e-12);
        QCOMPARE(QString::number(odds.expectedWins, 'f', 4), QStringLiteral("6.1036"));
    }
}

void TestPrizeOdds::matched() {
    // Ten picks over 100 draws: mean 100·6·10/42, variance 100·6·(10/42)(32/42)(36/41).
    const MatchOdds m = matchOdds(10, 100, 143);
    QVERIFY(std::abs(m.expected - 6000.0 / 42) < 1e-9);
    QVERIFY(std::abs(m.deviation * m.deviation - 100 * 6 * (10.0 / 42) * (32.0 / 42) * (36.0 / 41)) < 1e-9);
    QVERIFY(std::abs(m.high - m.expected - 1.959964 * m.deviation) < 1e-5);
    QCOMPARE(m.verdict, Verdict::Within);
    QCOMPARE(matchOdds(10, 100, qint64(std::floor(m.high)) + 1).verdict, Verdict::Above);
    QCOMPARE(matchOdds(10, 100, qint64(std::ceil(m.low)) - 1).verdict, Verdict::Below);
    QCOMPARE(verdictText(Verdict::Within), QStringLiteral("在機率範圍內"));
    QCOMPARE(verdictText(Verdict::Above), QStringLiteral("高於機率"));
    QCOMPARE(verdictText(Verdict::Below), QStringLiteral("低於機率"));
}

void TestPrizeOdds::backtestTiers() {
    // Six picks over 1,000 draws: 中3 or better is Binomial(1000, 152467/C(42,6)).
    std::array<int, TierCount> reaching{0, 0, 0, 0, 0, 0, 29};
    const BacktestOdds odds = backtestOdds(6, 1000, reaching, 0);
    QVERIFY(odds.hasTickets);
    const double p = 152467.0 / double(c(42, 6));
    QVERIFY(std::abs(odds.tiers[Match3].expectedDraws - 1000 * p) < 1e-9);
    QVERIFY(std::abs(odds.tiers[Match3].expectedTickets - 1000 * 130900.0 / double(c(42, 6))) < 1e-9);
    // The range from the distribution function summed here.
    double f = 0;
    int low = -1, high = -1;
    for (int k = 0; k <= 1000 && high < 0; ++k) {
        f += std::exp(std::lgamma(1001.0) - std::lgamma(k + 1.0) - std::lgamma(1001.0 - k) + k * std::log(p) +
                      (1000 - k) * std::log1p(-p));
        if (low < 0 && f >= 0.025)
            low = k;
        if (f >= 0.975)
            high = k;
    }
    QCOMPARE(odds.tiers[Match3].low, low);
    QCOMPARE(odds.tiers[Match3].high, high);
    QCOMPARE(odds.tiers[Match3].verdict, Verdict::Within);
    reaching[Match3] = high + 1;
    QCOMPARE(backtestOdds(6, 1000, reaching, 0).tiers[Match3].verdict, Verdict::Above);
    QVERIFY(!backtestOdds(3, 1000, reaching, 0).hasTickets);
}

void TestPrizeOdds::savedBets() {
    BetCheckReport report;
    BetCheck six, ten, waiting;
    six.entry.picks = numberBit(1) | numberBit(2) | numberBit(3) | numberBit(4) | numberBit(5) | numberBit(6);
    six.draw = StoredDraw{};
    six.result.tickets[Match3] = 1;
    ten.entry.picks = six.entry.picks | numberBit(7) | numberBit(8) | numberBit(9) | numberBit(10);
    ten.draw = StoredDraw{};
    waiting.entry.picks = ten.entry.picks; // not drawn yet: not counted
    report.bets = {six, ten, waiting};
    const BetsAgainstChance chance = betsAgainstChance(report);
    QCOMPARE(chance.drawnBets, 2);
    QCOMPARE(chance.winningBets, 1);
    QCOMPARE(chance.winningTickets, qint64(1));
    QVERIFY(std::abs(chance.expectedWinningBets - (betOdds(6).winChance + betOdds(10).winChance)) < 1e-12);
    QVERIFY(std::abs(chance.expectedWinningTickets - 211 * betOdds(6).expectedWins) < 1e-9);
}

void TestPrizeOdds::percents() {
    QCOMPARE(percentText(0.30), QStringLiteral("30%"));
    QCOMPARE(percentText(0.0084), QStringLiteral("0.8%"));
    QCOMPARE(percentText(0.000012), QStringLiteral("0.0012%"));
    QCOMPARE(percentText(0), QStringLiteral("0%"));
}

QTEST_APPLESS_MAIN(TestPrizeOdds)
#include "tst_prizeodds.moc"
