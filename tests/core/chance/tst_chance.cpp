// SPDX-License-Identifier: GPL-3.0-or-later
// The exact chance figures, each checked against a second computation made here (Boost's
// hypergeometric and chi-squared distributions, a binomial walked term by term, the chance
// that every number has come, followed draw by draw) and against the published values.

#include "core/chance/Chance.h"

#include <QtTest>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/special_functions/gamma.hpp>

#include <cmath>
#include <vector>

using namespace kavri;

namespace {

constexpr double kAll = 5245786.0; // C(42,6)

// P(m of a ticket's six among the draw's six), from Boost.
double matchChance(int m) {
    return boost::math::pdf(boost::math::hypergeometric_distribution<double>(6, 6, 42), m);
}

// A tier's count of the C(42,6) draws, by Boost: m matches, then the special number among the
// ticket's 6 - m other numbers or not, out of the 36 left.
double tierByBoost(int m, bool special) {
    const double share = m == 6 ? 1.0 : (special ? (6.0 - m) / 36.0 : (30.0 + m) / 36.0);
    return std::round(matchChance(m) * share * kAll);
}

// P(some number has stayed away g draws or more), followed draw by draw: covered[j] is the
// chance that exactly j numbers came in the last draws looked at.
double mostAwayByCovering(int g) {
    std::vector<double> covered(43, 0.0);
    covered[0] = 1.0;
    for (int step = 0; step < g; ++step) {
        std::vector<double> next(43, 0.0);
        for (int j = 0; j <= 42; ++j) {
            if (covered[size_t(j)] == 0)
                continue;
            // Of the six drawn, i are new: hypergeometric over the 42 - j not yet seen.
            for (int i = 0; i <= 6 && j + i <= 42; ++i) {
                const double ways = double(Chance::choose(42 - j, i) * Chance::choose(j, 6 - i));
                next[size_t(j + i)] += covered[size_t(j)] * ways / kAll;
            }
        }
        covered.swap(next);
    }
    double notAll = 0;
    for (int j = 0; j < 42; ++j)
        notAll += covered[size_t(j)];
    return notAll;
}

// The central 95% range of Binomial(n, p), walking its terms from k = 0.
CountRange rangeByTerms(int n, double p) {
    CountRange r;
    long double term = std::pow((long double)(1 - p), n), cdf = 0;
    bool lowFound = false;
    for (int k = 0; k <= n; ++k) {
        cdf += term;
        if (!lowFound && cdf >= 0.025L) {
            r.low = k;
            lowFound = true;
        }
        if (cdf >= 0.975L) {
            r.high = k;
            break;
        }
        term *= (long double)(n - k) / (k + 1) * p / (1 - p);
    }
    return r;
}

} // namespace

class TestChance : public QObject {
    Q_OBJECT
private slots:
    void exactFigures_data();
    void exactFigures();
    void ranges_data();
    void ranges();
    void expectedOutside_data();
    void expectedOutside();
    void systemBet_data();
    void systemBet();
};

void TestChance::exactFigures_data() {
    QTest::addColumn<double>("figure");   // what Chance computes
    QTest::addColumn<double>("otherWay"); // the same, computed here another way
    QTest::addColumn<double>("expected"); // the published value
    QTest::addColumn<double>("tolerance");

    const char *tierNames[] = {"中6", "中5+特", "中5", "中4+特", "中4", "中3+特", "中3"};
    const int tierMain[] = {6, 5, 5, 4, 4, 3, 3};
    const bool tierSpecial[] = {false, true, false, true, false, true, false};
    const double tierCount[] = {1, 6, 210, 525, 8925, 11900, 130900};
    for (int t = 0; t < Chance::kTiers; ++t) {
        QCOMPARE(Chance::tierName(Tier(t)), QString::fromUtf8(tierNames[t]));
        QTest::addRow("tier %s", tierNames[t])
            << double(Chance::tierWays(Tier(t))) << tierByBoost(tierMain[t], tierSpecial[t]) << tierCount[t]
            << 0.0;
    }
    QTest::newRow("sets of six") << double(Chance::sixSets()) << double(Chance::choose(42, 36)) << kAll
                                 << 0.0;

    const auto odd = Chance::oddCountWays();
    const auto repeats = Chance::repeatWays();
    const boost::math::hypergeometric_distribution<double> oddDist(21, 6, 42), repeatDist(6, 6, 42);
    const double oddPublished[] = {54264, 427329, 1256850, 1768900, 1256850, 427329, 54264};
    const double repeatPublished[] = {1947792, 2261952, 883575, 142800, 9450, 216, 1};
    for (int k = 0; k <= 6; ++k) {
        QTest::addRow("P(%d odd)", k)
            << odd[size_t(k)] / kAll << boost::math::pdf(oddDist, k) << oddPublished[k] / kAll << 1e-15;
        QTest::addRow("P(%d repeated)", k) << repeats[size_t(k)] / kAll << boost::math::pdf(repeatDist, k)
                                           << repeatPublished[k] / kAll << 1e-15;
    }

    // The sum of the six: its counts add up to every set, and give the mean and variance.
    const QVector<quint64> &sums = Chance::sumWays();
    double total = 0, mean = 0, square = 0;
    int lowest = -1, highest = -1;
    for (int s = 0; s < sums.size(); ++s) {
        if (!sums[s])
            continue;
        if (lowest < 0)
            lowest = s;
        highest = s;
        total += double(sums[s]);
        mean += double(sums[s]) * s;
        square += double(sums[s]) * s * s;
    }
    mean /= total;
    QTest::newRow("sums: every set") << total << kAll << kAll << 0.0;
    QTest::newRow("sums: lowest") << double(lowest) << double(1 + 2 + 3 + 4 + 5 + 6) << 21.0 << 0.0;
    QTest::newRow("sums: highest") << double(highest) << double(37 + 38 + 39 + 40 + 41 + 42) << 237.0 << 0.0;
    QTest::newRow("sums: mean") << mean << Chance::kSumMean << 129.0 << 1e-9;
    QTest::newRow("sums: variance") << square / total - mean * mean << Chance::kSumVariance << 774.0 << 1e-6;

    // The most overdue of 42: the published figures to three decimals, other g against the
    // covering chance; six draws can never hold all 42 numbers.
    const int gaps[] = {6, 7, 10, 25, 30, 60, 200};
    const double published[] = {1, -1, -1, 0.610, 0.346, -1, -1};
    for (size_t i = 0; i < std::size(gaps); ++i) {
        const double figure = Chance::mostAwayAtLeast(gaps[i]);
        const double other = mostAwayByCovering(gaps[i]);
        QTest::addRow("most overdue >= %d", gaps[i])
            << figure << other << (published[i] < 0 ? other : published[i])
            << (published[i] < 0 ? 1e-9 * other : 5e-4);
    }
    QTest::newRow("away >= 25") << Chance::awayAtLeast(25) << std::pow(36.0 / 42.0, 25)
                                << std::pow(6.0 / 7.0, 25) << 1e-15;
    QTest::newRow("special away >= 100")
        << Chance::specialAwayAtLeast(100) << std::exp(100 * std::log1p(-1.0 / 42.0))
        << std::pow(41.0 / 42.0, 100) << 1e-15;

    QTest::newRow("chi2(41) above 56.94")
        << Chance::chiSquaredUpper(56.94, 41) << 1 - boost::math::cdf(boost::math::chi_squared(41), 56.94)
        << 0.0500 << 5e-5;
    // A tail far below what 1 - cdf could hold keeps its digits.
    const double smallTail = boost::math::gamma_q(41 / 2.0, 400 / 2.0);
    QVERIFY(smallTail > 0 && smallTail < 1e-40);
    QTest::newRow("chi2 small tail") << Chance::chiSquaredUpper(400, 41) << smallTail << smallTail << 0.0;
    QTest::newRow("normal 1.96 both sides")
        << Chance::normalTwoSided(-1.959963985) << std::erfc(1.959963985 / std::sqrt(2.0)) << 0.05 << 1e-9;
}

void TestChance::exactFigures() {
    QFETCH(double, figure);
    QFETCH(double, otherWay);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    // Both ways agree to 12 digits at least, and the published value within its tolerance.
    QVERIFY2(std::fabs(figure - otherWay) <= std::max(tolerance, 1e-12 * std::fabs(otherWay)),
             qPrintable(QStringLiteral("%1 vs %2").arg(figure, 0, 'g', 17).arg(otherWay, 0, 'g', 17)));
    QVERIFY2(std::fabs(figure - expected) <= std::max(tolerance, 1e-12 * std::fabs(expected)),
             qPrintable(QStringLiteral("%1 vs %2").arg(figure, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestChance::ranges_data() {
    QTest::addColumn<int>("draws");
    QTest::addColumn<bool>("special");
    QTest::addColumn<int>("low"); // -1: not published, compared with the walk only
    QTest::addColumn<int>("high");
    QTest::addColumn<double>("expected");

    QTest::newRow("100") << 100 << false << 8 << 21 << 100 / 7.0;
    QTest::newRow("100 special") << 100 << true << 0 << 6 << 100 / 42.0;
    QTest::newRow("500") << 500 << false << -1 << -1 << 500 / 7.0;
    QTest::newRow("500 special") << 500 << true << -1 << -1 << 500 / 42.0;
    QTest::newRow("1000") << 1000 << false << 122 << 165 << 142.857142857;
    QTest::newRow("1000 special") << 1000 << true << 15 << 34 << 23.8095238095;
    QTest::newRow("2000") << 2000 << false << -1 << -1 << 2000 / 7.0;
    QTest::newRow("2000 special") << 2000 << true << -1 << -1 << 2000 / 42.0;
}

void TestChance::ranges() {
    QFETCH(int, draws);
    QFETCH(bool, special);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(double, expected);

    const CountRange r = special ? Chance::specialCountRange(draws) : Chance::mainCountRange(draws);
    const CountRange walked = rangeByTerms(draws, special ? 1 / 42.0 : 1 / 7.0);
    QCOMPARE(r.low, walked.low);
    QCOMPARE(r.high, walked.high);
    if (low >= 0) {
        QCOMPARE(r.low, low);
        QCOMPARE(r.high, high);
    }
    QVERIFY(std::fabs(r.expected - expected) < 1e-8);
    // Whole counts overshoot 95%: a little for the six, more for the rarer special number.
    QVERIFY2(r.coverage >= (special ? 0.95 : 0.953) && r.coverage <= (special ? 1.0 : 0.962),
             qPrintable(QString::number(r.coverage)));
}

// How many of the 42 numbers chance leaves outside their count's range, on average: from the
// range's own tails (Boost's distribution function) and again here, 42 times the terms of the
// binomial outside the range summed one by one in long double.
void TestChance::expectedOutside_data() {
    QTest::addColumn<int>("draws");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("shown"); // to two decimals; empty: not published

    QTest::newRow("1") << 1 << false << "";
    QTest::newRow("1 special: exactly one") << 1 << true << "1.00";
    QTest::newRow("2 special") << 2 << true << "";
    QTest::newRow("35") << 35 << false << "1.09";
    QTest::newRow("35 special") << 35 << true << "0.39";
    QTest::newRow("200") << 200 << false << "1.40";
    QTest::newRow("200 special") << 200 << true << "1.28";
    QTest::newRow("1000") << 1000 << false << "1.97";
    QTest::newRow("1000 special") << 1000 << true << "1.59";
    QTest::newRow("5000") << 5000 << false << "";
}

void TestChance::expectedOutside() {
    QFETCH(int, draws);
    QFETCH(bool, special);
    QFETCH(QString, shown);

    const long double p = special ? 1.0L / 42 : 1.0L / 7;
    const CountRange r = special ? Chance::specialCountRange(draws) : Chance::mainCountRange(draws);
    long double outside = 0;
    // pmf(k) = C(n,k) p^k (1-p)^(n-k), walked from pmf(0) by its ratio.
    long double term = std::pow(1 - p, (long double)draws);
    for (int k = 0; k <= draws; ++k) {
        if (k < r.low || k > r.high)
            outside += term;
        term *= (long double)(draws - k) / (k + 1) * p / (1 - p);
    }
    const double byTerms = double(42 * outside);
    const double figure = Chance::expectedOutside(r);
    QVERIFY2(std::fabs(figure - byTerms) < 1e-9,
             qPrintable(QStringLiteral("%1 vs %2").arg(figure).arg(byTerms)));
    QVERIFY(std::fabs(figure - 42 * (1 - r.coverage)) < 1e-9);
    if (!shown.isEmpty())
        QCOMPARE(QString::number(figure, 'f', 2), shown);
}

void TestChance::systemBet_data() {
    QTest::addColumn<int>("picks");
    for (int picks : {6, 7, 8, 10, 12, 20, 42})
        QTest::addRow("%d picks", picks) << picks;
}

void TestChance::systemBet() {
    QFETCH(int, picks);
    const QVector<SystemTier> tiers = Chance::systemBet(picks);
    QCOMPARE(tiers.size(), Chance::kTiers);
    const double tickets = double(Chance::choose(picks, 6));
    double best = 0;
    for (int t = 0; t < Chance::kTiers; ++t) {
        const SystemTier &tier = tiers[t];
        // Expected tickets per tier: each ticket on its own wins it with tierChance.
        QVERIFY(std::fabs(tier.expectedTickets - tickets * Chance::tierChance(Tier(t))) <=
                1e-12 * tier.expectedTickets + 1e-18);
        QVERIFY(tier.bestTicket <= tier.someTicket + 1e-15);
        QVERIFY(tier.someTicket <= tier.expectedTickets + 1e-15);
        best += tier.bestTicket;
        if (picks == 6)
            QVERIFY(std::fabs(tier.someTicket - Chance::tierChance(Tier(t))) < 1e-15);
    }
    // The top tier needs the six among the picks: C(picks,6) of the C(42,6).
    QVERIFY(std::fabs(tiers[0].someTicket - tickets / kAll) < 1e-15);
    // With all 42 numbers every draw's six and special are picks: some ticket wins every tier.
    if (picks == 42) {
        for (int t = 0; t < Chance::kTiers; ++t)
            QVERIFY(std::fabs(tiers[t].someTicket - 1.0) < 1e-12);
        QVERIFY(std::fabs(best - 1.0) < 1e-12);
    }
    QVERIFY(best <= 1.0 + 1e-12);
    QVERIFY(Chance::systemBet(5).isEmpty());
    QVERIFY(Chance::systemBet(43).isEmpty());
}

QTEST_APPLESS_MAIN(TestChance)
#include "tst_chance.moc"
