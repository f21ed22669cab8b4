// SPDX-License-Identifier: GPL-3.0-or-later
// The hit count's walk over the whole history, as "開出次數" runs it, without a window: the
// shared cursor walks every draw and comes back. It must cost no more than opening the table
// and reading every field of every record (BM_OpenAndScan of the same size), and it tells
// the table's listeners (the grid) nothing, so a window attached adds nothing to it.

#include "core/statistics/HitCount.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kavri;

namespace {

// Every seventh draw holds 01 among its six numbers.
std::unique_ptr<QTemporaryDir> makeTable(int draws) {
    auto dir = std::make_unique<QTemporaryDir>();
    QVector<QStringList> rows;
    rows.reserve(draws);
    for (int i = 0; i < draws; ++i)
        rows.append({QString::number(100000 + i), QStringLiteral("  91.1.22"),
                     i % 2 ? QStringLiteral("五") : QStringLiteral("二"), i % 7 ? "03" : "01", "07", "12",
                     "25", "33", "41", "18", "139"});
    createDrawFile(dir->filePath("LT.DBF"), rows);
    return dir;
}

void BM_HitCountWalk(benchmark::State &state) {
    const int draws = int(state.range(0));
    const auto dir = makeTable(draws);
    DrawTable table;
    table.setDatabaseName(dir->path());
    table.open();
    table.last();
    int told = 0;
    QObject::connect(&table, &DrawTable::cursorMoved, [&told] { ++told; });

    HitCount count;
    for (auto _ : state) {
        count = countDrawHits(table, QStringLiteral("01"));
        benchmark::DoNotOptimize(count.hits);
    }

    if (!count.failure.isEmpty() || count.hits != (draws + 6) / 7 || table.position() != draws - 1 ||
        told != 0)
        state.SkipWithError("the walk failed, miscounted, left the cursor elsewhere or told the listeners");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitCountWalk)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
