// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How often chance alone makes the fairness tests look unfair. Over fair histories of D
// draws (six of 42 at random, then the special number from the 36 left), the chance that at
// least one of the six tests (Fairness) gives p < 0.05, and that at least one gives
// p < Fairness::kAlpha, the level at which the window says "不太像隨機". The tests that
// have too few draws for D give no p and count for nothing.
//
// Both depend on D: below 35 draws only SUM (from 30) and GAP give a p, each further test
// starts at its own D, and the chi-squared tests near their start are not yet at their
// asymptotic level. The figures come from a table over D, each entry a seeded simulation of
// 20,000 histories (5,000 from 3,000 draws on), interpolated linearly in log D between
// entries of the same set of tests and kept constant past the last entry (10,000 draws,
// where every test is at its asymptotic level). kTableError bounds the table's error at any D
// (simulation and interpolation); the tests check it against fresh simulations.

#include <QString>

namespace kavri {

struct FalseAlarms {
    double someBelow5Percent = 0; // P(some test has p < 0.05)
    double someUnlikely = 0;      // P(some test has p < Fairness::kAlpha)
};

class FairnessChance final {
public:
    static constexpr double kTableError = 0.015;

    // From the table; 0 for no draws.
    static FalseAlarms forDraws(int draws);

    // The line under the 公平性檢定 window's table for a history of draws draws.
    static QString note(int draws);

    // The simulation behind the table: histories fair histories of draws draws from seed.
    static FalseAlarms simulate(int draws, int histories, quint32 seed);
};

} // namespace kavri
