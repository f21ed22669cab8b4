// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kavri {

// The translator is a child of app and lives as long as it does, since installing takes no
// ownership; one that fails to load is deleted at once.
bool installQtTranslation(QCoreApplication &app) {
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_TW"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kavri
