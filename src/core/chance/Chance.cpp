// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chance/Chance.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>

namespace kavri {

namespace {

// Main numbers a tier needs, and whether it needs the special number.
struct TierRule {
    int main;
    bool special;
};
constexpr TierRule kRules[Chance::kTiers] = {{6, false}, {5, true}, {5, false}, {4, true},
                                             {4, false}, {3, true}, {3, false}};

// Tickets among every six of picks that win tier when a of the picks are among the draw's six
// and b (0 or 1) of them is the special number.
quint64 ticketsInTier(int picks, int a, int b, const TierRule &rule) {
    const int others = picks - a - b; // picks the draw holds nowhere
    if (rule.main == 6)
        return Chance::choose(a, 6);
    if (rule.special)
        return b ? Chance::choose(a, rule.main) * Chance::choose(others, 5 - rule.main) : 0;
    return Chance::choose(a, rule.main) * Chance::choose(others, 6 - rule.main);
}

} // namespace

quint64 Chance::choose(int n, int k) {
    if (k < 0 || n < 0 || k > n)
        return 0;
    k = std::min(k, n - k);
    quint64 r = 1;
    // r * (n - k + i) / i stays whole at every step: it is C(n - k + i, i).
    for (int i = 1; i <= k; ++i)
        r = r / quint64(i) * quint64(n - k + i) + r % quint64(i) * quint64(n - k + i) / quint64(i);
    return r;
}

CountRange Chance::countRange(int draws, double p) {
    CountRange r;
    if (draws <= 0)
        return r;
    const boost::math::binomial_distribution<double> dist(draws, p);
    r.expected = draws * p;
    // Smallest k with F(k) >= q, by halving [0, draws]: F rises with k and F(draws) = 1.
    const auto smallestAtLeast = [&](double q) {
        int lo = 0, hi = draws;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (boost::math::cdf(dist, mid) >= q)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    r.low = smallestAtLeast(0.025);
    r.high = smallestAtLeast(0.975);
    const double below = r.low > 0 ? boost::math::cdf(dist, r.low - 1) : 0.0;
    const double above = r.high < draws ? boost::math::cdf(boost::math::complement(dist, r.high)) : 0.0;
    r.outside = below + above;
    r.coverage = 1.0 - r.outside;
    return r;
}

double Chance::awayAtLeast(int g) {
    return g <= 0 ? 1.0 : std::pow(6.0 / 7.0, g);
}

double Chance::specialAwayAtLeast(int g) {
    return g <= 0 ? 1.0 : std::pow(41.0 / 42.0, g);
}

double Chance::mostAwayAtLeast(int g) {
    if (kPicks * g < kNumbers)
        return 1.0;
    // Terms alternate; long double keeps the cancellation of the first few g harmless.
    const long double all = sixSets();
    long double sum = 0;
    for (int k = 1; k <= kLeft; ++k) {
        const long double term =
            (long double)choose(kNumbers, k) * std::pow((long double)choose(kNumbers - k, kPicks) / all, g);
        sum += (k % 2 ? term : -term);
    }
    return double(std::clamp(sum, (long double)0, (long double)1));
}

QString Chance::tierName(Tier tier) {
    static const QString names[kTiers] = {
        QStringLiteral("中6"), QStringLiteral("中5+特"), QStringLiteral("中5"), QStringLiteral("中4+特"),
        QStringLiteral("中4"), QStringLiteral("中3+特"), QStringLiteral("中3"),
    };
    return names[int(tier)];
}

quint64 Chance::tierWays(Tier tier) {
    // The ticket's numbers outside the draw's six: 36 of them, one of which is the special.
    const TierRule &rule = kRules[int(tier)];
    const int miss = kPicks - rule.main;
    if (rule.main == kPicks)
        return 1;
    return choose(kPicks, rule.main) * (rule.special ? choose(kLeft - 1, miss - 1) : choose(kLeft - 1, miss));
}

QVector<SystemTier> Chance::systemBet(int picks) {
    QVector<SystemTier> tiers;
    if (picks < kPicks || picks > kNumbers)
        return tiers;
    tiers.resize(kTiers);
    for (int t = 0; t < kTiers; ++t)
        tiers[t].tier = Tier(t);
    // Every draw is the number a of picks among its six and whether the special is a pick;
    // weights over C(42,6) * 36.
    const double all = double(sixSets()) * kLeft;
    for (int a = 0; a <= kPicks; ++a) {
        const quint64 sixes = choose(picks, a) * choose(kNumbers - picks, kPicks - a);
        if (sixes == 0)
            continue;
        for (int b = 0; b <= 1; ++b) {
            const int specials = b ? picks - a : kLeft - (picks - a);
            if (specials <= 0)
                continue;
            const double chance = double(sixes * quint64(specials)) / all;
            bool bestFound = false;
            for (int t = 0; t < kTiers; ++t) {
                const quint64 tickets = ticketsInTier(picks, a, b, kRules[t]);
                if (tickets == 0)
                    continue;
                tiers[t].someTicket += chance;
                tiers[t].expectedTickets += chance * double(tickets);
                if (!bestFound) {
                    tiers[t].bestTicket += chance;
                    bestFound = true;
                }
            }
        }
    }
    return tiers;
}

std::array<quint64, 7> Chance::oddCountWays() {
    std::array<quint64, 7> ways{};
    for (int k = 0; k <= kPicks; ++k)
        ways[size_t(k)] = choose(kNumbers / 2, k) * choose(kNumbers / 2, kPicks - k);
    return ways;
}

const QVector<quint64> &Chance::sumWays() {
    static const QVector<quint64> ways = [] {
        constexpr int maxSum = 37 + 38 + 39 + 40 + 41 + 42;
        // byCount[c][s]: sets of c numbers among those seen so far summing to s.
        std::array<QVector<quint64>, kPicks + 1> byCount;
        for (auto &row : byCount)
            row.fill(0, maxSum + 1);
        byCount[0][0] = 1;
        for (int n = 1; n <= kNumbers; ++n)
            for (int c = kPicks; c >= 1; --c)
                for (int s = maxSum; s >= n; --s)
                    byCount[size_t(c)][s] += byCount[size_t(c - 1)][s - n];
        return byCount[kPicks];
    }();
    return ways;
}

std::array<quint64, 7> Chance::repeatWays() {
    std::array<quint64, 7> ways{};
    for (int k = 0; k <= kPicks; ++k)
        ways[size_t(k)] = choose(kPicks, k) * choose(kNumbers - kPicks, kPicks - k);
    return ways;
}

double Chance::chiSquaredUpper(double x, int df) {
    if (df <= 0)
        return 1.0;
    if (x <= 0)
        return 1.0;
    return boost::math::cdf(boost::math::complement(boost::math::chi_squared_distribution<double>(df), x));
}

double Chance::normalTwoSided(double z) {
    const boost::math::normal_distribution<double> standard;
    return std::min(1.0, 2.0 * boost::math::cdf(boost::math::complement(standard, std::fabs(z))));
}

} // namespace kavri
