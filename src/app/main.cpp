// Kavri: probability shaking and draw history for a 42-number lotto.

#include "app/ApplicationHint.h"
#include "app/Fonts.h"
#include "app/RealServices.h"
#include "app/TLTForm.h"
#include "history/TDBGridForm.h"
#include "statistics/TMassageForm.h"
#include "statistics/TTotalForm.h"
#include "statistics/TcomparingForm.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavri"));
    kavri::installFontSubstitutions();
    QApplication::setFont(kavri::designFont(QStringLiteral("MS Sans Serif"), 13));
    kavri::ApplicationHint::instance();

    kavri::RealServices services;
    // Created in this order, each running its creation steps; only the main window shows.
    kavri::TLTForm mainForm(services.services());
    kavri::TTotalForm totalForm;
    kavri::TDBGridForm rangeBar;
    kavri::TMassageForm massageForm;
    kavri::TcomparingForm comparingForm;

    // Without a window manager a maximize request does nothing, so the window is first
    // laid over the screen's free area by hand.
    if (const QScreen *screen = mainForm.screen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return app.exec();
}
