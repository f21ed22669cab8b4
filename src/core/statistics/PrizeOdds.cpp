// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/PrizeOdds.h"

#include "core/chance/Chance.h"

#include <QMutex>

#include <boost/random/binomial_distribution.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace kavri {

QString verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Above:
        return QStringLiteral("高於機率");
    case Verdict::Below:
        return QStringLiteral("低於機率");
    case Verdict::Within:
        break;
    }
    return QStringLiteral("在機率範圍內");
}

Verdict verdictOf(double observed, double low, double high) {
    // Both comparisons are strict, so a value on a bound is Within: for 3 to 9, 9 is Within and 10
    // is Above.
    if (observed > high)
        return Verdict::Above;
    if (observed < low)
        return Verdict::Below;
    return Verdict::Within;
}

BetOdds betOdds(int picks) {
    BetOdds odds;
    const QVector<SystemTier> tiers = Chance::systemBet(picks);
    if (tiers.size() != TierCount)
        return odds;
    odds.tickets = ticketCount(picks);
    double reach = 0;
    for (int t = 0; t < TierCount; ++t) {
        odds.expectedTickets[size_t(t)] = tiers[t].expectedTickets;
        odds.expectedWins += tiers[t].expectedTickets;
        // The running sum makes a tier include those before it: best-ticket chances 0.1 and 0.2
        // give reach chances 0.1 and 0.3. The cap keeps rounding from taking a chance above 1.
        reach += tiers[t].bestTicket;
        odds.reachChance[size_t(t)] = std::min(reach, 1.0);
    }
    odds.winChance = odds.reachChance[Match3];
    return odds;
}

MatchOdds matchOdds(int picks, int draws, qint64 matched) {
    MatchOdds m;
    const double k = picks, n = Chance::kNumbers, six = Chance::kPicks;
    // One draw: hypergeometric, six drawn of 42 of which k are picks.
    const double mean = six * k / n;
    const double variance = six * (k / n) * ((n - k) / n) * ((n - six) / (n - 1));
    m.expected = draws * mean;
    m.deviation = std::sqrt(draws * variance);
    const CountRange range = Chance::matchedRange(picks, draws);
    m.low = range.low;
    m.high = range.high;
    m.coverage = range.coverage;
    m.verdict = verdictOf(double(matched), m.low, m.high);
    return m;
}

BacktestOdds backtestOdds(int picks, int draws, const std::array<int, TierCount> &drawsReaching,
                          qint64 matched) {
    BacktestOdds odds;
    odds.matched = matchOdds(picks, draws, matched);
    const BetOdds bet = betOdds(picks);
    odds.hasTickets = bet.tickets > 0;
    if (!odds.hasTickets)
        return odds;
    for (int t = 0; t < TierCount; ++t) {
        TierOdds &tier = odds.tiers[size_t(t)];
        tier.expectedTickets = draws * bet.expectedTickets[size_t(t)];
        // The range is over draws, not tickets: tickets of one bet share numbers, so they do not
        // win independently.
        const CountRange range = Chance::countRange(draws, bet.reachChance[size_t(t)]);
        tier.expectedDraws = draws * bet.reachChance[size_t(t)];
        tier.low = range.low;
        tier.high = range.high;
        tier.verdict = verdictOf(drawsReaching[size_t(t)], range.low, range.high);
    }
    return odds;
}

double anyVerdictOutside(int picks, int draws) {
    if (draws <= 0 || picks <= 0)
        return 0;
    const CountRange matched = Chance::matchedRange(picks, draws);
    if (picks < Chance::kPicks)
        return matched.outside;

    static QMutex mutex;
    static std::map<std::pair<int, int>, double> kept;
    const QMutexLocker lock(&mutex);
    if (const auto found = kept.find({picks, draws}); found != kept.end())
        return found->second;

    // The outcomes of one draw: a picks among the six, the special number picked or not.
    struct Outcome {
        double chance;
        int matched;
        int best; // the best tier a ticket reaches, TierCount for none
    };
    std::vector<Outcome> outcomes;
    const double sets = double(Chance::sixSets());
    for (int a = 0; a <= Chance::kPicks; ++a) {
        const double six =
            double(Chance::choose(picks, a) * Chance::choose(Chance::kNumbers - picks, Chance::kPicks - a)) /
            sets;
        const int picksLeft = picks - a; // among the 36 the special number comes from
        for (const bool special : {false, true}) {
            const double p = six * (special ? picksLeft : Chance::kLeft - picksLeft) / Chance::kLeft;
            if (p > 0)
                outcomes.push_back({p, a, bestTier(tierTickets(picks, a, special))});
        }
    }
    const BetOdds bet = betOdds(picks);
    std::array<CountRange, TierCount> tiers;
    for (int t = 0; t < TierCount; ++t)
        tiers[size_t(t)] = Chance::countRange(draws, bet.reachChance[size_t(t)]);

    std::mt19937 generator(quint32(picks) * 100003u + quint32(draws));
    int outside = 0;
    for (int h = 0; h < kVerdictHistories; ++h) {
        int left = draws;
        double chanceLeft = 1;
        qint64 matchedTotal = 0;
        std::array<int, TierCount + 1> byBest{};
        for (size_t i = 0; i < outcomes.size() && left > 0; ++i) {
            int n = left;
            if (i + 1 < outcomes.size()) {
                const double q = std::clamp(outcomes[i].chance / chanceLeft, 0.0, 1.0);
                n = boost::random::binomial_distribution<int, double>(left, q)(generator);
            }
            left -= n;
            chanceLeft -= outcomes[i].chance;
            matchedTotal += qint64(n) * outcomes[i].matched;
            byBest[size_t(outcomes[i].best)] += n;
        }
        bool any = matchedTotal < matched.low || matchedTotal > matched.high;
        int reaching = 0;
        for (int t = 0; t < TierCount && !any; ++t) {
            reaching += byBest[size_t(t)];
            any = reaching < tiers[size_t(t)].low || reaching > tiers[size_t(t)].high;
        }
        outside += any ? 1 : 0;
    }
    const double chance = double(outside) / kVerdictHistories;
    kept.emplace(std::make_pair(picks, draws), chance);
    return chance;
}

QString anyVerdictText(int picks, int draws) {
    if (draws <= 0 || picks <= 0)
        return {};
    const QString chance = percentText(anyVerdictOutside(picks, draws));
    if (picks < Chance::kPicks)
        return QStringLiteral("純屬機率時，對中號碼落在 95% 範圍外的機率是 %1。").arg(chance);
    return QStringLiteral("純屬機率時，這 %1 期中上面 %2 項判定至少有一項落在 95% 範圍外的機率約 %3："
                          "有一行「高於機率」或「低於機率」，並不表示選號方法有效。")
        .arg(draws)
        .arg(TierCount + 1)
        .arg(chance);
}

BetsAgainstChance betsAgainstChance(const BetCheckReport &report) {
    BetsAgainstChance c;
    for (const BetCheck &bet : report.bets) {
        // Skipped before anything is added, so expected and actual totals cover the same bets.
        if (!bet.draw)
            continue;
        ++c.drawnBets;
        const BetOdds odds = betOdds(bet.entry.pickCount());
        c.expectedWinningBets += odds.winChance;
        c.expectedWinningTickets += odds.expectedWins;
        qint64 wins = 0;
        for (int t = 0; t < TierCount; ++t) {
            c.expectedTickets[size_t(t)] += odds.expectedTickets[size_t(t)];
            wins += bet.result.tickets[size_t(t)];
        }
        c.winningTickets += wins;
        // A bet with three winning tickets adds 3 to the tickets but 1 here.
        c.winningBets += wins > 0 ? 1 : 0;
    }
    return c;
}

qint64 matchedNumbers(const BacktestReport &report) {
    qint64 matched = 0;
    for (const BacktestDraw &d : report.draws)
        matched += numberCount(d.result.hits);
    return matched;
}

} // namespace kavri
