// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group's timer with the semantics the shake run is built on: an enabled flag and an
// interval that are set independently, where a timer that is enabled but has interval 0
// delivers nothing. "終止啟動" halts a group by setting the interval to 0 and leaves it
// enabled; the next tick that sets the interval back to 10 ms re-arms it.
//
// The QTimer inside only runs while enabled && interval > 0. fire() delivers one tick the
// way the event loop would, so tests and benchmarks can drive a run without waiting.

#include <QObject>
#include <QTimer>

namespace kavri {

class GroupTimer final : public QObject {
    Q_OBJECT
public:
    explicit GroupTimer(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int msec);
    // Whether ticks are being delivered.
    bool isRunning() const { return m_enabled && m_interval > 0; }

    // One tick as the event loop would deliver it: nothing unless the timer runs.
    void fire();

signals:
    void timeout();

private:
    void sync();

    QTimer *m_timer; // child, so the event loop's side can be inspected
    bool m_enabled = false;
    int m_interval = 0;
};

} // namespace kavri
