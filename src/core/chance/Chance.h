// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What chance alone gives in this game, exactly: six numbers of 42 are drawn, then the special
// number from the 36 left. Every figure is for fair draws, independent of one another.
//
// Counts of equally likely outcomes (prize tiers, odd numbers, sums, repeats) are exact
// integers over the C(42,6) = 5,245,786 sets of six; distribution functions (binomial,
// chi-squared, normal) come from Boost.Math, with the complement taken for upper tails so a
// small p keeps its digits.
//
// A number's count over D draws: Binomial(D, 1/7) as one of the six, Binomial(D, 1/42) as the
// special number. Its 95% range runs from the smallest k with F(k) >= 0.025 to the smallest k
// with F(k) >= 0.975, found on F itself; since the count is whole, the range covers at least
// 95% (coverage says how much exactly).

#include <QString>
#include <QVector>

#include <array>
#include <vector>

namespace kavri {

// A number's expected count and its central 95% range.
struct CountRange {
    double expected = 0; // D * p
    int low = 0;         // smallest k with F(k) >= 0.025
    int high = 0;        // smallest k with F(k) >= 0.975
    double coverage = 1; // P(low <= count <= high)
    double outside = 0;  // P(count < low or count > high), summed from the tails themselves
};

// Prize tiers, best first. A ticket wins one tier at most: its best.
enum class Tier { Six, FivePlusSpecial, Five, FourPlusSpecial, Four, ThreePlusSpecial, Three };

// One tier for a system bet of n picks (every six of the n as a ticket), per draw.
struct SystemTier {
    Tier tier = Tier::Six;
    double someTicket = 0;      // P(at least one ticket wins this tier)
    double bestTicket = 0;      // P(this tier is the best any ticket wins)
    double expectedTickets = 0; // tickets winning this tier, on average
};

class Chance final {
public:
    static constexpr int kNumbers = 42; // numbers 1..42
    static constexpr int kPicks = 6;    // drawn as the six
    static constexpr int kLeft = 36;    // the special number comes from these
    static constexpr int kTiers = 7;

    // C(n, k) exactly; 0 when k < 0 or k > n. Exact for every n up to 62.
    static quint64 choose(int n, int k);
    // C(42, 6): the sets of six, the denominator of every count below.
    static quint64 sixSets() { return choose(kNumbers, kPicks); }

    // --- A number's count over draws ---
    // Binomial(draws, p); draws 0 gives 0-0.
    static CountRange countRange(int draws, double p);
    static CountRange mainCountRange(int draws) { return countRange(draws, 1.0 / 7.0); }
    static CountRange specialCountRange(int draws) { return countRange(draws, 1.0 / 42.0); }
    // The numbers matched by picks of `picks` numbers (1..42) over draws draws: the sum of
    // draws hypergeometric counts (six drawn of 42, picks of them picked), its exact
    // distribution taken by convolution, squaring for long histories (tails below 1e-18
    // dropped as they grow); the range central as countRange's. Kept once computed.
    static CountRange matchedRange(int picks, int draws);
    // The distribution itself: P(total = first + i) at i, the mass left out below first and
    // above the last under 1e-15 together.
    struct Distribution {
        int first = 0;
        std::vector<double> p;
    };
    static Distribution matchedDistribution(int picks, int draws);
    // How many of the 42 numbers chance alone leaves outside a count's range, on average.
    static double expectedOutside(const CountRange &range) { return kNumbers * range.outside; }

    // --- Draws since a number last came ---
    // P(a given number stays away g draws or more): (6/7)^g; as the special number (41/42)^g.
    static double awayAtLeast(int g);
    static double specialAwayAtLeast(int g);
    // P(the most overdue of the 42 numbers has been away g draws or more), over a history of at
    // least g draws: sum over k = 1..36 of (-1)^(k+1) C(42,k) [C(42-k,6)/C(42,6)]^g. 1 for
    // g <= 6 (six draws cannot hold all 42 numbers).
    static double mostAwayAtLeast(int g);

    // --- Prize tiers ---
    static QString tierName(Tier tier); // "中6", "中5+特", ..., "中3"
    // Of the C(42,6) equally likely draws (the special number weighed by its chance), how many
    // give one ticket this tier: 1, 6, 210, 525, 8925, 11900, 130900.
    static quint64 tierWays(Tier tier);
    // The same per draw: tierWays / C(42,6).
    static double tierChance(Tier tier) { return double(tierWays(tier)) / double(sixSets()); }
    // A system bet of picks numbers (6..42), every six of them a ticket: each tier, best first.
    // Empty for picks outside 6..42.
    static QVector<SystemTier> systemBet(int picks);

    // --- Exact distributions of one draw's six ---
    // ways[k]: sets of six with k odd numbers (k = 0..6); hypergeometric (42, 21, 6).
    static std::array<quint64, 7> oddCountWays();
    // ways[s]: sets of six summing to s (s = 0..237; non-zero for 21..237).
    static const QVector<quint64> &sumWays();
    static constexpr double kSumMean = 129.0;     // 6 * 43 / 2
    static constexpr double kSumVariance = 774.0; // 6 * (42^2 - 1)/12 * 36/41
    // ways[k]: sets of six sharing k numbers with the previous draw's six (k = 0..6);
    // hypergeometric (42, 6, 6).
    static std::array<quint64, 7> repeatWays();

    // --- Tails used by the tests of a history ---
    // P(chi-squared with df degrees of freedom >= x).
    static double chiSquaredUpper(double x, int df);
    // P(|Z| >= |z|) for a standard normal Z.
    static double normalTwoSided(double z);
};

} // namespace kavri
