// SPDX-License-Identifier: GPL-3.0-or-later
// kavri_bench_gui's main: Google Benchmark's own, and then the end of the QApplication the
// widget benchmarks made (see BenchApplication.h), before the program's exit.

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kavri::bench::endWidgetApplication();
    return 0;
}
