// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/TicketOdds.h"

#include <QtAlgorithms>
#include <QtGlobal>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace kavri {

namespace {

constexpr TicketMask kAllNumbers = ((TicketMask(1) << 42) - 1) << 1; // bits 1..42

// A draw's numbers outside the tickets' pool touch no ticket, so the draws are walked as
// their part inside the pool, S of at most six numbers, each standing for the
// C(42 - v, 6 - |S|) draws that complete it outside. A ticket's matches with S are counted
// for 64 tickets at once in three bit planes (0..6 fits in three bits): adding a number adds
// the bit set of the tickets holding it.
//
// The best ticket's tier follows from the most matches M: with M = 5, 4 or 3 the special
// number lifts it to "+特" exactly when it is among the unmatched numbers of some ticket with
// M matches; those all lie in the pool outside S, so none was drawn, and of the 36 possible
// special numbers that many lift it. Any prize and the winning tickets need no special number.
class PoolWalk final {
public:
    PoolWalk(const QVector<TicketMask> &tickets, const std::atomic_bool *stop)
        : m_tickets(tickets), m_stop(stop) {
        const TicketMask pool = poolOf(tickets);
        for (int n = 1; n <= 42; ++n)
            if (pool & (TicketMask(1) << n))
                m_pool.push_back(n);
        m_words = (tickets.size() + 63) / 64;
        m_holding.assign(m_pool.size() * size_t(m_words), 0);
        for (size_t i = 0; i < m_pool.size(); ++i)
            for (int t = 0; t < tickets.size(); ++t)
                if (tickets[t] & (TicketMask(1) << m_pool[i]))
                    m_holding[i * size_t(m_words) + size_t(t / 64)] |= std::uint64_t(1) << (t % 64);
        m_planes.assign(size_t(7) * 3 * size_t(m_words), 0);
        const int v = int(m_pool.size());
        for (int k = 0; k <= 6; ++k)
            m_weight[k] = Chance::choose(42 - v, 6 - k);
    }

    // False when stopped.
    bool run(TicketSetOdds &odds) {
        m_odds = &odds;
        return walk(0, 0, 0);
    }

private:
    std::uint64_t *planes(int depth) { return m_planes.data() + size_t(depth) * 3 * size_t(m_words); }

    bool walk(int depth, size_t from, TicketMask drawn) {
        if (depth >= 3 && m_weight[depth] != 0)
            score(depth, drawn);
        if (depth == 6)
            return true;
        const size_t w = size_t(m_words);
        const std::uint64_t *p = planes(depth);
        std::uint64_t *q = planes(depth + 1);
        for (size_t i = from; i < m_pool.size(); ++i) {
            if (depth == 0 && m_stop && m_stop->load(std::memory_order_relaxed))
                return false;
            const std::uint64_t *add = m_holding.data() + i * w;
            for (size_t j = 0; j < w; ++j) {
                const std::uint64_t p0 = p[j], p1 = p[w + j], p2 = p[2 * w + j], x = add[j];
                const std::uint64_t carry0 = p0 & x, carry1 = p1 & carry0;
                q[j] = p0 ^ x;
                q[w + j] = p1 ^ carry0;
                q[2 * w + j] = p2 | carry1;
            }
            if (!walk(depth + 1, i + 1, drawn | (TicketMask(1) << m_pool[i])))
                return false;
        }
        return true;
    }

    // The tickets holding exactly m of S, word j.
    static std::uint64_t withMatches(int m, std::uint64_t c0, std::uint64_t c1, std::uint64_t c2) {
        switch (m) {
        case 6:
            return c2 & c1 & ~c0;
        case 5:
            return c2 & ~c1 & c0;
        case 4:
            return c2 & ~c1 & ~c0;
        default:
            return ~c2 & c1 & c0;
        }
    }

    void score(int depth, TicketMask drawn) {
        const size_t w = size_t(m_words);
        const std::uint64_t *p = planes(depth);
        std::uint64_t six = 0, five = 0, four = 0, three = 0;
        int winners = 0;
        for (size_t j = 0; j < w; ++j) {
            const std::uint64_t c0 = p[j], c1 = p[w + j], c2 = p[2 * w + j];
            const std::uint64_t won = c2 | (c1 & c0);
            if (!won)
                continue;
            winners += qPopulationCount(won);
            six |= c2 & c1;
            five |= c2 & ~c1 & c0;
            four |= c2 & ~c1 & ~c0;
            three |= ~c2 & c1 & c0;
        }
        if (winners == 0)
            return;
        const std::uint64_t outcomes = m_weight[depth] * 36;
        m_odds->anyCount += outcomes;
        if (winners >= 2)
            m_odds->twoOrMoreCount += outcomes;
        if (six) {
            m_odds->bestCount[0] += outcomes;
            return;
        }
        const int most = five ? 5 : four ? 4 : 3;
        TicketMask unmatched = 0;
        for (size_t j = 0; j < w; ++j) {
            std::uint64_t bits = withMatches(most, p[j], p[w + j], p[2 * w + j]);
            while (bits) {
                unmatched |= m_tickets[int(j * 64) + qCountTrailingZeroBits(bits)];
                bits &= bits - 1;
            }
        }
        const std::uint64_t lifting = std::uint64_t(qPopulationCount(unmatched & ~drawn));
        const int plus = most == 5 ? 1 : most == 4 ? 3 : 5; // "+特" index; the plain tier follows it
        m_odds->bestCount[size_t(plus)] += m_weight[depth] * lifting;
        m_odds->bestCount[size_t(plus + 1)] += m_weight[depth] * (36 - lifting);
    }

    const QVector<TicketMask> &m_tickets;
    const std::atomic_bool *m_stop;
    std::vector<int> m_pool;
    int m_words = 0;
    std::vector<std::uint64_t> m_holding; // per pool number, the tickets holding it
    std::vector<std::uint64_t> m_planes;  // per depth, three planes of m_words words
    std::uint64_t m_weight[7] = {};
    TicketSetOdds *m_odds = nullptr;
};

// Chances from exact counts, and the expected tickets (alike for every set of n tickets).
void finishCounts(TicketSetOdds &odds) {
    const double all = double(TicketSetOdds::kOutcomes);
    double reach = 0;
    std::uint64_t reached = 0;
    for (int i = 0; i < Chance::kTiers; ++i) {
        reached += odds.bestCount[size_t(i)];
        odds.bestChance[size_t(i)] = double(odds.bestCount[size_t(i)]) / all;
        reach = double(reached) / all;
        odds.reachChance[size_t(i)] = reach;
    }
    odds.anyChance = double(odds.anyCount) / all;
    odds.twoOrMoreChance = double(odds.twoOrMoreCount) / all;
}

void fillExpected(TicketSetOdds &odds) {
    odds.expectedWinning = 0;
    for (int i = 0; i < Chance::kTiers; ++i) {
        const std::uint64_t ways = Chance::tierWays(Tier(i)) * 36;
        odds.expectedNumerator[size_t(i)] = std::uint64_t(odds.tickets) * ways;
        odds.expectedTickets[size_t(i)] =
            double(odds.tickets) * double(ways) / double(TicketSetOdds::kOutcomes);
        odds.expectedWinning += odds.expectedTickets[size_t(i)];
    }
}

} // namespace

TicketMask ticketMask(std::initializer_list<int> numbers) {
    TicketMask mask = 0;
    for (const int n : numbers)
        if (n >= 1 && n <= 42)
            mask |= TicketMask(1) << n;
    return mask;
}

TicketMask ticketMask(const QVector<int> &numbers) {
    TicketMask mask = 0;
    for (const int n : numbers)
        if (n >= 1 && n <= 42)
            mask |= TicketMask(1) << n;
    return mask;
}

QVector<int> ticketNumbers(TicketMask mask) {
    QVector<int> numbers;
    for (int n = 1; n <= 42; ++n)
        if (mask & (TicketMask(1) << n))
            numbers.append(n);
    return numbers;
}

bool isTicket(TicketMask mask) {
    return (mask & ~kAllNumbers) == 0 && qPopulationCount(mask) == 6;
}

TicketMask poolOf(const QVector<TicketMask> &tickets) {
    TicketMask pool = 0;
    for (const TicketMask t : tickets)
        pool |= t;
    return pool;
}

int poolSize(const QVector<TicketMask> &tickets) {
    return qPopulationCount(poolOf(tickets));
}

TicketSetOdds ticketSetOdds(const QVector<TicketMask> &tickets, const std::atomic_bool *stop) {
    for (const TicketMask t : tickets)
        if (!isTicket(t))
            throw std::invalid_argument("a ticket is six numbers of 1..42");
    TicketSetOdds odds;
    odds.exactCounts = true;
    if (!tickets.isEmpty()) {
        PoolWalk walk(tickets, stop);
        if (!walk.run(odds))
            return TicketSetOdds{};
    }
    odds.tickets = tickets.size();
    finishCounts(odds);
    fillExpected(odds);
    return odds;
}

TicketSetOdds randomTicketOdds(qint64 n) {
    TicketSetOdds odds;
    odds.tickets = qMax<qint64>(0, n);
    const double all = double(Chance::sixSets());
    double one = 0, before = 0;
    for (int i = 0; i < Chance::kTiers; ++i) {
        one += double(Chance::tierWays(Tier(i))) / all;
        // Each ticket on its own reaches the tier or better with chance `one`.
        const double reach = -std::expm1(double(odds.tickets) * std::log1p(-one));
        odds.reachChance[size_t(i)] = reach;
        odds.bestChance[size_t(i)] = reach - before;
        before = reach;
    }
    odds.anyChance = odds.reachChance[size_t(Chance::kTiers - 1)];
    if (odds.tickets >= 2) {
        const double single =
            double(odds.tickets) * one * std::exp(double(odds.tickets - 1) * std::log1p(-one));
        odds.twoOrMoreChance = odds.anyChance - single;
    }
    fillExpected(odds);
    return odds;
}

TicketSetOdds fullWheelOdds(int v) {
    TicketSetOdds odds;
    if (v < 6 || v > 42)
        return odds;
    odds.exactCounts = true;
    odds.tickets = qint64(Chance::choose(v, 6));
    // With k of the draw's six in the pool the best tickets match all k, and every pool number
    // not drawn is an unmatched number of one of them.
    for (int k = 3; k <= 6; ++k) {
        const std::uint64_t draws = Chance::choose(v, k) * Chance::choose(42 - v, 6 - k);
        if (draws == 0)
            continue;
        std::uint64_t winners = 0;
        for (int j = 3; j <= k; ++j)
            winners += Chance::choose(k, j) * Chance::choose(v - k, 6 - j);
        odds.anyCount += draws * 36;
        if (winners >= 2)
            odds.twoOrMoreCount += draws * 36;
        if (k == 6) {
            odds.bestCount[0] += draws * 36;
            continue;
        }
        const std::uint64_t lifting = std::uint64_t(v - k);
        const int plus = k == 5 ? 1 : k == 4 ? 3 : 5;
        odds.bestCount[size_t(plus)] += draws * lifting;
        odds.bestCount[size_t(plus + 1)] += draws * (36 - lifting);
    }
    finishCounts(odds);
    fillExpected(odds);
    return odds;
}

TicketOddsReport ticketOddsReport(const QVector<TicketMask> &tickets, const std::atomic_bool *stop) {
    TicketOddsReport report;
    report.pool = poolSize(tickets);
    report.tickets = ticketSetOdds(tickets, stop);
    report.random = randomTicketOdds(tickets.size());
    report.fullWheel = fullWheelOdds(report.pool);
    return report;
}

} // namespace kavri
