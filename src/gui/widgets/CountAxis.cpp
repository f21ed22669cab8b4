// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/CountAxis.h"

#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace kavri {

int countTickStep(qint64 largest, int maxSteps) {
    largest = std::max<qint64>(largest, 1);
    // Tries 1, 2, 5, 10, 20 and so on, rounding the division up. For 37 and 8 steps, 1 needs 37
    // and 2 needs 19, while 5 needs 8 and is returned. A step above largest ends the search even
    // if maxSteps is 0.
    for (qint64 scale = 1;; scale *= 10)
        for (const int factor : {1, 2, 5}) {
            const qint64 step = factor * scale;
            if ((largest + step - 1) / step <= maxSteps || step > largest)
                return int(std::min<qint64>(step, std::numeric_limits<int>::max()));
        }
}

void setCountRange(QValueAxis *axis, qint64 largest) {
    largest = std::max<qint64>(largest, 1);
    const int step = countTickStep(largest);
    // Rounds up to a whole step: 37 with step 5 gives 40.
    const qint64 top = (largest + step - 1) / step * step;
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setMinorTickCount(0);
    axis->setRange(0, qreal(top));
}

} // namespace kavri
