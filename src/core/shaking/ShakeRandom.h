// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The generator behind the shake tiles: one 32-bit linear congruential state, reseeded from
// the time of day before every tick's six draws. Rows therefore depend only on the clock
// reading, and ticks within the same millisecond show the same row; that is how the board
// is meant to behave, so do not "improve" the seeding.

#include <QtGlobal>

namespace kavri {

class Clock;

class ShakeRandom final {
public:
    explicit ShakeRandom(const Clock *clock) : m_clock(clock) {}

    // state := milliseconds since midnight UTC (0 when there is no clock).
    void Reseed();
    // For n >= 1: steps the state and returns floor(state * n / 2^32), a value in 0..n-1.
    quint32 Draw(quint32 n);

    quint32 state() const { return m_state; }

private:
    const Clock *m_clock = nullptr;
    quint32 m_state = 0;
};

} // namespace kavri
