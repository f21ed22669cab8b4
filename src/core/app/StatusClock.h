// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status-bar clock: the date and time texts of the main window and the triple beep
// that comes once every 3600 ticks. The ticks are counted, not read off the clock, so the
// beep falls about hourly after start rather than on the hour.

#include <QDate>
#include <QString>
#include <QTime>

namespace kavri {

class Beeper;
class Clock;

class StatusClock final {
public:
    static constexpr quint16 kTicksPerBeep = 3600;
    static constexpr int kBeepsPerSignal = 3;

    StatusClock(const Clock *clock, Beeper *beeper);

    // One tick of the 1000 ms clock timer.
    void tick();

    // Empty until the first tick.
    QString dateText() const { return m_dateText; }
    QString timeText() const { return m_timeText; }
    quint16 ticks() const { return m_ticks; }

    // Two blanks, then the Republic of China year, month and day without leading zeros:
    // 19 June 2000 gives "  89.6.19". New draws take this text as their date.
    static QString formatDate(const QDate &date);
    // Hour, minute and second without leading zeros: 09:05:03 gives "9.5.3".
    static QString formatTime(const QTime &time);

private:
    const Clock *m_clock;
    Beeper *m_beeper;
    quint16 m_ticks = 0;
    QString m_dateText;
    QString m_timeText;
};

} // namespace kavri
