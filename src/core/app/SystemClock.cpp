// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/SystemClock.h"

#include <QDateTime>

namespace kavri {

QDateTime SystemClock::localNow() const {
    return QDateTime::currentDateTime();
}

qint64 SystemClock::utcMsecsSinceMidnight() const {
    return QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
}

} // namespace kavri
