// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace kavri {

BusyCursor::BusyCursor() {
    // Without a GUI application (a test or tool on QCoreApplication) there is no pointer.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_set = true;
    }
}

BusyCursor::~BusyCursor() {
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kavri
