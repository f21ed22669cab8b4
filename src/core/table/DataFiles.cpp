// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DataFiles.h"

#include <QDir>
#include <QFileInfo>

namespace kavri {

namespace {

QString withSeparator(const QString &directory) {
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory;
    return directory + QLatin1Char('/');
}

} // namespace

QString tableFileName() {
    return QStringLiteral("LT.DBF");
}

QString tablePathIn(const QString &directory) {
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')))
        return directory + tableFileName();
    return directory + QLatin1Char('/') + tableFileName();
}

QString betLogFileName() {
    return QStringLiteral("Kavri.Txt");
}

QString betLogPathIn(const QString &directory) {
    return BetLogPath(directory, betLogFileName());
}

QString BetLogPath(const QString &directory, const QString &programFileName) {
    QString base = programFileName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) // a leading dot is part of the name, not an extension
        base.truncate(dot);
    return withSeparator(directory) + base + QStringLiteral(".Txt");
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

} // namespace kavri
