// SPDX-License-Identifier: GPL-3.0-or-later
// The shake run's cost on the shake board, against the plain logic's (kavri_bench's
// BM_ShakeTick and BM_ShakeRunMode2): the same ticks with the board's reads and tile texts.

#include "core/shaking/GroupTimer.h"
#include "core/shaking/ShakeRun.h"
#include "gui/app/RealServices.h"
#include "gui/shaking/ShakeBoard.h"

#include "BenchApplication.h"

#include <QWidget>

#include <benchmark/benchmark.h>

using namespace kavri;

namespace {

// A board on a bare left region, with the real clock and no history table.
struct BenchBoard {
    BenchBoard() : board(&region, nullptr, services.services()) {}
    RealServices services;
    QWidget region;
    ShakeBoard board;

    // Group k's target, on the region, and its timer, the board's, found as the board names
    // them (SpinEdit1..7, Timer1..7).
    TargetSpinEdit *target(int k) { return region.findChild<TargetSpinEdit *>(QStringLiteral("SpinEdit%1").arg(k)); }
    GroupTimer *timer(int k) { return board.findChild<GroupTimer *>(QStringLiteral("Timer%1").arg(k)); }
};

} // namespace

// The same tick through the board: reads the spin edit and the radio group, writes six
// QLabel texts (repainting happens later, in the event loop, and is not measured).
static void BM_ShakeTickBoard(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    BenchBoard b;
    b.target(1)->setText(QStringLiteral("700"));
    for (auto _ : state)
        b.board.TimerTimer(1); // counts on towards 700, rests, starts again: all ticks draw
}
BENCHMARK(BM_ShakeTickBoard);

// The same run on the board: a start, then the seven timers fired in turn until all rest.
static void BM_ShakeRunMode2Board(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    BenchBoard b;
    for (int k = 1; k <= kShakeGroupCount; ++k)
        b.target(k)->setText(QStringLiteral("42"));
    b.board.setJumpMode(FixedJumps);
    for (auto _ : state) {
        b.board.StartSpeedButtonClick();
        bool running = true;
        while (running) {
            running = false;
            for (int k = 1; k <= kShakeGroupCount; ++k) {
                GroupTimer *timer = b.timer(k);
                timer->fire();
                running = running || timer->isRunning();
            }
        }
    }
}
BENCHMARK(BM_ShakeRunMode2Board)->Unit(benchmark::kMicrosecond);
