// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A draw's numbers as the table stores them: two bytes a number, "01".."42". One reading
// for every pass over the stored records (幾期未開, the fairness tests, the counted draws,
// the bet check), so that they all agree on what counts as a drawn number.

#include "core/table/DrawFields.h"
#include "core/table/DrawTable.h"

#include <QtGlobal>

#include <array>
#include <optional>

namespace kavri {

// The number a two-byte draw field holds, 1..42, or 0 when it is not one of "01".."42".
inline int storedNumber(const char *field) {
    const char tens = field[0], units = field[1];
    if (tens < '0' || tens > '4' || units < '0' || units > '9')
        return 0;
    const int n = (tens - '0') * 10 + (units - '0');
    return n >= 1 && n <= 42 ? n : 0;
}

// L1..L7 of a stored record when they are seven different numbers 01..42 (the six, then the
// special number), with the bit 1 << n of each in *seen; nothing for any other record.
inline std::optional<std::array<quint8, 7>> sevenDifferentNumbers(const StoredRecord &record, const DrawFields &f,
                                                                  quint64 *seen = nullptr) {
    std::array<quint8, 7> numbers{};
    quint64 bits = 0;
    for (size_t i = 0; i < 7; ++i) {
        const int number = storedNumber(record.field(f.numbers[i]));
        const quint64 bit = quint64(1) << number;
        if (number == 0 || (bits & bit))
            return std::nullopt;
        bits |= bit;
        numbers[i] = quint8(number);
    }
    if (seen)
        *seen = bits;
    return numbers;
}

// The number of a field written with one digit and a blank on either side ("5 ", " 5"), as
// a spreadsheet's dBASE round trip stores "05"; 0 for any other field.
inline int oneDigitNumber(const char *field) {
    const auto digit = [](char c) { return c >= '1' && c <= '9'; };
    const auto blank = [](char c) { return c == ' ' || c == '\0'; };
    if (digit(field[0]) && blank(field[1]))
        return field[0] - '0';
    if (blank(field[0]) && digit(field[1]))
        return field[1] - '0';
    return 0;
}

// A record that is left out only because numbers of it are written with one digit: with
// them written with two, its L1..L7 are seven different numbers 01..42.
inline bool onlyOneDigitNumbersWrong(const StoredRecord &record, const DrawFields &f) {
    quint64 bits = 0;
    bool oneDigit = false;
    for (size_t i = 0; i < 7; ++i) {
        const char *field = record.field(f.numbers[i]);
        int number = storedNumber(field);
        if (number == 0) {
            number = oneDigitNumber(field);
            oneDigit = oneDigit || number != 0;
        }
        const quint64 bit = quint64(1) << number;
        if (number == 0 || (bits & bit))
            return false;
        bits |= bit;
    }
    return oneDigit;
}

} // namespace kavri
