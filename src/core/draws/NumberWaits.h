// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts and waits over a list of draws in order, oldest first (the counted draws: seven
// different numbers each, the six and then the special number). For each number 1..42, apart
// for the six and for the special number: how many draws held it, which draw last did and
// how many draws have come since (all of them when none did). One count for every figure
// that asks how often a number came or how long it has been away: 幾期未開 and its CSV,
// --overdue, the fairness tests' GAP and the walk forward's rules.

#include "core/draws/NumberSet.h"

#include <array>
#include <vector>

namespace kavri {

struct CountedDraws;

class NumberWaits final {
public:
    static constexpr int kNumbers = kLottoNumbers;
    using Draw = std::array<quint8, 7>; // L1..L6, then the special number, each 1..42

    NumberWaits() = default;
    explicit NumberWaits(const CountedDraws &draws);
    explicit NumberWaits(const std::vector<Draw> &draws);

    // The next draw, newer than every draw added before.
    void add(const Draw &draw) {
        for (size_t k = 0; k < 6; ++k) {
            Wait &w = m_six[draw[k]];
            ++w.count;
            w.lastDraw = m_draws;
        }
        Wait &s = m_special[draw[6]];
        ++s.count;
        s.lastDraw = m_draws;
        ++m_draws;
    }

    int draws() const { return m_draws; }

    // Among the six.
    int count(int n) const { return m_six[size_t(n)].count; }
    // Index of the last draw holding it, -1 when none did.
    int lastDraw(int n) const { return m_six[size_t(n)].lastDraw; }
    bool neverDrawn(int n) const { return m_six[size_t(n)].lastDraw < 0; }
    // Draws after the last one holding it (0 when the newest does); the draw count when none.
    int drawsSince(int n) const { return since(m_six[size_t(n)]); }

    // As the special number.
    int specialCount(int n) const { return m_special[size_t(n)].count; }
    int specialLastDraw(int n) const { return m_special[size_t(n)].lastDraw; }
    bool specialNeverDrawn(int n) const { return m_special[size_t(n)].lastDraw < 0; }
    int specialDrawsSince(int n) const { return since(m_special[size_t(n)]); }

    // The longest wait among the six (0 without draws).
    int longestWait() const;
    // The six numbers longest away from the six: never drawn first, then by the draw they
    // last came in, ties to the lower number.
    NumberSet longestAwaySix() const;

private:
    struct Wait {
        int count = 0;
        int lastDraw = -1;
    };
    int since(const Wait &w) const { return w.lastDraw < 0 ? m_draws : m_draws - 1 - w.lastDraw; }

    int m_draws = 0;
    std::array<Wait, kNumbers + 1> m_six{}, m_special{}; // index 0 unused
};

} // namespace kavri
