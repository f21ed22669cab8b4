// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DrawFile.h"

#include "core/table/DrawTable.h"
#include "core/table/ShapelibIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavri {

// Builds a table from scratch through shapelib: an existing file at the path is removed, the
// layout's fields are declared, then each row goes in as one raw record before the file is synced
// and closed. A failed write closes the handle before throwing.
void createDrawFile(const QString &path, const QVector<QStringList> &rows, const QVector<int> &deleted,
                    const DrawFileOptions &options)
{
    QFile::remove(path);
    DBFHandle h = shp::create(path, options.languageDriver);
    if (!h)
        throw TableError(QStringLiteral("無法建立開獎資料庫 %1：%2").arg(path, shp::lastError()));
    const auto &fields = DrawTable::layout();
    for (const FieldDef &f : fields)
        DBFAddNativeFieldType(h, f.name, 'C', f.width, 0);
    DBFSetWriteEndOfFileChar(h, options.endOfFileMark ? 1 : 0);

    for (int r = 0; r < rows.size(); ++r) {
        // The leading blank is the deletion flag of a live record; the fields follow in the order
        // they were declared.
        QByteArray raw(1, ' ');
        for (int i = 0; i < fields.size(); ++i)
            raw += DrawTable::encodeField(i < rows[r].size() ? rows[r][i] : QString(), fields[i].width);
        if (!DBFWriteTuple(h, r, raw.data())) {
            shp::close(h);
            throw TableError(QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(path, shp::lastError()));
        }
        if (deleted.contains(r))
            DBFMarkRecordDeleted(h, r, 1);
    }
    const bool ok = shp::sync(h);
    shp::close(h);
    if (!ok)
        throw TableError(QStringLiteral("無法寫入開獎資料庫 %1：%2").arg(path, shp::lastError()));
}

} // namespace kavri
