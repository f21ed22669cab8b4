// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chance/Chance.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>

#include <QMutex>

#include <algorithm>
#include <cmath>
#include <map>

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

using Distribution = Chance::Distribution;

constexpr double kDroppedTail = 1e-18; // mass a convolution's result may lose at either end

// The distribution of the sum of two independent totals, its negligible ends cut.
Distribution convolve(const Distribution &a, const Distribution &b) {
    Distribution r;
    r.first = a.first + b.first;
    r.p.assign(a.p.size() + b.p.size() - 1, 0.0);
    for (size_t i = 0; i < a.p.size(); ++i) {
        const double x = a.p[i];
        if (x == 0)
            continue;
        double *out = r.p.data() + i;
        for (size_t j = 0; j < b.p.size(); ++j)
            out[j] += x * b.p[j];
    }
    size_t low = 0, high = r.p.size();
    for (double cut = 0; low + 1 < high && cut + r.p[low] < kDroppedTail; ++low)
        cut += r.p[low];
    for (double cut = 0; high - 1 > low && cut + r.p[high - 1] < kDroppedTail; --high)
        cut += r.p[high - 1];
    r.first += int(low);
    r.p.erase(r.p.begin() + qsizetype(high), r.p.end());
    r.p.erase(r.p.begin(), r.p.begin() + qsizetype(low));
    return r;
}

} // namespace

Chance::Distribution Chance::matchedDistribution(int picks, int draws) {
    Distribution one;
    one.p.resize(size_t(kPicks) + 1);
    for (int a = 0; a <= kPicks; ++a)
        one.p[size_t(a)] =
            double(choose(picks, a) * choose(kNumbers - picks, kPicks - a)) / double(sixSets());
    Distribution total;
    total.p = {1.0};
    // draws = sum of powers of two: square the one-draw distribution, multiply in the bits.
    for (Distribution power = one; draws > 0; draws >>= 1) {
        if (draws & 1)
            total = convolve(total, power);
        if (draws > 1)
            power = convolve(power, power);
    }
    return total;
}

CountRange Chance::matchedRange(int picks, int draws) {
    CountRange r;
    if (draws <= 0 || picks <= 0)
        return r;
    static QMutex mutex;
    static std::map<std::pair<int, int>, CountRange> kept;
    const QMutexLocker lock(&mutex);
    if (const auto found = kept.find({picks, draws}); found != kept.end())
        return found->second;

    const Distribution d = matchedDistribution(picks, draws);
    r.expected = double(draws) * kPicks * picks / kNumbers;
    // F from below for the low end, the upper tail summed from above for the high end, so
    // that neither tail is the small difference of two numbers near 1.
    double below = 0;
    size_t i = 0;
    while (i + 1 < d.p.size() && below + d.p[i] < 0.025) {
        below += d.p[i];
        ++i;
    }
    r.low = d.first + int(i);
    double above = 0;
    size_t j = d.p.size() - 1;
    // Smallest k with F(k) >= 0.975, that is with P(X > k) <= 0.025: walked down from the top.
    while (j > 0 && above + d.p[j] <= 0.025) {
        above += d.p[j];
        --j;
    }
    r.high = d.first + int(j);
    r.outside = below + above;
    r.coverage = 1.0 - r.outside;
    kept.emplace(std::make_pair(picks, draws), r);
    return r;
}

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
