// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stored draw as the checks and the counts show it: the bytes of its number, date and
// L1..L7 fields (read out as text only when shown), its six numbers as a set and its special
// number (0 when that field holds no number, or one of the six).

#include "core/draws/NumberSet.h"

#include <QString>

#include <array>

namespace kavri {

class StoredRecord;

struct StoredDraw {
    std::array<char, 6> yearNo{};
    std::array<char, 10> dateNo{};
    std::array<char, 14> numbers{}; // L1..L7, two bytes each
    NumberSet six = 0;
    int special = 0;
    // None of L1..L7 is blank: a row "新增" added whose numbers are not all typed yet is no
    // draw that took place (a bet for it is not drawn yet).
    bool numbersIn = false;

    static StoredDraw from(const StoredRecord &record);
    QString yearNoText() const;      // blanks trimmed
    QString dateNoText() const;      // blanks trimmed
    QString numberText(int k) const; // field L(k + 1), k = 0..6, blanks trimmed
};

} // namespace kavri
