// SPDX-License-Identifier: GPL-3.0-or-later
// Importing draws from CSV into an empty table: reading the text, checking every draw,
// and the one all-or-nothing append. Compare with BM_OpenAndScan of the same size.

#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The CSV of draws numbered 100000 upwards, as an export writes it.
QByteArray csvOf(int draws) {
    QByteArray csv = "\xEF\xBB\xBFYEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n";
    csv.reserve(csv.size() + qsizetype(draws) * 50);
    const QByteArray tuesday = QString(QStringLiteral("二")).toUtf8();
    const QByteArray friday = QString(QStringLiteral("五")).toUtf8();
    // Tuesday the 22nd and Friday the 25th of January 2002: each weekday agrees with its date.
    for (int i = 0; i < draws; ++i)
        csv += QByteArray::number(100000 + i) +
               (i % 2 ? ",\"  91.1.25\"," + friday : ",\"  91.1.22\"," + tuesday) +
               ",03,07,12,25,33,41,18,139\r\n";
    return csv;
}

void BM_ImportCsv(benchmark::State &state) {
    const int draws = int(state.range(0));
    const QByteArray csv = csvOf(draws);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        kavri::createDrawFile(dir.filePath("LT.DBF"), {});
        state.ResumeTiming();

        kavri::DrawTable table;
        table.setDatabaseName(dir.path());
        table.open();
        const kavri::ImportPlan plan =
            kavri::planImport(kavri::readDrawText(csv), kavri::KnownDraws::fromTable(table));
        kavri::applyImport(table, plan);
        if (table.recordCount() != draws)
            state.SkipWithError("not every draw was appended");
    }
    state.SetItemsProcessed(state.iterations() * draws);
}
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The same without the append: reading and checking alone.
void BM_PlanImportCsv(benchmark::State &state) {
    const QByteArray csv = csvOf(int(state.range(0)));
    const kavri::KnownDraws none;
    for (auto _ : state) {
        const kavri::ImportPlan plan = kavri::planImport(kavri::readDrawText(csv), none);
        benchmark::DoNotOptimize(plan.newDraws.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlanImportCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
