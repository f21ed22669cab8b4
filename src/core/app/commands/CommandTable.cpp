// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/CommandTable.h"

#include "core/app/DataFolder.h"
#include "core/table/DataFiles.h"
#include "core/table/DrawTable.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <sys/stat.h>

namespace kavri {

bool openCommandTable(DrawTable &table, const DataFolder &data, TableUse use, QTextStream &err) {
    try {
        table.setDatabaseName(data.directory);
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

bool tableIsMissing(const DataFolder &data) {
    struct stat st;
    return ::lstat(QFile::encodeName(data.tablePath).constData(), &st) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

QString missingTableText(const DataFolder &data) {
    if (const QString other = otherCaseTableText(data.directory); !other.isEmpty())
        return other;
    return QStringLiteral("在 %1 找不到開獎資料庫 %2。\n"
                          "資料在其他資料夾時，請加上 --data-dir 資料夾（Kavri --help 說明資料放在哪裡）。")
        .arg(QDir::toNativeSeparators(data.directory), tableFileName());
}

} // namespace kavri
