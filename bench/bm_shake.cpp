// SPDX-License-Identifier: GPL-3.0-or-later
// The shake run's cost. A group ticks every 10 ms, so one tick (two reads, the stop rule, a
// reseed from the clock, six draws and six tile texts) must stay far below that, also with
// seven groups ticking together.

#include "gui/app/RealServices.h"
#include "core/table/DrawTable.h"
#include "core/shaking/GroupTimer.h"
#include "gui/shaking/ShakeBoard.h"
#include "core/shaking/ShakeRandom.h"
#include "core/shaking/ShakeRun.h"

#include "BenchApplication.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kavri;

namespace {

// Widgets need a QApplication; made once, headless, for every widget benchmark.
// A board on a bare left region, with the real clock and no history table.
struct BenchBoard {
    BenchBoard() : board(&region, nullptr, services.services()) {}
    RealServices services;
    QWidget region;
    ShakeBoard board;
};

} // namespace

// One tick of the plain logic, the way a running group makes it: the counter never meets
// the target, so every iteration is a "goes on" tick with its six draws.
static void BM_ShakeTick(benchmark::State &state) {
    kavri::bench::widgetApplication(); // the group timer starts a QTimer, which wants an application
    SystemClock clock;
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

// The same tick through the board: reads the spin edit and the radio group, writes six
// QLabel texts (repainting happens later, in the event loop, and is not measured).
static void BM_ShakeTickBoard(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    BenchBoard b;
    b.board.target(1)->setText(QStringLiteral("700"));
    for (auto _ : state)
        b.board.TimerTimer(1); // counts on towards 700, rests, starts again: all ticks draw
}
BENCHMARK(BM_ShakeTickBoard);

// A whole mode-2 run of all seven groups with target 42 (861 ticks in all), without
// waiting for timers: every group's start tick, then ticks until each rests.
static void BM_ShakeRunMode2(benchmark::State &state) {
    kavri::bench::widgetApplication();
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

// The same run on the board: a start, then the seven timers fired in turn until all rest.
static void BM_ShakeRunMode2Board(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    BenchBoard b;
    for (int k = 1; k <= kShakeGroupCount; ++k)
        b.board.target(k)->setText(QStringLiteral("42"));
    b.board.setJumpMode(FixedJumps);
    for (auto _ : state) {
        b.board.StartSpeedButtonClick();
        bool running = true;
        while (running) {
            running = false;
            for (int k = 1; k <= kShakeGroupCount; ++k) {
                GroupTimer *timer = b.board.timer(k);
                timer->fire();
                running = running || timer->isRunning();
            }
        }
    }
}
BENCHMARK(BM_ShakeRunMode2Board)->Unit(benchmark::kMicrosecond);
