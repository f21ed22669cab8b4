// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/draws/NumberWaits.h"

#include "core/draws/CountedDraws.h"

#include <algorithm>

namespace kavri {

NumberWaits::NumberWaits(const CountedDraws &draws) {
    for (const CountedDraw &d : draws.draws)
        add(d.numbers);
}

NumberWaits::NumberWaits(const std::vector<Draw> &draws) {
    for (const Draw &d : draws)
        add(d);
}

int NumberWaits::longestWait() const {
    int longest = 0;
    for (int n = 1; n <= kNumbers; ++n)
        longest = std::max(longest, drawsSince(n));
    return longest;
}

NumberSet NumberWaits::longestAwaySix() const {
    // The six smallest keys (last draw + 1, then the number): a never-drawn number has 0.
    constexpr int kSix = 6;
    std::array<quint32, kSix> best;
    best.fill(~quint32(0));
    for (int n = 1; n <= kNumbers; ++n) {
        const quint32 key = quint32(m_six[size_t(n)].lastDraw + 1) << 6 | quint32(n);
        if (key >= best[kSix - 1])
            continue;
        int at = kSix - 1;
        for (; at > 0 && best[size_t(at - 1)] > key; --at)
            best[size_t(at)] = best[size_t(at - 1)];
        best[size_t(at)] = key;
    }
    NumberSet six = 0;
    for (const quint32 key : best)
        six |= numberBit(int(key & 63));
    return six;
}

} // namespace kavri
