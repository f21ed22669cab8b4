// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DrawFile.h"

#include "core/table/DrawTable.h"
#include "core/table/ShapelibIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kavri {

QString tableFileName() {
    return QStringLiteral("LT.DBF");
}

QString tablePathIn(const QString &directory) {
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')))
        return directory + tableFileName();
    return directory + QLatin1Char('/') + tableFileName();
}

QString otherCaseTableIn(const QString &directory) {
    const QDir dir(directory.isEmpty() ? QStringLiteral(".") : directory);
    if (QFileInfo::exists(tablePathIn(directory)))
        return {};
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names)
        if (name != tableFileName() && name.compare(tableFileName(), Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

QString otherCaseTableText(const QString &directory) {
    const QString other = otherCaseTableIn(directory);
    if (other.isEmpty())
        return {};
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(directory));
    return QStringLiteral("資料夾 %1 裡沒有 %2，但有 %3：Kavri 只讀取名稱完全是 %2 的開獎資料庫（大小寫不同也不算）。"
                          "請把 %3 改名為 %2（例如 mv %3 %2），或用 Kavri --import %3 把它的開獎資料匯入"
                          "（--import 也讀取其他程式寫的 dBASE 資料表）。")
        .arg(folder, tableFileName(), other);
}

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
