// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shaking/ShakeLogEntry.h"

namespace kavri {

// Appends each text with its comma and breaks the line after every sixth; a count that is no
// multiple of six ends without CR LF.
QString shakeLogEntry(const QStringList &tileTexts) {
    constexpr int kTilesPerLine = 6;
    QString entry;
    for (int i = 0; i < tileTexts.size(); ++i) {
        entry += tileTexts.at(i) + QLatin1Char(',');
        if ((i + 1) % kTilesPerLine == 0)
            entry += QStringLiteral("\r\n");
    }
    return entry;
}

} // namespace kavri
