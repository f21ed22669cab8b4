// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/CommandTable.h"

#include "core/app/DataLocation.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

// Sets the folder, file name and sharing mode on the caller's table before open(), and turns a
// TableError into text on err and false. A recovery note is printed too, but the result stays
// true.
bool openCommandTable(DrawTable &table, const QString &directory, TableUse use, QTextStream &err) {
    try {
        table.setDatabaseName(directory);
        table.setTableName(tableFileName());
        table.setExclusive(use == TableUse::Alone);
        table.setReadOnly(use == TableUse::ReadOnly);
        table.open();
    } catch (const TableError &e) {
        err << e.message() << Qt::endl;
        return false;
    }
    if (!table.recoveryNote().isEmpty())
        err << table.recoveryNote() << Qt::endl;
    return true;
}

} // namespace kavri
