// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/PrizeOdds.h"

#include "core/chance/Chance.h"

#include <algorithm>
#include <cmath>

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
        const CountRange range = Chance::countRange(draws, bet.reachChance[size_t(t)]);
        tier.expectedDraws = draws * bet.reachChance[size_t(t)];
        tier.low = range.low;
        tier.high = range.high;
        tier.verdict = verdictOf(drawsReaching[size_t(t)], range.low, range.high);
    }
    return odds;
}

BetsAgainstChance betsAgainstChance(const BetCheckReport &report) {
    BetsAgainstChance c;
    for (const BetCheck &bet : report.bets) {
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
