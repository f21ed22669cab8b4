// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the user guide is: the installed copy (<prefix>/share/doc/quendra/guide.md, found
// from the program's own <prefix>/bin), or for a build the source tree's docs/guide.md,
// which the build folder links as docs/ beside the program.

#include <QString>
#include <QStringList>

namespace kavri {

// The places looked at, in order.
QStringList userGuideCandidates(const QString &programDirectory);
// The first of them that is a file; empty when there is none.
QString findUserGuide(const QString &programDirectory);

} // namespace kavri
