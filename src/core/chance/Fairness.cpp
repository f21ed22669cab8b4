// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chance/Fairness.h"

#include "core/chance/Chance.h"
#include "core/draws/CountedDraws.h"
#include "core/draws/NumberWaits.h"
#include "core/table/DrawTable.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kavri {

namespace {

// Judges whether a history of draws looks random by running six tests and giving each a p value.
// The table overload of compute picks out the usable draws, puts them in draw-number order and
// hands them to the vector overload, which tallies them in one pass and then fills the results by
// fixed position. Order matters only to the repeats and the longest wait. A test short of draws
// keeps its default p of 1, so enoughDraws must be read first, as verdictText and toCsv do.
constexpr int kNumbers = Chance::kNumbers;
// Has to stay a whole number: the checks below convert it to an integer, so 5.5 would act as 5.
constexpr double kLeastExpected = 5.0; // below this in some bin, Pearson's X² is not trusted
constexpr int kSumLeastDraws = 30;

// Pearson's X² of observed counts against n draws falling in each bin with ways / total;
// nothing when a bin expects fewer than five.
template <size_t Bins>
std::optional<double> pearson(const std::array<qint64, Bins> &observed, const std::array<quint64, Bins> &ways,
                              quint64 total, qint64 n) {
    double x2 = 0;
    for (size_t b = 0; b < Bins; ++b) {
        const double expected = double(n) * double(ways[b]) / double(total);
        // Decided on whole numbers: n * ways >= 5 * total, so 35 draws are enough for MAIN.
        if (quint64(n) * ways[b] < quint64(kLeastExpected) * total)
            return std::nullopt;
        const double d = double(observed[b]) - expected;
        x2 += d * d / expected;
    }
    return x2;
}

// The 42 counts of one kind against n draws, each number with chance 1/share.
std::optional<double> pearsonOfNumbers(const std::array<qint64, kNumbers + 1> &counts, int share, qint64 n) {
    // Also turns away n = 0, whose expected count of zero would be a divisor below.
    if (quint64(n) < quint64(kLeastExpected) * quint64(share))
        return std::nullopt;
    const double expected = double(n) / share;
    double x2 = 0;
    for (int k = 1; k <= kNumbers; ++k) {
        const double d = double(counts[size_t(k)]) - expected;
        x2 += d * d / expected;
    }
    return x2;
}

// The degrees of freedom are set even without a statistic, so toCsv still prints DF for a test
// short of draws.
FairnessResult chiSquared(FairnessTest test, std::optional<double> x2, int df) {
    FairnessResult r;
    r.test = test;
    r.degreesOfFreedom = df;
    if (x2) {
        r.enoughDraws = true;
        r.statistic = *x2;
        r.p = Chance::chiSquaredUpper(*x2, df);
    }
    return r;
}

// The tests over d draws, the i-th one drawAt(i).
template <class DrawAt> FairnessReport testsOver(qint64 d, DrawAt drawAt) {
    std::array<qint64, kNumbers + 1> mainCounts{}, specialCounts{};
    std::array<qint64, 5> oddBins{};    // 0-1, 2, 3, 4, 5-6
    std::array<qint64, 4> repeatBins{}; // 0, 1, 2, 3+
    NumberWaits waits;
    qint64 sumOfSums = 0;
    quint64 previous = 0;
    for (qint64 i = 0; i < d; ++i) {
        const Fairness::Draw &draw = drawAt(i);
        quint64 six = 0;
        int odd = 0, sum = 0;
        for (size_t k = 0; k < 6; ++k) {
            const int n = draw[k];
            six |= quint64(1) << n;
            ++mainCounts[size_t(n)];
            odd += n & 1;
            sum += n;
        }
        ++specialCounts[draw[6]];
        waits.add(draw);
        ++oddBins[size_t(std::clamp(odd - 1, 0, 4))];
        sumOfSums += sum;
        if (i > 0)
            ++repeatBins[size_t(std::min(__builtin_popcountll(six & previous), 3))];
        previous = six;
    }

    FairnessReport report;
    report.visibleDraws = int(d);
    report.draws = int(d);
    const quint64 all = Chance::sixSets();

    auto &results = report.results;
    // Six different numbers a draw make the counts vary less than 42 free ones would.
    std::optional<double> mainX2 = pearsonOfNumbers(mainCounts, 7, d);
    if (mainX2)
        *mainX2 *= 41.0 / 36.0;
    results[0] = chiSquared(FairnessTest::Main, mainX2, 41);
    results[1] = chiSquared(FairnessTest::Special, pearsonOfNumbers(specialCounts, 42, d), 41);

    const auto r = Chance::repeatWays();
    const std::array<quint64, 4> repeatWays{r[0], r[1], r[2], r[3] + r[4] + r[5] + r[6]};
    results[2] = chiSquared(FairnessTest::Repeats,
                            d > 0 ? pearson(repeatBins, repeatWays, all, d - 1) : std::nullopt, 3);

    const auto o = Chance::oddCountWays();
    const std::array<quint64, 5> oddWays{o[0] + o[1], o[2], o[3], o[4], o[5] + o[6]};
    results[3] = chiSquared(FairnessTest::Odd, pearson(oddBins, oddWays, all, d), 4);

    FairnessResult &sum = results[4];
    sum.test = FairnessTest::Sum;
    if (d >= kSumLeastDraws) {
        sum.enoughDraws = true;
        const double mean = double(sumOfSums) / double(d);
        sum.statistic = (mean - Chance::kSumMean) / std::sqrt(Chance::kSumVariance / double(d));
        sum.p = Chance::normalTwoSided(sum.statistic);
    }

    FairnessResult &gap = results[5];
    gap.test = FairnessTest::Gap;
    if (d > 0) {
        const int longest = waits.longestWait();
        gap.enoughDraws = true;
        gap.statistic = double(longest);
        gap.p = Chance::mostAwayAtLeast(longest);
    }
    return report;
}

} // namespace

FairnessReport Fairness::compute(const DrawTable &table) {
    return compute(countedDraws(table, RecordScope::Visible));
}

FairnessReport Fairness::compute(const CountedDraws &counted) {
    FairnessReport report = testsOver(qint64(counted.draws.size()), [&](qint64 i) -> const Draw & {
        return counted.draws[size_t(i)].numbers;
    });
    report.visibleDraws = counted.records;
    return report;
}

FairnessReport Fairness::compute(const std::vector<Draw> &draws) {
    return testsOver(qint64(draws.size()), [&](qint64 i) -> const Draw & { return draws[size_t(i)]; });
}

// The enum value is the index, so the names must keep the order of FairnessTest.
QString Fairness::testName(FairnessTest test) {
    static const char *const names[FairnessReport::kTests] = {"MAIN", "SPECIAL", "REPEATS",
                                                              "ODD",  "SUM",     "GAP"};
    return QString::fromLatin1(names[int(test)]);
}

QString Fairness::verdictText(const FairnessResult &result) {
    if (!result.enoughDraws)
        return QStringLiteral("期數不足");
    return result.p < kAlpha ? QStringLiteral("不太像隨機") : QStringLiteral("符合隨機");
}

QByteArray Fairness::toCsv(const FairnessReport &report) {
    QByteArray out("TEST,DRAWS,STATISTIC,DF,P\n");
    for (const FairnessResult &r : report.results) {
        out += testName(r.test).toLatin1() + ',' + QByteArray::number(report.draws) + ',';
        if (r.enoughDraws)
            out += QByteArray::number(r.statistic, 'g', 12);
        out += ',';
        // Nothing to test in an empty table: every figure of every row empty.
        if (r.degreesOfFreedom > 0 && report.draws > 0)
            out += QByteArray::number(r.degreesOfFreedom);
        out += ',';
        if (r.enoughDraws)
            out += QByteArray::number(r.p, 'g', 12);
        out += '\n';
    }
    return out;
}

} // namespace kavri
