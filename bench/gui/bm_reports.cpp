// SPDX-License-Identifier: GPL-3.0-or-later
// The printed bet log: a long log laid out and written as PDF (both passes, the pages
// counted and then drawn), and its layout alone, the pass that counts the pages.

#include "core/statistics/BetCheck.h"
#include "core/statistics/BetEntry.h"
#include "core/table/DrawTable.h"
#include "gui/print/ReportPainter.h"
#include "gui/print/Reports.h"
#include "gui/widgets/Fonts.h"

#include "BenchApplication.h"
#include "BenchTables.h"

#include <QBuffer>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

// bets entries of 6 to 12 numbers, every seventh of 25, for 40 draws in turn.
kavri::BetLogContents betLog(int bets) {
    QByteArray log;
    for (int i = 0; i < bets; ++i) {
        const int count = i % 7 == 0 ? 25 : 6 + i % 7;
        QVector<QString> pickSlots(42);
        for (int k = 0; k < count; ++k)
            pickSlots[(i + k * 5) % 42] = kavri::bench::two((i + k * 5) % 42 + 1);
        kavri::BetEntryFields f;
        f.dateNo = QStringLiteral("113.12.31");
        f.timeText = QStringLiteral("20.5.1");
        f.jumpMode = QStringLiteral("隨機次數");
        f.nextDrawNo = 113001 + (i * 7) % 40;
        f.picksLine = kavri::PicksLine(kavri::JoinPickedNumbers(pickSlots));
        log += kavri::BetEntryFileBytes(kavri::BetEntryText(f));
    }
    return kavri::parseBetLog(kavri::BetLogFormat::splitLines(log));
}

struct Fixture {
    explicit Fixture(int bets) {
        kavri::installFontSubstitutions();
        table.setDatabaseName(kavri::bench::overdueTableDirectory(1000));
        table.open();
        report = kavri::betLogReport(betLog(bets), QStringLiteral("/x/Kavri.Txt"), table,
                                     QDateTime::currentDateTime());
    }
    kavri::DrawTable table;
    kavri::Report report;
};

void BM_BetLogPdf(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    const Fixture fx(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        const QByteArray pdf = kavri::reportPdf(fx.report, kavri::defaultPageLayout(), &pages);
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_BetLogPdf)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_BetLogPagesCounted(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    const Fixture fx(int(state.range(0)));
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setPageLayout(kavri::defaultPageLayout());
    writer.setResolution(600);
    int pages = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pages = kavri::countPages(fx.report, writer));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_BetLogPagesCounted)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
