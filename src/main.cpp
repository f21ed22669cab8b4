// SPDX-License-Identifier: GPL-3.0-or-later
// Kavri: probability shaking and draw history for a 42-number lotto. This program runs the
// commands for scripts on Qt Core alone; the windows are its window part, loaded only to be
// shown (core/app/WindowPart.h).

#include "core/app/DisplayCheck.h"
#include "core/app/StandardStreams.h"
#include "core/app/StartOptions.h"
#include "core/app/WindowPart.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv) {
    // Before anything is opened: a descriptor 0, 1 or 2 left closed by whoever started the
    // program would otherwise be the next file opened, the draw table, and take the output.
    kavri::settleStandardDescriptors();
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
    if (options.command && !options.command->needsWindowPart) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Kavri"));
        QCoreApplication::setApplicationVersion(QStringLiteral(KAVRI_VERSION));
        return kavri::runCommand(options);
    }
    // Qt alone would print an English line and abort without a display.
    if (!options.command) {
        if (const QString missing = kavri::missingDisplayText(kavri::argumentsOf(argc, argv)); !missing.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(missing));
            return kavri::ExitUsage;
        }
    }
    return kavri::runWindowPart(&argc, argv);
}
