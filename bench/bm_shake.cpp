// SPDX-License-Identifier: GPL-3.0-or-later
// The shake run's cost. A group ticks every 10 ms, so one tick (two reads, the stop rule, a
// reseed from the clock, six draws and six tile texts) must stay far below that, also with
// seven groups ticking together. The same on the shake board: kavri_bench_gui
// (gui/bm_shake_board.cpp).

#include "core/Services.h"
#include "core/app/SystemClock.h"
#include "core/shaking/GroupTimer.h"
#include "core/shaking/ShakeRandom.h"
#include "core/shaking/ShakeRun.h"


#include <benchmark/benchmark.h>

using namespace kavri;


// One tick of the plain logic, the way a running group makes it: the counter never meets
// the target, so every iteration is a "goes on" tick with its six draws.
static void BM_ShakeTick(benchmark::State &state) {
    SystemClock clock; // the reseed before every tick's draws reads it; the group timer's
                       // QTimer has the program's QCoreApplication (BenchMain.cpp)
    ShakeRandom random(&clock);
    GroupTimer timer;
    const QString target = QStringLiteral("700");
    TileRow row;
    for (auto _ : state) {
        qint32 counter = 1;
        shakeTick(1, EnteredJumps, target, counter, timer, random, row);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_ShakeTick);

// A whole mode-2 run of all seven groups with target 42 (861 ticks in all), without
// waiting for timers: every group's start tick, then ticks until each rests.
static void BM_ShakeRunMode2(benchmark::State &state) {
    SystemClock clock;
    ShakeRandom random(&clock);
    GroupTimer timers[kShakeGroupCount];
    const QString target = QStringLiteral("42");
    TileRow row;
    int64_t ticks = 0;
    for (auto _ : state) {
        for (int k = 1; k <= kShakeGroupCount; ++k) {
            qint32 counter = 1;
            do {
                shakeTick(k, FixedJumps, target, counter, timers[k - 1], random, row);
                ++ticks;
            } while (timers[k - 1].isRunning());
        }
        benchmark::DoNotOptimize(row);
    }
    state.counters["ticks"] = benchmark::Counter(double(ticks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShakeRunMode2)->Unit(benchmark::kMicrosecond);
