// SPDX-License-Identifier: GPL-3.0-or-later
// 前推測試 over a large history, against opening and reading the whole table (BM_OpenAndScan):
// reading the table's counted draws, the rule's six for every draw from the draws before it,
// each checked, and the same rule with hindsight. The table is open before the timing starts.

#include "core/statistics/PrizeOdds.h"
#include "core/statistics/WalkForward.h"
#include "core/table/DrawTable.h"

#include "BenchTables.h"

#include <benchmark/benchmark.h>

namespace {

void walk(benchmark::State &state, kavri::PickRule rule) {
    kavri::DrawTable table;
    table.setDatabaseName(kavri::bench::distinctDrawTableDirectory(int(state.range(0))));
    table.open();
    for (auto _ : state) {
        const kavri::WalkForwardReport report = kavri::walkForward(rule, 1, table);
        benchmark::DoNotOptimize(report.result.honest.matched);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// "最久未開 6 號"
void BM_WalkForward(benchmark::State &state) {
    walk(state, kavri::PickRule::LongestAway);
}
BENCHMARK(BM_WalkForward)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// "最熱 6 號": a 50-draw window and the six highest counts for every draw.
void BM_WalkForwardHottest(benchmark::State &state) {
    walk(state, kavri::PickRule::Hottest);
}
BENCHMARK(BM_WalkForwardHottest)->Arg(100000)->Unit(benchmark::kMillisecond);

// What 歷史回測 shows beside a walk forward over that many draws, computed afresh (a history
// one draw longer each time, so that nothing kept is reused): the exact range of the matched
// numbers and the chance that some of the eight verdicts falls outside its range.
void BM_BacktestOdds(benchmark::State &state) {
    static int longer = 0; // across repetitions too
    for (auto _ : state) {
        const int draws = int(state.range(0)) + longer++;
        const kavri::BacktestOdds odds = kavri::backtestOdds(6, draws, {}, 0);
        benchmark::DoNotOptimize(odds.matched.high);
        benchmark::DoNotOptimize(kavri::anyVerdictOutside(6, draws));
    }
}
BENCHMARK(BM_BacktestOdds)->Arg(200)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
