// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the draw table and reading every field of every visible record, against the
// cost of just reading the file's bytes.

#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include "BenchTables.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// The same numbers in every draw.
QString tableDirectory(int draws)
{
    return kavri::bench::drawTableDirectory(
        "same", draws, [](int) { return QStringList{"03", "07", "12", "25", "33", "41", "18"}; },
        QStringLiteral("139"));
}

void BM_OpenAndScan(benchmark::State &state)
{
    const QString dir = tableDirectory(int(state.range(0)));
    const int fields = kavri::DrawTable::layout().size();
    for (auto _ : state) {
        kavri::DrawTable table;
        table.setDatabaseName(dir);
        table.open();
        qsizetype chars = 0;
        const int rows = table.recordCount();
        for (int r = 0; r < rows; ++r)
            for (int f = 0; f < fields; ++f)
                chars += table.displayText(r, f).size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenAndScan)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenOnly(benchmark::State &state)
{
    const QString dir = tableDirectory(int(state.range(0)));
    for (auto _ : state) {
        kavri::DrawTable table;
        table.setDatabaseName(dir);
        table.open();
        benchmark::DoNotOptimize(table.recordCount());
    }
}
BENCHMARK(BM_OpenOnly)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the file's bytes read once.
void BM_ReadFileBytes(benchmark::State &state)
{
    const QString path = tableDirectory(int(state.range(0))) + "/LT.DBF";
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}
BENCHMARK(BM_ReadFileBytes)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
