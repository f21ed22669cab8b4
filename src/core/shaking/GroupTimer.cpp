// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shaking/GroupTimer.h"

namespace kavri {

GroupTimer::GroupTimer(QObject *parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &GroupTimer::fire);
}

void GroupTimer::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    sync();
}

void GroupTimer::setInterval(int msec) {
    // Setting the same interval must not restart the period: a running group's tick sets
    // 10 ms every time.
    if (msec == m_interval)
        return;
    m_interval = msec;
    sync();
}

void GroupTimer::fire() {
    if (isRunning())
        emit timeout();
}

void GroupTimer::sync() {
    if (isRunning())
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

} // namespace kavri
