// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/TableAlone.h"

#include "core/table/DrawPlace.h"
#include "core/table/DrawTable.h"

namespace kavri {

namespace {

// Back to the normal shared open. Returns the error text when even that fails.
QString reopenShared(DrawTable &table) {
    try {
        table.close();
        table.setExclusive(false);
        table.open();
    } catch (const TableError &e) {
        return e.message();
    }
    return {};
}

} // namespace

TableAloneOutcome useTableAlone(DrawTable &table, const std::function<bool(DrawTable &table)> &job) {
    TableAloneOutcome outcome;
    const DrawPlace placeBefore = DrawPlace::of(table);
    table.close();
    table.setExclusive(true);
    try {
        table.open();
    } catch (const TableError &e) {
        // Another program holds the file. Left as it is the table would stay closed (or be
        // reopened exclusively and fail the same way); it is opened shared again instead.
        outcome.openError = e.message();
    }
    if (outcome.openError.isEmpty()) {
        outcome.ran = true;
        try {
            outcome.written = job(table);
        } catch (...) {
            if (reopenShared(table).isEmpty())
                placeBefore.returnTo(table);
            throw;
        }
    }
    outcome.reopenError = reopenShared(table);
    if (table.isActive() && !outcome.written)
        placeBefore.returnTo(table);
    return outcome;
}

} // namespace kavri
