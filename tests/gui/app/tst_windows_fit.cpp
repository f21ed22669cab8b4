// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program on a 1024 × 768 screen: each opens with its frame inside the
// screen's available area and every control it shows inside the window (a larger content
// scrolls inside, never off the screen), and the windows whose design sizes fit keep them.

#include "core/statistics/BetEntry.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/history/TDBGridForm.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/tickets/WheelWindow.h"
#include "gui/widgets/ScreenFit.h"

#include "FakeServices.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kavri;

using namespace kavri::test;

namespace {

// Used both to write the screen's configuration and to check the result, so the two cannot drift
// apart.
constexpr QSize kScreen(1024, 768);

// The visible controls of window lying outside it, by name; controls inside a scrolled
// area are measured against the area's viewport, which they may pass.
QStringList controlsOutside(QWidget *window) {
    QStringList outside;
    const QRect inside = window->rect();
    for (QWidget *child : window->findChildren<QWidget *>()) {
        // Hidden controls, such as those on a tab page not in front, are left out, so a page is
        // measured only while it is shown. Child windows have a place of their own on the screen.
        if (!child->isVisible() || child->isWindow())
            continue;
        // The board's working label is placed past its right edge by design, where nothing
        // shows it.
        if (child->objectName() == QLatin1String("Label1144"))
            continue;
        bool scrolled = false;
        // Looks for a scroll area further up than the direct parent. The viewport is a direct
        // child of its area and so is still checked, while content inside the viewport is skipped
        // and may be larger than the window.
        for (QWidget *up = child->parentWidget(); up && up != window; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(up) && up != child->parentWidget()) {
                scrolled = true;
                break;
            }
        if (scrolled)
            continue;
        // The position is carried over to the window's coordinates, since a child's own geometry
        // counts from its parent.
        const QRect where(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!inside.contains(where))
            outside << QStringLiteral("%1 (%2) at %3,%4 %5×%6")
                           .arg(child->objectName(), QString::fromLatin1(child->metaObject()->className()))
                           .arg(where.x())
                           .arg(where.y())
                           .arg(where.width())
                           .arg(where.height());
    }
    return outside;
}

} // namespace

// Qt runs the slots in the order declared, so the screen is checked before the tests that depend
// on its size. checkFits is private but not a slot, which keeps it from being run as a test.
class TestWindowsFit : public QObject {
    Q_OBJECT
private slots:
    void screenIsTheOneAskedFor();
    void everyWindowFits();
    void dialogsFit();
    void designSizesKept();
    void fitMovesAndShrinks();

private:
    void checkFits(QWidget *window, const QString &name);
};

// A failed check returns from here but not from the caller: the test is marked as failed and still
// goes on to the next window.
void TestWindowsFit::checkFits(QWidget *window, const QString &name) {
    // Needed first, as the children of a hidden window count as hidden and the list of misplaced
    // controls would be empty.
    QVERIFY2(window->isVisible(), qPrintable(name));
    // Lets pending moves and layouts finish before anything is measured.
    QCoreApplication::processEvents();
    const QRect area = availableArea(window);
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1: frame %2,%3 %4×%5 outside the area %6×%7")
                            .arg(name)
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height())));
    const QStringList outside = controlsOutside(window);
    QVERIFY2(outside.isEmpty(), qPrintable(name + QStringLiteral(": ") + outside.join(QStringLiteral("; "))));
}

void TestWindowsFit::screenIsTheOneAskedFor() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
}

void TestWindowsFit::everyWindowFits() {
    test::TableFixture fixture;
    fixture.write(test::numberedDraws(30));
    {
        QFile log(QDir(fixture.directory()).filePath(betLogFileName()));
        QVERIFY(log.open(QIODevice::WriteOnly));
        QList<int> many;
        for (int n = 1; n <= 25; ++n)
            many << n;
        log.write(test::savedEntry(113010, many) + test::savedEntry(113040, {1, 2, 3, 4, 5, 6}));
    }
    test::FakeServices fakes;
    AppWindows windows(fakes.services(), dataFolderAt(fixture.directory() + QLatin1Char('/')));
    TLTForm *main = windows.mainForm();
    main->show();
    checkFits(main, QStringLiteral("main window"));

    windows.totalForm()->show();
    checkFits(windows.totalForm(), QStringLiteral("statistics board"));
    windows.massageForm()->show();
    checkFits(windows.massageForm(), QStringLiteral("bet message"));
    windows.rangeBar()->ShowRangeBar(main->frameGeometry().bottom() - 40);
    checkFits(windows.rangeBar(), QStringLiteral("range bar"));

    emit main->overdueWindowRequested();
    QVERIFY(windows.overdueWindow());
    checkFits(windows.overdueWindow(), QStringLiteral("幾期未開"));

    gridMenu(main)->findChild<QAction *>(QStringLiteral("BetCheckItem"))->trigger();
    BetCheckWindow *betCheck = windows.betCheckWindow();
    QVERIFY(betCheck);
    QTRY_VERIFY(!betCheck->isReadingLog());
    checkFits(betCheck, QStringLiteral("對獎"));
    part<QTabWidget>(betCheck, QStringLiteral("BetCheckTabs"))->setCurrentIndex(BetCheckWindow::BacktestTab);
    checkFits(betCheck, QStringLiteral("對獎, 歷史回測"));

    // 縮水包牌 with a wheel and its chances shown.
    gridMenu(main)->findChild<QAction *>(QStringLiteral("WheelItem"))->trigger();
    WheelWindow *wheel = windows.wheelWindow();
    QVERIFY(wheel);
    part<QLineEdit>(wheel, QStringLiteral("PoolEdit"))->setText(QStringLiteral("01 05 09 13 17 21 25 29 33 40"));
    QSignalSpy wheelDone(wheel, &WheelWindow::searchFinished);
    wheel->start();
    QVERIFY(wheelDone.wait(30000));
    QCOMPARE(wheel->tickets().size(), 10);
    checkFits(wheel, QStringLiteral("縮水包牌"));
}

// The modal ones, looked at while they wait for an answer, then closed.
void TestWindowsFit::dialogsFit() {
    QWidget parent;
    parent.resize(800, 553);
    parent.show();
    QString summary;
    // 400 lines, each with 200 letters and no break at its end: more than the screen holds in
    // height and in width.
    for (int i = 0; i < 400; ++i)
        summary += QStringLiteral("113%1 二 113/01/01 01 02 03 04 05 06 07 一行很長的說明文字，超過對話框的寬度 %2\n")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(QString(200, QLatin1Char('x')));
    bool looked = false;
    // Queued before the dialog opens, as chooseImport does not return until it is answered; the
    // dialog's own event loop then runs this. The locals taken by reference are still alive at
    // that point.
    QTimer::singleShot(0, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        checkFits(dialog, QStringLiteral("import preview"));
        looked = true;
        // Called by name because the dialog is known here as a plain QWidget, and queued so that
        // it closes after this function has returned.
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    ImportOffer offer;
    offer.summary = summary;
    offer.canConfirm = true;
    offer.canReplace = true;
    QCOMPARE(makeImportPreview(&parent)->chooseImport(offer), ImportChoice::Cancel);
    // A failed check inside the timer's function leaves that function alone, so this proves that
    // the look at the dialog really took place.
    QVERIFY(looked);

    looked = false;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("警告"),
                    QStringLiteral("無法讀取下注記錄：") + QString(600, QChar(0x5b57)), QMessageBox::Ok, &parent);
    QTimer::singleShot(0, this, [&] {
        checkFits(&box, QStringLiteral("message box"));
        looked = true;
        box.accept();
    });
    box.exec();
    QVERIFY(looked);
}

// The main window and the statistics board keep the sizes they were designed at.
void TestWindowsFit::designSizesKept() {
    test::TableFixture fixture;
    fixture.write(test::numberedDraws(3));
    test::FakeServices fakes;
    AppWindows windows(fakes.services(), dataFolderAt(fixture.directory() + QLatin1Char('/')));
    windows.mainForm()->show();
    QCOMPARE(windows.mainForm()->size(), QSize(800, 553));
    windows.totalForm()->show();
    QCOMPARE(windows.totalForm()->geometry(), QRect(0, 3, 500, 550));
}

// A window too large for the screen is made as large as the area; one partly off it is moved
// in, keeping its size.
void TestWindowsFit::fitMovesAndShrinks() {
    // No AppWindows is made in this test, so the fitting is switched on here. It must come before
    // the first show, as the widgets below are merely shown and expected to be fitted.
    fitWindowsToScreen();
    QWidget large;
    large.resize(1340, 900);
    large.show();
    QVERIFY(availableArea(&large).contains(large.frameGeometry()));
    // The frame, not the content, fills the area, so the window itself comes out smaller by its
    // borders.
    QCOMPARE(large.frameGeometry().size(), availableArea(&large).size());

    QWidget off;
    // Reaches to 1200 across and 900 down, 176 and 132 past the screen's edges, though its size
    // would fit easily.
    off.setGeometry(900, 700, 300, 200);
    off.show();
    QVERIFY(availableArea(&off).contains(off.frameGeometry()));
    QCOMPARE(off.size(), QSize(300, 200));
}

// The offscreen screen as one of 1024 × 768, set before the application starts.
int main(int argc, char **argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // With a pixel ratio of 1, Qt reports the screen in the same numbers as are written here, and
    // the first test can compare them directly.
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"A\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                              "\"logicalDpi\": 96, \"dpr\": 1}]}")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    // Closing writes the buffered text out. Left open, the file could still be empty when the
    // platform plugin reads it.
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    QApplication app(argc, argv);
    TestWindowsFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windows_fit.moc"
