// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/StatusClock.h"

#include "core/Services.h"

namespace kavri {

namespace {
// Counts timer ticks to sound the beeper and, at each tick, turns the clock's local time into the
// two texts shown.
constexpr int kRepublicOfChinaEpoch = 1911;
}

StatusClock::StatusClock(const Clock *clock, Beeper *beeper) : m_clock(clock), m_beeper(beeper) {}

void StatusClock::tick() {
    ++m_ticks;
    // The count restarts here, so ticks() stays between 0 and 3599.
    if (m_ticks >= kTicksPerBeep) {
        m_ticks = 0;
        for (int i = 0; i < kBeepsPerSignal; ++i)
            m_beeper->beep();
    }
    // Read once for both texts, so they cannot disagree across midnight.
    const QDateTime now = m_clock->localNow();
    m_dateText = formatDate(now.date());
    m_timeText = formatTime(now.time());
}

QString StatusClock::formatDate(const QDate &date) {
    return QStringLiteral("  %1.%2.%3")
        .arg(date.year() - kRepublicOfChinaEpoch)
        .arg(date.month())
        .arg(date.day());
}

QString StatusClock::formatTime(const QTime &time) {
    return QStringLiteral("%1.%2.%3").arg(time.hour()).arg(time.minute()).arg(time.second());
}

} // namespace kavri
