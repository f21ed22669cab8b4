// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixture.h"

#include "core/table/DrawFile.h"

#include <QFile>

namespace kavri::test {

DrawRow draw(const QString &yearNo, const QString &week, const QStringList &numbers)
{
    DrawRow row{yearNo, QString(), week};
    row << numbers;
    return row;
}

QVector<DrawRow> numberedDraws(int count)
{
    QVector<DrawRow> rows;
    for (int i = 0; i < count; ++i)
        rows << draw(QString::number(91001 + i), i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                     {"03", "07", "12", "25", "33", "41", QStringLiteral("%1").arg(10 + i)});
    return rows;
}

QByteArray undated(QByteArray bytes)
{
    for (int i = 1; i <= 3 && i < bytes.size(); ++i)
        bytes[i] = '\0';
    return bytes;
}

TableFixture::TableFixture() = default;

QString TableFixture::path() const { return m_dir.filePath(QStringLiteral("LT.DBF")); }

QString TableFixture::write(const QVector<DrawRow> &rows, const QVector<int> &deleted)
{
    createDrawFile(path(), rows, deleted);
    return path();
}

QByteArray TableFixture::bytes() const
{
    QFile f(path());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void TableFixture::setBytes(const QByteArray &bytes)
{
    QFile f(path());
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

} // namespace kavri::test
