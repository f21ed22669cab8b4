// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one QApplication of the benchmark program, made on first use and headless. Null when
// another kind of application object already exists.

#include <QApplication>

namespace kavri::bench {

inline QApplication *widgetApplication() {
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return app;
    if (QCoreApplication::instance())
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kavri_bench";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return &app;
}

} // namespace kavri::bench
