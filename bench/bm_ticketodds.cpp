// SPDX-License-Identifier: GPL-3.0-or-later
// The exact chances of a ticket set: n tickets spread over all 42 numbers (the most work: every
// draw has its whole six among the tickets' numbers), and a wheel's 1,000 tickets on 24.
// At most 5 s for 1,000 tickets on one core.

#include "core/tickets/TicketOdds.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace kavri;

namespace {

QVector<TicketMask> randomTickets(int n, int pool) {
    std::mt19937_64 random(42);
    QVector<TicketMask> tickets;
    while (tickets.size() < n) {
        TicketMask t = 0;
        while (qPopulationCount(t) < 6)
            t |= TicketMask(1) << (1 + random() % unsigned(pool));
        tickets.append(t);
    }
    return tickets;
}

void BM_TicketSetOdds(benchmark::State &state) {
    const QVector<TicketMask> tickets = randomTickets(int(state.range(0)), 42);
    for (auto _ : state)
        benchmark::DoNotOptimize(ticketSetOdds(tickets));
}
BENCHMARK(BM_TicketSetOdds)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TicketSetOddsPool24(benchmark::State &state) {
    const QVector<TicketMask> tickets = randomTickets(int(state.range(0)), 24);
    for (auto _ : state)
        benchmark::DoNotOptimize(ticketSetOdds(tickets));
}
BENCHMARK(BM_TicketSetOddsPool24)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
