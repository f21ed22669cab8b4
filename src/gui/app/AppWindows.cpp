// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/AppWindows.h"

#include "core/app/DataFolder.h"
#include "core/statistics/BetEntry.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "core/app/ProgramDirectory.h"
#include "gui/app/HelpWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/history/TDBGridForm.h"
#include "gui/print/PrintJobs.h"
#include "gui/print/Reports.h"
#include "gui/print/WindowReports.h"
#include "gui/statistics/BetPanel.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/statistics/TcomparingForm.h"
#include "gui/tickets/FilterWindow.h"
#include "gui/tickets/WheelWindow.h"
#include "gui/widgets/ScreenFit.h"

#include <QWidget>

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

AppWindows::AppWindows(const Services &services, const DataFolder &data, const QStringList &restartArguments)
    : m_services(services), m_data(data), m_programDirectory(ProgramDirectory()) {
    fitWindowsToScreen();
    m_main = std::make_unique<TLTForm>(m_services, m_data);
    m_main->setRestartArguments(restartArguments);
    m_total = std::make_unique<TTotalForm>(m_main->table(), m_services);
    m_rangeBar = std::make_unique<TDBGridForm>(m_main->table(), m_services);
    m_massage = std::make_unique<TMassageForm>();
    m_comparing = std::make_unique<TcomparingForm>();
    connectWindows();
}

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
        // The log the data folder was prepared with, whatever the program file is called:
        // a renamed or test program still saves into the log that the folder holds.
        context.data = m_data;
        context.timeText = [main] { return main->timeText(); };
        context.jumpModeText = [main] { return main->jumpModeText(); };
        board->setBetContext(context);
    }

    // Windows made at their first use: "幾期未開", "對獎" and "條件選號" (the grid's and the bet
    // memo's popups) and "公平性檢定".
    QObject::connect(main, &TLTForm::overdueWindowRequested, main, [this] { showOverdueWindow(); });
    QObject::connect(main, &TLTForm::betCheckRequested, main, [this] { showBetCheckWindow(); });
    QObject::connect(board, &TTotalForm::betCheckRequested, main, [this] {
        showBetCheckWindow();
        placeBesideBoard(m_betCheck.get());
    });
    QObject::connect(main, &TLTForm::fairnessWindowRequested, main, [this] { showFairnessWindow(); });
    QObject::connect(main, &TLTForm::filterWindowRequested, main, [this] { showFilterWindow(); });
    QObject::connect(board, &TTotalForm::filterWindowRequested, main, [this] { showFilterWindow(); });
    main->setMenuEntryEnabled(QStringLiteral("MenuFilter"), true);

    // Printing: each window asks, and the report of what it shows goes to the print preview.
    QObject::connect(board, &TTotalForm::printBetsRequested, main,
                     [this] { printBetLog(m_services, m_data.betLogPath, *m_main->table()); });
    QObject::connect(main, &TLTForm::printBetsRequested, main,
                     [this] { printBetLog(m_services, m_data.betLogPath, *m_main->table()); });
    main->setMenuEntryEnabled(QStringLiteral("MenuPrintBets"), true);
    // "縮水包牌": from the grid and the menu bar as it was left, from the bet memo on the
    // board's picks.
    QObject::connect(main, &TLTForm::wheelWindowRequested, main, [this] { showWheelWindow({}); });
    QObject::connect(board, &TTotalForm::wheelRequested, main, [this, board] {
        QVector<int> picks;
        for (const QString &text : board->pickedNumbers())
            if (const int n = text.trimmed().toInt(); n >= 1 && n <= 42 && !picks.contains(n))
                picks << n;
        showWheelWindow(picks);
    });
    main->setMenuEntryEnabled(QStringLiteral("MenuWheel"), true);
    // The menu bar's 說明.
    QObject::connect(main, &TLTForm::guideRequested, main, [this] { showGuide(); });
    QObject::connect(main, &TLTForm::aboutRequested, main, [this] { showAboutWindow(); });
}

void AppWindows::showGuide() {
    std::unique_ptr<GuideWindow> window = openUserGuide(m_services, m_programDirectory);
    if (!window)
        return; // the desktop shows it
    m_guide = std::move(window);
    showOnDemand(m_guide, [] { return std::unique_ptr<GuideWindow>(); });
}

void AppWindows::showAboutWindow() {
    showOnDemand(m_about, [this] { return std::make_unique<AboutWindow>(m_services, m_data.directory, m_main->table()); });
}

// The window reads the main window's table and the data folder's bet log; when it asks for
// the board's picks, it gets them from here.
void AppWindows::showBetCheckWindow() {
    showOnDemand(m_betCheck, [this] {
        auto window = std::make_unique<BetCheckWindow>(m_main->table());
        window->setLogPath(m_data.betLogPath);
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

// The board stays on top of every window: one it opens goes to the right of it, as wide as
// the room there (its tables scroll sideways), so that the board never covers it.
void AppWindows::placeBesideBoard(QWidget *window) {
    const QWidget *board = m_total.get();
    if (!window || !board->isVisible())
        return;
    const QRect area = availableArea(board);
    const QRect room(QPoint(board->frameGeometry().right() + 1, area.top()), area.bottomRight());
    if (room.width() < 240)
        return; // no room beside it worth the name: left where it is
    keepWithin(window, room);
}

void AppWindows::showOverdueWindow() {
    showOnDemand(m_overdue, [this] {
        auto window = std::make_unique<OverdueWindow>(m_main->table(), m_services, m_data);
        OverdueWindow *shown = window.get();
        QObject::connect(shown, &OverdueWindow::printRequested, shown,
                         [this, shown] { printOverdue(m_services, *shown, *m_main->table()); });
        return window;
    });
}

// The window reads the main window's table, saves into the data folder's bet log with the
// main window's clock in the entries' header; its "列印…" prints the tickets shown and its
// "用這些號碼縮水包牌" opens the wheel window on its pool.
void AppWindows::showFilterWindow() {
    showOnDemand(m_filter, [this] {
        auto window = std::make_unique<FilterWindow>(ticketWindowContext());
        FilterWindow *shown = window.get();
        QObject::connect(shown, &FilterWindow::printRequested, shown, [this, shown] {
            printTickets(m_services, filterTicketList(*shown, *m_main->table()), *m_main->table());
        });
        // "用這些號碼縮水包牌": the kept pool handed to the wheel window.
        QObject::connect(shown, &FilterWindow::wheelWindowRequested, shown,
                         [this](const QList<int> &pool) { showWheelWindow(pool); });
        return window;
    });
}

// The wheel window reads the main window's table and saves into the data folder's bet log.
TicketWindowContext AppWindows::ticketWindowContext() const {
    TicketWindowContext context;
    context.table = m_main->table();
    context.services = m_services;
    context.data = m_data;
    const TLTForm *main = m_main.get();
    context.timeText = [main] { return main->timeText(); };
    return context;
}

void AppWindows::showWheelWindow(const QVector<int> &picks) {
    showOnDemand(m_wheel, [this] {
        auto window = std::make_unique<WheelWindow>(ticketWindowContext());
        WheelWindow *shown = window.get();
        QObject::connect(shown, &WheelWindow::printRequested, shown, [this, shown] {
            printTickets(m_services, wheelTicketList(*shown, *m_main->table()), *m_main->table());
        });
        return window;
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
