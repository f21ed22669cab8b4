// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shake run without widgets: the stop rules of the three jump modes and the tick that
// every group timer runs. The board reads its controls, calls shakeTick() and writes the
// row back to its tiles.

#include <QString>

#include <array>
#include <stdexcept>

namespace kavri {

class GroupTimer;
class ShakeRandom;

constexpr int kShakeGroupCount = 7;
constexpr int kTilesPerGroup = 6;
constexpr int kShakeTileCount = kShakeGroupCount * kTilesPerGroup;
constexpr int kShakeIntervalMs = 10;

// The items of RadioGroup1, in order.
enum JumpMode : int {
    EnteredJumps = 0, // "輸入 1 -- 42 號": stop once the counter reaches the target
    RandomJumps = 1,  // "隨機次數": stop when the counter equals F x target
    FixedJumps = 2,   // "固定 42 號次數": stop when the counter equals target + 10k + 42
};

// Mode 1 factor F of group k (1..7): 2 for group 1 as for group 2, then k.
int randomJumpsFactor(int group);

// Whether group k (1..7) comes to rest at this counter. Modes 1 and 2 stop on equality
// only, so a counter that has passed its stop value never stops by itself.
bool groupStops(int mode, int group, qint32 counter, qint32 target);

// A target text that is no decimal integer. The message names the group and the text.
class TargetConversionError : public std::runtime_error {
public:
    TargetConversionError(int group, const QString &text);
    int group() const { return m_group; }
    QString text() const { return m_text; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_group;
    QString m_text;
};

using TileRow = std::array<QString, kTilesPerGroup>;

// One tick of group k, in this order:
//  1. jumpCounter += 1;
//  2. the target text is converted (mode is read by the caller);
//  3. stop rule: on a stop the timer gets interval 0, is disabled and the counter goes back
//     to 1; otherwise the timer is enabled;
//  4. the interval is set to 10 ms (this re-arms a halted group, never a stopped one);
//  5. reseed, then six draws into row, left to right. The stopping tick draws as well: its
//     row is the group's result.
// Throws TargetConversionError after step 1; timer and row are then untouched.
void shakeTick(int group, int mode, const QString &targetText, qint32 &jumpCounter, GroupTimer &timer,
               ShakeRandom &random, TileRow &row);

} // namespace kavri
