// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart's value axis for counts: whole numbers only, from 0 to a round top at or above
// the largest count, with ticks a round whole step apart (1, 2, 5, 10, 20, 50, ...), so no
// label repeats ("0, 0, 1, 1, 2" is what a fractional step printed as whole numbers gives).

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QValueAxis;
QT_END_NAMESPACE

namespace kavri {

// The step between ticks for counts up to largest: the smallest round step that needs at
// most maxSteps steps to reach it.
int countTickStep(qint64 largest, int maxSteps = 8);

// Sets axis to show the counts 0..largest that way.
void setCountRange(QValueAxis *axis, qint64 largest);

} // namespace kavri
