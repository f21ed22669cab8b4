// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shaking/ShakeRun.h"

#include "core/shaking/GroupTimer.h"
#include "core/draws/NumberText.h"
#include "core/shaking/ShakeRandom.h"

namespace kavri {

int randomJumpsFactor(int group) {
    return group == 1 ? 2 : group;
}

bool groupStops(int mode, int group, qint32 counter, qint32 target) {
    // 64-bit stop values: a typed target may be any 32-bit integer.
    switch (mode) {
    case EnteredJumps:
        return counter >= target;
    case RandomJumps:
        return counter == qint64(randomJumpsFactor(group)) * target;
    case FixedJumps:
        return counter == qint64(target) + 10 * group + 42;
    default:
        return false;
    }
}

TargetConversionError::TargetConversionError(int group, const QString &text)
    : std::runtime_error(
          QStringLiteral("第 %1 組的跳動次數「%2」不是整數").arg(group).arg(text).toStdString()),
      m_group(group), m_text(text) {}

void shakeTick(int group, int mode, const QString &targetText, qint32 &jumpCounter, GroupTimer &timer,
               ShakeRandom &random, TileRow &row) {
    // The counter is a 32-bit signed integer that a never-resting group keeps counting;
    // wrap instead of overflowing.
    jumpCounter = static_cast<qint32>(static_cast<quint32>(jumpCounter) + 1u);

    const std::optional<qint32> target = parseDecimalInt(targetText);
    if (!target)
        throw TargetConversionError(group, targetText);

    if (groupStops(mode, group, jumpCounter, *target)) {
        timer.setInterval(0);
        timer.setEnabled(false);
        jumpCounter = 1;
    } else {
        timer.setEnabled(true);
    }
    timer.setInterval(kShakeIntervalMs);

    random.Reseed();
    for (QString &text : row)
        text = numberText(random.Draw(42) + 1);
}

} // namespace kavri
