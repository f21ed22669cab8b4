// SPDX-License-Identifier: GPL-3.0-or-later
// The window part's entry (kavri-window.so): the program hands it the start once its command
// line is read and good, and a display is there for the window.

#include "core/app/DataLocation.h"
#include "core/app/DisplayCheck.h"
#include "core/app/QtTranslation.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/WindowPart.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "gui/app/AppWindows.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/RealServices.h"
#include "gui/app/TLTForm.h"
#include "gui/app/TerminationSignals.h"
#include "gui/app/WindowCommands.h"
#include "gui/widgets/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <type_traits>

namespace {

// A command that needs Qt Gui, run as the other commands are; it needs no display. The
// reports are made by their windows, never shown, so it is a QApplication, with the
// windows' fonts.
int runGuiCommand(int *argc, char **argv, kavri::StartOptions options) {
    if (!kavri::missingDisplayText(kavri::argumentsOf(*argc, argv)).isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(*argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kavri"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVRI_VERSION));
    kavri::installFontSubstitutions();
    QApplication::setFont(kavri::designFont(QStringLiteral("MS Sans Serif"), 13));
    kavri::CommandSpec command = *options.command;
    command.run = kavri::windowCommandRun(command.name);
    options.command = &command;
    return kavri::runCommand(options);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int kavriWindowMain(int *argc, char **argv) {
    static_assert(std::is_same_v<decltype(&kavriWindowMain), kavri::WindowPartMain>);
    kavri::StartOptions options;
    if (const QString problem = kavri::parseStartOptions(kavri::argumentsOf(*argc, argv), options);
        !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(kavri::usageErrorText(problem)));
        return kavri::ExitUsage;
    }
    if (options.command)
        return runGuiCommand(argc, argv, options);

    QApplication app(*argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavri"));
    QApplication::setApplicationVersion(QStringLiteral(KAVRI_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(KAVRI_DESKTOP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KAVRI_DESKTOP_ID)));
    kavri::installQtTranslation(app);
    kavri::installFontSubstitutions();
    QApplication::setFont(kavri::designFont(QStringLiteral("MS Sans Serif"), 13));
    kavri::ApplicationHint::instance();

    kavri::RealServices services;
    const kavri::DataLocation data = kavri::settleDataLocation(options.dataDirectory, services.messages);
    services.print.setDataDirectory(data.directory);
    // Qt's warnings go to standard error: never into the table or the log.
    kavri::detachFromFiles({kavri::tablePathIn(data.directory), kavri::betLogPathIn(data.directory)});
    // Created in their order, each running its creation steps; only the main window shows.
    kavri::AppWindows windows(services.services(), data, QApplication::arguments().mid(1));
    kavri::TLTForm &mainForm = *windows.mainForm();

    // Without a window manager a maximize request does nothing, so the window is first
    // laid over the screen's free area by hand.
    if (const QScreen *screen = mainForm.screen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    // SIGTERM and SIGHUP close the main window as its close button does.
    kavri::TerminationSignals termination;
    termination.closeOnSignal(&mainForm);
    return app.exec();
}
