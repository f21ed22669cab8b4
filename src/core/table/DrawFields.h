// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw table's fields and their dBASE widths (the one statement of them), where the
// fields a pass over the stored records reads sit in the table's layout, and the draw
// number a stored YEARNO holds: one place for the passes that read records' bytes (the bet
// check, the fairness tests, the counted draws) and for the import's ready-made records.

#include <QtGlobal>

#include <array>
#include <optional>

namespace kavri {

struct FieldDef {
    const char *name;
    int width;
};

namespace drawfield {
// The fields' places in the file's declared order.
enum Index : int { YearNo, DateNo, Week, L1, L7 = L1 + 6, Total, Count };
} // namespace drawfield

// YEARNO 6, DATENO 10, WEEK 2, L1..L7 2 each, TOTAL 3, all character fields.
inline constexpr FieldDef kDrawFieldDefs[drawfield::Count] = {
    {"YEARNO", 6}, {"DATENO", 10}, {"WEEK", 2}, {"L1", 2}, {"L2", 2},    {"L3", 2},
    {"L4", 2},     {"L5", 2},      {"L6", 2},   {"L7", 2}, {"TOTAL", 3},
};
inline constexpr std::array<int, drawfield::Count> kDrawFieldWidths = [] {
    std::array<int, drawfield::Count> widths{};
    for (int i = 0; i < drawfield::Count; ++i)
        widths[size_t(i)] = kDrawFieldDefs[i].width;
    return widths;
}();
// A record's field bytes, its deletion flag not counted.
inline constexpr int kDrawFieldBytes = [] {
    int bytes = 0;
    for (const int width : kDrawFieldWidths)
        bytes += width;
    return bytes;
}();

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
