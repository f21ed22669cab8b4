// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the fields a pass over the stored records reads sit in the table's layout, and the
// draw number a stored YEARNO holds: one place for the passes that read records' bytes
// (the bet check, the fairness tests, the counted draws).

#include <QtGlobal>

#include <array>
#include <optional>

namespace kavri {

struct DrawFields {
    int yearNo = -1;
    int yearNoWidth = 0;
    int dateNo = -1;
    std::array<int, 7> numbers{}; // L1..L7
};

// The layout's indexes, found once.
const DrawFields &drawFields();

// A draw number stored as digits between blanks (or NULs), at most 18 of them so that it
// fits a qint64; nothing for any other text.
std::optional<qint64> storedDrawNumber(const char *field, int width);

} // namespace kavri
