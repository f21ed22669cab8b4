// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/draws/DrawMatch.h"

#include "core/table/DrawTable.h"

namespace kavri {

// Compares a text with a draw's seven fields, which currentDrawNumbers reads from L1 to L7; null
// fields are skipped, so even an empty text matches no blank.
bool matchesDraw(const QString &text, const DrawNumbers &draw) {
    for (const std::optional<QString> &field : draw) {
        if (field && *field == text)
            return true;
    }
    return false;
}

DrawNumbers currentDrawNumbers(const DrawTable &table) {
    DrawNumbers numbers;
    for (int i = 0; i < 7; ++i)
        numbers[i] = table.value(QStringLiteral("L%1").arg(i + 1));
    return numbers;
}

} // namespace kavri
