// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests a lottery regulator runs on a history, asking whether its draws look like chance
// alone made them:
//   MAIN     the 42 counts as one of the six, Pearson X² against D/7 each, times 41/36 for
//            drawing six without replacement, against chi-squared(41);
//   SPECIAL  the 42 counts as the special number, Pearson X² against D/42, chi-squared(41);
//   REPEATS  over the D - 1 pairs of consecutive draws, the numbers of the six repeated from
//            the previous draw, in bins 0, 1, 2, 3 or more, against the hypergeometric
//            expectation, chi-squared(3);
//   ODD      the odd numbers among the six, in bins 0-1, 2, 3, 4, 5-6, chi-squared(4);
//   SUM      the mean sum of the six, z = (mean - 129) / sqrt(774 / D), two-sided;
//   GAP      the most draws any number has been away from the six (D for one never drawn),
//            p = P(the most overdue of 42 is away that long).
// A binned test whose expected count in some bin falls below 5 has too few draws (MAIN below
// 35 draws, ODD 55, REPEATS 173 pairs, SPECIAL 210); SUM needs 30 draws; GAP any.
//
// Only draws whose L1..L7 are seven different numbers "01".."42" count, in draw-number order
// (YEARNO as a number; a record whose YEARNO is not one stays after the record it followed):
// a draw left out is skipped, so a REPEATS pair joins the counted draws on either side of it.
// Reads the stored records the table shows; the cursor is never moved.

#include <QString>
#include <QVector>

#include <array>
#include <vector>

namespace kavri {

class DrawTable;
struct CountedDraws;

enum class FairnessTest { Main, Special, Repeats, Odd, Sum, Gap };

struct FairnessResult {
    FairnessTest test = FairnessTest::Main;
    bool enoughDraws = false; // false: too few draws, no statistic nor p
    double statistic = 0;     // X², z or the longest wait g
    int degreesOfFreedom = 0; // 0 for SUM and GAP
    double p = 1;             // P(a result this far from chance or farther)
};

struct FairnessReport {
    static constexpr int kTests = 6;
    int visibleDraws = 0;                         // records the table shows
    int draws = 0;                                // of those, the draws the tests read
    std::array<FairnessResult, kTests> results{}; // in FairnessTest order
    int leftOut() const { return visibleDraws - draws; }
};

class Fairness final {
public:
    // The level the window's verdicts use.
    static constexpr double kAlpha = 0.01;
    // One counted draw: L1..L6, then the special number, each 1..42.
    using Draw = std::array<quint8, 7>;

    // The tests over the draws the table shows.
    static FairnessReport compute(const DrawTable &table);
    // The tests over counted draws (CountedDraws: the draws left out counted in visibleDraws).
    static FairnessReport compute(const CountedDraws &draws);
    // The tests over draws already counted and in order.
    static FairnessReport compute(const std::vector<Draw> &draws);

    static QString testName(FairnessTest test); // "MAIN", "SPECIAL", "REPEATS", "ODD", "SUM", "GAP"
    // "符合隨機" when p >= kAlpha, "不太像隨機" below it, "期數不足" without enough draws.
    static QString verdictText(const FairnessResult &result);

    // The report as the command prints it: CSV with the header TEST,DRAWS,STATISTIC,DF,P, LF
    // line ends, STATISTIC and P to 12 significant digits, empty where a test has too few
    // draws (DF empty for SUM and GAP, and for every test of an empty table).
    static QByteArray toCsv(const FairnessReport &report);
};

} // namespace kavri
