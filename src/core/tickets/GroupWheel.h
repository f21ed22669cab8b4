// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wheels "t 中 t" closed under a group of permutations of the pool: the group splits the
// t-sets and the tickets into orbits, a ticket's orbit covers whole orbits of t-sets, and the
// search picks orbits of tickets (a few dozen base tickets instead of hundreds of tickets)
// whose union covers every orbit of t-sets, with as few tickets in all as it can. Annealing
// on the uncovered orbits with a ceiling on the tickets: a move takes an uncovered orbit's
// t-set and a chosen ticket meeting it in the most numbers, swaps one of the ticket's other
// numbers for one the set lacks, and brings the changed ticket's orbit in for the old one
// (or, with anyOrbit, any orbit covering the uncovered one); the ceiling falls below each
// cover found. Orbits are found by joining every set with its images under the group's
// generators, so any group given by generators works.
//
// How to call it (positions 0..v-1; tickets come back on the numbers 1..v):
//     const PointGroup group = cyclicGroup(24, 1);   // Z_23 and one fixed point
//     GroupWheelRequest request{group, 4, 860};
//     QVector<TicketMask> wheel = findGroupWheel(request, &stop);
//     wheel = withoutRedundantTickets(wheel, 4);

#include "core/tickets/TicketOdds.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavri {

// A group of permutations of the positions 0..v-1, by its generators (each a permutation:
// generator[i] is the image of i).
struct PointGroup {
    int v = 0;
    std::vector<std::vector<int>> generators;
};

// Z_n with n = v - fixed on the positions 0..n-1 (x -> x + step, step dividing n: n / step
// on each of step cycles), the last `fixed` positions left in place; with a multiplier a
// coprime to n also x -> a x.
PointGroup cyclicGroup(int v, int fixed, int multiplier = 1, int step = 1);
// Z_a x Z_b x ... (the factors) on the positions 0..ab...-1 (position i is the digits of i
// in the mixed radix of the factors), the last `fixed` left in place; with a multiplier a
// coprime to the first factor also x_0 -> a x_0.
PointGroup productGroup(const std::vector<int> &factors, int fixed, int multiplier = 1);
// "c23+1" (Z_23 and one fixed point), "c17+1*3" (with the multiplier 3), "c22/2" (x -> x + 2
// on Z_22), "c10x2" (Z_10 x Z_2), "c6x2x2+1*5"; nullopt for anything else. v is the points
// the form names.
std::optional<PointGroup> parsePointGroup(const QString &text);

struct GroupWheelRequest {
    PointGroup group;
    int t = 4;
    int ceiling = 0; // a wheel must have fewer tickets than this; 0 for no ceiling
    std::uint64_t seed = 1;
    double seconds = 10;      // wall-clock bound; 0 for none
    std::int64_t steps = 0;   // annealing steps bound; 0 for none (a million when neither is set)
    double temperature = 0.3; // fixed annealing temperature, in uncovered orbits
    // Moves bring in any orbit covering the uncovered one, for the one costing the fewest
    // rows, instead of changing one number of a chosen ticket.
    bool anyOrbit = false;
};

// The orbits' sizes and counts, for reports.
struct GroupWheelShape {
    int setOrbits = 0;    // orbits of t-sets
    int ticketOrbits = 0; // orbits of tickets
};
GroupWheelShape groupWheelShape(const PointGroup &group, int t);

// The smallest group-closed wheel found (tickets on the numbers 1..v), empty when none
// under the ceiling came before the bounds or the stop. closest, when given, gets the
// tickets that came nearest to a wheel under the last ceiling (a few orbits of t-sets
// uncovered: a start for the plain search), or nothing.
QVector<TicketMask> findGroupWheel(const GroupWheelRequest &request, const std::atomic_bool *stop = nullptr,
                                   QVector<TicketMask> *closest = nullptr);

// The tickets of the orbits of the given base tickets (numbers 1..v), each once.
QVector<TicketMask> orbitTickets(const PointGroup &group, const QVector<TicketMask> &base);

// Tickets taken away one by one while every t-set they hold is still held by another.
QVector<TicketMask> withoutRedundantTickets(const QVector<TicketMask> &tickets, int t);

} // namespace kavri
