// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/DataFiles.h"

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

} // namespace kavri
