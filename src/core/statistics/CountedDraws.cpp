// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/CountedDraws.h"

#include "core/history/OverdueCounts.h"
#include "core/table/DrawTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace kavri {

namespace {

struct Fields {
    int yearNo = 0;
    int yearNoWidth = 0;
    int dateNo = 0;
    std::array<int, 7> numbers{}; // L1..L7
};

const Fields &fields() {
    static const Fields f = [] {
        Fields r;
        const QVector<FieldDef> &layout = DrawTable::layout();
        for (int i = 0; i < layout.size(); ++i) {
            const QByteArray name(layout[i].name);
            if (name == "YEARNO") {
                r.yearNo = i;
                r.yearNoWidth = layout[i].width;
            } else if (name == "DATENO") {
                r.dateNo = i;
            } else if (name.size() == 2 && name[0] == 'L' && name[1] >= '1' && name[1] <= '7') {
                r.numbers[size_t(name[1] - '1')] = i;
            }
        }
        return r;
    }();
    return f;
}

// Digits between blanks; nothing for any other text.
std::optional<qint64> drawNumberOf(const char *field, int width) {
    int begin = 0, end = width;
    while (begin < end && (field[begin] == ' ' || field[begin] == '\0'))
        ++begin;
    while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\0'))
        --end;
    if (begin == end || end - begin > 18)
        return std::nullopt;
    qint64 n = 0;
    for (int i = begin; i < end; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        n = n * 10 + (field[i] - '0');
    }
    return n;
}

} // namespace

CountedDraws countedDraws(const DrawTable &table, RecordScope scope) {
    CountedDraws counted;
    if (!table.isActive())
        return counted;
    const Fields &f = fields();
    counted.draws.reserve(size_t(table.recordCount()));
    qint64 lastNumber = std::numeric_limits<qint64>::min();
    table.forEachRecord(scope, [&](const StoredRecord &record) {
        ++counted.records;
        if (const std::optional<qint64> n = drawNumberOf(record.field(f.yearNo), f.yearNoWidth))
            lastNumber = *n;
        CountedDraw d;
        d.order = lastNumber;
        quint64 seen = 0;
        for (size_t i = 0; i < 7; ++i) {
            const int number = OverdueCounts::numberOf(record.field(f.numbers[i]));
            const quint64 bit = quint64(1) << number;
            if (number == 0 || (seen & bit))
                return;
            seen |= bit;
            d.numbers[i] = quint8(number);
        }
        // The stored draw as StoredDraw::from makes it, from the numbers read already.
        std::memcpy(d.draw.yearNo.data(), record.field(f.yearNo), d.draw.yearNo.size());
        std::memcpy(d.draw.dateNo.data(), record.field(f.dateNo), d.draw.dateNo.size());
        for (size_t i = 0; i < 7; ++i)
            std::memcpy(d.draw.numbers.data() + 2 * i, record.field(f.numbers[i]), 2);
        d.draw.six = seen & ~(quint64(1) << d.numbers[6]);
        d.draw.special = d.numbers[6];
        counted.draws.push_back(d);
    });
    const auto byNumber = [](const CountedDraw &a, const CountedDraw &b) { return a.order < b.order; };
    // A history kept in draw order, as it usually is, needs no sorting.
    if (!std::is_sorted(counted.draws.begin(), counted.draws.end(), byNumber))
        std::stable_sort(counted.draws.begin(), counted.draws.end(), byNumber);
    return counted;
}

} // namespace kavri
