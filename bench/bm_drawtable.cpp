// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the draw table and reading every field of every visible record, against the
// cost of just reading the file's bytes.

#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// One table per size for the whole run.
const QString &tableDirectory(int draws)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto &dir = dirs[draws];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QVector<QStringList> rows;
        rows.reserve(draws);
        for (int i = 0; i < draws; ++i)
            rows.append({QString::number(100000 + i), QStringLiteral("  91.1.22"),
                         i % 2 ? QStringLiteral("五") : QStringLiteral("二"), "03", "07", "12", "25", "33", "41", "18",
                         "139"});
        kavri::createDrawFile(dir->filePath("LT.DBF"), rows);
    }
    static std::map<int, QString> paths;
    return paths[draws] = dir->path();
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
