// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Chances as the windows write them.

#include <QString>

namespace kavri {

// A chance as a percentage: "30%", "0.8%", "0.0012%"; "0%" only for 0.
QString percentText(double p);

} // namespace kavri
