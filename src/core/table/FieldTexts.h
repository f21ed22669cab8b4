// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of a table's fields without an allocation for each read. Most fields of a draw
// hold one of few contents (a weekday, a number 01..42, a total) or follow one of two forms
// (a draw number of up to six digits, a date as the program writes it, "  113.1.2"). Each
// such content has a place of its own, and its text is decoded once per process, the first
// time it is read, into storage that is never changed or freed; every later read hands that
// storage out as QString::fromRawData, which costs neither an allocation nor a reference
// count. A copy stays valid however long it is kept, and whoever changes a copy gets one of
// their own, as with any QString. Any other content is decoded afresh at each read.
//
// The places are fixed (about 2.4 million of them, 8 bytes each, taken from memory only as
// they are used), so what is kept can never grow past them: at most one text per content,
// some 60 MB in all were every possible content read; a table of 100,000 draws keeps about
// 3 MB, the draws of a real history a few hundred KB.

#include <atomic>

namespace kavri::fieldtexts {

namespace detail {
constexpr int kPairs = 0x10000;            // any two bytes
constexpr int kTotals = 12 * 12 * 12;      // three of 0-9, blank, NUL
constexpr int kNumbers = 1111110;          // 1 to 6 digits, leading zeros kept
constexpr int kDates = 3 * 1000 * 13 * 32; // 0-2 blanks, year 1-999, month 1-12, day 1-31
constexpr int kTotalBase = kPairs;
constexpr int kNumberBase = kTotalBase + kTotals;
constexpr int kDateBase = kNumberBase + kNumbers;
constexpr int kPlaces = kDateBase + kDates;

// Each place filled: the text's length, then its characters.
extern std::atomic<const char16_t *> g_places[kPlaces];
const char16_t *fill(int place, const char *bytes, int width);
// The place of the content of a field wider than two bytes, or -1 when it has none.
int placeOfWider(const unsigned char *bytes, int width);
} // namespace detail

// The kept text of a field (its length first, then its characters; a blank field has
// length 0), or nullptr when the field's content has no place.
inline const char16_t *find(const char *bytes, int width) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    int place;
    if (width == 2) { // eight of a draw's eleven fields
        place = b[0] << 8 | b[1];
    } else {
        place = detail::placeOfWider(b, width);
        if (place < 0)
            return nullptr;
    }
    const char16_t *kept = detail::g_places[place].load(std::memory_order_acquire);
    return kept ? kept : detail::fill(place, bytes, width);
}

} // namespace kavri::fieldtexts
