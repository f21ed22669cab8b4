// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/GroupWheel.h"

#include "core/chance/Chance.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace kavri {

namespace {

using Mask = std::uint64_t; // positions 0..v-1

// Orbits are found over every 6-set of the pool: this many positions at most.
constexpr int kMaxGroupPool = 32;

inline int lowest(Mask m) {
    return int(qCountTrailingZeroBits(m));
}

Mask image(const std::vector<int> &permutation, Mask set) {
    Mask out = 0;
    for (; set; set &= set - 1)
        out |= Mask(1) << permutation[size_t(lowest(set))];
    return out;
}

// Colex ranks of k-sets of up to kMaxGroupPool positions.
class Ranks {
public:
    Ranks() {
        for (int n = 0; n <= kMaxGroupPool; ++n)
            for (int k = 0; k <= 6; ++k)
                m_choose[n][k] = std::uint32_t(Chance::choose(n, k));
    }
    std::uint32_t rank(Mask set) const {
        std::uint32_t r = 0;
        for (int i = 1; set; ++i, set &= set - 1)
            r += m_choose[lowest(set)][i];
        return r;
    }
    std::uint32_t count(int n, int k) const { return m_choose[n][k]; }

private:
    std::uint32_t m_choose[kMaxGroupPool + 1][7] = {};
};

// The orbits of the k-sets: for every k-set (by colex rank) its orbit's number.
struct Orbits {
    std::vector<std::uint32_t> of; // per k-set rank
    std::vector<Mask> first;       // per orbit, its first set in colex order
    std::vector<int> size;         // per orbit
};

std::uint32_t findRoot(std::vector<std::uint32_t> &parent, std::uint32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

Orbits orbitsOf(const PointGroup &group, int k, const Ranks &ranks) {
    const int v = group.v;
    const std::uint32_t sets = ranks.count(v, k);
    std::vector<std::uint32_t> parent(sets);
    std::iota(parent.begin(), parent.end(), 0u);
    std::vector<Mask> masks(sets);
    const Mask all = (Mask(1) << v) - 1;
    std::uint32_t index = 0;
    for (Mask bits = (Mask(1) << k) - 1; bits <= all; ++index) {
        masks[index] = bits;
        for (const auto &g : group.generators) {
            const std::uint32_t a = findRoot(parent, index), b = findRoot(parent, ranks.rank(image(g, bits)));
            if (a != b)
                parent[std::max(a, b)] = std::min(a, b);
        }
        // Next k-set in colex order (Gosper): its rank is one more.
        const Mask c = bits & (~bits + 1), r = bits + c;
        bits = (((r ^ bits) >> 2) / c) | r;
    }
    Orbits orbits;
    orbits.of.assign(sets, 0);
    std::vector<std::uint32_t> number(sets, UINT32_MAX);
    for (std::uint32_t i = 0; i < sets; ++i) {
        const std::uint32_t root = findRoot(parent, i);
        if (number[root] == UINT32_MAX) {
            number[root] = std::uint32_t(orbits.first.size());
            orbits.first.push_back(masks[i]);
            orbits.size.push_back(0);
        }
        orbits.of[i] = number[root];
        ++orbits.size[number[root]];
    }
    return orbits;
}

bool isPermutation(const std::vector<int> &p, int v) {
    if (int(p.size()) != v)
        return false;
    std::vector<bool> seen(size_t(v), false);
    for (const int x : p) {
        if (x < 0 || x >= v || seen[size_t(x)])
            return false;
        seen[size_t(x)] = true;
    }
    return true;
}

bool isUsable(const PointGroup &group, int t) {
    if (group.v < 7 || group.v > kMaxGroupPool || t < 2 || t > 5)
        return false;
    return std::all_of(group.generators.begin(), group.generators.end(),
                       [&](const std::vector<int> &g) { return isPermutation(g, group.v); });
}

// The t-set orbits and the ticket orbits with, for each ticket orbit, the t-set orbits it
// covers (a ticket holds C(6, t) t-sets; its orbit covers their orbits whole).
struct CoverProblem {
    int rows = 0;
    std::vector<Mask> set;                 // per row: the orbit's first t-set
    std::vector<std::uint32_t> columnOf;   // per ticket (colex rank): its orbit
    std::vector<Mask> members;             // every ticket, orbit by orbit
    std::vector<std::uint32_t> firstMember; // per column, its first in members; one past the end last
    std::vector<Mask> ticket;              // per column: the orbit's first ticket
    std::vector<int> weight;               // per column: tickets in the orbit
    std::vector<std::vector<int>> covers;  // per column: rows
    std::vector<std::vector<int>> coverBy; // per row: columns
};

CoverProblem coverProblem(const PointGroup &group, int t) {
    const Ranks ranks;
    const Orbits sets = orbitsOf(group, t, ranks);
    const Orbits tickets = orbitsOf(group, 6, ranks);
    CoverProblem p;
    p.rows = int(sets.first.size());
    p.set = sets.first;
    p.coverBy.resize(size_t(p.rows));
    p.columnOf = tickets.of;
    p.firstMember.assign(tickets.first.size() + 1, 0);
    for (const std::uint32_t c : tickets.of)
        ++p.firstMember[c + 1];
    for (size_t c = 0; c < tickets.first.size(); ++c)
        p.firstMember[c + 1] += p.firstMember[c];
    p.members.resize(tickets.of.size());
    {
        std::vector<std::uint32_t> next(p.firstMember.begin(), p.firstMember.end() - 1);
        std::uint32_t index = 0;
        const Mask all = (Mask(1) << group.v) - 1;
        for (Mask bits = (Mask(1) << 6) - 1; bits <= all; ++index) {
            p.members[next[tickets.of[index]]++] = bits;
            const Mask c = bits & (~bits + 1), r = bits + c;
            bits = (((r ^ bits) >> 2) / c) | r;
        }
    }
    for (size_t c = 0; c < tickets.first.size(); ++c) {
        const Mask block = tickets.first[c];
        std::vector<int> rows;
        // Every t-subset of the block, by choosing which 6 - t of its positions to leave out.
        int at[6], n = 0;
        for (Mask b = block; b; b &= b - 1)
            at[n++] = lowest(b);
        for (int pick = 0; pick < 64; ++pick) {
            if (int(qPopulationCount(quint32(pick))) != t)
                continue;
            Mask sub = 0;
            for (int i = 0; i < 6; ++i)
                if (pick & (1 << i))
                    sub |= Mask(1) << at[i];
            rows.push_back(int(sets.of[ranks.rank(sub)]));
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const int column = int(p.ticket.size());
        p.ticket.push_back(block);
        p.weight.push_back(tickets.size[c]);
        for (const int r : rows)
            p.coverBy[size_t(r)].push_back(column);
        p.covers.push_back(std::move(rows));
    }
    return p;
}

// The tickets of the chosen orbits meeting target in the most numbers, with their orbits,
// into near. Built for the popcnt instruction too, taken when the processor has it (the
// scan is most of a search step).
__attribute__((target_clones("popcnt", "default"))) void nearestMembers(const CoverProblem &p,
                                                                         const std::vector<int> &chosen, Mask target,
                                                                         std::vector<std::pair<int, Mask>> &near) {
    near.clear();
    int most = -1;
    for (const int d : chosen)
        for (std::uint32_t i = p.firstMember[size_t(d)]; i < p.firstMember[size_t(d) + 1]; ++i) {
            const int meet = __builtin_popcountll(p.members[i] & target);
            if (meet > most) {
                most = meet;
                near.clear();
            }
            if (meet == most)
                near.emplace_back(d, p.members[i]);
        }
}

// Chosen orbits of tickets, their cover counts per t-set orbit and the uncovered orbits.
class CoverState {
public:
    CoverState(const CoverProblem &p) : m_p(p) {
        m_count.assign(size_t(p.rows), 0);
        m_where.assign(size_t(p.rows), -1);
        m_at.assign(p.ticket.size(), -1);
        m_mark.assign(size_t(p.rows), 0);
        for (int r = 0; r < p.rows; ++r) {
            m_where[size_t(r)] = int(m_uncovered.size());
            m_uncovered.push_back(r);
        }
    }
    int weight() const { return m_weight; }
    int uncovered() const { return int(m_uncovered.size()); }
    int someUncovered(std::mt19937_64 &random) const {
        return m_uncovered[size_t(random() % m_uncovered.size())];
    }
    const std::vector<int> &chosen() const { return m_chosen; }
    bool isChosen(int c) const { return m_at[size_t(c)] >= 0; }

    void add(int c) {
        m_at[size_t(c)] = int(m_chosen.size());
        m_chosen.push_back(c);
        m_weight += m_p.weight[size_t(c)];
        for (const int r : m_p.covers[size_t(c)])
            if (m_count[size_t(r)]++ == 0) {
                const int at = m_where[size_t(r)], last = m_uncovered.back();
                m_uncovered[size_t(at)] = last;
                m_where[size_t(last)] = at;
                m_uncovered.pop_back();
                m_where[size_t(r)] = -1;
            }
    }
    void remove(int c) {
        const int at = m_at[size_t(c)], last = m_chosen.back();
        m_chosen[size_t(at)] = last;
        m_at[size_t(last)] = at;
        m_chosen.pop_back();
        m_at[size_t(c)] = -1;
        m_weight -= m_p.weight[size_t(c)];
        for (const int r : m_p.covers[size_t(c)])
            if (--m_count[size_t(r)] == 0) {
                m_where[size_t(r)] = int(m_uncovered.size());
                m_uncovered.push_back(r);
            }
    }
    // Rows only c covers.
    int alone(int c) const {
        int n = 0;
        for (const int r : m_p.covers[size_t(c)])
            n += m_count[size_t(r)] == 1;
        return n;
    }
    int gain(int c) const {
        int n = 0;
        for (const int r : m_p.covers[size_t(c)])
            n += m_count[size_t(r)] == 0;
        return n;
    }
    // Uncovered rows after c comes in and d goes, less those now.
    void markRows(int c) {
        ++m_stamp;
        for (const int r : m_p.covers[size_t(c)])
            m_mark[size_t(r)] = m_stamp;
    }
    // With the rows of the incoming column marked: rows d alone covers that it leaves bare.
    int lossMarked(int d) const {
        int n = 0;
        for (const int r : m_p.covers[size_t(d)])
            n += m_count[size_t(r)] == 1 && m_mark[size_t(r)] != m_stamp;
        return n;
    }

private:
    const CoverProblem &m_p;

    std::vector<int> m_count, m_where, m_uncovered, m_at, m_chosen;
    std::vector<std::uint32_t> m_mark;
    std::uint32_t m_stamp = 0;
    int m_weight = 0;
};

// The i-th set bit of mask (0-based).
Mask nthBit(Mask mask, int i) {
    while (i-- > 0)
        mask &= mask - 1;
    return mask & (~mask + 1);
}

QVector<TicketMask> toTickets(const PointGroup &group, const std::vector<Mask> &base) {
    QVector<TicketMask> numbers;
    for (const Mask b : base)
        numbers.append(b << 1);
    return orbitTickets(group, numbers);
}

} // namespace

PointGroup cyclicGroup(int v, int fixed, int multiplier, int step) {
    PointGroup group;
    group.v = v;
    const int n = v - fixed;
    if (n < 1 || fixed < 0)
        return group;
    std::vector<int> shift(static_cast<size_t>(v)), times(static_cast<size_t>(v));
    for (int i = 0; i < v; ++i) {
        shift[size_t(i)] = i < n ? (i + step) % n : i;
        times[size_t(i)] = i < n ? int((std::int64_t(i) * multiplier) % n) : i;
    }
    group.generators.push_back(shift);
    if (multiplier != 1 && std::gcd(((multiplier % n) + n) % n, n) == 1)
        group.generators.push_back(times);
    return group;
}

PointGroup productGroup(const std::vector<int> &factors, int fixed, int multiplier) {
    PointGroup group;
    int n = 1;
    for (const int f : factors)
        n *= f;
    group.v = n + fixed;
    if (factors.empty() || std::any_of(factors.begin(), factors.end(), [](int f) { return f < 1; }))
        return group;
    // Position i < n is the digits (x_0, x_1, ...) of i, x_0 the most significant.
    const auto digits = [&](int i) {
        std::vector<int> x(factors.size());
        for (size_t k = factors.size(); k-- > 0; i /= factors[k])
            x[k] = i % factors[k];
        return x;
    };
    const auto position = [&](const std::vector<int> &x) {
        int i = 0;
        for (size_t k = 0; k < factors.size(); ++k)
            i = i * factors[k] + x[k];
        return i;
    };
    const bool multiplies = multiplier != 1 && std::gcd(((multiplier % factors[0]) + factors[0]) % factors[0], factors[0]) == 1;
    for (size_t k = 0; k < factors.size() + (multiplies ? 1 : 0); ++k) {
        std::vector<int> g(static_cast<size_t>(group.v));
        for (int i = 0; i < group.v; ++i) {
            g[size_t(i)] = i;
            if (i >= n)
                continue;
            std::vector<int> x = digits(i);
            if (k < factors.size())
                x[k] = (x[k] + 1) % factors[k];
            else
                x[0] = int((std::int64_t(x[0]) * multiplier) % factors[0]);
            g[size_t(i)] = position(x);
        }
        group.generators.push_back(g);
    }
    return group;
}

std::optional<PointGroup> parsePointGroup(const QString &text) {
    static const QRegularExpression form(
        QStringLiteral("^c(\\d+)((?:x\\d+)*)(?:/(\\d+))?(?:\\+(\\d+))?(?:\\*(\\d+))?$"));
    const auto match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    std::vector<int> factors{match.captured(1).toInt()};
    for (const QString &f : match.captured(2).split(QLatin1Char('x'), Qt::SkipEmptyParts))
        factors.push_back(f.toInt());
    const int n = factors[0];
    const int step = match.captured(3).isEmpty() ? 1 : match.captured(3).toInt();
    const int fixed = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
    const int multiplier = match.captured(5).isEmpty() ? 1 : match.captured(5).toInt();
    std::int64_t points = fixed;
    {
        std::int64_t product = 1;
        for (const int f : factors) {
            if (f < 1 || f > kMaxGroupPool)
                return std::nullopt;
            product *= f;
        }
        points += product;
    }
    if (points > kMaxGroupPool || step < 1 || n % step != 0 || (factors.size() > 1 && step != 1))
        return std::nullopt;
    if (multiplier != 1 && std::gcd(multiplier % n, n) != 1)
        return std::nullopt;
    if (factors.size() > 1)
        return productGroup(factors, fixed, multiplier);
    return cyclicGroup(n + fixed, fixed, multiplier, step);
}

GroupWheelShape groupWheelShape(const PointGroup &group, int t) {
    GroupWheelShape shape;
    if (!isUsable(group, t))
        return shape;
    const Ranks ranks;
    shape.setOrbits = int(orbitsOf(group, t, ranks).first.size());
    shape.ticketOrbits = int(orbitsOf(group, 6, ranks).first.size());
    return shape;
}

QVector<TicketMask> orbitTickets(const PointGroup &group, const QVector<TicketMask> &base) {
    std::vector<Mask> seen;
    std::vector<Mask> todo;
    for (const TicketMask b : base)
        todo.push_back(b >> 1);
    while (!todo.empty()) {
        const Mask block = todo.back();
        todo.pop_back();
        if (std::find(seen.begin(), seen.end(), block) != seen.end())
            continue;
        seen.push_back(block);
        for (const auto &g : group.generators)
            todo.push_back(image(g, block));
    }
    QVector<TicketMask> tickets;
    for (const Mask b : seen)
        tickets.append(b << 1);
    return tickets;
}

QVector<TicketMask> findGroupWheel(const GroupWheelRequest &request, const std::atomic_bool *stop,
                                   QVector<TicketMask> *closest) {
    if (!isUsable(request.group, request.t))
        return {};
    const CoverProblem problem = coverProblem(request.group, request.t);
    CoverState state(problem);
    std::mt19937_64 random(request.seed);
    std::uniform_real_distribution<double> unit(0, 1);
    QElapsedTimer clock;
    clock.start();
    int ceiling = request.ceiling > 0 ? request.ceiling : INT32_MAX;
    std::vector<Mask> best;

    // A greedy start: for a random uncovered orbit, the covering orbit with the most new
    // rows per ticket.
    while (state.uncovered() > 0) {
        const int r = state.someUncovered(random);
        int pick = -1;
        double most = -1;
        for (const int c : problem.coverBy[size_t(r)]) {
            const double value = double(state.gain(c)) / problem.weight[size_t(c)] + 1e-9 * double(random() % 1000);
            if (value > most)
                most = value, pick = c;
        }
        state.add(pick);
    }
    // Under the ceiling by taking away the orbits whose loss uncovers the fewest rows.
    const auto fitUnder = [&] {
        while (state.weight() >= ceiling && !state.chosen().empty()) {
            int pick = -1, fewest = INT32_MAX;
            for (const int c : state.chosen()) {
                const int n = state.alone(c) * 1000 + int(random() % 1000);
                if (n < fewest)
                    fewest = n, pick = c;
            }
            state.remove(pick);
        }
    };
    // Under the last ceiling, the chosen orbits that left the fewest rows uncovered.
    std::vector<Mask> nearest;
    int nearestUncovered = INT32_MAX;
    const auto keep = [&] {
        if (state.weight() < ceiling) {
            best.clear();
            for (const int c : state.chosen())
                best.push_back(problem.ticket[size_t(c)]);
            ceiling = state.weight();
            nearestUncovered = INT32_MAX;
        }
    };
    keep();
    fitUnder();

    const double temperature = request.temperature > 0 ? request.temperature : 0.3;
    const Ranks ranks;
    std::vector<std::pair<int, Mask>> near;
    const std::vector<int> none;
    // Without either bound, a million steps.
    const std::int64_t steps = request.steps > 0 || request.seconds > 0 ? request.steps : 1000000;
    for (std::int64_t step = 0; steps <= 0 || step < steps; ++step) {
        if ((step & 4095) == 0) {
            if (stop && stop->load(std::memory_order_relaxed))
                break;
            if (request.seconds > 0 && clock.elapsed() > qint64(request.seconds * 1000))
                break;
        }
        if (closest && state.uncovered() < nearestUncovered && state.uncovered() > 0) {
            nearestUncovered = state.uncovered();
            nearest.clear();
            for (const int c : state.chosen())
                nearest.push_back(problem.ticket[size_t(c)]);
        }
        if (state.uncovered() == 0) {
            keep();
            fitUnder();
            if (state.chosen().empty())
                break;
            continue;
        }
        // As the plain search moves, on orbits: an uncovered orbit's first t-set, a chosen
        // ticket (of any chosen orbit) meeting it in the most numbers, one of that ticket's
        // other numbers swapped for one the set lacks; the orbit of the changed ticket comes
        // in for the ticket's orbit.
        const int r = state.someUncovered(random);
        const Mask target = problem.set[size_t(r)];
        nearestMembers(problem, request.anyOrbit ? none : state.chosen(), target, near);
        if (near.empty() || request.anyOrbit) {
            const auto &candidates = problem.coverBy[size_t(r)];
            const int c = candidates[size_t(random() % candidates.size())];
            const int w = problem.weight[size_t(c)];
            if (state.weight() + w < ceiling) {
                state.add(c);
                continue;
            }
            // The orbit to give way: the one costing the fewest rows, ties at random.
            state.markRows(c);
            int out = -1, fewest = INT32_MAX;
            for (const int d : state.chosen()) {
                if (state.weight() - problem.weight[size_t(d)] + w >= ceiling)
                    continue;
                const int loss = state.lossMarked(d) * 64 + int(random() % 64);
                if (loss < fewest)
                    fewest = loss, out = d;
            }
            if (out < 0)
                continue;
            const int delta = fewest / 64 - state.gain(c);
            if (delta <= 0 || unit(random) < std::exp(-double(delta) / temperature)) {
                state.remove(out);
                state.add(c);
            }
            continue;
        }
        const auto [out, block] = near[size_t(random() % near.size())];
        const Mask y = nthBit(target & ~block, int(random() % unsigned(qPopulationCount(target & ~block))));
        const Mask x = nthBit(block & ~target, int(random() % unsigned(qPopulationCount(block & ~target))));
        const int c = int(problem.columnOf[ranks.rank((block & ~x) | y)]);
        if (c == out || state.isChosen(c))
            continue;
        const int w = problem.weight[size_t(c)];
        if (state.weight() + w < ceiling) {
            state.add(c); // room for both
            continue;
        }
        if (state.weight() - problem.weight[size_t(out)] + w >= ceiling)
            continue;
        state.markRows(c);
        const int delta = state.lossMarked(out) - state.gain(c);
        if (delta <= 0 || unit(random) < std::exp(-double(delta) / temperature)) {
            state.remove(out);
            state.add(c);
        }
    }
    if (closest)
        *closest = nearestUncovered < INT32_MAX ? toTickets(request.group, nearest) : QVector<TicketMask>();
    if (best.empty())
        return {};
    return toTickets(request.group, best);
}

QVector<TicketMask> withoutRedundantTickets(const QVector<TicketMask> &tickets, int t) {
    if (tickets.isEmpty() || t < 2 || t > 6)
        return tickets;
    const TicketMask pool = poolOf(tickets);
    // Per t-set of the pool (by the colex rank of its positions), the tickets holding it.
    const Ranks ranks;
    std::vector<int> position(64, -1);
    int v = 0;
    for (TicketMask p = pool; p; p &= p - 1)
        position[size_t(lowest(p))] = v++;
    if (v > kMaxGroupPool)
        return tickets;
    const auto toPositions = [&](TicketMask ticket) {
        Mask m = 0;
        for (; ticket; ticket &= ticket - 1)
            m |= Mask(1) << position[size_t(lowest(ticket))];
        return m;
    };
    std::vector<int> count(ranks.count(v, t), 0);
    const auto forEachSubset = [&](Mask block, auto &&f) {
        int at[6], n = 0;
        for (Mask b = block; b; b &= b - 1)
            at[n++] = lowest(b);
        for (int pick = 0; pick < (1 << n); ++pick) {
            if (int(qPopulationCount(quint32(pick))) != t)
                continue;
            Mask sub = 0;
            for (int i = 0; i < n; ++i)
                if (pick & (1 << i))
                    sub |= Mask(1) << at[i];
            f(ranks.rank(sub));
        }
    };
    for (const TicketMask ticket : tickets)
        forEachSubset(toPositions(ticket), [&](std::uint32_t r) { ++count[r]; });
    // In the given order, each ticket whose t-sets are all held twice or more goes.
    QVector<TicketMask> kept;
    for (const TicketMask ticket : tickets) {
        bool spare = true;
        const Mask block = toPositions(ticket);
        forEachSubset(block, [&](std::uint32_t r) { spare = spare && count[r] >= 2; });
        if (spare)
            forEachSubset(block, [&](std::uint32_t r) { --count[r]; });
        else
            kept.append(ticket);
    }
    return kept;
}

} // namespace kavri
