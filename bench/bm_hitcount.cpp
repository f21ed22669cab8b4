// The hit count's walk over the whole history, with the main window's grid attached, as
// "開出次數" runs it: it must cost no more than opening the table and reading every field
// of every record (BM_OpenAndScan of the same size).

#include "gui/app/TLTForm.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "gui/statistics/TTotalForm.h"

#include "BenchApplication.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace kavri;

namespace {

// Every seventh draw holds 01 among its six numbers.
std::unique_ptr<QTemporaryDir> makeTable(int draws) {
    auto dir = std::make_unique<QTemporaryDir>();
    QVector<QStringList> rows;
    rows.reserve(draws);
    for (int i = 0; i < draws; ++i)
        rows.append({QString::number(100000 + i), QStringLiteral("  91.1.22"),
                     i % 2 ? QStringLiteral("五") : QStringLiteral("二"), i % 7 ? "03" : "01", "07", "12",
                     "25", "33", "41", "18", "139"});
    createDrawFile(dir->filePath("LT.DBF"), rows);
    return dir;
}

class SilentMessages final : public MessageService {
public:
    void inform(const QString &) override {}
    void warn(const QString &, const QString &) override {}
    bool confirm(const QString &) override { return true; }
    void error(const QString &text) override { errors << text; }
    QStringList errors;
};

void BM_HitCountWalk(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no widget application");
        return;
    }
    const int draws = int(state.range(0));
    const auto dir = makeTable(draws);
    SilentMessages messages;
    Services services;
    services.messages = &messages;
    TLTForm main(services, dir->path());
    main.show();
    TTotalForm board(main.table(), services);
    board.setHistoryGrid(main.grid());
    QCoreApplication::processEvents();

    for (auto _ : state)
        board.SpeedButton6Click();

    if (!messages.errors.isEmpty() || main.table()->position() != draws - 1 ||
        main.grid()->currentIndex().row() != draws - 1)
        state.SkipWithError("the walk failed or left the cursor elsewhere");
    benchmark::DoNotOptimize(board.tallies().text(1));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HitCountWalk)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
