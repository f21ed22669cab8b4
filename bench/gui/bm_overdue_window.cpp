// SPDX-License-Identifier: GPL-3.0-or-later
// "幾期未開" shown over a large history: the window's whole refresh after one change of the
// table, against its figures alone (kavri_bench's BM_OverdueFigures). Its run is also the
// check that the program ends cleanly after a shown window (kavri_bench_exits_cleanly).

#include "core/table/DrawTable.h"
#include "gui/analysis/OverdueWindow.h"

#include "BenchApplication.h"
#include "BenchTables.h"

#include <benchmark/benchmark.h>

namespace {

// What the shown window does after one change of the table: recount, refill the table's
// cells and the chart's bars, and paint.
void BM_OverdueWindowRefresh(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    kavri::DrawTable table;
    table.setDatabaseName(kavri::bench::overdueTableDirectory(int(state.range(0))));
    table.open();
    kavri::OverdueWindow window(&table, kavri::Services{});
    window.show();
    for (auto _ : state) {
        window.refresh();
        window.repaint();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_OverdueWindowRefresh)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
