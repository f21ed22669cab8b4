// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/ComparisonSlice.h"

#include "core/statistics/BetLogFormat.h"

namespace kavri {

ComparisonSlice sliceBetLine(const QString &s, bool keepDrawNoBlanks) {
    ComparisonSlice slice;
    const QString drawNo = BetLogFormat::drawNoColumn(s);
    slice.drawNo = keepDrawNoBlanks ? drawNo : BetLogFormat::trimControls(drawNo);
    for (int c = 0; c < kComparisonCells; ++c)
        slice.cells[size_t(c)] = BetLogFormat::trimControls(BetLogFormat::numberColumn(s, c));
    return slice;
}

} // namespace kavri
