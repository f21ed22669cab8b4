// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/HitCount.h"

#include "core/table/DrawTable.h"

#include <QSignalBlocker>

#include <array>

namespace kavri {

namespace {

using MainFields = std::array<int, 6>;

// CountDrawHit: whether the current draw holds number among L1..L6. The lenient read gives
// "" for a blank field, which equals no number.
bool CountDrawHit(const DrawTable &table, const MainFields &fields, const QString &number) {
    for (int field : fields)
        if (table.displayText(field) == number)
            return true;
    return false;
}

// Moves the cursor from where it stands to position with the notifications held back on the
// way out and let through on the way back: the table tells its listeners, which last saw
// the cursor at seen, of exactly one move.
void reportMove(DrawTable &table, int seen) {
    const int stands = table.position();
    if (stands == seen || seen < 0 || stands < 0)
        return;
    {
        const QSignalBlocker quiet(&table);
        table.moveBy(seen - stands);
    }
    table.moveBy(stands - seen);
}

} // namespace

HitCount countDrawHits(DrawTable &table, const QString &number) {
    HitCount count;
    if (!table.isActive())
        return count;
    int seen = -1;
    bool walked = false;
    try {
        // With the notifications on: the grid shows the stored (or dropped) edit.
        table.moveBy(0);
        seen = table.position();
        MainFields fields{};
        for (int i = 0; i < 6; ++i)
            fields[size_t(i)] = table.fieldIndex(QStringLiteral("L%1").arg(i + 1));
        const DrawTable::Bookmark bookmark = table.getBookmark();

        const QSignalBlocker quiet(&table);
        walked = true;
        table.first();
        while (!table.eof()) {
            if (CountDrawHit(table, fields, number))
                ++count.hits;
            table.next();
        }
        if (bookmark >= 0) // none on an empty table: the cursor stays where it was
            table.gotoBookmark(bookmark);
        table.freeBookmark(bookmark);
    } catch (const std::exception &e) {
        count.failure = QString::fromUtf8(e.what()); // the table's errors are UTF-8
    }
    if (walked) {
        try {
            reportMove(table, seen);
        } catch (const std::exception &e) {
            if (count.failure.isEmpty())
                count.failure = QString::fromUtf8(e.what());
        }
    }
    return count;
}

} // namespace kavri
