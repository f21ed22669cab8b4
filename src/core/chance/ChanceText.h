// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chances as the windows write them.

#include <QString>

namespace kavri {

// A chance as a percentage: "30%", "0.8%", "0.0012%"; "0%" only for 0 and "100%" only for
// 1 (a chance just under it keeps the digits that show it: "99.7%", "99.997%").
QString percentText(double p);

// A p-value to 4 significant digits, the digits --fairness prints rounded: "0.009953",
// "0.5000", "4.741e-47": a p just under a level is not shown as the level.
QString pValueText(double p);

} // namespace kavri
