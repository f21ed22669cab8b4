// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel search on "t 中 t" cells from nothing (no shipped wheel), at most 30 s of one core
// each: the size reached against the record is reported as counters (size, record, ratio).
// The same for the group-closed search (10 s of one core, the redundant tickets dropped) on
// the groups that made some of the shipped 4中4 wheels. The sizes the program ships come from
// longer runs of tools/make_wheels.

#include "core/tickets/CoveringRecords.h"
#include "core/tickets/GroupWheel.h"
#include "core/tickets/WheelMaker.h"

#include <benchmark/benchmark.h>

using namespace kavri;

namespace {

void BM_WheelMaker(benchmark::State &state) {
    const int v = int(state.range(0)), t = int(state.range(1));
    WheelRequest request;
    for (int n = 1; n <= v; ++n)
        request.pool.append(n);
    request.guarantee = {t, t};
    request.useShipped = false;
    request.stepsPerSize = 20000000;
    request.seconds = 30;
    int size = 0;
    for (auto _ : state) {
        const WheelResult result = makeWheel(request);
        size = result.tickets.size();
    }
    const auto record = coveringRecord(v, t);
    state.counters["size"] = size;
    state.counters["record"] = record ? record->record : 0;
    state.counters["ratio"] = record ? double(size) / record->record : 0;
}
BENCHMARK(BM_WheelMaker)
    ->Args({15, 3})
    ->Args({12, 4})
    ->Args({18, 3})
    ->Args({16, 4})
    ->Args({16, 5})
    ->Args({24, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// 4中4 cells and a group for each.
struct GroupCell {
    const char *group;
    int v;
};
constexpr GroupCell kGroupCells[] = {{"c15+2", 17}, {"c10x2", 20}, {"c21*4", 21}, {"c23*2", 23}, {"c12x2", 24}};

void BM_GroupWheel(benchmark::State &state) {
    const GroupCell &cell = kGroupCells[state.range(0)];
    GroupWheelRequest request;
    request.group = *parsePointGroup(QString::fromLatin1(cell.group));
    request.t = 4;
    request.seconds = 10;
    request.temperature = 0.35;
    int size = 0;
    for (auto _ : state)
        size = withoutRedundantTickets(findGroupWheel(request), 4).size();
    const auto record = coveringRecord(cell.v, 4);
    state.SetLabel(cell.group);
    state.counters["size"] = size;
    state.counters["record"] = record ? record->record : 0;
    state.counters["ratio"] = record && size ? double(size) / record->record : 0;
}
BENCHMARK(BM_GroupWheel)->DenseRange(0, int(std::size(kGroupCells)) - 1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
