// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/ComparisonSlice.h"

#include "core/statistics/BetEntry.h"

namespace kavri {

// Cuts by position: a blank, six digits and two blanks fill indexes 0 to 8, so pick c starts at 9
// + 4c, pairs being four apart.
ComparisonSlice sliceBetLine(const QString &s, bool keepDrawNoBlanks) {
    ComparisonSlice slice;
    const QString drawNo = s.mid(0, 7);
    slice.drawNo = keepDrawNoBlanks ? drawNo : TrimControls(drawNo);
    for (int c = 0; c < kComparisonCells; ++c)
        slice.cells[size_t(c)] = TrimControls(s.mid(9 + 4 * c, 2));
    return slice;
}

} // namespace kavri
