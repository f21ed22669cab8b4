// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wheels: the fewest tickets of a pool of numbers such that whenever m of the six drawn fall
// in the pool, some ticket holds t of them ("t 中 m"). Made by a local search of the kind
// Nurmela and Östergård describe for covering designs: tickets as bit masks, for every m-set
// of the pool the tickets meeting it in t or more kept up to date, a greedy start, annealing
// on the uncovered m-sets with moves aimed at one of them, and one ticket fewer each time the
// annealing covers everything. Seeded: the same request makes the same wheel (a time bound
// only cuts the search short). Every wheel it hands back has passed verifyWheel.
//
// How to call it (any thread; stop and progress are the caller's):
//     WheelRequest request{pool, {3, 3}};
//     WheelResult result = makeWheel(request, &stop, [](const WheelProgress &p) { ... });
//     if (result.ok()) use(result.tickets); else show(result.error);

#include "core/tickets/TicketOdds.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace kavri {

struct Guarantee {
    int t = 3; // numbers matched on one ticket
    int m = 3; // of the drawn six that fall in the pool
    bool operator==(const Guarantee &o) const { return t == o.t && m == o.m; }
};
// "3中4"
QString guaranteeText(Guarantee g);
// "3/4" or "3中4"; nullopt unless 2 <= t <= 5, t <= m <= 6.
std::optional<Guarantee> parseGuarantee(const QString &text);
bool isValidGuarantee(Guarantee g);

// Pools hold 7..42 numbers.
constexpr int kMinPool = 7;
constexpr int kMaxPool = 42;
// The search refuses what would need more memory than this.
constexpr std::uint64_t kWheelMemoryLimit = 256ull << 20;

struct WheelRequest {
    QVector<int> pool; // distinct numbers of 1..42, any order
    Guarantee guarantee;
    std::uint64_t seed = 1;
    // Annealing steps tried for each size below the best found before the search ends.
    std::int64_t stepsPerSize = 1000000;
    // Wall-clock bound in seconds; 0 for none. The best wheel found so far is returned.
    double seconds = 0;
    // Start from the shipped wheel of this cell, when there is one and no start is given.
    bool useShipped = true;
    // Tickets of the pool's numbers to start from (a wheel, or a part of one that the greedy
    // start completes); ignored unless every one is six numbers of the pool.
    QVector<TicketMask> start;
    std::uint64_t memoryLimit = kWheelMemoryLimit;
    // The annealing's temperature; 0 lets it follow the share of worsening moves taken.
    double temperature = 0.2;
};

struct WheelProgress {
    int bestSize = 0;  // smallest covering wheel so far (0 before the first)
    int trying = 0;    // size being annealed
    int uncovered = 0; // m-sets the tickets being annealed leave uncovered
    std::int64_t steps = 0;
    double fraction = 0; // of the steps allowed for this size
};

struct WheelResult {
    QVector<TicketMask> tickets; // ascending as lists of numbers
    QString error;               // why nothing came, in the program's language
    bool stopped = false;        // the caller's stop or the time bound ended it
    bool fromShipped = false;    // the shipped wheel was not improved on
    std::int64_t steps = 0;
    bool ok() const { return error.isEmpty() && !tickets.isEmpty(); }
};

// The memory the search needs for a cell; a request above its memoryLimit is refused with
// a message saying so.
std::uint64_t wheelMemoryNeeded(int poolSize, Guarantee g);

// The whole search; returns a verified wheel or an error.
WheelResult makeWheel(const WheelRequest &request, const std::atomic_bool *stop = nullptr,
                      const std::function<void(const WheelProgress &)> &progress = {});

// Every m-set of the pool checked against the tickets (some ticket meets it in t numbers or
// more), one by one; a ticket with numbers outside the pool or not six numbers fails. On
// failure, missed gets the first m-set no ticket covers (0 when the tickets themselves are bad).
bool verifyWheel(const QVector<int> &pool, const QVector<TicketMask> &tickets, Guarantee g,
                 TicketMask *missed = nullptr);
// C(v, m): the m-sets verifyWheel walks.
std::uint64_t verifiedSets(int poolSize, Guarantee g);

} // namespace kavri
