// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chance/ChanceText.h"

namespace kavri {

QString percentText(double p) {
    const double percent = p * 100;
    if (percent <= 0)
        return QStringLiteral("0%");
    if (percent >= 9.95) {
        // A chance below one never reads as 100%: 99.7%, 99.997%.
        QString text = QString::number(percent, 'f', 0);
        for (int digits = 1; p < 1 && text.startsWith(QLatin1String("100")) && digits <= 12; ++digits)
            text = QString::number(percent, 'f', digits);
        return text + QLatin1Char('%');
    }
    if (percent >= 0.1)
        return QStringLiteral("%1%").arg(percent, 0, 'f', 1);
    return QStringLiteral("%1%").arg(percent, 0, 'g', 2);
}

QString pValueText(double p) {
    return QString::asprintf("%#.4g", p);
}

} // namespace kavri
