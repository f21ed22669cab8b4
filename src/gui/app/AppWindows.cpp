// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/AppWindows.h"

#include "core/app/DataLocation.h"
#include "core/statistics/BetEntry.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/app/TLTForm.h"
#include "gui/history/TDBGridForm.h"
#include "gui/print/PrintJobs.h"
#include "gui/statistics/BetPanel.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/statistics/TcomparingForm.h"
#include "gui/tickets/WheelWindow.h"
#include "gui/widgets/ScreenFit.h"

namespace kavri {

namespace {

// Brings the window forward, making it with make at its first use.
template <class Window, class Make> void showOnDemand(std::unique_ptr<Window> &window, Make make) {
    if (!window)
        window = make();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

AppWindows::AppWindows(const Services &services, const QString &dataDirectory,
                       const QStringList &restartArguments)
    : m_services(services), m_dataDirectory(dataDirectory) {
    fitWindowsToScreen();
    m_main = std::make_unique<TLTForm>(m_services, m_dataDirectory);
    m_main->setRestartArguments(restartArguments);
    m_total = std::make_unique<TTotalForm>(m_main->table(), m_services);
    m_rangeBar = std::make_unique<TDBGridForm>(m_main->table(), m_services);
    m_massage = std::make_unique<TMassageForm>();
    m_comparing = std::make_unique<TcomparingForm>();
    connectWindows();
}

AppWindows::AppWindows(const Services &services, const DataLocation &data,
                       const QStringList &restartArguments)
    : AppWindows(services, data.directory, restartArguments) {}

AppWindows::~AppWindows() = default;

void AppWindows::connectWindows() {
    TLTForm *main = m_main.get();
    TTotalForm *board = m_total.get();
    TDBGridForm *bar = m_rangeBar.get();
    TMassageForm *message = m_massage.get();

    // Statistics board: "統計" sums and shows it, "記錄" tallies into it, the log's board
    // toggle shows and hides it; its "離開" hides the shake log, and closing it frees
    // "歸零清除".
    QObject::connect(main, &TLTForm::totalRequested, board, &TTotalForm::TotalSpeedButtonClick);
    QObject::connect(main, &TLTForm::shakeRecorded, board, &TTotalForm::tallyRecordedTiles);
    QObject::connect(main, &TLTForm::statisticsBoardToggled, board, &QWidget::setVisible);
    QObject::connect(board, &TTotalForm::leaving, main, &TLTForm::hideShakeLog);
    QObject::connect(board, &TTotalForm::closeQuery, main, &TLTForm::enableRestart);

    // Picks and steps on the board: the picks are priced in the bet message window, and the
    // board's steps give the main window's grid the focus. "開出次數" has a cell still being
    // typed into the grid stored before it walks the history.
    QObject::connect(board, &TTotalForm::pickCountChanged, message, &TMassageForm::showPickCount);
    QObject::connect(board, &TTotalForm::betCostChanged, message, &TMassageForm::showBetCost);
    QObject::connect(board, &TTotalForm::tileClicked, message, &TMassageForm::present);
    QObject::connect(board, &TTotalForm::historyStepping, main, &TLTForm::focusGrid);
    board->setStoreTypedCell([main] { return main->storeTypedCell(); });

    // Range search: the bar filters the main window's table; after an apply the main window
    // takes the focus, enables its "歸零清除" and "搜尋" and loads the board's targets.
    // "搜尋" and the grid's "開出次數" open the bar; "開出次數" shows the statistics board
    // first. The board's own "搜尋" opens the bar under it; closing the board closes the bar.
    QObject::connect(bar, &TDBGridForm::rangeApplied, main, &TLTForm::showRangeApplied);
    QObject::connect(main, &TLTForm::rangeBarRequested, bar, &TDBGridForm::showAndFocusStart);
    QObject::connect(main, &TLTForm::statisticsBoardRequested, board, &QWidget::show);
    QObject::connect(board, &TTotalForm::searchRequested, bar, &TDBGridForm::showFromBoard);
    QObject::connect(board, &TTotalForm::closeQuery, bar, &QWidget::close);

    // Saved bets and comparison rows: the lower half of the board, built by the board. A
    // save reads the current draw, the main window's clock and jump mode and the board's
    // picks; its steps give the grid the focus through the board's historyStepping.
    {
        BetContext context;
        context.table = main->table();
        context.services = m_services;
        // The same name the data folder was prepared with, whatever the program file is called:
        // a renamed or test program still saves into the log that the folder holds.
        context.betLogPath = betLogPathIn(m_dataDirectory);
        context.timeText = [main] { return main->timeText(); };
        context.jumpModeText = [main] { return main->jumpModeText(); };
        board->setBetContext(context);
    }

    // Windows made at their first use: "幾期未開", "對獎" (the grid's and the bet memo's
    // popups) and "公平性檢定".
    QObject::connect(main, &TLTForm::overdueWindowRequested, main, [this] { showOverdueWindow(); });
    QObject::connect(main, &TLTForm::betCheckRequested, main, [this] { showBetCheckWindow(); });
    QObject::connect(board, &TTotalForm::betCheckRequested, main, [this] { showBetCheckWindow(); });
    QObject::connect(main, &TLTForm::fairnessWindowRequested, main, [this] { showFairnessWindow(); });

    // Printing: each window asks, and the report of what it shows goes to the print preview.
    QObject::connect(board, &TTotalForm::printBetsRequested, main,
                     [this] { printBetLog(m_services, betLogPathIn(m_dataDirectory), *m_main->table()); });
    // "縮水包牌": from the grid as it was left, from the bet memo on the board's picks.
    QObject::connect(main, &TLTForm::wheelWindowRequested, main, [this] { showWheelWindow({}); });
    QObject::connect(board, &TTotalForm::wheelRequested, main, [this, board] {
        QVector<int> picks;
        for (const QString &text : board->pickedNumbers())
            if (const int n = text.trimmed().toInt(); n >= 1 && n <= 42 && !picks.contains(n))
                picks << n;
        showWheelWindow(picks);
    });
}

// The window reads the main window's table and the data folder's bet log; when it asks for
// the board's picks, it gets them from here.
void AppWindows::showBetCheckWindow() {
    showOnDemand(m_betCheck, [this] {
        auto window = std::make_unique<BetCheckWindow>(m_main->table());
        window->setLogPath(betLogPathIn(m_dataDirectory));
        BetCheckWindow *shown = window.get();
        TTotalForm *board = m_total.get();
        QObject::connect(shown, &BetCheckWindow::boardPicksWanted, board,
                         [shown, board] { shown->setBoardPicks(board->pickedNumbers()); });
        QObject::connect(shown, &BetCheckWindow::printRequested, shown, [this, shown](BetCheckWindow::Tab tab) {
            if (tab == BetCheckWindow::BetsTab)
                printBetCheck(m_services, *shown, *m_main->table());
            else
                printBacktest(m_services, *shown, *m_main->table());
        });
        return window;
    });
}

void AppWindows::showOverdueWindow() {
    showOnDemand(m_overdue, [this] {
        auto window = std::make_unique<OverdueWindow>(m_main->table(), m_services);
        OverdueWindow *shown = window.get();
        QObject::connect(shown, &OverdueWindow::printRequested, shown,
                         [this, shown] { printOverdue(m_services, *shown, *m_main->table()); });
        return window;
    });
}

void AppWindows::showWheelWindow(const QVector<int> &picks) {
    showOnDemand(m_wheel, [this] {
        WheelContext context;
        context.table = m_main->table();
        context.services = m_services;
        context.betLogPath = betLogPathIn(m_dataDirectory);
        TLTForm *main = m_main.get();
        context.timeText = [main] { return main->timeText(); };
        return std::make_unique<WheelWindow>(context);
    });
    m_wheel->setPool(picks);
}

void AppWindows::showFairnessWindow() {
    showOnDemand(m_fairness, [this] {
        auto window = std::make_unique<FairnessWindow>(m_main->table());
        FairnessWindow *shown = window.get();
        QObject::connect(shown, &FairnessWindow::printRequested, shown,
                         [this, shown] { printFairness(m_services, *shown, *m_main->table()); });
        return window;
    });
}

} // namespace kavri
