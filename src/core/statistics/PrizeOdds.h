// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What chance alone gives a set of picks, beside what it did: per draw, the chance that some
// ticket of a bet wins and the winning tickets to expect; over tested draws, the tickets and
// the draws reaching each tier to expect with the 95% range of those draws (binomial over
// the draws), and the numbers matched to expect with their 95% range (from the exact
// distribution of a sum of hypergeometric counts, Chance::matchedRange).

#include "core/chance/ChanceText.h"
#include "core/statistics/BetCheck.h"

#include <QString>

namespace kavri {

enum class Verdict { Within, Above, Below };
// "在機率範圍內", "高於機率", "低於機率".
QString verdictText(Verdict verdict);
Verdict verdictOf(double observed, double low, double high);

// One bet of picks numbers, per draw. All zero below six picks (no ticket).
struct BetOdds {
    qint64 tickets = 0;                              // C(picks, 6)
    double winChance = 0;                            // P(some ticket reaches 中3 or better)
    double expectedWins = 0;                         // winning tickets (any tier), on average
    std::array<double, TierCount> expectedTickets{}; // per tier, on average
    std::array<double, TierCount> reachChance{};     // P(the best ticket reaches the tier or better)
};
BetOdds betOdds(int picks);

// One tier over tested draws.
struct TierOdds {
    double expectedTickets = 0;
    double expectedDraws = 0; // draws whose best ticket reaches the tier or better
    int low = 0, high = 0;    // their 95% range
    Verdict verdict = Verdict::Within;
};

// The numbers matched among the six over tested draws.
struct MatchOdds {
    double expected = 0;   // draws * 6k/42
    double deviation = 0;  // the square root of the exact variance
    int low = 0, high = 0; // the central 95% range of the total, as Chance::countRange takes it
    double coverage = 1;   // P(low <= total <= high), at least 95%
    Verdict verdict = Verdict::Within;
};
MatchOdds matchOdds(int picks, int draws, qint64 matched);

struct BacktestOdds {
    bool hasTickets = false; // six picks or more
    std::array<TierOdds, TierCount> tiers{};
    MatchOdds matched;
};
BacktestOdds backtestOdds(int picks, int draws, const std::array<int, TierCount> &drawsReaching,
                          qint64 matched);

// The chance that pure chance puts at least one of a back-test's verdicts outside its range:
// the seven tiers' draws and the matched numbers for picks of six or more, the matched
// numbers alone below six. Each range covers at least 95%, but with eight of them one line
// saying "高於機率" or "低於機率" is common in fair draws. Below six picks it is the matched
// range's own tails, exactly; from six on a seeded simulation of kVerdictHistories histories
// of draws draws with the exact ranges (each history's draws fall into the 14 outcomes of the
// picks among the six and the special number picked or not: a multinomial, drawn as
// binomials, whatever the length). Kept once computed.
constexpr int kVerdictHistories = 20000;
double anyVerdictOutside(int picks, int draws);
// The line under the verdicts that says so; empty without draws.
QString anyVerdictText(int picks, int draws);

// The saved bets that were drawn, their prizes beside what chance gives them.
struct BetsAgainstChance {
    int drawnBets = 0;
    int winningBets = 0;            // bets with some ticket at 中3 or better
    double expectedWinningBets = 0; // the sum of their chances
    qint64 winningTickets = 0;      // tickets at any tier
    double expectedWinningTickets = 0;
    std::array<double, TierCount> expectedTickets{}; // per tier
};
BetsAgainstChance betsAgainstChance(const BetCheckReport &report);

// Matched numbers of a back-test: picks among the six, summed over its draws.
qint64 matchedNumbers(const BacktestReport &report);

} // namespace kavri
