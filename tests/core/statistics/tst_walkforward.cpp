// SPDX-License-Identifier: GPL-3.0-or-later
// 前推測試: each rule's picks per draw on a small hand-made history, and against picks made
// here by plain counting on a longer one (the 50-draw window, ties to the lower number); the
// random rule repeated by its seed; the table's range search choosing the tested draws while
// the picks still see every draw before them; and on a seeded random history of 3,000 draws,
// hindsight "最熱 6 號" above its range of matched numbers while the honest rules stay within.

#include "TableFixture.h"
#include "core/statistics/PrizeOdds.h"
#include "core/statistics/WalkForward.h"
#include "core/table/DrawTable.h"

#include <QtTest>

#include <algorithm>
#include <random>

using namespace kavri;
using kavri::test::draw;
using kavri::test::TableFixture;

Q_DECLARE_METATYPE(kavri::PickRule)

namespace {

NumberSet set(std::initializer_list<int> numbers) {
    NumberSet s = 0;
    for (int n : numbers)
        s |= numberBit(n);
    return s;
}

const std::vector<DrawNumbers> kSmall{
    {1, 2, 3, 4, 5, 6, 7},
    {1, 2, 3, 10, 11, 12, 13},
    {1, 20, 21, 22, 23, 24, 25},
    {2, 3, 30, 31, 32, 33, 34},
};

// The rule's six for the draw at index i, by plain counting over history[0..i).
NumberSet plainPicks(PickRule rule, const std::vector<DrawNumbers> &history, int i) {
    std::vector<std::pair<long, int>> scored; // (score, number): the lowest six are picked
    for (int n = 1; n <= 42; ++n) {
        long score = 0;
        if (rule == PickRule::LongestAway) {
            int last = -1;
            for (int j = 0; j < i; ++j)
                for (int k = 0; k < 6; ++k)
                    if (history[size_t(j)][size_t(k)] == n)
                        last = j;
            score = last;
        } else {
            int count = 0;
            for (int j = std::max(0, i - kHotWindow); j < i; ++j)
                for (int k = 0; k < 6; ++k)
                    count += history[size_t(j)][size_t(k)] == n;
            score = rule == PickRule::Hottest ? -count : count;
        }
        scored.push_back({score, n});
    }
    std::sort(scored.begin(), scored.end());
    NumberSet picks = 0;
    for (int k = 0; k < 6; ++k)
        picks |= numberBit(scored[size_t(k)].second);
    return picks;
}

std::vector<DrawNumbers> randomHistory(int draws, quint32 seed) {
    std::mt19937 generator(seed);
    std::vector<DrawNumbers> history;
    for (int i = 0; i < draws; ++i) {
        std::array<quint8, 42> all{};
        for (int n = 0; n < 42; ++n)
            all[size_t(n)] = quint8(n + 1);
        for (int k = 0; k < 7; ++k)
            std::swap(all[size_t(k)], all[size_t(k) + generator() % quint32(42 - k)]);
        DrawNumbers d{};
        std::copy(all.begin(), all.begin() + 7, d.begin());
        history.push_back(d);
    }
    return history;
}

std::vector<int> allOf(const std::vector<DrawNumbers> &history) {
    std::vector<int> tested(history.size());
    for (size_t i = 0; i < tested.size(); ++i)
        tested[i] = int(i);
    return tested;
}

} // namespace

class TestWalkForward : public QObject {
    Q_OBJECT
private slots:
    void smallHistory_data();
    void smallHistory();
    void againstPlainCounting_data();
    void againstPlainCounting();
    void randomRepeats();
    void rangeSearchChoosesTestedDraws();
    void hindsightLooksBetter_data();
    void hindsightLooksBetter();
};

void TestWalkForward::smallHistory_data() {
    QTest::addColumn<PickRule>("rule");
    QTest::addColumn<QVector<NumberSet>>("picks"); // for draws 1, 2, 3
    QTest::addColumn<NumberSet>("hindsight");      // from draws 1, 2, 3
    // 13 and 25 came only as special numbers: they count as never drawn.
    QTest::newRow("hottest: ties to the lower number")
        << PickRule::Hottest
        << QVector<NumberSet>{set({1, 2, 3, 4, 5, 6}), set({1, 2, 3, 4, 5, 6}), set({1, 2, 3, 4, 5, 6})}
        << set({1, 2, 3, 10, 11, 12});
    QTest::newRow("coldest: the special number does not count")
        << PickRule::Coldest
        << QVector<NumberSet>{set({7, 8, 9, 10, 11, 12}), set({7, 8, 9, 13, 14, 15}),
                              set({7, 8, 9, 13, 14, 15})}
        << set({4, 5, 6, 7, 8, 9});
    QTest::newRow("longest away: never drawn first")
        << PickRule::LongestAway
        << QVector<NumberSet>{set({7, 8, 9, 10, 11, 12}), set({7, 8, 9, 13, 14, 15}),
                              set({7, 8, 9, 13, 14, 15})}
        << set({4, 5, 6, 7, 8, 9});
}

void TestWalkForward::smallHistory() {
    QFETCH(PickRule, rule);
    QFETCH(QVector<NumberSet>, picks);
    const WalkForwardResult r = walkForward(rule, 1, kSmall, {1, 2, 3});
    QCOMPARE(QVector<NumberSet>(r.picks.begin(), r.picks.end()), picks);
    QTEST(r.hindsightPicks, "hindsight");
    // The results are those of the picks against each draw.
    qint64 matched = 0;
    for (int k = 0; k < 3; ++k) {
        const DrawNumbers &d = kSmall[size_t(k + 1)];
        NumberSet six = 0;
        for (int j = 0; j < 6; ++j)
            six |= numberBit(d[size_t(j)]);
        matched += numberCount(picks[k] & six);
        QCOMPARE(r.results[size_t(k)].hits, picks[k] & six);
    }
    QCOMPARE(r.honest.matched, matched);
}

void TestWalkForward::againstPlainCounting_data() {
    QTest::addColumn<PickRule>("rule");
    QTest::newRow("hottest") << PickRule::Hottest;
    QTest::newRow("coldest") << PickRule::Coldest;
    QTest::newRow("longest away") << PickRule::LongestAway;
}

void TestWalkForward::againstPlainCounting() {
    QFETCH(PickRule, rule);
    const std::vector<DrawNumbers> history = randomHistory(130, 7);
    std::vector<int> tested; // every other draw, so the untested ones still count as history
    for (int i = 0; i < 130; i += 2)
        tested.push_back(i);
    const WalkForwardResult r = walkForward(rule, 1, history, tested);
    QCOMPARE(r.picks.size(), tested.size());
    for (size_t k = 0; k < tested.size(); ++k)
        QCOMPARE(r.picks[k], plainPicks(rule, history, tested[k]));
}

void TestWalkForward::randomRepeats() {
    const std::vector<DrawNumbers> history = randomHistory(200, 3);
    const WalkForwardResult a = walkForward(PickRule::Random, 42, history, allOf(history));
    const WalkForwardResult b = walkForward(PickRule::Random, 42, history, allOf(history));
    const WalkForwardResult c = walkForward(PickRule::Random, 43, history, allOf(history));
    QCOMPARE(a.picks, b.picks);
    QVERIFY(a.picks != c.picks);
    QCOMPARE(a.seed, quint32(42));
    QSet<NumberSet> different;
    for (const NumberSet p : a.picks) {
        QCOMPARE(numberCount(p), 6);
        QVERIFY(!(p & 1) && p < numberBit(43));
        different << p;
    }
    QVERIFY(different.size() > 190);
    QCOMPARE(a.hindsightPicks, a.picks.front()); // the seed's first six, once
}

void TestWalkForward::rangeSearchChoosesTestedDraws() {
    TableFixture fx;
    fx.write({draw("113001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
              draw("113002", "五", {"01", "02", "03", "10", "11", "12", "13"}),
              draw("113003", "二", {"01", "01", "21", "22", "23", "24", "25"}), // repeats 01: left out
              draw("113004", "五", {"01", "20", "21", "22", "23", "24", "25"}),
              draw("113005", "二", {"02", "03", "30", "31", "32", "33", "34"})});
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.setRangeFilter({"113003", "113005"});
    table.setFiltered(true);
    const WalkForwardReport report = walkForward(PickRule::LongestAway, 1, table);
    QCOMPARE(report.leftOut, 1);
    QCOMPARE(report.draws.size(), 2);
    QCOMPARE(report.draws[0].draw.yearNoText(), QStringLiteral("113004"));
    QCOMPARE(report.draws[1].draw.six, set({2, 3, 30, 31, 32, 33})); // as the bet checks read it
    QCOMPARE(report.draws[1].draw.special, 34);
    QCOMPARE(report.draws[1].draw.numberText(6), QStringLiteral("34"));
    QCOMPARE(report.draws[1].result.hits, NumberSet(0));
    // The picks still see the hidden draws before the range.
    QCOMPARE(report.result.picks,
             (std::vector<NumberSet>{set({7, 8, 9, 13, 14, 15}), set({7, 8, 9, 13, 14, 15})}));
    QCOMPARE(report.result.hindsightPicks, set({4, 5, 6, 7, 8, 9}));
}

void TestWalkForward::hindsightLooksBetter_data() {
    QTest::addColumn<PickRule>("rule");
    QTest::addColumn<bool>("hindsightAbove");
    QTest::newRow("hottest") << PickRule::Hottest << true;
    QTest::newRow("coldest") << PickRule::Coldest << false;
    QTest::newRow("longest away") << PickRule::LongestAway << false;
    QTest::newRow("random") << PickRule::Random << false;
}

void TestWalkForward::hindsightLooksBetter() {
    QFETCH(PickRule, rule);
    const int draws = 3000;
    const std::vector<DrawNumbers> history = randomHistory(draws, 20261216);
    const WalkForwardResult r = walkForward(rule, 5, history, allOf(history));
    const BacktestOdds honest = backtestOdds(6, draws, r.honest.drawsReaching, r.honest.matched);
    QCOMPARE(honest.matched.verdict, Verdict::Within);
    QCOMPARE(honest.tiers[Match3].verdict, Verdict::Within);
    const BacktestOdds hindsight = backtestOdds(6, draws, r.hindsight.drawsReaching, r.hindsight.matched);
    QFETCH(bool, hindsightAbove);
    if (hindsightAbove)
        QCOMPARE(hindsight.matched.verdict, Verdict::Above);
    else if (rule == PickRule::Coldest) // the coldest with hindsight falls below chance
        QCOMPARE(hindsight.matched.verdict, Verdict::Below);
}

QTEST_APPLESS_MAIN(TestWalkForward)
#include "tst_walkforward.moc"
