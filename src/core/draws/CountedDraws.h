// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draws the chance figures count: those whose L1..L7 are seven different numbers
// "01".."42", in draw-number order (YEARNO as a number; a record whose YEARNO is not one
// stays after the record it followed). A draw left out is skipped whole.
// Reads the stored records; the cursor is never moved.

#include "core/draws/StoredDraw.h"

#include <array>

#include <vector>

namespace kavri {

class DrawTable;
enum class RecordScope;

struct CountedDraw {
    qint64 order = 0;                // the draw number the order uses
    std::array<quint8, 7> numbers{}; // L1..L6, then the special number
    StoredDraw draw;                 // as stored, for showing it
};

struct CountedDraws {
    std::vector<CountedDraw> draws; // in draw-number order
    int records = 0;                // records read, counted or not
    int leftOut() const { return records - int(draws.size()); }
};

// The counted draws of scope.
CountedDraws countedDraws(const DrawTable &table, RecordScope scope);

} // namespace kavri
