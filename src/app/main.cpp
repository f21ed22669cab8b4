// Kavri: probability shaking and draw history for a 42-number lotto.

#include "app/ApplicationHint.h"
#include "widgets/Fonts.h"
#include "app/RealServices.h"
#include "app/AppWindows.h"
#include "app/DrawTextCommands.h"
#include "app/TLTForm.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv) {
    // Export, import, help and version run without a window, and so without a display.
    if (kavri::isDrawTextCommand(argc, argv)) {
        QCoreApplication app(argc, argv);
        return kavri::runDrawTextCommand(QCoreApplication::arguments(), kavri::ProgramDirectory());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavri"));
    kavri::installFontSubstitutions();
    QApplication::setFont(kavri::designFont(QStringLiteral("MS Sans Serif"), 13));
    kavri::ApplicationHint::instance();

    kavri::RealServices services;
    // Created in their order, each running its creation steps; only the main window shows.
    kavri::AppWindows windows(services.services());
    kavri::TLTForm &mainForm = *windows.mainForm();

    // Without a window manager a maximize request does nothing, so the window is first
    // laid over the screen's free area by hand.
    if (const QScreen *screen = mainForm.screen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return app.exec();
}
