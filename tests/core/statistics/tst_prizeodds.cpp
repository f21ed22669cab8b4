// SPDX-License-Identifier: GPL-3.0-or-later
// What chance gives a bet and a back-test: a 6- and a 10-pick bet against values counted here
// with integers over the C(42,6) draws; the matched numbers' mean, variance and range, the
// range's coverage over every history of 1 to 200 draws and 1 to 25 picks against the exact
// distribution convolved here draw by draw; the verdicts at the edges of a range; the saved
// bets' prizes beside their expectation.

#include "SavedBets.h"
#include "core/statistics/PrizeOdds.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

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
    void matchedCoverage();
    void backtestTiers();
    void anyVerdict_data();
    void anyVerdict();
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
    QCOMPARE(m.verdict, Verdict::Within);
    QCOMPARE(matchOdds(10, 100, m.high).verdict, Verdict::Within);
    QCOMPARE(matchOdds(10, 100, m.high + 1).verdict, Verdict::Above);
    QCOMPARE(matchOdds(10, 100, m.low).verdict, Verdict::Within);
    QCOMPARE(matchOdds(10, 100, m.low - 1).verdict, Verdict::Below);
    // One pick over one draw comes with chance 1/7, more than 2.5%: a pick that came is inside
    // 0-1, where the normal range (0.0-0.8) called it above chance.
    const MatchOdds one = matchOdds(1, 1, 1);
    QCOMPARE(one.low, 0);
    QCOMPARE(one.high, 1);
    QCOMPARE(one.verdict, Verdict::Within);
    // A long history, against the exact variance: the range is about 1.96 deviations wide
    // on either side (a whole number, so within one of it).
    const MatchOdds longer = matchOdds(6, 100000, 0);
    QVERIFY(std::abs(longer.high - longer.expected - 1.959964 * longer.deviation) < 1.5);
    QVERIFY(std::abs(longer.expected - longer.low - 1.959964 * longer.deviation) < 1.5);
    QVERIFY(longer.coverage >= 0.95);
    QCOMPARE(verdictText(Verdict::Within), QStringLiteral("在機率範圍內"));
    QCOMPARE(verdictText(Verdict::Above), QStringLiteral("高於機率"));
    QCOMPARE(verdictText(Verdict::Below), QStringLiteral("低於機率"));
}

// Every range matchOdds gives for 1..25 picks over 1..200 draws, against the distribution
// of the total convolved here one draw at a time in long double (nothing cut): it covers at
// least 95%, and it is the central range, F(low - 1) < 2.5% <= F(low) and F(high - 1) <
// 97.5% <= F(high). The normal range it replaced covers less than 95% in 2,397 of the cells.
void TestPrizeOdds::matchedCoverage() {
    constexpr int kMostDraws = 200, kMostPicks = 25;
    constexpr long double kTie = 1e-12L; // an F this close to a level decides nothing
    int normalShort = 0;
    for (int k = 1; k <= kMostPicks; ++k) {
        std::array<long double, 7> one{};
        for (int a = 0; a <= 6; ++a)
            one[size_t(a)] = (long double)(c(k, a) * c(42 - k, 6 - a)) / (long double)c(42, 6);
        std::vector<long double> total{1.0L};
        for (int d = 1; d <= kMostDraws; ++d) {
            std::vector<long double> next(total.size() + 6, 0.0L);
            for (size_t i = 0; i < total.size(); ++i)
                for (size_t a = 0; a < 7; ++a)
                    next[i + a] += total[i] * one[a];
            total.swap(next);
            const auto F = [&](int x) {
                long double f = 0;
                for (int i = 0; i <= x && i < int(total.size()); ++i)
                    f += total[size_t(i)];
                return x < 0 ? 0.0L : f;
            };
            const MatchOdds m = matchOdds(k, d, 0);
            const QByteArray cell = QByteArray::number(k) + " picks, " + QByteArray::number(d) + " draws";
            const long double covered = F(m.high) - F(m.low - 1);
            QVERIFY2(covered >= 0.95L - kTie, cell.constData());
            QVERIFY2(std::abs(double(covered) - m.coverage) < 1e-9, cell.constData());
            QVERIFY2(F(m.low - 1) < 0.025L + kTie && F(m.low) >= 0.025L - kTie, cell.constData());
            QVERIFY2(F(m.high - 1) < 0.975L + kTie && F(m.high) >= 0.975L - kTie, cell.constData());
            // The normal range with the exact mean and variance, as it was shown.
            const double low = std::max(0.0, m.expected - 1.959963984540054 * m.deviation);
            const double high = m.expected + 1.959963984540054 * m.deviation;
            if (F(int(std::floor(high))) - F(int(std::ceil(low)) - 1) < 0.95L)
                ++normalShort;
        }
    }
    QCOMPARE(normalShort, 2397);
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

// The chance that some of the back-test's verdicts falls outside its range under pure
// chance, against fair histories drawn here number by number and judged by the ranges and
// the verdict rule the window prints: within three standard errors of this smaller
// simulation and the figure's own.
void TestPrizeOdds::anyVerdict_data() {
    QTest::addColumn<int>("picks");
    QTest::addColumn<int>("draws");
    QTest::addColumn<double>("about"); // a figure found apart; 0: none
    QTest::newRow("6 picks, 200 draws") << 6 << 200 << 0.089;
    QTest::newRow("12 picks, 200 draws") << 12 << 200 << 0.149;
    QTest::newRow("6 picks, 1 draw") << 6 << 1 << 0.0;
    QTest::newRow("8 picks, 35 draws") << 8 << 35 << 0.0;
    QTest::newRow("3 picks, 50 draws: the matched range alone") << 3 << 50 << 0.0;
}

void TestPrizeOdds::anyVerdict() {
    QFETCH(int, picks);
    QFETCH(int, draws);
    QFETCH(double, about);
    const double figure = anyVerdictOutside(picks, draws);
    if (about > 0)
        QVERIFY2(std::fabs(figure - about) < 0.006, qPrintable(QString::number(figure)));
    if (picks < 6) // exact: the matched range's tails
        QCOMPARE(figure, 1 - matchOdds(picks, draws, 0).coverage);

    constexpr int kHistories = 3000;
    const BacktestOdds ranges = backtestOdds(picks, draws, {}, 0);
    std::mt19937 generator(quint32(picks * 1000 + draws));
    NumberSet chosen = 0;
    for (int n = 1; n <= picks; ++n)
        chosen |= numberBit(n * 3 % 43); // 3, 6, 9, ...: any picks do
    int outside = 0;
    for (int h = 0; h < kHistories; ++h) {
        std::array<int, TierCount> reaching{};
        qint64 matched = 0;
        for (int d = 0; d < draws; ++d) {
            std::array<int, 42> all{};
            for (int n = 0; n < 42; ++n)
                all[size_t(n)] = n + 1;
            for (int k = 0; k < 7; ++k) // the six, then the special number
                std::swap(all[size_t(k)], all[size_t(std::uniform_int_distribution<int>(k, 41)(generator))]);
            NumberSet six = 0;
            for (int k = 0; k < 6; ++k)
                six |= numberBit(all[size_t(k)]);
            const PicksAgainstDraw r = checkPicks(chosen, six, all[6]);
            matched += numberCount(r.hits);
            for (int t = bestTier(r.tickets); t < TierCount; ++t)
                ++reaching[size_t(t)];
        }
        bool any = verdictOf(double(matched), ranges.matched.low, ranges.matched.high) != Verdict::Within;
        for (int t = 0; t < TierCount && ranges.hasTickets; ++t)
            any = any || verdictOf(reaching[size_t(t)], ranges.tiers[size_t(t)].low,
                                   ranges.tiers[size_t(t)].high) != Verdict::Within;
        outside += any ? 1 : 0;
    }
    const double fresh = double(outside) / kHistories;
    const double se =
        std::sqrt(std::max(figure * (1 - figure), 1e-4) * (1.0 / kHistories + 1.0 / kVerdictHistories));
    QVERIFY2(std::fabs(fresh - figure) <= 3 * se,
             qPrintable(QStringLiteral("%1 vs %2").arg(fresh).arg(figure)));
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
    // Only a certainty reads as 100%.
    QCOMPARE(percentText(0.996), QStringLiteral("99.6%"));
    QCOMPARE(percentText(0.99997), QStringLiteral("99.997%"));
    QCOMPARE(percentText(0.994), QStringLiteral("99%"));
    QCOMPARE(percentText(1), QStringLiteral("100%"));
}

QTEST_APPLESS_MAIN(TestPrizeOdds)
#include "tst_prizeodds.moc"
