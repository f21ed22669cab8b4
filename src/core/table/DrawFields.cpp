// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DrawFields.h"

#include "core/table/DrawTable.h"

namespace kavri {

// Finds the draw fields in the table layout by name and reads draw numbers straight from stored
// bytes. The indexes are computed on the first call and shared by later ones.
const DrawFields &drawFields() {
    static const DrawFields fields = [] {
        DrawFields r;
        const QVector<FieldDef> &layout = DrawTable::layout();
        for (int i = 0; i < layout.size(); ++i) {
            const QByteArray name(layout[i].name);
            if (name == "YEARNO") {
                r.yearNo = i;
                r.yearNoWidth = layout[i].width;
            } else if (name == "DATENO") {
                r.dateNo = i;
            } else if (name.size() == 2 && name[0] == 'L' && name[1] >= '1' && name[1] <= '7') {
                // L3 gives '3' - '1' = 2, so numbers[2] holds its layout index, 5.
                r.numbers[size_t(name[1] - '1')] = i;
            }
        }
        return r;
    }();
    return fields;
}

std::optional<qint64> storedDrawNumber(const char *field, int width) {
    constexpr int kMaxDigits = 18; // still fits a qint64
    int begin = 0, end = width;
    while (begin < end && (field[begin] == ' ' || field[begin] == '\0'))
        ++begin;
    while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\0'))
        --end;
    if (begin == end || end - begin > kMaxDigits)
        return std::nullopt;
    qint64 n = 0;
    for (int i = begin; i < end; ++i) {
        // A blank between digits fails here too: " 123 " reads as 123, "12 3" as nothing.
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        n = n * 10 + (field[i] - '0');
    }
    return n;
}

} // namespace kavri
