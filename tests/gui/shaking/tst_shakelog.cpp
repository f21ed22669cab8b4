// SPDX-License-Identifier: GPL-3.0-or-later
// The shake log with the windows wired as at start: "記錄" writes the entry and raises the
// tallies on the statistics board, so that one run can follow another; the log and board
// toggles, "清除" under the log, and the board's "離開". Timers are driven by hand.

#include "FakeServices.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "core/table/DrawTable.h"
#include "core/shaking/GroupTimer.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/shaking/ShakeLog.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/widgets/TDRLabel.h"

#include <QtTest>

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

using namespace kavri;

using namespace kavri::test;

namespace {

struct Windows {
    Windows() {
        fixture.write({test::draw("103001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
                       test::draw("103002", "五", {"05", "17", "22", "30", "38", "41", "09"})});
        windows = std::make_unique<AppWindows>(fakes.services(), fixture.directory());
        main()->show();
    }
    TLTForm *main() const { return windows->mainForm(); }
    TTotalForm *board() const { return windows->totalForm(); }
    ShakeBoard *shake() const { return shakeBoard(main()); }
    ShakeLog *log() const { return shakeLog(main()); }
    QToolButton *button(const char *name) const { return kavri::test::button(main(), name); }
    QToolButton *logButton(const char *name) const {
        return main()->findChild<QToolButton *>(QLatin1String(name));
    }
    void setTiles(const QStringList &texts) {
        for (int t = 1; t <= 42; ++t)
            shakeTile(main(), t)->setText(t <= texts.size() ? texts[t - 1] : QStringLiteral("00"));
    }
    QString tally(int n) const { return counter(board(), n)->text(); }
    // Ticks every group until all have come to rest.
    void runToRest() {
        for (int i = 0; i < 5000; ++i) {
            bool running = false;
            for (int k = 1; k <= 7; ++k) {
                GroupTimer *timer = groupTimer(shake(), k);
                running |= timer->isRunning();
                timer->fire();
            }
            if (!running)
                return;
        }
        QFAIL("the run did not come to rest");
    }

    // Members are destroyed in reverse order, so the windows go first, while the services and the
    // directory they were given still exist.
    test::TableFixture fixture;
    test::FakeServices fakes;
    std::unique_ptr<AppWindows> windows;
};

// One log line is one group of six tiles. Every number has a comma after it, the last one too, and
// a repeated number is kept.
const QString kGroup1 = QStringLiteral("07,07,12,19,33,42,\n");
const QString kEmptyLine = QStringLiteral("00,00,00,00,00,00,\n");

} // namespace

class TestShakeLog : public QObject {
    Q_OBJECT
private slots:
    void logHiddenAtStart();
    void recordWritesTheEntryAndTallies();
    void twoEntriesAreSeparatedByAnEmptyLine();
    void recordSetsTheButtons();
    void recordWhileGroupsTick();
    void secondRunAfterRecord();
    void logToggleOpensOnTheFirstClick();
    void clearEmptiesTheLogOnly();
    void boardToggleNeedsTwoClicks();
    void totalShowsTheBoard();
    void boardExitHidesTheLogAndFreesRestart();
    void hitCountLeavesTheGridOnItsDraw();
    void boardStepsMoveTheGrid();
};

void TestShakeLog::logHiddenAtStart() {
    Windows w;
    QVERIFY(shakeMemo(w.main())->isHidden());
    QVERIFY(shakeStrip(w.main())->isHidden());
    QVERIFY(w.board()->isHidden());
    QCOMPARE(shakeMemo(w.main())->objectName(), QStringLiteral("Memo1"));
    QCOMPARE(shakeStrip(w.main())->objectName(), QStringLiteral("MemoConfigPanel"));
    QCOMPARE(shakeMemo(w.main())->geometry(), QRect(3, 382, 494, 112));
    QCOMPARE(shakeStrip(w.main())->height(), 35);
    QWidget *left = shakeStrip(w.main())->parentWidget();
    QCOMPARE(shakeStrip(w.main())->geometry().bottom(), left->height() - 1);
    QCOMPARE(w.logButton("SpeedButton19")->geometry(), QRect(482, 372, 24, 12));
    QCOMPARE(w.logButton("SpeedButton1")->geometry(), QRect(500, 297, 25, 18));
    QToolButton *clear = w.logButton("SpeedButton2");
    QCOMPARE(clear->text(), QStringLiteral("清除"));
    QCOMPARE(clear->geometry(), QRect(418, 6, 69, 25));
    QVERIFY(clear->toolTip().isEmpty());
    QCOMPARE(clear->statusTip(), QStringLiteral("清除機率搖獎的統計數字"));
}

void TestShakeLog::recordWritesTheEntryAndTallies() {
    Windows w;
    w.setTiles({"07", "07", "12", "19", "33", "42", "01", "02", "03", "04", "05", "06"});
    w.button("ReCordSpeedButton")->setEnabled(true);
    w.button("ReCordSpeedButton")->click();
    QCOMPARE(shakeMemo(w.main())->toPlainText(), kGroup1 + QStringLiteral("01,02,03,04,05,06,\n") +
                                                     kEmptyLine.repeated(5) + QStringLiteral("\n"));
    QCOMPARE(w.tally(7), QStringLiteral("2"));
    for (int n : {12, 19, 33, 42, 1, 2, 3, 4, 5, 6})
        QCOMPARE(w.tally(n), QStringLiteral("1"));
    QCOMPARE(w.tally(8), QStringLiteral("0"));
    // The board need not be open, and the log need not be shown.
    QVERIFY(w.board()->isHidden());
    QVERIFY(shakeMemo(w.main())->isHidden());
}

void TestShakeLog::twoEntriesAreSeparatedByAnEmptyLine() {
    Windows w;
    w.shake()->ClearNumberSpeedButtonClick();
    w.log()->ReCordSpeedButtonClick();
    w.log()->ReCordSpeedButtonClick();
    const QStringList lines = shakeMemo(w.main())->toPlainText().split(QLatin1Char('\n'));
    QStringList expected;
    for (int entry = 0; entry < 2; ++entry)
        expected << QStringList(7, QStringLiteral("00,00,00,00,00,00,")) << QString();
    QCOMPARE(lines.mid(0, 16), expected);
    for (int n = 1; n <= 42; ++n)
        QCOMPARE(w.tally(n), QStringLiteral("0"));
}

void TestShakeLog::recordSetsTheButtons() {
    Windows w;
    w.button("StartSpeedButton")->click();
    QVERIFY(!w.button("StartSpeedButton")->isEnabled());
    QVERIFY(!w.button("TotalSpeedButton")->isEnabled());
    QVERIFY(w.button("ReCordSpeedButton")->isEnabled());
    w.button("ReCordSpeedButton")->click();
    QVERIFY(w.button("StartSpeedButton")->isEnabled());
    QVERIFY(!w.button("ReCordSpeedButton")->isEnabled());
    QVERIFY(w.button("TotalSpeedButton")->isEnabled());
}

void TestShakeLog::recordWhileGroupsTick() {
    Windows w;
    w.button("StartSpeedButton")->click();
    groupTimer(w.shake(), 1)->fire();
    QStringList before;
    for (int t = 1; t <= 42; ++t)
        before << shakeTile(w.main(), t)->text();
    w.button("ReCordSpeedButton")->click();
    int counted = 0;
    for (int n = 1; n <= 42; ++n)
        counted += w.tally(n).toInt();
    QCOMPARE(counted, 42 - before.count(QStringLiteral("00")));
    QVERIFY(shakeMemo(w.main())->toPlainText().startsWith(before.mid(0, 6).join(QLatin1Char(',')) +
                                                          QLatin1Char(',')));
    // The run goes on, and the start button is free again.
    QVERIFY(groupTimer(w.shake(), 1)->isRunning());
    QVERIFY(w.button("StartSpeedButton")->isEnabled());
}

void TestShakeLog::secondRunAfterRecord() {
    Windows w;
    w.button("StartSpeedButton")->click();
    w.runToRest();
    w.button("ReCordSpeedButton")->click();
    QVERIFY(w.button("StartSpeedButton")->isEnabled());

    w.button("StartSpeedButton")->click();
    QCOMPARE(w.shake()->startCount(), 2);
    QCOMPARE(w.button("StartSpeedButton")->text(), QStringLiteral("2 次  啟動吉數"));
    w.runToRest();
    w.button("ReCordSpeedButton")->click();
    int total = 0;
    for (int n = 1; n <= 42; ++n)
        total += w.tally(n).toInt();
    QCOMPARE(total, 84);
    QCOMPARE(shakeMemo(w.main())->toPlainText().count(QLatin1Char('\n')), 16);
}

void TestShakeLog::logToggleOpensOnTheFirstClick() {
    // Out of sight at the start, the log opens on the toggle's first click and closes on
    // the next; after the board's exit hid it, the next click opens it again.
    Windows w;
    QToolButton *toggle = w.logButton("SpeedButton19");
    toggle->click();
    QVERIFY(shakeMemo(w.main())->isVisible());
    QVERIFY(shakeStrip(w.main())->isVisible());
    QCOMPARE(toggle->arrowType(), Qt::UpArrow);
    toggle->click();
    QVERIFY(shakeMemo(w.main())->isHidden());
    QVERIFY(shakeStrip(w.main())->isHidden());
    QVERIFY(w.log()->logToggleOn());
    QCOMPARE(toggle->arrowType(), Qt::DownArrow);
    toggle->click();
    w.log()->hideLog();
    toggle->click();
    QVERIFY(shakeMemo(w.main())->isVisible());
}

void TestShakeLog::clearEmptiesTheLogOnly() {
    Windows w;
    w.setTiles({"09"});
    w.log()->ReCordSpeedButtonClick();
    w.logButton("SpeedButton2")->click();
    QCOMPARE(shakeMemo(w.main())->toPlainText(), QString());
    QCOMPARE(w.tally(9), QStringLiteral("1"));
    w.logButton("SpeedButton2")->click();
    QCOMPARE(shakeMemo(w.main())->toPlainText(), QString());
}

void TestShakeLog::boardToggleNeedsTwoClicks() {
    Windows w;
    QToolButton *toggle = w.logButton("SpeedButton1");
    toggle->click();
    QVERIFY(w.board()->isHidden());
    toggle->click();
    QVERIFY(w.board()->isVisible());
    toggle->click();
    QVERIFY(w.board()->isHidden());
}

void TestShakeLog::totalShowsTheBoard() {
    Windows w;
    w.setTiles({"41", "42", "41"});
    w.log()->ReCordSpeedButtonClick();
    w.button("TotalSpeedButton")->click();
    QVERIFY(w.board()->isVisible());
    QCOMPARE(w.board()->geometry(), QRect(0, 3, 500, 550));
    QCOMPARE(sumPanel(w.board(), 0)->text(), QStringLiteral("2"));
    QCOMPARE(sumPanel(w.board(), 1)->text(), QStringLiteral("1"));
    QCOMPARE(oddPanel(w.board())->text(), QStringLiteral("2"));
    QCOMPARE(evenPanel(w.board())->text(), QStringLiteral("1"));
}

void TestShakeLog::boardExitHidesTheLogAndFreesRestart() {
    Windows w;
    w.setTiles({"30"});
    w.log()->ReCordSpeedButtonClick();
    w.log()->SpeedButton19Click();
    QVERIFY(shakeMemo(w.main())->isVisible());
    w.button("TotalSpeedButton")->click();
    QVERIFY(!w.button("RangeSpeedButton")->isEnabled());

    w.board()->findChild<QToolButton *>(QStringLiteral("SpeedButton16"))->click();
    QVERIFY(w.board()->isHidden());
    QVERIFY(shakeMemo(w.main())->isHidden());
    QVERIFY(shakeStrip(w.main())->isHidden());
    QVERIFY(!w.log()->logToggleOn()); // the toggle's state is its own
    QVERIFY(w.button("RangeSpeedButton")->isEnabled());
    QCOMPARE(w.tally(30), QStringLiteral("1"));
}

void TestShakeLog::hitCountLeavesTheGridOnItsDraw() {
    Windows w;
    QTableView *grid = kavri::test::grid(w.main());
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QCOMPARE(w.main()->table()->position(), 0);
    w.board()->findChild<QToolButton *>(QStringLiteral("SpeedButton6"))->click();
    QCOMPARE(w.tally(1), QStringLiteral("1"));
    QCOMPARE(w.main()->table()->position(), 0);
    QCOMPARE(grid->currentIndex().row(), 0);
}

void TestShakeLog::boardStepsMoveTheGrid() {
    Windows w;
    QTableView *grid = kavri::test::grid(w.main());
    const int last = w.main()->table()->position();
    w.board()->show();
    w.board()->findChild<QToolButton *>(QStringLiteral("UpSpeedButton"))->click();
    QCOMPARE(w.main()->table()->position(), last - 1);
    QCOMPARE(grid->currentIndex().row(), last - 1);
    // The draw 103001: 01 02 03 04 05 06 07.
    QCOMPARE(tile(w.board(), 7)->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(tile(w.board(), 8)->palette().color(QPalette::Window), QColor(0, 0, 128));
}

// Supplies main() with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestShakeLog)
#include "tst_shakelog.moc"
