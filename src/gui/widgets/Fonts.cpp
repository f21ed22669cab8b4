// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/Fonts.h"

#include <QFont>
#include <QHash>

namespace kavri {

namespace {

const QString kMing = QStringLiteral("AR PL UMing TW");
const QString kSans = QStringLiteral("Liberation Sans");
const QString kSerif = QStringLiteral("Liberation Serif");

QHash<QString, QStringList> substitutions() {
    return {
        {QStringLiteral("MS Sans Serif"), {kSans, kMing}},
        {QStringLiteral("Arial"), {kSans, kMing}},
        {QStringLiteral("System"), {kSans, kMing}},
        {QStringLiteral("Book Antiqua"), {kSerif, kMing}},
        // The Ming face has Latin glyphs of its own, as the original face does.
        {QStringLiteral("細明體"), {kMing}},
        {QStringLiteral("MingLiU"), {kMing}},
    };
}

} // namespace

QString chineseFontFamily() {
    return kMing;
}

QStringList fontSubstitutesFor(const QString &designFamily) {
    return substitutions().value(designFamily, {kSans, kMing});
}

void installFontSubstitutions() {
    const auto table = substitutions();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        QFont::insertSubstitutions(it.key(), it.value());
}

QFont designFont(const QString &family, int pixelSize, bool bold) {
    QFont font;
    // The installed faces come first so that a Latin face never hides a missing Han
    // glyph behind the platform's own fallback choice.
    font.setFamilies(QStringList{family} + fontSubstitutesFor(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace kavri
