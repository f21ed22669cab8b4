// SPDX-License-Identifier: GPL-3.0-or-later
// The fairness tests of a history: a hand-worked history, the draw counts each test needs,
// which draws count and in what order, random histories (a number's range covers what its
// exact coverage says, MAIN rejects about as often as its level) and a biased one.

#include "TableFixture.h"
#include "core/chance/Chance.h"
#include "core/chance/ChanceText.h"
#include "core/chance/Fairness.h"
#include "core/chance/FairnessChance.h"
#include "core/table/DrawTable.h"

#include <QtTest>

#include <cmath>
#include <random>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;

namespace {

using Draws = std::vector<Fairness::Draw>;

// count fair draws from a seeded generator: six of 42, then the special from the 36 left.
Draws randomDraws(std::mt19937_64 &random, int count) {
    Draws draws(static_cast<size_t>(count));
    std::array<quint8, 42> numbers;
    for (int i = 0; i < 42; ++i)
        numbers[size_t(i)] = quint8(i + 1);
    for (Fairness::Draw &d : draws) {
        for (size_t k = 0; k < 7; ++k) {
            std::uniform_int_distribution<size_t> pick(k, 41);
            std::swap(numbers[k], numbers[pick(random)]);
            d[k] = numbers[k];
        }
    }
    return draws;
}

const FairnessResult &result(const FairnessReport &report, FairnessTest test) {
    return report.results[size_t(test)];
}

DrawRow numbered(int yearNo, const QStringList &numbers) {
    return draw(QString::number(yearNo), QStringLiteral("二"), numbers);
}

FairnessReport reportOf(const QVector<DrawRow> &rows, const RangeFilter &range = {}) {
    TableFixture fx;
    fx.write(rows);
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.setTableName("LT.DBF");
    table.open();
    if (!range.isEmpty()) {
        table.setRangeFilter(range);
        table.setFiltered(true);
    }
    return Fairness::compute(table);
}

} // namespace

Q_DECLARE_METATYPE(FairnessTest)

class TestFairness : public QObject {
    Q_OBJECT
private slots:
    void handWorked();
    void leastDraws_data();
    void leastDraws();
    void countedDrawsInOrder();
    void randomHistories();
    void biasedHistory();
    void csv();
    void falseAlarms_data();
    void falseAlarms();
};

// 35 draws of 01..06 with 07 as the special number: every figure follows by hand.
void TestFairness::handWorked() {
    const Draws draws(35, Fairness::Draw{1, 2, 3, 4, 5, 6, 7});
    const FairnessReport report = Fairness::compute(draws);
    QCOMPARE(report.draws, 35);

    const FairnessResult &main = result(report, FairnessTest::Main);
    QVERIFY(main.enoughDraws);
    // Six counts of 35 and 36 of 0 against 5 each: 6 * 30²/5 + 36 * 5 = 1260, times 41/36.
    QCOMPARE(main.statistic, 1260.0 * 41 / 36);
    QCOMPARE(main.degreesOfFreedom, 41);
    QVERIFY(main.p < 1e-100);
    QCOMPARE(Fairness::verdictText(main), QStringLiteral("不太像隨機"));

    const FairnessResult &sum = result(report, FairnessTest::Sum);
    QVERIFY(sum.enoughDraws);
    QVERIFY(std::fabs(sum.statistic - (21 - 129) / std::sqrt(774.0 / 35)) < 1e-12);
    QCOMPARE(sum.degreesOfFreedom, 0);

    // 07..42 never came among the six: away all 35 draws.
    const FairnessResult &gap = result(report, FairnessTest::Gap);
    QCOMPARE(gap.statistic, 35.0);
    QCOMPARE(gap.p, Chance::mostAwayAtLeast(35));

    for (FairnessTest few : {FairnessTest::Special, FairnessTest::Repeats, FairnessTest::Odd}) {
        QVERIFY(!result(report, few).enoughDraws);
        QCOMPARE(Fairness::verdictText(result(report, few)), QStringLiteral("期數不足"));
    }
}

void TestFairness::leastDraws_data() {
    QTest::addColumn<FairnessTest>("test");
    QTest::addColumn<int>("least"); // draws the test needs
    QTest::newRow("MAIN") << FairnessTest::Main << 35;
    QTest::newRow("SPECIAL") << FairnessTest::Special << 210;
    QTest::newRow("REPEATS: 173 pairs") << FairnessTest::Repeats << 174;
    QTest::newRow("ODD") << FairnessTest::Odd << 55;
    QTest::newRow("SUM") << FairnessTest::Sum << 30;
    QTest::newRow("GAP") << FairnessTest::Gap << 1;
}

void TestFairness::leastDraws() {
    QFETCH(FairnessTest, test);
    QFETCH(int, least);
    std::mt19937_64 random(least);
    const Draws draws = randomDraws(random, least);
    const FairnessReport enough = Fairness::compute(draws);
    const FairnessReport fewer = Fairness::compute(Draws(draws.begin(), draws.end() - 1));
    QVERIFY(result(enough, test).enoughDraws);
    QVERIFY(result(enough, test).p > 0 && result(enough, test).p <= 1);
    QVERIFY(!result(fewer, test).enoughDraws);
    const FairnessReport none = Fairness::compute(Draws());
    for (const FairnessResult &r : none.results)
        QVERIFY(!r.enoughDraws);
}

// Left-out draws are skipped, the rest read in draw-number order, within the range searched.
void TestFairness::countedDrawsInOrder() {
    std::mt19937_64 random(7);
    const Draws draws = randomDraws(random, 60);
    QVector<DrawRow> rows;
    for (size_t i = 0; i < draws.size(); ++i) {
        QStringList numbers;
        for (quint8 n : draws[i])
            numbers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        rows << numbered(int(113001 + i), numbers);
    }
    const FairnessReport expected = Fairness::compute(draws);

    // Stored out of order, with damaged draws among them.
    QVector<DrawRow> shuffled = rows;
    std::reverse(shuffled.begin() + 10, shuffled.begin() + 40);
    shuffled.insert(20, numbered(113900, {"01", "02", "03", "04", "05", "06", "06"})); // special twice
    shuffled.insert(5, numbered(113901, {"01", "02", "03", "04", "05", "01", "07"}));  // six with one twice
    shuffled.insert(30, numbered(113902, {"01", "02", "03", "04", "05", "43", "07"})); // 43
    shuffled.insert(40, numbered(113903, {"01", "02", "03", "04", " 5", "06", "07"})); // not two digits
    const FairnessReport report = reportOf(shuffled);
    QCOMPARE(report.visibleDraws, 64);
    QCOMPARE(report.draws, 60);
    QCOMPARE(report.leftOut(), 4);
    for (int t = 0; t < FairnessReport::kTests; ++t) {
        QCOMPARE(report.results[size_t(t)].statistic, expected.results[size_t(t)].statistic);
        QCOMPARE(report.results[size_t(t)].p, expected.results[size_t(t)].p);
    }

    // The range search's draws only.
    const FairnessReport ranged = reportOf(rows, RangeFilter{"113011", "113050"});
    const FairnessReport middle = Fairness::compute(Draws(draws.begin() + 10, draws.begin() + 50));
    QCOMPARE(ranged.draws, 40);
    QCOMPARE(ranged.results[size_t(FairnessTest::Main)].statistic,
             middle.results[size_t(FairnessTest::Main)].statistic);
    QCOMPARE(ranged.results[size_t(FairnessTest::Gap)].statistic,
             middle.results[size_t(FairnessTest::Gap)].statistic);
}

// 2,000 random histories of 500 draws. Number 01's count falls in its range as often as the
// range's exact coverage says, and MAIN at 5% rejects about 5% of them: with 2,000 histories
// a rate's standard error is about 0.5%, so four of them bound both.
void TestFairness::randomHistories() {
    constexpr int kHistories = 2000, kDraws = 500;
    std::mt19937_64 random(20260601);
    const CountRange range = Chance::mainCountRange(kDraws);
    int covered = 0, rejected = 0;
    for (int h = 0; h < kHistories; ++h) {
        const Draws draws = randomDraws(random, kDraws);
        int count = 0;
        for (const Fairness::Draw &d : draws)
            count += int(std::count(d.begin(), d.begin() + 6, quint8(1)));
        covered += count >= range.low && count <= range.high;
        rejected += result(Fairness::compute(draws), FairnessTest::Main).p < 0.05;
    }
    const double error = 4 * std::sqrt(0.05 * 0.95 / kHistories);
    QVERIFY2(
        std::fabs(double(covered) / kHistories - range.coverage) <= error,
        qPrintable(QStringLiteral("%1 of %2, coverage %3").arg(covered).arg(kHistories).arg(range.coverage)));
    QVERIFY2(std::fabs(double(rejected) / kHistories - 0.05) <= error,
             qPrintable(QStringLiteral("%1 of %2 rejected").arg(rejected).arg(kHistories)));
}

// 01 in every fourth draw more than chance puts it there: MAIN says so, at 1%.
void TestFairness::biasedHistory() {
    std::mt19937_64 random(42);
    Draws draws = randomDraws(random, 1000);
    for (size_t i = 0; i < draws.size(); i += 4) {
        auto six = draws[i].begin();
        if (std::find(six, six + 7, quint8(1)) == six + 7)
            draws[i][0] = 1;
    }
    const FairnessReport report = Fairness::compute(draws);
    const FairnessResult &main = result(report, FairnessTest::Main);
    QVERIFY(main.enoughDraws);
    QVERIFY2(main.p < Fairness::kAlpha, qPrintable(QString::number(main.p)));
    QCOMPARE(Fairness::verdictText(main), QStringLiteral("不太像隨機"));
}

void TestFairness::csv() {
    const QByteArray empty = Fairness::toCsv(Fairness::compute(Draws()));
    QCOMPARE(empty, QByteArray("TEST,DRAWS,STATISTIC,DF,P\n"
                               "MAIN,0,,,\n"
                               "SPECIAL,0,,,\n"
                               "REPEATS,0,,,\n"
                               "ODD,0,,,\n"
                               "SUM,0,,,\n"
                               "GAP,0,,,\n"));
    const Draws draws(35, Fairness::Draw{1, 2, 3, 4, 5, 6, 7});
    const QList<QByteArray> lines = Fairness::toCsv(Fairness::compute(draws)).split('\n');
    QCOMPARE(lines.value(1),
             QByteArray("MAIN,35,1435,41,") + QByteArray::number(Chance::chiSquaredUpper(1435, 41), 'g', 12));
    QVERIFY(lines.value(5).startsWith("SUM,35,-22.9661"));
    QVERIFY(lines.value(5).split(',').value(2).size() >= 11); // ten digits at least
    QCOMPARE(lines.value(6).left(10), QByteArray("GAP,35,35,"));
}

// The table of how often fair histories give some small p, at draws between its entries and
// on them, against fresh simulations with seeds of their own: within the table's stated
// error and three standard errors of the fresh simulation. Below 30 draws no test but GAP
// gives a p, and GAP cannot reach 0.05 there: exactly 0.
void TestFairness::falseAlarms_data() {
    QTest::addColumn<int>("draws");
    QTest::newRow("20: GAP only") << 20;
    QTest::newRow("33: SUM and GAP") << 33;
    QTest::newRow("36: MAIN joins") << 36;
    QTest::newRow("120: ODD joins") << 120;
    QTest::newRow("205: REPEATS joins") << 205;
    QTest::newRow("320: all six") << 320;
}

void TestFairness::falseAlarms() {
    QFETCH(int, draws);
    constexpr int kHistories = 4000;
    const FalseAlarms table = FairnessChance::forDraws(draws);
    const FalseAlarms fresh = FairnessChance::simulate(draws, kHistories, quint32(7 * draws + 1));
    const auto within = [](double tabled, double simulated) {
        const double se = std::sqrt(std::max(tabled * (1 - tabled), 1e-4) / kHistories);
        return std::fabs(tabled - simulated) <= FairnessChance::kTableError + 3 * se;
    };
    QVERIFY2(
        within(table.someBelow5Percent, fresh.someBelow5Percent),
        qPrintable(QStringLiteral("%1 vs %2").arg(table.someBelow5Percent).arg(fresh.someBelow5Percent)));
    QVERIFY2(within(table.someUnlikely, fresh.someUnlikely),
             qPrintable(QStringLiteral("%1 vs %2").arg(table.someUnlikely).arg(fresh.someUnlikely)));
    if (draws < 30) {
        QCOMPARE(table.someBelow5Percent, 0.0);
        QCOMPARE(fresh.someBelow5Percent, 0.0);
    }
    // The window's line names this history's figures.
    QVERIFY(FairnessChance::note(draws).contains(QStringLiteral("%1 期的歷史").arg(draws)));
    QVERIFY(FairnessChance::note(draws).contains(percentText(table.someBelow5Percent)));
}

QTEST_GUILESS_MAIN(TestFairness)
#include "tst_fairness.moc"
