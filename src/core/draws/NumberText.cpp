// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/draws/NumberText.h"

namespace kavri {

// Pads numbers with leading zeros and reads them back: numberText(7) gives "07", and
// parseDecimalInt("07") gives 7, the fixed base 10 ruling out octal.
QString ZeroPad(const QString &text, int width) {
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString numberText(int n) {
    return ZeroPad(QString::number(n), 2);
}

std::optional<qint32> parseDecimalInt(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace kavri
