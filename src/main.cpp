// SPDX-License-Identifier: GPL-3.0-or-later
// Kavri: probability shaking and draw history for a 42-number lotto.

#include "core/app/DataLocation.h"
#include "core/app/DisplayCheck.h"
#include "core/app/DrawTextCommands.h"
#include "core/app/QtTranslation.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "gui/app/AppWindows.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/RealServices.h"
#include "gui/app/TLTForm.h"
#include "gui/app/TerminationSignals.h"
#include "gui/widgets/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv) {
    // Before anything is opened: a descriptor 0, 1 or 2 left closed by whoever started the
    // program would otherwise be the next file opened, the draw table, and take the output.
    kavri::settleStandardDescriptors();
    // Nothing printed from here on (a usage error, Qt's own warnings) may land in the table
    // or the bet log: a standard output or error that is one of them goes to /dev/null.
    kavri::detachFromOwnFilesAtStart(kavri::argumentsOf(argc, argv));
    // A file-size limit then fails the write with EFBIG, which every write of the table and
    // the bet log checks and takes back, instead of killing the program half way through.
    std::signal(SIGXFSZ, SIG_IGN);
    // The whole command line is read before anything touches the window system: a wrong
    // one gets its message and exit code 2 with or without a display.
    kavri::StartOptions options;
    if (const QString problem = kavri::parseStartOptions(kavri::argumentsOf(argc, argv), options);
        !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(kavri::usageErrorText(problem)));
        return kavri::ExitUsage;
    }
    // The commands run without a window, and so without a display.
    if (options.command != kavri::Command::Window) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kavri"));
        QCoreApplication::setApplicationVersion(QStringLiteral(KAVRI_VERSION));
        return kavri::runCommand(options);
    }
    // Qt alone would print an English line and abort without a display.
    if (const QString missing = kavri::missingDisplayText(kavri::argumentsOf(argc, argv));
        !missing.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(missing));
        return kavri::ExitUsage;
    }
    QApplication app(argc, argv);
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
