// SPDX-License-Identifier: GPL-3.0-or-later
// 對獎 over a large history, against opening and reading the whole table (BM_OpenAndScan):
// reading a bet log of many entries and checking each against the draw it was for, and
// trying 25 picks over every draw. The table is open before the timing starts.

#include "core/statistics/BetCheck.h"
#include "core/statistics/BetEntry.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include "BenchTables.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using kavri::bench::kFirstDraw;
using kavri::bench::two;

// Varied draws, six distinct numbers and a special one apart from them.
QString betCheckTableDirectory(int draws) {
    return kavri::bench::drawTableDirectory(
        "betcheck", draws,
        [](int i) {
            QStringList numbers;
            const int start = (i * 13) % 42;
            for (int k = 0; k < 7; ++k)
                numbers << two((start + k * 5) % 42 + 1); // steps of 5 around 42 never repeat within 7
            return numbers;
        },
        QStringLiteral("150"));
}

// A log of entries as the save writes them, for draws spread over the table and a few past
// its end, with 6 to 25 picks each.
QString betLogPath(int entries, int draws) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    auto &dir = dirs[entries];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QByteArray bytes;
        for (int e = 0; e < entries; ++e) {
            QVector<QString> pickSlots(42);
            const int picks = 6 + e % 20;
            for (int k = 0; k < picks; ++k) {
                const int n = (e * 7 + k * 11) % 42 + 1;
                pickSlots[n - 1] = two(n);
            }
            kavri::BetEntryFields f;
            f.dateNo = QStringLiteral("  113.1.2");
            f.timeText = QStringLiteral("21.4.9");
            f.jumpMode = QStringLiteral("隨機次數");
            f.nextDrawNo = kFirstDraw + qint64(e) * (draws + 50) / entries;
            f.picksLine = kavri::PicksLine(kavri::JoinPickedNumbers(pickSlots));
            bytes += kavri::BetEntryFileBytes(kavri::BetEntryText(f));
        }
        QFile file(dir->filePath("Kavri.Txt"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return dir->filePath("Kavri.Txt");
}

constexpr int kTableDraws = 100000;

void BM_CheckBets(benchmark::State &state) {
    kavri::DrawTable table;
    table.setDatabaseName(betCheckTableDirectory(kTableDraws));
    table.open();
    const QString log = betLogPath(int(state.range(0)), kTableDraws);
    for (auto _ : state) {
        const kavri::BetCheckReport report = kavri::checkBets(kavri::readBetLog(log), table);
        benchmark::DoNotOptimize(report.drawnBets);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckBets)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Backtest(benchmark::State &state) {
    kavri::DrawTable table;
    table.setDatabaseName(betCheckTableDirectory(int(state.range(0))));
    table.open();
    kavri::NumberSet picks = 0;
    for (int n = 1; n <= 25; ++n)
        picks |= kavri::numberBit(n);
    for (auto _ : state) {
        const kavri::BacktestReport report = kavri::backtest(picks, table);
        benchmark::DoNotOptimize(report.drawsReaching[kavri::Match3]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Backtest)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
