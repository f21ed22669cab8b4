// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/PickState.h"

namespace kavri {

// Prices a set of picks as its number of six-number bets times 50, giving no cost outside 6 to 30
// picks, and words the counts and amounts for display.
std::optional<BetCost> betCost(int picks) {
    constexpr int kBetSize = 6;
    constexpr int kStakePerBet = 50;
    if (picks < kBetSize || picks > 30)
        return std::nullopt;
    // After step i this holds C(picks − 6 + i, i), a whole number: 8 picks go 3, 6, 10, 15, 21,
    // 28, a stake of 1400.
    qint64 bets = 1;
    for (int i = 1; i <= kBetSize; ++i)
        bets = bets * (picks - kBetSize + i) / i; // exact at every step
    return BetCost{bets, bets * kStakePerBet};
}

QString pickMessage(int pickCount) {
    return QStringLiteral("選擇吉號: ") + QString::number(pickCount);
}

QString unpickMessage(int pickCount) {
    return QStringLiteral("己選號碼: ") + QString::number(pickCount);
}

QString betsText(const BetCost &cost) {
    return QStringLiteral("簽注組數:") + QString::number(cost.bets) + QStringLiteral("組");
}

QString stakeText(const BetCost &cost) {
    return QStringLiteral("簽注金額:$") + QString::number(cost.stake) + QStringLiteral("元");
}

} // namespace kavri
