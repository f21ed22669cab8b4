// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/draws/NumberText.h"

#include <QStringList>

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

QString leftOutDrawsText(int leftOut, int oneDigit, bool inWindow) {
    QStringList parts;
    // A window's caption has counted its draws first: these are "另有" (besides them).
    if (oneDigit > 0)
        parts << QStringLiteral("%1%2 期的號碼不是兩位數字（例如 5 應為 05），未計入：%3可以把它們改成兩位數字")
                     .arg(inWindow ? QStringLiteral("另有 ") : QString())
                     .arg(oneDigit)
                     .arg(inWindow ? QStringLiteral("開獎資料表的右鍵選單「修正號碼…」")
                                   : QStringLiteral("Kavri --repair numbers "));
    if (leftOut > oneDigit)
        parts << QStringLiteral("%1 %2 期號碼空白、不是 01 到 42 或重複，未計入")
                     .arg(oneDigit > 0 || inWindow ? QStringLiteral("另有") : QStringLiteral("有"))
                     .arg(leftOut - oneDigit);
    return parts.join(QStringLiteral("；"));
}

} // namespace kavri
