// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace kavri {

QString RightText(const QString &text, int n) {
    if (n <= 0)
        return {};
    return text.right(n);
}

QString DirectoryOfProgram(const QString &programFilePath) {
    // Qt hands out '/' on every platform; a native path is normalised first so that the
    // separator test below has one character to look for.
    const QString path = QDir::fromNativeSeparators(programFilePath);
    QString directory = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (RightText(directory, 1) != QLatin1String("/"))
        directory += QLatin1Char('/');
    return directory;
}

QString ProgramDirectory() {
    return DirectoryOfProgram(QCoreApplication::applicationFilePath());
}

} // namespace kavri
