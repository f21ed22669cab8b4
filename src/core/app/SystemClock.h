// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer's own clock behind the Clock seam of core/Services.h: it needs no widgets, so
// the program, the tools and the core benchmarks share it.

#include "core/Services.h"

namespace kavri {

class SystemClock final : public Clock {
public:
    QDateTime localNow() const override;
    qint64 utcMsecsSinceMidnight() const override;
};

} // namespace kavri
