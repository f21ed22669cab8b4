// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DrawPlace.h"

namespace kavri {

DrawPlace DrawPlace::of(const DrawTable &table) {
    if (!table.isActive())
        return {};
    return {table.getBookmark(), table.displayText(QStringLiteral("YEARNO"))};
}

void DrawPlace::returnTo(DrawTable &table) const {
    if (record >= 0) {
        try {
            table.gotoBookmark(record);
            if (table.displayText(QStringLiteral("YEARNO")) == drawNumber)
                return;
        } catch (const TableError &) {
            // Not visible any more: looked for by its number below.
        }
    }
    const int yearNo = table.fieldIndex(QStringLiteral("YEARNO"));
    for (int row = table.recordCount() - 1; row >= 0 && !drawNumber.isEmpty(); --row) {
        if (table.displayText(row, yearNo) == drawNumber) {
            table.moveBy(row - table.position());
            return;
        }
    }
    table.last();
}

} // namespace kavri
