// SPDX-License-Identifier: GPL-3.0-or-later
// "幾期未開" over a large history: one recount, as the window makes after each change of the
// table, against opening and reading the whole table (BM_OpenAndScan). The shown window's
// refresh is kavri_bench_gui's BM_OverdueWindowRefresh (gui/bm_overdue_window.cpp).

#include "core/chance/Chance.h"
#include "core/history/OverdueCounts.h"
#include "core/table/DrawTable.h"

#include "BenchTables.h"

#include <benchmark/benchmark.h>

namespace {

void BM_OverdueCounts(benchmark::State &state) {
    kavri::DrawTable table;
    table.setDatabaseName(kavri::bench::overdueTableDirectory(int(state.range(0))));
    table.open();
    for (auto _ : state) {
        const kavri::OverdueSummary s = kavri::OverdueCounts::compute(table);
        benchmark::DoNotOptimize(s.countedDraws);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OverdueCounts)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The window's figures: the recount and what chance gives beside it (the ranges, each wait's
// chance and the line on the longest wait).
void BM_OverdueFigures(benchmark::State &state) {
    kavri::DrawTable table;
    table.setDatabaseName(kavri::bench::overdueTableDirectory(int(state.range(0))));
    table.open();
    for (auto _ : state) {
        const kavri::OverdueSummary s = kavri::OverdueCounts::compute(table);
        double away = 0;
        for (const kavri::NumberOverdue &e : s.numbers)
            away += kavri::Chance::awayAtLeast(e.drawsSince) +
                    kavri::Chance::specialAwayAtLeast(e.specialDrawsSince);
        const QString line = kavri::OverdueCounts::chanceLine(s);
        benchmark::DoNotOptimize(away);
        benchmark::DoNotOptimize(line.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OverdueFigures)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
