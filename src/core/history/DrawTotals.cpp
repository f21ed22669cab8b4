// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/DrawTotals.h"

#include "core/table/DrawTable.h"

namespace kavri {

int textToInteger(const QString &text, const QString &what)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (ok)
        return value;
    if (text.trimmed().isEmpty())
        throw ConversionError(QStringLiteral("%1是空白的，無法轉為整數").arg(what));
    throw ConversionError(QStringLiteral("%1「%2」不是有效的整數").arg(what, text));
}

void storeDrawTotal(DrawTable &table)
{
    if (!table.isActive() || table.state() != TableState::Browse)
        return;
    int sum = 0;
    for (int i = 1; i <= 7; ++i) {
        const QString name = QStringLiteral("L%1").arg(i);
        sum += textToInteger(table.asString(name), QStringLiteral("號碼 %1").arg(name));
    }
    table.edit();
    try {
        table.setFieldText(QStringLiteral("Total"), QString::number(sum));
        table.post();
    } catch (...) {
        // A total that could not be written must not stay behind as a pending edit that
        // the next cursor move would try to store again.
        table.cancel();
        throw;
    }
}

} // namespace kavri
