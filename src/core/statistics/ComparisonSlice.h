// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting a selected bet line into a comparison row: the draw number and the first six
// numbers, from the bet line's columns (BetLogFormat) where a six-digit draw number puts them.

#include <QString>

#include <array>

namespace kavri {

constexpr int kComparisonRows = 10;
constexpr int kComparisonCells = 6;

struct ComparisonSlice {
    QString drawNo;
    std::array<QString, kComparisonCells> cells;
};

// Characters 1..7 for the draw number and 10-11, 14-15, ..., 30-31 for the cells (1-based),
// each with blanks and control characters trimmed, the draw number kept as it stands when
// keepDrawNoBlanks. A slice past the end of the text is cut there or empty. Nothing checks
// what the text is.
ComparisonSlice sliceBetLine(const QString &selection, bool keepDrawNoBlanks);

} // namespace kavri
