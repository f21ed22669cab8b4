// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers 1..42 as a set of bits: bit n stands for number n.

#include <QtAlgorithms>
#include <QtGlobal>

namespace kavri {

using NumberSet = quint64;

constexpr int kLottoNumbers = 42;

inline NumberSet numberBit(int n) {
    return NumberSet(1) << n;
}
inline int numberCount(NumberSet numbers) {
    return int(qPopulationCount(numbers));
}

} // namespace kavri
