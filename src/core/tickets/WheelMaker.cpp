// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/WheelMaker.h"

#include "core/tickets/CoveringRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtAlgorithms>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace kavri {

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("WheelMaker", text);
}

using Mask = std::uint64_t; // pool positions 0..v-1

inline int popcount(Mask m) {
    return qPopulationCount(m);
}
inline int lowest(Mask m) {
    return int(qCountTrailingZeroBits(m));
}

// Calls f for every k-subset of mask, which has `have` bits set.
template <typename F> void forEachSubset(Mask mask, int have, int k, Mask chosen, F &&f) {
    if (k == 0) {
        f(chosen);
        return;
    }
    while (have >= k) {
        const Mask bit = mask & (~mask + 1);
        mask ^= bit;
        --have;
        forEachSubset(mask, have, k - 1, chosen | bit, f);
    }
}

// The blocks meeting target in the most numbers, into near; how many. Built for the popcnt
// instruction too, taken when the processor has it (the scan is most of a search step).
__attribute__((target_clones("popcnt", "default"))) size_t nearestBlocks(const Mask *blocks, size_t count,
                                                                         Mask target, size_t *near) {
    int most = -1;
    size_t found = 0;
    for (size_t i = 0; i < count; ++i) {
        const int meet = __builtin_popcountll(blocks[i] & target);
        if (meet > most) {
            most = meet;
            found = 0;
        }
        if (meet == most)
            near[found++] = i;
    }
    return found;
}

// The i-th set bit of mask (0-based).
Mask nthBit(Mask mask, int i) {
    while (i-- > 0)
        mask &= mask - 1;
    return mask & (~mask + 1);
}

class Search final {
public:
    Search(int v, Guarantee g, std::uint64_t seed) : m_v(v), m_t(g.t), m_m(g.m), m_random(seed) {
        for (int n = 0; n <= 64; ++n)
            for (int k = 0; k <= 6; ++k)
                m_choose[n][k] = Chance::choose(qMin(n, 62), k);
        m_sets = m_choose[v][m_m];
        m_cover.assign(m_sets, 0);
        m_where.assign(m_sets, -1);
        m_all = v == 64 ? ~Mask(0) : (Mask(1) << v) - 1;
        m_uncovered.reserve(m_sets);
        for (Mask bits = (Mask(1) << m_m) - 1; bits <= m_all && (bits & ~m_all) == 0;) {
            addUncovered(bits);
            // Next m-set in colex order (Gosper).
            const Mask c = bits & (~bits + 1), r = bits + c;
            bits = (((r ^ bits) >> 2) / c) | r;
        }
    }

    std::uint64_t rank(Mask set) const {
        std::uint64_t r = 0;
        for (int i = 1; set; ++i, set &= set - 1)
            r += m_choose[lowest(set)][i];
        return r;
    }

    int uncovered() const { return int(m_uncovered.size()); }
    const std::vector<Mask> &blocks() const { return m_blocks; }

    void addBlock(Mask block) {
        m_blocks.push_back(block);
        forEachCovered(block, [&](Mask set) { increase(set); });
    }
    void removeBlock(size_t index) {
        const Mask block = m_blocks[index];
        m_blocks[index] = m_blocks.back();
        m_blocks.pop_back();
        forEachCovered(block, [&](Mask set) { decrease(set); });
    }

    // The m-sets a block covers: j >= t of its numbers and m - j others.
    template <typename F> void forEachCovered(Mask block, F &&f) const {
        const Mask out = m_all & ~block;
        for (int j = m_t; j <= qMin(6, m_m); ++j)
            forEachSubset(block, 6, j, 0, [&](Mask in) { forEachSubset(out, m_v - 6, m_m - j, in, f); });
    }

    // Uncovered m-sets the block would cover now.
    int gain(Mask block) const {
        int n = 0;
        forEachCovered(block, [&](Mask set) { n += m_cover[rank(set)] == 0; });
        return n;
    }
    // m-sets only this block covers.
    int alone(Mask block) const {
        int n = 0;
        forEachCovered(block, [&](Mask set) { n += m_cover[rank(set)] == 1; });
        return n;
    }

    // Block i with x swapped for y: the sets it stops covering meet the block in exactly t,
    // x among them and y not; the sets it starts covering hold y and t - 1 of the rest.
    template <typename F> void forEachChanged(Mask block, Mask x, Mask y, F &&f) const {
        const Mask kept = block & ~x, out = m_all & ~block & ~y;
        forEachSubset(kept, 5, m_t - 1, 0, [&](Mask in) {
            forEachSubset(out, m_v - 7, m_m - m_t, in, [&](Mask rest) { f(rest | x, rest | y); });
        });
    }
    int delta(Mask block, Mask x, Mask y) const {
        int d = 0;
        forEachChanged(block, x, y, [&](Mask lost, Mask gained) {
            d += (m_cover[rank(lost)] == 1) - (m_cover[rank(gained)] == 0);
        });
        return d;
    }
    void move(size_t index, Mask x, Mask y) {
        const Mask block = m_blocks[index];
        forEachChanged(block, x, y, [&](Mask lost, Mask gained) {
            decrease(lost);
            increase(gained);
        });
        m_blocks[index] = (block & ~x) | y;
    }

    // A random uncovered m-set.
    Mask someUncovered() { return m_uncovered[size_t(m_random() % m_uncovered.size())]; }
    std::mt19937_64 &random() { return m_random; }

private:
    void addUncovered(Mask set) {
        m_where[rank(set)] = std::int32_t(m_uncovered.size());
        m_uncovered.push_back(set);
    }
    void increase(Mask set) {
        const std::uint64_t r = rank(set);
        if (m_cover[r]++ == 0) {
            const std::int32_t at = m_where[r];
            const Mask last = m_uncovered.back();
            m_uncovered[size_t(at)] = last;
            m_where[rank(last)] = at;
            m_uncovered.pop_back();
            m_where[r] = -1;
        }
    }
    void decrease(Mask set) {
        const std::uint64_t r = rank(set);
        if (--m_cover[r] == 0)
            addUncovered(set);
    }

    int m_v, m_t, m_m;
    std::mt19937_64 m_random;
    std::uint64_t m_choose[65][7] = {};
    std::uint64_t m_sets = 0;
    Mask m_all = 0;
    std::vector<std::uint16_t> m_cover; // per m-set (colex rank), the blocks covering it
    std::vector<std::int32_t> m_where;  // its place in m_uncovered, -1 when covered
    std::vector<Mask> m_uncovered;
    std::vector<Mask> m_blocks;
};

QVector<int> sortedPool(const QVector<int> &pool) {
    QVector<int> sorted = pool;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TicketMask toNumbers(Mask block, const QVector<int> &pool) {
    TicketMask ticket = 0;
    for (; block; block &= block - 1)
        ticket |= TicketMask(1) << pool[lowest(block)];
    return ticket;
}

Mask toPositions(TicketMask ticket, const QVector<int> &pool) {
    Mask block = 0;
    for (int i = 0; i < pool.size(); ++i)
        if (ticket & (TicketMask(1) << pool[i]))
            block |= Mask(1) << i;
    return block;
}

// The annealing's temperature starts here and follows the share of worsening moves taken.
constexpr double kStartTemperature = 0.2;
constexpr double kWorseningShare = 0.01;

class Runner final {
public:
    Runner(const WheelRequest &request, const QVector<int> &pool, const std::atomic_bool *stop,
           const std::function<void(const WheelProgress &)> &progress)
        : m_request(request), m_pool(pool), m_stop(stop), m_progress(progress),
          m_search(pool.size(), request.guarantee, request.seed) {
        m_clock.start();
    }

    WheelResult run() {
        const int v = m_pool.size();
        const Guarantee g = m_request.guarantee;
        int floor = 1;
        if (g.t == g.m)
            if (const auto record = coveringRecord(v, g.t))
                floor = record->lowerBound;

        const TicketMask poolMask = ticketMask(m_pool);
        const bool startFits = std::all_of(m_request.start.begin(), m_request.start.end(),
                                           [&](TicketMask t) { return isTicket(t) && (t & ~poolMask) == 0; });
        if (!m_request.start.isEmpty() && startFits) {
            // Tickets to start from; what they leave uncovered the greedy start adds to.
            for (const TicketMask t : m_request.start)
                m_search.addBlock(toPositions(t, m_pool));
        } else if (m_request.useShipped) {
            const QVector<TicketMask> shipped = shippedWheel(v, g);
            if (!shipped.isEmpty()) {
                for (const TicketMask t : shipped)
                    m_search.addBlock(t >> 1); // shipped wheels use the numbers 1..v
                m_fromShipped = true;
            }
        }
        if (m_search.uncovered() > 0)
            greedy();
        if (m_halted)
            return finish();
        keepBest();
        // Tickets are dropped several at a time while covering again comes easily, one at a
        // time after the first failure; a failed size goes back to the best wheel.
        int drop = 1;
        while (int(m_best.size()) > floor && !m_halted) {
            const int n = qMin(drop, int(m_best.size()) - floor);
            for (int i = 0; i < n; ++i)
                dropOne();
            const std::int64_t before = m_steps;
            // Several at once get a twentieth of the steps: a size that is not easy goes one
            // ticket at a time with all of them.
            if (anneal(n == 1 ? m_request.stepsPerSize
                              : qMax<std::int64_t>(1, m_request.stepsPerSize / 20))) {
                keepBest();
                m_fromShipped = false;
                if (m_steps - before < m_request.stepsPerSize / 50)
                    drop = qMin(drop * 2, 16);
                continue;
            }
            if (m_halted || n == 1)
                break;
            restoreBest();
            drop = 1;
        }
        return finish();
    }

private:
    bool halted() {
        if ((m_stop && m_stop->load(std::memory_order_relaxed)) ||
            (m_request.seconds > 0 && m_clock.elapsed() > qint64(m_request.seconds * 1000)))
            m_halted = true;
        return m_halted;
    }

    void report(double fraction) {
        if (!m_progress)
            return;
        WheelProgress p;
        p.bestSize = int(m_best.size());
        p.trying = int(m_search.blocks().size());
        p.uncovered = m_search.uncovered();
        p.steps = m_steps;
        p.fraction = fraction;
        m_progress(p);
    }

    // Tickets one by one, each holding t numbers of an uncovered m-set and filled out, of a
    // few tries, with the numbers that cover the most still uncovered.
    void greedy() {
        const Guarantee g = m_request.guarantee;
        const int v = m_pool.size();
        const Mask all = (Mask(1) << v) - 1;
        std::uint64_t perBlock = 0;
        for (int j = g.t; j <= qMin(6, g.m); ++j)
            perBlock += Chance::choose(6, j) * Chance::choose(v - 6, g.m - j);
        const int tries = int(qBound<std::uint64_t>(1, 20000 / qMax<std::uint64_t>(1, perBlock), 24));
        auto &random = m_search.random();
        while (m_search.uncovered() > 0) {
            if (halted())
                return;
            const Mask target = m_search.someUncovered();
            Mask base = 0;
            for (Mask rest = target; popcount(base) < g.t;) {
                const Mask bit = nthBit(rest, int(random() % unsigned(popcount(rest))));
                base |= bit;
                rest &= ~bit;
            }
            Mask best = 0;
            int bestGain = -1;
            for (int i = 0; i < tries; ++i) {
                Mask block = base;
                while (popcount(block) < 6)
                    block |= nthBit(all & ~block, int(random() % unsigned(popcount(all & ~block))));
                const int gain = m_search.gain(block);
                if (gain > bestGain) {
                    bestGain = gain;
                    best = block;
                }
            }
            m_search.addBlock(best);
            report(0);
        }
    }

    // The block whose loss uncovers the fewest m-sets.
    void dropOne() {
        const auto &blocks = m_search.blocks();
        size_t pick = 0;
        int fewest = INT32_MAX;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const int n = m_search.alone(blocks[i]);
            if (n < fewest) {
                fewest = n;
                pick = i;
            }
        }
        m_search.removeBlock(pick);
    }

    // Annealing until nothing is uncovered (true) or the steps for this size run out. A move
    // takes a random uncovered m-set and a ticket meeting it in t - 1 numbers, and swaps one
    // of the ticket's other numbers for one of the set's. The temperature follows the share
    // of worsening moves taken, kept near a few percent, and falls back to its start when
    // the search has stood still for long.
    bool anneal(std::int64_t limit) {
        auto &random = m_search.random();
        std::uniform_real_distribution<double> unit(0, 1);
        std::vector<size_t> near;
        const bool fixed = m_request.temperature > 0;
        double temperature = fixed ? m_request.temperature : kStartTemperature;
        std::int64_t taken = 0, offered = 0;
        int best = m_search.uncovered();
        std::int64_t sinceBest = 0;
        for (std::int64_t step = 0; step < limit; ++step, ++m_steps) {
            if (m_search.uncovered() == 0)
                return true;
            if ((step & 1023) == 0) {
                if (halted())
                    return false;
                if ((step & 65535) == 0)
                    report(double(step) / double(limit));
            }
            const Mask target = m_search.someUncovered();
            const auto &blocks = m_search.blocks();
            near.resize(blocks.size());
            const size_t found = nearestBlocks(blocks.data(), blocks.size(), target, near.data());
            const size_t index = near[size_t(random() % found)];
            const Mask block = blocks[index];
            const Mask y = nthBit(target & ~block, int(random() % unsigned(popcount(target & ~block))));
            const Mask x = nthBit(block & ~target, int(random() % unsigned(popcount(block & ~target))));
            const int d = m_search.delta(block, x, y);
            bool take = d <= 0;
            if (d > 0) {
                ++offered;
                take = unit(random) < std::exp(-double(d) / temperature);
                taken += take;
            }
            if (take) {
                m_search.move(index, x, y);
            }
            if (m_search.uncovered() < best) {
                best = m_search.uncovered();
                sinceBest = 0;
            } else if (++sinceBest > 200000 && !fixed) {
                temperature = kStartTemperature;
                sinceBest = 0;
            }
            if (offered == 2000 && !fixed) {
                const double share = double(taken) / double(offered);
                temperature *= share > kWorseningShare ? 0.9 : 1.1;
                temperature = qBound(0.05, temperature, 1.0);
                taken = offered = 0;
            }
        }
        return m_search.uncovered() == 0;
    }

    void restoreBest() {
        while (!m_search.blocks().empty())
            m_search.removeBlock(m_search.blocks().size() - 1);
        for (const Mask b : m_best)
            m_search.addBlock(b);
    }

    void keepBest() {
        m_best = m_search.blocks();
        report(1);
    }

    WheelResult finish() {
        WheelResult result;
        result.steps = m_steps;
        result.stopped = m_halted;
        result.fromShipped = m_fromShipped;
        if (m_best.empty()) {
            result.error = tr("搜尋在找到第一組包牌前停止。");
            return result;
        }
        for (const Mask b : m_best)
            result.tickets.append(toNumbers(b, m_pool));
        // Ascending as lists of numbers: the order a reader looks tickets up in.
        std::sort(result.tickets.begin(), result.tickets.end(),
                  [](TicketMask a, TicketMask b) { return ticketNumbers(a) < ticketNumbers(b); });
        if (!verifyWheel(m_pool, result.tickets, m_request.guarantee)) {
            result.tickets.clear();
            result.error = tr("找到的包牌未通過逐一驗證，不予採用。");
        }
        return result;
    }

    const WheelRequest &m_request;
    const QVector<int> m_pool;
    const std::atomic_bool *m_stop;
    const std::function<void(const WheelProgress &)> &m_progress;
    Search m_search;
    QElapsedTimer m_clock;
    std::vector<Mask> m_best;
    std::int64_t m_steps = 0;
    bool m_halted = false;
    bool m_fromShipped = false;
};

} // namespace

QString guaranteeText(Guarantee g) {
    return QStringLiteral("%1中%2").arg(g.t).arg(g.m);
}

bool isValidGuarantee(Guarantee g) {
    return g.t >= 2 && g.t <= 5 && g.m >= g.t && g.m <= 6;
}

std::optional<Guarantee> parseGuarantee(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9])\\s*(?:/|中)\\s*([0-9])\\s*$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const Guarantee g{match.captured(1).toInt(), match.captured(2).toInt()};
    if (!isValidGuarantee(g))
        return std::nullopt;
    return g;
}

std::uint64_t verifiedSets(int poolSize, Guarantee g) {
    return Chance::choose(poolSize, g.m);
}

std::uint64_t wheelMemoryNeeded(int poolSize, Guarantee g) {
    // Per m-set: its cover count, its place in the uncovered list and a list entry.
    return verifiedSets(poolSize, g) * (sizeof(std::uint16_t) + sizeof(std::int32_t) + sizeof(Mask)) +
           (1u << 20);
}

WheelResult makeWheel(const WheelRequest &request, const std::atomic_bool *stop,
                      const std::function<void(const WheelProgress &)> &progress) {
    WheelResult result;
    const QVector<int> pool = sortedPool(request.pool);
    if (pool.size() < kMinPool || pool.size() > kMaxPool) {
        result.error = tr("選號須有 %1 到 %2 個號碼。").arg(kMinPool).arg(kMaxPool);
        return result;
    }
    for (int i = 0; i < pool.size(); ++i)
        if (pool[i] < 1 || pool[i] > 42 || (i > 0 && pool[i] == pool[i - 1])) {
            result.error = tr("選號須是 1 到 42 中不重複的號碼。");
            return result;
        }
    if (!isValidGuarantee(request.guarantee)) {
        result.error = tr("保證須是 t中m，2 ≤ t ≤ 5，t ≤ m ≤ 6。");
        return result;
    }
    const std::uint64_t need = wheelMemoryNeeded(pool.size(), request.guarantee);
    if (need > request.memoryLimit) {
        result.error = tr("%1 個號碼的 %2 需要約 %3 MB 記憶體，超過上限 %4 MB，不予搜尋。")
                           .arg(pool.size())
                           .arg(guaranteeText(request.guarantee))
                           .arg((need + (1u << 20) - 1) >> 20)
                           .arg(request.memoryLimit >> 20);
        return result;
    }
    Runner runner(request, pool, stop, progress);
    return runner.run();
}

bool verifyWheel(const QVector<int> &poolNumbers, const QVector<TicketMask> &tickets, Guarantee g,
                 TicketMask *missed) {
    if (missed)
        *missed = 0;
    if (!isValidGuarantee(g) || tickets.isEmpty())
        return false;
    const TicketMask pool = ticketMask(poolNumbers);
    for (const TicketMask t : tickets)
        if (!isTicket(t) || (t & ~pool))
            return false;
    // Every m of the pool's numbers, as number masks, walked with a plain index array.
    const QVector<int> numbers = ticketNumbers(pool);
    const int v = numbers.size();
    if (v < g.m)
        return false;
    std::vector<int> at(size_t(g.m));
    for (int i = 0; i < g.m; ++i)
        at[size_t(i)] = i;
    while (true) {
        TicketMask set = 0;
        for (const int i : at)
            set |= TicketMask(1) << numbers[i];
        bool covered = false;
        for (const TicketMask t : tickets)
            if (int(qPopulationCount(t & set)) >= g.t) {
                covered = true;
                break;
            }
        if (!covered) {
            if (missed)
                *missed = set;
            return false;
        }
        int i = g.m - 1;
        while (i >= 0 && at[size_t(i)] == v - g.m + i)
            --i;
        if (i < 0)
            return true;
        ++at[size_t(i)];
        for (int j = i + 1; j < g.m; ++j)
            at[size_t(j)] = at[size_t(j - 1)] + 1;
    }
}

} // namespace kavri
