// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/FieldTexts.h"

#include "core/table/Big5.h"

#include <QString>

#include <algorithm>
#include <mutex>

namespace kavri::fieldtexts::detail {

std::atomic<const char16_t *> g_places[kPlaces];

namespace {
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool isPad(unsigned char c) {
    return c == ' ' || c == '\0';
}

bool onlyPadFrom(const unsigned char *b, int at, int width) {
    for (; at < width; ++at)
        if (!isPad(b[at]))
            return false;
    return true;
}

int totalKey(unsigned char c) {
    if (isDigit(c))
        return c - '0';
    return c == ' ' ? 10 : c == '\0' ? 11 : -1;
}

// A decimal number without a leading zero at b[*at], of at most maxDigits; -1 if none.
int plainNumber(const unsigned char *b, int *at, int width, int maxDigits) {
    int i = *at;
    if (i >= width || !isDigit(b[i]) || b[i] == '0')
        return -1;
    int value = 0;
    for (; i < width && isDigit(b[i]); ++i) {
        if (i - *at == maxDigits)
            return -1;
        value = value * 10 + (b[i] - '0');
    }
    *at = i;
    return value;
}

// Texts are cut from large blocks that are never freed: one allocation per block, not per
// text. A text is filled once per content, so the lock costs nothing that matters.
std::mutex g_fillLock;
char16_t *g_block = nullptr;
size_t g_left = 0;
constexpr size_t kBlock = 1 << 16;

char16_t *keep(size_t length) {
    if (length > g_left) {
        g_left = std::max(kBlock, length);
        g_block = new char16_t[g_left]; // kept for the life of the process
    }
    char16_t *at = g_block;
    g_block += length;
    g_left -= length;
    return at;
}
} // namespace

int placeOfWider(const unsigned char *b, int width) {
    if (width == 3) { // a total
        const int d0 = totalKey(b[0]), d1 = totalKey(b[1]), d2 = totalKey(b[2]);
        if ((d0 | d1 | d2) >= 0)
            return kTotalBase + (d0 * 12 + d1) * 12 + d2;
    }
    if (width < 1)
        return -1;
    if (isDigit(b[0])) { // a draw number: 1 to 6 digits, then padding
        int n = 0, value = 0;
        for (; n < width && isDigit(b[n]); ++n) {
            if (n == 6)
                return -1;
            value = value * 10 + (b[n] - '0');
        }
        if (!onlyPadFrom(b, n, width))
            return -1;
        constexpr int kShorter[7] = {0, 0, 10, 110, 1110, 11110, 111110}; // places of fewer digits
        return kNumberBase + kShorter[n] + value;
    }
    // A date: up to two blanks, then year, month and day joined by dots, then padding.
    int at = 0;
    while (at < width && at < 2 && b[at] == ' ')
        ++at;
    const int blanks = at;
    const int year = plainNumber(b, &at, width, 3);
    if (year < 0 || at >= width || b[at] != '.')
        return -1;
    ++at;
    const int month = plainNumber(b, &at, width, 2);
    if (month < 1 || month > 12 || at >= width || b[at] != '.')
        return -1;
    ++at;
    const int day = plainNumber(b, &at, width, 2);
    if (day < 1 || day > 31 || !onlyPadFrom(b, at, width))
        return -1;
    return kDateBase + ((blanks * 1000 + year) * 13 + month) * 32 + day;
}

const char16_t *fill(int place, const char *bytes, int width) {
    int length = width;
    while (length > 0 && (bytes[length - 1] == ' ' || bytes[length - 1] == '\0'))
        --length;
    const QString text = big5::decode(bytes, length);
    const std::lock_guard<std::mutex> lock(g_fillLock);
    if (const char16_t *kept = g_places[place].load(std::memory_order_acquire))
        return kept; // another thread was first
    char16_t *kept = keep(size_t(text.size()) + 1);
    kept[0] = char16_t(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), kept + 1);
    g_places[place].store(kept, std::memory_order_release);
    return kept;
}

} // namespace kavri::fieldtexts::detail
