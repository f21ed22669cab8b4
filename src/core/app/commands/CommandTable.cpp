// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/CommandTable.h"

#include "core/app/DataLocation.h"
#include "core/table/DrawTable.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <sys/stat.h>

namespace kavri {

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

bool tableIsMissing(const DataLocation &data) {
    struct stat st;
    return ::lstat(QFile::encodeName(tablePathIn(data.directory)).constData(), &st) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

QString missingTableText(const DataLocation &data) {
    return QStringLiteral("在 %1 找不到開獎資料庫 %2。\n"
                          "資料在其他資料夾時，請加上 --data-dir 資料夾（Kavri --help 說明資料放在哪裡）。")
        .arg(QDir::toNativeSeparators(data.directory), tableFileName());
}

} // namespace kavri
