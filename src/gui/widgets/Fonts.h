// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows name their fonts by their design families ("MS Sans Serif", "細明體",
// "Arial", "Book Antiqua", "System"). These map them onto fonts installed here: Latin text
// in a metric-compatible face, Chinese text always in a Traditional Chinese Ming face, so
// no caption ever falls back to a simplified-Chinese glyph form or to empty boxes.

#include <QString>
#include <QStringList>

class QFont;

namespace kavri {

// The Traditional Chinese face every design family falls back to for Han characters.
QString chineseFontFamily();

// Design family -> installed families, in order of preference.
QStringList fontSubstitutesFor(const QString &designFamily);

// Registers the substitutions with QFont; call once after the QApplication exists.
void installFontSubstitutions();

// A font of a design family with a pixel height, as the windows use them.
QFont designFont(const QString &family, int pixelSize, bool bold = false);

} // namespace kavri
