// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one QApplication of the widget benchmarks (kavri_bench_gui), made on first use and
// headless. Null when another kind of application object already exists.
//
// It is ended by endWidgetApplication() at the end of main (BenchMain.cpp), never by the
// program's exit: Qt's own statics made while a benchmark ran (the input devices a shown
// window asked for) are destroyed at exit before a static application would be, and the
// application's end then touched what they had freed.

#include <QApplication>

#include <memory>

namespace kavri::bench {

inline std::unique_ptr<QApplication> &widgetApplicationSlot() {
    static std::unique_ptr<QApplication> app;
    return app;
}

inline QApplication *widgetApplication() {
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return app;
    if (QCoreApplication::instance())
        return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kavri_bench_gui";
    static char *argv[] = {name, nullptr};
    widgetApplicationSlot() = std::make_unique<QApplication>(argc, argv);
    return widgetApplicationSlot().get();
}

// Ends the application made by widgetApplication(), if there is one, while all of Qt is
// still there.
inline void endWidgetApplication() {
    widgetApplicationSlot().reset();
}

} // namespace kavri::bench
