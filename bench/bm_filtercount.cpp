// SPDX-License-Identifier: GPL-3.0-or-later
// 條件選號's count: the combinations a set of filters keeps, every one of the C(42,6) =
// 5,245,786 looked at, as the window counts after each change of a filter (at most 1 s on
// one core). Arguments: 0 one filter (sum), 1 the four of the example (sum, odd, low,
// nocons), 2 every kind at once but the pool.

#include "core/tickets/FilterTickets.h"
#include "core/tickets/TicketFilters.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const char *const kSets[] = {
    "sum=100-158",
    "sum=100-158,odd=2-4,low=2-4,nocons",
    "sum=90-170,odd=1-5,low=1-5,run<=2,decade<=3,tail<=2,last=0-2,in=07,out=13/42,new",
};

kavri::FilterContext sampleContext() {
    kavri::FilterContext context;
    context.newest = kavri::ticketMask({5, 12, 19, 26, 33, 40});
    // 2,000 past draws, as a long history holds.
    for (int i = 0; i < 2000; ++i) {
        QVector<int> six;
        for (int k = 0; k < 6; ++k)
            six << (i * 7 + k * 5) % 42 + 1;
        std::sort(six.begin(), six.end());
        six.erase(std::unique(six.begin(), six.end()), six.end());
        if (six.size() == 6)
            context.drawn.push_back(kavri::ticketMask(six));
    }
    std::sort(context.drawn.begin(), context.drawn.end());
    context.drawn.erase(std::unique(context.drawn.begin(), context.drawn.end()), context.drawn.end());
    return context;
}

void BM_FilterCount(benchmark::State &state) {
    kavri::FilterSet set;
    if (!kavri::parseFilters(QString::fromLatin1(kSets[state.range(0)]), set).isEmpty())
        state.SkipWithError("filters refused");
    const kavri::FilterContext context = sampleContext();
    for (auto _ : state) {
        const kavri::FilterCount count = kavri::countKept(set, context);
        benchmark::DoNotOptimize(count.kept);
    }
    state.SetItemsProcessed(state.iterations() * qint64(kavri::FilterCount::kAll));
}
BENCHMARK(BM_FilterCount)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// 1,000 tickets drawn from the example's 1,309,666 combinations: the count and one more walk.
void BM_FilterTickets(benchmark::State &state) {
    kavri::FilterSet set;
    kavri::parseFilters(QString::fromLatin1(kSets[1]), set);
    const kavri::FilterContext context = sampleContext();
    quint64 seed = 1;
    for (auto _ : state) {
        const kavri::FilteredTickets tickets = kavri::drawFilteredTickets(set, context, 1000, seed++);
        benchmark::DoNotOptimize(tickets.tickets.size());
    }
}
BENCHMARK(BM_FilterTickets)->Unit(benchmark::kMillisecond);

} // namespace
