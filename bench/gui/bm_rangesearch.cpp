// SPDX-License-Identifier: GPL-3.0-or-later
// Applying and removing a draw-range search on a large history, with the main window's grid
// attached and shown (headless): the table's visible set is rebuilt, the grid model reset
// and the cursor moved to the last draw of the range. Compare with BM_OpenAndScan of the
// same size.

#include "gui/app/AppWindows.h"
#include "gui/app/RealServices.h"
#include "gui/app/TLTForm.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "gui/history/TDBGridForm.h"

#include "BenchApplication.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Any message would mean the run went wrong; it is counted, never shown.
class CountingMessages final : public kavri::MessageService {
public:
    void inform(const QString &) override { ++shown; }
    void warn(const QString &, const QString &) override { ++shown; }
    bool confirm(const QString &) override { return ++shown, false; }
    int choose(const QString &, const QStringList &) override { return ++shown, -1; }
    void error(const QString &) override { ++shown; }
    int shown = 0;
};

void BM_ApplyRange(benchmark::State &state) {
    if (!kavri::bench::widgetApplication()) {
        state.SkipWithError("no QApplication");
        return;
    }
    const int draws = int(state.range(0));
    QTemporaryDir dir;
    QVector<QStringList> rows;
    rows.reserve(draws);
    for (int i = 0; i < draws; ++i)
        rows.append({QString::number(100000 + i), QStringLiteral("  91.1.22"),
                     i % 2 ? QStringLiteral("五") : QStringLiteral("二"), "03", "07", "12", "25", "33", "41",
                     "18", "139"});
    kavri::createDrawFile(dir.filePath("LT.DBF"), rows);

    kavri::RealServices real;
    CountingMessages messages;
    kavri::Services services = real.services();
    services.messages = &messages;
    kavri::AppWindows windows(services, kavri::dataFolderAt(dir.path()));
    kavri::TLTForm *main = windows.mainForm();
    kavri::TDBGridForm *bar = windows.rangeBar();
    main->show();
    QCoreApplication::processEvents();

    // The middle two fifths of the history.
    const QString lower = QString::number(100000 + draws / 5 * 2);
    const QString upper = QString::number(100000 + draws / 5 * 4);
    QLineEdit *start = bar->findChild<QLineEdit *>(QStringLiteral("EdNoStart"));
    QLineEdit *end = bar->findChild<QLineEdit *>(QStringLiteral("EdNoEnd"));
    for (auto _ : state) {
        main->SearchSpeedButtonClick();
        start->setText(lower);
        end->setText(upper);
        bar->btnApplyClick();
        if (bar->isVisible()) // a later showing: the first press only switches the mode
            bar->btnApplyClick();
        benchmark::DoNotOptimize(main->table()->recordCount());
        QCoreApplication::processEvents(); // the grid's deferred layout and painting
        main->N1Click();
        QCoreApplication::processEvents();
    }
    if (messages.shown != 0 || main->table()->recordCount() != draws)
        state.SkipWithError("the range search did not run cleanly");
    state.SetItemsProcessed(state.iterations() * draws);
}
BENCHMARK(BM_ApplyRange)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
