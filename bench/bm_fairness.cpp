// SPDX-License-Identifier: GPL-3.0-or-later
// 公平性檢定 over a large history: the six tests over an open table, as the window computes
// them after each change of the table, against opening and reading the whole table
// (BM_OpenAndScan).

#include "core/chance/Fairness.h"
#include "core/table/DrawTable.h"

#include "BenchTables.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Fairness(benchmark::State &state) {
    kavri::DrawTable table;
    table.setDatabaseName(kavri::bench::distinctDrawTableDirectory(int(state.range(0))));
    table.open();
    for (auto _ : state) {
        const kavri::FairnessReport report = kavri::Fairness::compute(table);
        benchmark::DoNotOptimize(report.results[0].p);
    }
    if (kavri::Fairness::compute(table).draws != state.range(0))
        state.SkipWithError("draws left out");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Fairness)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
