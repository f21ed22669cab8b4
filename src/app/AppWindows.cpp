#include "app/AppWindows.h"

#include "app/TLTForm.h"
#include "history/OverdueWindow.h"
#include "history/TDBGridForm.h"
#include "shaking/ShakeBoard.h"
#include "statistics/TMassageForm.h"
#include "statistics/TTotalForm.h"
#include "statistics/TcomparingForm.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace kavri {

AppWindows::AppWindows(const Services &services, const QString &tableDirectory)
    : m_services(services), m_tableDirectory(tableDirectory) {
    m_main = std::make_unique<TLTForm>(m_services, m_tableDirectory);
    m_total = std::make_unique<TTotalForm>();
    m_rangeBar = std::make_unique<TDBGridForm>(m_services);
    m_massage = std::make_unique<TMassageForm>();
    m_comparing = std::make_unique<TcomparingForm>();
    connectWindows();
}

AppWindows::~AppWindows() = default;

void AppWindows::connectWindows() {
    // Range search: the bar filters the main window's table and, after an apply, hands the
    // focus to its grid, enables its "歸零清除" and "搜尋" and loads the board's targets.
    // "搜尋" and the grid's "開出次數" open the bar; "開出次數" shows the statistics board first.
    TLTForm *main = m_main.get();
    TDBGridForm *bar = m_rangeBar.get();
    RangeBarLinks links;
    links.table = main->table();
    links.grid = main->grid();
    links.rangeButton = main->button("RangeSpeedButton");
    links.searchButton = main->button("SearchSpeedButton");
    links.board = main->board();
    bar->attach(links);
    QObject::connect(main, &TLTForm::rangeBarRequested, bar, &TDBGridForm::showAndFocusStart);
    QObject::connect(main, &TLTForm::statisticsBoardRequested, m_total.get(), &QWidget::show);

    // "幾期未開": the overdue-numbers window, made at its first use.
    QAction *overdue = m_main->gridMenu()->findChild<QAction *>(QStringLiteral("N5"));
    QObject::connect(overdue, &QAction::triggered, m_main.get(), [this] { showOverdueWindow(); });
}

void AppWindows::showOverdueWindow() {
    if (!m_overdue)
        m_overdue = std::make_unique<OverdueWindow>(m_main->table(), m_services);
    m_overdue->show();
    m_overdue->raise();
    m_overdue->activateWindow();
}

} // namespace kavri
