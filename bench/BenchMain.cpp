// SPDX-License-Identifier: GPL-3.0-or-later
// Google Benchmark's own main inside one QCoreApplication: the core code's timers (a shake
// group's) want an event dispatcher. Nothing in this program has a window; the benchmarks
// that show one are kavri_bench_gui's (bench/gui).

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
