#include "gui/app/AppWindows.h"

#include "core/app/DataLocation.h"
#include "gui/app/TLTForm.h"
#include "gui/history/OverdueWindow.h"
#include "gui/history/TDBGridForm.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/shaking/ShakeLog.h"
#include "core/statistics/BetEntry.h"
#include "gui/statistics/BetPanel.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/statistics/TcomparingForm.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace kavri {

AppWindows::AppWindows(const Services &services, const QString &dataDirectory,
                       const QStringList &restartArguments)
    : m_services(services), m_dataDirectory(dataDirectory) {
    m_main = std::make_unique<TLTForm>(m_services, m_dataDirectory);
    m_main->setRestartArguments(restartArguments);
    m_total = std::make_unique<TTotalForm>(m_main->table(), m_services);
    m_rangeBar = std::make_unique<TDBGridForm>(m_services);
    m_massage = std::make_unique<TMassageForm>();
    m_comparing = std::make_unique<TcomparingForm>();
    connectWindows();
}

AppWindows::~AppWindows() = default;

void AppWindows::connectWindows() {
    // Statistics board: "統計" sums and shows it, "記錄" tallies into it, the log's board
    // toggle shows and hides it; its "離開" hides the shake log, and closing it frees
    // "歸零清除".
    {
        TTotalForm *board = m_total.get();
        ShakeLog *log = m_main->shakeLog();
        log->setTallies(&board->tallies());
        log->setBoardWindow(board);
        board->setLogWidgets({log->memo(), log->strip()});
        QObject::connect(m_main->button("TotalSpeedButton"), &QToolButton::clicked, board,
                         &TTotalForm::TotalSpeedButtonClick);
        QToolButton *restart = m_main->button("RangeSpeedButton");
        QObject::connect(board, &TTotalForm::closeQuery, restart, [restart] { restart->setEnabled(true); });
    }
    // Picks and steps on the board: the picks are priced in the bet message window, and the
    // board's steps give the main window's grid the focus. "開出次數" has a cell still being
    // typed into the grid stored before it walks the history.
    {
        m_total->setMessageForm(m_massage.get());
        m_total->setHistoryGrid(m_main->grid());
        TLTForm *main = m_main.get();
        m_total->setStoreTypedCell([main] { return main->storeTypedCell(); });
    }

    // Range search: the bar filters the main window's table and, after an apply, hands the
    // focus to its grid, enables its "歸零清除" and "搜尋" and loads the board's targets.
    // "搜尋" and the grid's "開出次數" open the bar; "開出次數" shows the statistics board first.
    TLTForm *main = m_main.get();
    TDBGridForm *bar = m_rangeBar.get();
    TTotalForm *board = m_total.get();
    RangeBarLinks links;
    links.table = main->table();
    links.grid = main->grid();
    links.rangeButton = main->button("RangeSpeedButton");
    links.searchButton = main->button("SearchSpeedButton");
    links.board = main->board();
    bar->attach(links);
    QObject::connect(main, &TLTForm::rangeBarRequested, bar, &TDBGridForm::showAndFocusStart);
    QObject::connect(main, &TLTForm::statisticsBoardRequested, board, &QWidget::show);
    // The board's own "搜尋" opens the bar under it; closing the board closes the bar.
    QObject::connect(board->searchButton(), &QAbstractButton::clicked, bar, &TDBGridForm::showFromBoard);
    QObject::connect(board, &TTotalForm::closeQuery, bar, &QWidget::close);

    // "幾期未開": the overdue-numbers window, made at its first use.
    QAction *overdue = m_main->gridMenu()->findChild<QAction *>(QStringLiteral("N5"));
    QObject::connect(overdue, &QAction::triggered, m_main.get(), [this] { showOverdueWindow(); });

    // Saved bets and comparison rows: the lower half of the board. A save reads the current
    // draw, the main window's clock and jump mode and the board's picks; every pick frees
    // the save button again.
    {
        BetContext context;
        context.table = m_main->table();
        context.services = m_services;
        // The same name the data folder was prepared with, whatever the program file is called:
        // a renamed or test program still saves into the log that the folder holds.
        context.betLogPath = BetLogPath(m_dataDirectory, betLogFileName());
        context.timeText = [main] { return main->timeText(); };
        context.jumpModeText = [main] { return main->board()->jumpModeText(); };
        context.pickedNumbers = [board] { return board->pickedNumbers(); };
        context.historyGrid = main->grid();
        m_betPanel = new BetPanel(board->mainPanel(), board->bottomBar(), context, board);
        board->setSaveButton(m_betPanel->saveButton());
    }
}

void AppWindows::showOverdueWindow() {
    if (!m_overdue)
        m_overdue = std::make_unique<OverdueWindow>(m_main->table(), m_services);
    m_overdue->show();
    m_overdue->raise();
    m_overdue->activateWindow();
}

} // namespace kavri
