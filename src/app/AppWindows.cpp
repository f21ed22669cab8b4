/*
 * Creates the five windows in a fixed order, the main one first with the services and data
 * directory, and owns them until destruction.
 */
#include "app/AppWindows.h"

#include "app/TLTForm.h"
#include "history/TDBGridForm.h"
#include "statistics/TMassageForm.h"
#include "statistics/TTotalForm.h"
#include "statistics/TcomparingForm.h"

namespace kavri {

AppWindows::AppWindows(const Services &services, const QString &dataDirectory,
                       const QStringList &restartArguments)
    : m_services(services), m_dataDirectory(dataDirectory) {
    m_main = std::make_unique<TLTForm>(m_services, m_dataDirectory);
    m_main->setRestartArguments(restartArguments);
    m_total = std::make_unique<TTotalForm>();
    m_rangeBar = std::make_unique<TDBGridForm>();
    m_massage = std::make_unique<TMassageForm>();
    m_comparing = std::make_unique<TcomparingForm>();
    connectWindows();
}

// Defaulted where the form headers are included, because unique_ptr needs complete types to delete
// the windows.
AppWindows::~AppWindows() = default;

void AppWindows::connectWindows() {}

} // namespace kavri
