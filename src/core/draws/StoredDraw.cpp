// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/draws/StoredDraw.h"

#include "core/draws/StoredNumbers.h"
#include "core/table/DrawFields.h"
#include "core/table/DrawTable.h"

#include <cstring>

namespace kavri {

namespace {

QString fieldText(const char *bytes, int width) {
    return DrawTable::decodeField(bytes, width).trimmed();
}

} // namespace

StoredDraw StoredDraw::from(const StoredRecord &record) {
    const DrawFields &at = drawFields();
    StoredDraw d;
    std::memcpy(d.yearNo.data(), record.field(at.yearNo), d.yearNo.size());
    std::memcpy(d.dateNo.data(), record.field(at.dateNo), d.dateNo.size());
    for (size_t k = 0; k < 7; ++k)
        std::memcpy(d.numbers.data() + 2 * k, record.field(at.numbers[k]), 2);
    for (int k = 0; k < 6; ++k)
        if (const int n = storedNumber(d.numbers.data() + 2 * k))
            d.six |= numberBit(n);
    const int special = storedNumber(d.numbers.data() + 12);
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    d.numbersIn = true;
    for (size_t k = 0; k < 7; ++k)
        if (blank(d.numbers[2 * k]) && blank(d.numbers[2 * k + 1]))
            d.numbersIn = false;
    // A special number written among the six is no second number: it counts once, as one of the six.
    d.special = (d.six & numberBit(special)) ? 0 : special;
    return d;
}

QString StoredDraw::yearNoText() const {
    return fieldText(yearNo.data(), int(yearNo.size()));
}
QString StoredDraw::dateNoText() const {
    return fieldText(dateNo.data(), int(dateNo.size()));
}
QString StoredDraw::numberText(int k) const {
    return fieldText(numbers.data() + 2 * k, 2);
}

} // namespace kavri
