// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics board on its own: where its controls stand, its placement, its hints,
// "統計" with the sums and the highlight, and its "離開".

#include "FakeServices.h"
#include "WindowParts.h"

#include "gui/statistics/TTotalForm.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/TDRLabel.h"

#include <QtTest>

#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QWheelEvent>

using namespace kavri;
using namespace kavri::colors;

using namespace kavri::test;

namespace {

// A change of the highlight box that comes from a step, not from typed digits.
enum class Step { UpArrow, DownArrow, UpKey, DownKey, PageUpKey, WheelUp, WheelDown, FocusLeaves };

// Clicks one of the box's two arrows. The style is asked where that arrow stands, since this
// differs between styles; the option is filled in by hand because the spin box's initStyleOption()
// is protected. The rectangle is in the box's own coordinates, so its centre can be used as the
// click position unchanged.
void clickArrow(QSpinBox *box, QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect rect = box->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, rect.center());
}

// One notch is 120 units of angle delta; a positive count turns the wheel up, a negative one down.
// sendEvent() delivers at once, so the event can live on the stack and its effect can be checked
// on return.
void turnWheel(QSpinBox *box, int notches) {
    const QPointF at = QRectF(box->rect()).center();
    QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
}

// Carries out one step as a user would make it. FocusLeaves sends the event alone, so no other
// widget has to take the focus.
void step(QSpinBox *box, Step how) {
    switch (how) {
    case Step::UpArrow:
        return clickArrow(box, QStyle::SC_SpinBoxUp);
    case Step::DownArrow:
        return clickArrow(box, QStyle::SC_SpinBoxDown);
    case Step::UpKey:
        return QTest::keyClick(box, Qt::Key_Up);
    case Step::DownKey:
        return QTest::keyClick(box, Qt::Key_Down);
    case Step::PageUpKey:
        return QTest::keyClick(box, Qt::Key_PageUp);
    case Step::WheelUp:
        return turnWheel(box, 1);
    case Step::WheelDown:
        return turnWheel(box, -1);
    case Step::FocusLeaves: {
        // The box puts its value back when it loses the focus with its text emptied.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        return;
    }
    }
}

struct Board {
    test::FakeServices fakes;
    TTotalForm form{nullptr, fakes.services()};

    template <typename T = QWidget> T *find(const QString &name) const { return form.findChild<T *>(name); }
    // Counters whose font is red, by number.
    QList<int> red() const {
        QList<int> numbers;
        for (int n = 1; n <= 42; ++n)
            if (counter(&form, n)->fontColor() == clRed)
                numbers << n;
            else if (counter(&form, n)->fontColor() != clBlue)
                return {-1};
        return numbers;
    }
    QStringList sums() const {
        QStringList texts;
        for (int row = 0; row < 10; ++row)
            texts << sumPanel(&form, row)->text();
        return texts << oddPanel(&form)->text() << evenPanel(&form)->text();
    }
};

} // namespace

// Lets Step be the type of a test data column. The macro has to stand at global scope, outside the
// unnamed namespace, whose names are still visible here.
Q_DECLARE_METATYPE(Step)

class TestTotalForm : public QObject {
    Q_OBJECT
private slots:
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void createdHiddenAtItsPlace();
    void startsAtZeroInMaroon();
    void hintsAndBalloons();
    void totalSumsShowsAndHighlights();
    void recordAfterTotalLeavesTheSums();
    void highlightFollowsTheSpinEdit();
    void highlightFollowsEveryStep_data();
    void highlightFollowsEveryStep();
    void exitHidesTheLogAndKeepsTheTallies();
    void highlightDigitsAreAscii();
};

// Rectangles are relative to the parent, which is why each row names it. The panel numbers have a
// gap: tail 6 is Panel49, as there is no Panel48. The one-pixel differences, such as tile 11 at 54
// beside tile 12 at 55, belong to the expected layout and are not to be evened out.
void TestTotalForm::controlsAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");
    const QString main = QStringLiteral("Panel1222");
    QTest::newRow("tile 1") << "Panel1" << main << QRect(11, 7, 25, 25) << "01";
    QTest::newRow("tile 10") << "Panel10" << main << QRect(283, 7, 25, 25) << "10";
    QTest::newRow("tile 11 a pixel higher") << "Panel11" << main << QRect(11, 54, 25, 25) << "11";
    QTest::newRow("tile 12") << "Panel12" << main << QRect(41, 55, 25, 25) << "12";
    QTest::newRow("tile 42") << "Panel42" << main << QRect(41, 194, 25, 25) << "42";
    QTest::newRow("counter 1") << "DRLabel1" << main << QRect(16, 34, 15, 18) << "0";
    QTest::newRow("counter 11") << "DRLabel11" << main << QRect(16, 80, 15, 18) << "0";
    QTest::newRow("counter 12 a pixel lower") << "DRLabel12" << main << QRect(46, 81, 15, 18) << "0";
    QTest::newRow("counter 41") << "DRLabel41" << main << QRect(16, 221, 15, 18) << "0";
    QTest::newRow("tail 1") << "Panel43" << main << QRect(360, 5, 37, 24) << "0";
    QTest::newRow("tail 6 in Panel49") << "Panel49" << main << QRect(436, 5, 38, 24) << "0";
    QTest::newRow("tail 0") << "Panel53" << main << QRect(436, 98, 38, 24) << "0";
    QTest::newRow("odd total") << "Panel54" << main << QRect(359, 202, 39, 29) << "0";
    QTest::newRow("even total") << "Panel55" << main << QRect(423, 202, 39, 29) << "0";
    QTest::newRow("highlight edit") << "SpinEdit1" << main << QRect(132, 259, 41, 26) << "10";
    QTest::newRow("highlight button") << "SpeedButton4" << main << QRect(173, 259, 57, 27) << "個顯示";
    QTest::newRow("hit count") << "SpeedButton6" << main << QRect(83, 220, 65, 26) << "開出次數";
    QTest::newRow("search") << "SearchSpeedButton" << main << QRect(150, 220, 55, 26) << "搜尋";
    QTest::newRow("next draw") << "DownSpeedButton" << main << QRect(206, 220, 55, 26) << "下期開";
    QTest::newRow("previous draw") << "UpSpeedButton" << main << QRect(262, 220, 55, 26) << "上期開";
    QTest::newRow("exit on the bottom bar") << "SpeedButton16"
                                            << "Panel2222" << QRect(446, 7, 43, 26) << "離開";
    QTest::newRow("lime bar") << "Panel11168" << main << QRect(0, 249, 495, 4) << "";
    QTest::newRow("red bar") << "Panel11169" << main << QRect(320, 0, 4, 251) << "";
}

void TestTotalForm::controlsAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);
    Board b;
    QWidget *widget = b.find(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parentName);
    QCOMPARE(widget->geometry(), rect);
    QString text;
    // A widget of none of these three kinds leaves the text empty, as the two bars expect. A
    // counter has to pass as a QLabel for its "0" to be read.
    if (auto *label = qobject_cast<QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<QToolButton *>(widget))
        text = button->text();
    else if (auto *spin = qobject_cast<QSpinBox *>(widget))
        text = spin->text();
    QCOMPARE(text, caption);
}

void TestTotalForm::createdHiddenAtItsPlace() {
    Board b;
    QVERIFY(b.form.isHidden());
    QCOMPARE(b.form.geometry(), QRect(0, 3, 500, 550));
    QVERIFY(b.form.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(b.form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(b.form.windowTitle(), QStringLiteral("統計機率搖獎數字"));
    QVERIFY(!b.find(QStringLiteral("Panel48")));
    QCOMPARE(bottomBar(&b.form)->height(), 37);
    QCOMPARE(searchButton(&b.form)->parentWidget(), mainPanel(&b.form));
}

void TestTotalForm::startsAtZeroInMaroon() {
    Board b;
    for (int n = 1; n <= 42; ++n) {
        TDRLabel *counter = kavri::test::counter(&b.form, n);
        QCOMPARE(counter->text(), QStringLiteral("0"));
        QCOMPARE(counter->fontColor(), clMaroon);
        QCOMPARE(counter->font().pixelSize(), 15);
        QVERIFY(counter->font().bold());
        QCOMPARE(counter->deep(), 1);
        QCOMPARE(counter->border(), TDRLabel::Border::None);
        QVERIFY(counter->alignment() & Qt::AlignHCenter);
        QCOMPARE(tile(&b.form, n)->palette().color(QPalette::Window), clNavy);
        QCOMPARE(tile(&b.form, n)->palette().color(QPalette::WindowText), clYellow);
    }
    QCOMPARE(b.sums(), QStringList(12, QStringLiteral("0")));
}

void TestTotalForm::hintsAndBalloons() {
    Board b;
    for (int n = 1; n <= 42; ++n) {
        QCOMPARE(tile(&b.form, n)->statusTip(), QStringLiteral("統計 1 - 42 號累積吉數字"));
        QCOMPARE(tile(&b.form, n)->toolTip().isEmpty(), n < 11 || n > 13);
    }
    const QStringList balloons{"Panel11", "Panel12", "Panel13"};
    const QList<QWidget *> all = b.form.findChildren<QWidget *>();
    for (QWidget *widget : all)
        QVERIFY2(widget->toolTip().isEmpty() != balloons.contains(widget->objectName()),
                 qPrintable(widget->objectName()));
    QCOMPARE(b.find(QStringLiteral("SpeedButton16"))->statusTip(), QStringLiteral("離統計系統程式"));
    QCOMPARE(b.find(QStringLiteral("Panel49"))->statusTip(), QStringLiteral("統計各尾數"));
    QCOMPARE(b.find(QStringLiteral("Label116"))->statusTip(), QStringLiteral("統計各尾數及預投注吉數"));
    QCOMPARE(b.find(QStringLiteral("Panel54"))->statusTip(), QStringLiteral("單號(奇數)有幾個"));
    QCOMPARE(b.find(QStringLiteral("Label1112"))->statusTip(), QStringLiteral("雙號(偶數)有幾個"));
    QCOMPARE(b.find(QStringLiteral("SpeedButton4"))->statusTip(), QStringLiteral("顯示紅色"));
    QCOMPARE(mainPanel(&b.form)->statusTip(), QStringLiteral("預投注號碼"));
}

void TestTotalForm::totalSumsShowsAndHighlights() {
    Board b;
    b.form.tallies().add(7, 3);
    b.form.tallies().add(17, 2);
    b.form.tallies().add(41, 10);
    b.form.tallies().add(36, 10);
    b.form.TotalSpeedButtonClick();
    QCOMPARE(b.sums(), (QStringList{"10", "0", "0", "0", "0", "10", "5", "0", "0", "0", "15", "10"}));
    QVERIFY(b.form.isVisible());
    QCOMPARE(b.red(), (QList<int>{36, 41})); // SpinEdit1 at 10
    QCOMPARE(counter(&b.form, 7)->text(), QStringLiteral("3"));
}

void TestTotalForm::recordAfterTotalLeavesTheSums() {
    Board b;
    recordTiles({"03", "03", "14"}, b.form.tallies());
    b.form.TotalSpeedButtonClick();
    const QStringList before = b.sums();
    QCOMPARE(before.at(2), QStringLiteral("2"));
    recordTiles({"03", "21"}, b.form.tallies());
    QCOMPARE(counter(&b.form, 3)->text(), QStringLiteral("3"));
    QCOMPARE(b.sums(), before);
    b.form.TotalSpeedButtonClick();
    QCOMPARE(b.sums().at(2), QStringLiteral("3"));
    QCOMPARE(b.sums().at(0), QStringLiteral("1"));
}

void TestTotalForm::highlightFollowsTheSpinEdit() {
    Board b;
    b.form.tallies().add(5, 3);
    b.form.tallies().add(9, 3);
    b.form.tallies().add(22, 30);
    b.form.show();
    QSpinBox *edit = highlightEdit(&b.form);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_3);
    QCOMPARE(edit->text(), QStringLiteral("3"));
    QCOMPARE(b.red(), (QList<int>{5, 9}));
    QTest::keyClick(edit, Qt::Key_0);
    QCOMPARE(edit->text(), QStringLiteral("30"));
    QCOMPARE(b.red(), QList<int>{22});
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(b.red(), QList<int>{});
    // Texts are compared, not values: "030" is the value 30 but no counter reads it.
    QTest::keyClicks(edit, QStringLiteral("030"));
    QCOMPARE(edit->text(), QStringLiteral("030"));
    QCOMPARE(b.red(), QList<int>{});
    edit->setValue(3);
    QCOMPARE(b.red(), (QList<int>{5, 9}));
}

void TestTotalForm::highlightFollowsEveryStep_data() {
    QTest::addColumn<bool>("emptiedFirst");
    QTest::addColumn<Step>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("red");
    // Counter 5 reads 9, 6 reads 10, 7 reads 11, 8 reads 20; the box starts at 10.
    QTest::newRow("up arrow") << false << Step::UpArrow << "11" << QList<int>{7};
    QTest::newRow("down arrow") << false << Step::DownArrow << "9" << QList<int>{5};
    QTest::newRow("Up key") << false << Step::UpKey << "11" << QList<int>{7};
    QTest::newRow("Down key") << false << Step::DownKey << "9" << QList<int>{5};
    // Page Up makes ten single steps: 10 + 10 = 20.
    QTest::newRow("Page Up key") << false << Step::PageUpKey << "20" << QList<int>{8};
    QTest::newRow("wheel up") << false << Step::WheelUp << "11" << QList<int>{7};
    QTest::newRow("wheel down") << false << Step::WheelDown << "9" << QList<int>{5};
    // An emptied box does not step: the first step only puts the value back.
    QTest::newRow("emptied, up arrow") << true << Step::UpArrow << "10" << QList<int>{6};
    QTest::newRow("emptied, Up key") << true << Step::UpKey << "10" << QList<int>{6};
    // A box that stepped at once would read 9 here and mark counter 5 instead of 6.
    QTest::newRow("emptied, wheel") << true << Step::WheelDown << "10" << QList<int>{6};
    QTest::newRow("emptied, focus leaves") << true << Step::FocusLeaves << "10" << QList<int>{6};
}

// The marks follow the box's text however it changes, without "個顯示" being pressed.
void TestTotalForm::highlightFollowsEveryStep() {
    QFETCH(bool, emptiedFirst);
    QFETCH(Step, how);
    QFETCH(QString, text);
    QFETCH(QList<int>, red);
    Board b;
    b.form.tallies().add(5, 9);
    b.form.tallies().add(6, 10);
    b.form.tallies().add(7, 11);
    b.form.tallies().add(8, 20);
    b.form.show();
    QSpinBox *edit = highlightEdit(&b.form);
    edit->setFocus();
    b.form.SpeedButton4Click();
    QCOMPARE(b.red(), QList<int>{6});
    if (emptiedFirst) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(b.red(), QList<int>{});
    }

    step(edit, how);
    QCOMPARE(edit->text(), text);
    QCOMPARE(b.red(), red);
}

// "離開" asks for the shake log to be hidden (AppWindows hides it, see tst_shakelog) and
// closes the board, which keeps its tallies.
void TestTotalForm::exitHidesTheLogAndKeepsTheTallies() {
    Board b;
    b.form.tallies().add(12, 4);
    b.form.TotalSpeedButtonClick();
    QSignalSpy leaving(&b.form, &TTotalForm::leaving);
    QSignalSpy closing(&b.form, &TTotalForm::closeQuery);
    bool visibleWhenLeaving = false;
    QObject::connect(&b.form, &TTotalForm::leaving, &b.form,
                     [&] { visibleWhenLeaving = b.form.isVisible(); });

    b.find<QToolButton>(QStringLiteral("SpeedButton16"))->click();
    QCOMPARE(leaving.count(), 1);
    QVERIFY(visibleWhenLeaving);
    QVERIFY(b.form.isHidden());
    QCOMPARE(closing.count(), 1);

    b.form.TotalSpeedButtonClick();
    QVERIFY(b.form.isVisible());
    QCOMPARE(counter(&b.form, 12)->text(), QStringLiteral("4"));
    QCOMPARE(sumPanel(&b.form, 1)->text(), QStringLiteral("4"));
    // Hiding is not closing, nor leaving.
    b.form.hide();
    QCOMPARE(closing.count(), 1);
    QCOMPARE(leaving.count(), 1);
}

void TestTotalForm::highlightDigitsAreAscii() {
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    Board b;
    QLocale::setDefault(QLocale::c());
    QCOMPARE(highlightEdit(&b.form)->text(), QStringLiteral("10"));
    b.form.tallies().add(1, 10);
    b.form.SpeedButton4Click();
    QCOMPARE(b.red(), QList<int>{1});
}

QTEST_MAIN(TestTotalForm)
#include "tst_totalform.moc"
