#include "app/AppWindows.h"

#include "app/TLTForm.h"
#include "history/TDBGridForm.h"
#include "shaking/ShakeLog.h"
#include "statistics/TMassageForm.h"
#include "statistics/TTotalForm.h"
#include "statistics/TcomparingForm.h"

#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace kavri {

AppWindows::AppWindows(const Services &services, const QString &tableDirectory)
    : m_services(services), m_tableDirectory(tableDirectory) {
    m_main = std::make_unique<TLTForm>(m_services, m_tableDirectory);
    m_total = std::make_unique<TTotalForm>(m_main->table(), m_services);
    m_rangeBar = std::make_unique<TDBGridForm>();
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
    // board's steps give the main window's grid the focus.
    {
        m_total->setMessageForm(m_massage.get());
        m_total->setHistoryGrid(m_main->grid());
    }
}

} // namespace kavri
