// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/analysis/HistoryFollower.h"

#include "core/table/DrawTable.h"

#include <QEvent>
#include <QWidget>

namespace kavri {

HistoryFollower::HistoryFollower(const DrawTable *table, QWidget *window, std::function<void()> changed)
    : QObject(window), m_table(table), m_window(window), m_changed(std::move(changed)) {
    connect(m_table, &DrawTable::tableReset, this, &HistoryFollower::historyChanged);
    connect(m_table, &DrawTable::rowChanged, this, [this] {
        const TableState state = m_table->state();
        if (state != TableState::Edit && state != TableState::Insert)
            historyChanged();
    });
    m_window->installEventFilter(this);
}

void HistoryFollower::historyChanged() {
    if (m_window->isVisible()) {
        m_stale = false;
        m_changed();
    } else {
        m_stale = true;
    }
}

// The show event reaches the filter before the window's own showEvent.
bool HistoryFollower::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Show && m_stale) {
        m_stale = false;
        m_changed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
