// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/UserGuide.h"

#include <QDir>
#include <QFileInfo>

namespace kavri {

QStringList userGuideCandidates(const QString &programDirectory) {
    const QDir program(programDirectory);
    QStringList candidates;
    if (program.dirName() == QLatin1String("bin"))
        candidates << QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../share/doc/quendra/guide.md")));
    candidates << QDir::cleanPath(program.absoluteFilePath(QStringLiteral("docs/guide.md")));
    return candidates;
}

QString findUserGuide(const QString &programDirectory) {
    for (const QString &candidate : userGuideCandidates(programDirectory)) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

} // namespace kavri
