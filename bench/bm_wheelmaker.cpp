// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel search on "t 中 t" cells from nothing (no shipped wheel), at most 30 s of one core
// each: the size reached against the record is reported as counters (size, record, ratio).
// The sizes the program ships come from longer runs of tools/make_wheels.

#include "core/tickets/CoveringRecords.h"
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

} // namespace
