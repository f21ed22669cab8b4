// SPDX-License-Identifier: GPL-3.0-or-later
// "幾期未開" over a large history: one recount, as the window makes after each change of the
// table, against opening and reading the whole table (BM_OpenAndScan).

#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/history/OverdueCounts.h"
#include "gui/history/OverdueWindow.h"

#include "BenchApplication.h"
#include "BenchTables.h"

#include <QApplication>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Varied draws, so that every number comes and goes.
QString overdueTableDirectory(int draws) {
    return kavri::bench::drawTableDirectory(
        "overdue", draws,
        [](int i) {
            QStringList numbers;
            for (int k = 0; k < 7; ++k)
                numbers << kavri::bench::two((i * 11 + k * 6) % 42 + 1);
            return numbers;
        },
        QStringLiteral("150"));
}

void BM_OverdueCounts(benchmark::State &state) {
    kavri::DrawTable table;
    table.setDatabaseName(overdueTableDirectory(int(state.range(0))));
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
    table.setDatabaseName(overdueTableDirectory(int(state.range(0))));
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

// What the shown window does after one change of the table: recount, refill the table's
// cells and the chart's bars, and paint.
void BM_OverdueWindowRefresh(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    kavri::DrawTable table;
    table.setDatabaseName(overdueTableDirectory(int(state.range(0))));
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
