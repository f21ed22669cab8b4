#include "app/AppWindows.h"

#include "app/TLTForm.h"
#include "history/OverdueWindow.h"
#include "history/TDBGridForm.h"
#include "statistics/TMassageForm.h"
#include "statistics/TTotalForm.h"
#include "statistics/TcomparingForm.h"

#include <QAction>
#include <QMenu>

namespace kavri {

AppWindows::AppWindows(const Services &services, const QString &tableDirectory)
    : m_services(services), m_tableDirectory(tableDirectory) {
    m_main = std::make_unique<TLTForm>(m_services, m_tableDirectory);
    m_total = std::make_unique<TTotalForm>();
    m_rangeBar = std::make_unique<TDBGridForm>();
    m_massage = std::make_unique<TMassageForm>();
    m_comparing = std::make_unique<TcomparingForm>();
    connectWindows();
}

AppWindows::~AppWindows() = default;

void AppWindows::connectWindows() {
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
