// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a set of tickets does to the chances of one draw, exactly: over all C(42,6) =
// 5,245,786 sets of six and the 36 special numbers left after each, the chance that the best
// ticket reaches each tier, the chance of any prize and of two or more winning tickets, and
// the winning tickets to expect. Beside it the same for as many independent random tickets
// and for the full wheel (every six) of the numbers the tickets use.
//
// How to call it:
//     QVector<TicketMask> tickets = {ticketMask({1, 2, 3, 4, 5, 6}), ...};
//     const TicketSetOdds mine = ticketSetOdds(tickets);            // exact, enumerated
//     const TicketSetOdds chance = randomTicketOdds(tickets.size()); // closed form
//     const TicketSetOdds full = fullWheelOdds(poolSize(tickets));    // closed form
//     mine.reachChance[tierIndex(Tier::Three)] == mine.anyChance;
// or ticketOddsReport(tickets) for all three at once. A ticket is a 64-bit mask with bit n set
// for number n (1..42); a mask that is not six numbers of 1..42 is refused (std::invalid_argument).
// 1,000 tickets take well under a second on one core; the work grows with the tickets times
// the subsets of at most six of the numbers they use (all of them when they use every number).

#include "core/chance/Chance.h"

#include <QVector>

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace kavri {

// Bit n (1..42) set for number n.
using TicketMask = std::uint64_t;

TicketMask ticketMask(std::initializer_list<int> numbers);
TicketMask ticketMask(const QVector<int> &numbers);
// The numbers of a mask, ascending.
QVector<int> ticketNumbers(TicketMask mask);
// Six numbers of 1..42.
bool isTicket(TicketMask mask);
// The numbers any of the tickets uses.
TicketMask poolOf(const QVector<TicketMask> &tickets);
int poolSize(const QVector<TicketMask> &tickets);

// Tier as an index 0..6 (中6 first), the order of every array below.
constexpr int tierIndex(Tier tier) { return int(tier); }

struct TicketSetOdds {
    // Every (draw, special number) pair is one outcome; all are equally likely.
    static constexpr std::uint64_t kOutcomes = 5245786ull * 36ull;

    qint64 tickets = 0;
    // True when the counts below are exact integers out of kOutcomes (a ticket set and the
    // full wheel); false for random tickets, whose chances only come as real numbers.
    bool exactCounts = false;
    // Outcomes whose best ticket is exactly this tier; outcomes with any prize (中3 or better);
    // outcomes with two winning tickets or more.
    std::array<std::uint64_t, Chance::kTiers> bestCount{};
    std::uint64_t anyCount = 0;
    std::uint64_t twoOrMoreCount = 0;

    std::array<double, Chance::kTiers> bestChance{};  // P(the best ticket is exactly this tier)
    std::array<double, Chance::kTiers> reachChance{}; // P(the best ticket is this tier or better)
    double anyChance = 0;
    double twoOrMoreChance = 0;
    // Winning tickets per draw on average, per tier and in all: tickets x the tier's chance
    // for every set of that many tickets alike (a wheel moves when wins come, never how many).
    std::array<double, Chance::kTiers> expectedTickets{};
    double expectedWinning = 0;
    // The same as exact fractions: expectedTickets[i] = expectedNumerator[i] / kOutcomes.
    std::array<std::uint64_t, Chance::kTiers> expectedNumerator{};
};

// The tickets as given (duplicates count twice), enumerated exactly. A non-null stop that
// turns true ends the work early; the result is then empty (tickets 0).
TicketSetOdds ticketSetOdds(const QVector<TicketMask> &tickets, const std::atomic_bool *stop = nullptr);
// n tickets each chosen at random, independently of one another and of the draw.
TicketSetOdds randomTicketOdds(qint64 n);
// Every six of a pool of v numbers (6..42) as a ticket: C(v,6) tickets.
TicketSetOdds fullWheelOdds(int v);

struct TicketOddsReport {
    int pool = 0; // numbers the tickets use
    TicketSetOdds tickets;
    TicketSetOdds random;    // as many random tickets
    TicketSetOdds fullWheel; // C(pool,6) tickets; empty below six numbers
};
TicketOddsReport ticketOddsReport(const QVector<TicketMask> &tickets, const std::atomic_bool *stop = nullptr);

} // namespace kavri
