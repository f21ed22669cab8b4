// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/draws/CountedDraws.h"

#include "core/draws/StoredNumbers.h"
#include "core/table/DrawFields.h"
#include "core/table/DrawTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace kavri {

CountedDraws countedDraws(const DrawTable &table, RecordScope scope) {
    CountedDraws counted;
    if (!table.isActive())
        return counted;
    const DrawFields &f = drawFields();
    counted.draws.reserve(size_t(table.recordCount()));
    qint64 lastNumber = std::numeric_limits<qint64>::min();
    table.forEachRecord(scope, [&](const StoredRecord &record) {
        ++counted.records;
        if (const std::optional<qint64> n = storedDrawNumber(record.field(f.yearNo), f.yearNoWidth))
            lastNumber = *n;
        quint64 seen = 0;
        const auto numbers = sevenDifferentNumbers(record, f, &seen);
        if (!numbers)
            return;
        CountedDraw d;
        d.order = lastNumber;
        d.numbers = *numbers;
        // The stored draw as StoredDraw::from makes it, from the numbers read already.
        std::memcpy(d.draw.yearNo.data(), record.field(f.yearNo), d.draw.yearNo.size());
        std::memcpy(d.draw.dateNo.data(), record.field(f.dateNo), d.draw.dateNo.size());
        for (size_t i = 0; i < 7; ++i)
            std::memcpy(d.draw.numbers.data() + 2 * i, record.field(f.numbers[i]), 2);
        d.draw.six = seen & ~(quint64(1) << d.numbers[6]);
        d.draw.special = d.numbers[6];
        d.draw.numbersIn = true;
        counted.draws.push_back(d);
    });
    const auto byNumber = [](const CountedDraw &a, const CountedDraw &b) { return a.order < b.order; };
    // A history kept in draw order, as it usually is, needs no sorting.
    if (!std::is_sorted(counted.draws.begin(), counted.draws.end(), byNumber))
        std::stable_sort(counted.draws.begin(), counted.draws.end(), byNumber);
    return counted;
}

} // namespace kavri
