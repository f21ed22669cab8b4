// SPDX-License-Identifier: GPL-3.0-or-later
// The range search bar with the windows it works on: opening it from the main window, the
// apply and cancel steps and their effect on the main window's buttons, grid and targets,
// the mode flag's alternation between showings, the Enter keys, and every main-window
// command on a range that holds no draw.

#include "core/app/DataFolder.h"
#include "gui/app/AppWindows.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TLTForm.h"
#include "core/history/RangeSearch.h"
#include "core/table/DrawTable.h"
#include "gui/history/HistoryGridModel.h"
#include "gui/history/TDBGridForm.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/statistics/TTotalForm.h"

#include "FakeServices.h"
#include "RangeBarSteps.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

using kavri::dataFolderAt;
using kavri::AppWindows;
using kavri::DrawTable;
using kavri::RangeFilter;
using kavri::RangeSearch;
using kavri::TDBGridForm;
using kavri::TLTForm;
using kavri::test::draw;
using kavri::test::FakeServices;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

using namespace kavri::test;

namespace {

// Five draws; the last of each pair of ranges below has numbers of its own.
QVector<QStringList> fiveDraws() {
    // The draw numbers rise by one, so the rows a range should leave can be counted from its
    // bounds. The last draw is stored out of order, with 09 at the end, so a comparison with the
    // targets also proves that the stored order is kept.
    return {draw("103001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
            draw("103002", "五", {"11", "12", "13", "14", "15", "16", "17"}),
            draw("103003", "二", {"21", "22", "23", "24", "25", "26", "27"}),
            draw("103004", "五", {"31", "32", "33", "34", "35", "36", "37"}),
            draw("103005", "二", {"05", "17", "22", "30", "38", "41", "09"})};
}

QStringList targetTexts(TLTForm *form) {
    QStringList texts;
    for (int k = 1; k <= 7; ++k)
        texts << groupTarget(form, k)->text();
    return texts;
}

// Reads column 0 through the grid's model and not from the table, so a filter that reached the
// table but not the view shows up as a difference.
QStringList gridNumbers(TLTForm *form) {
    QStringList numbers;
    for (int row = 0; row < form->gridModel()->rowCount(); ++row)
        numbers << form->gridModel()->index(row, 0).data().toString();
    return numbers;
}

// The five windows on a small table, the main window shown as at start.
struct Windows {
    explicit Windows(const QVector<QStringList> &rows = fiveDraws()) {
        fixture.write(rows);
        windows = std::make_unique<AppWindows>(fakes.services(), dataFolderAt(fixture.directory()));
        main()->show();
        main()->activateWindow();
        exposed = QTest::qWaitForWindowExposed(main());
    }
    TLTForm *main() const { return windows->mainForm(); }
    TDBGridForm *bar() const { return windows->rangeBar(); }
    DrawTable *table() const { return main()->table(); }
    QToolButton *button(const char *name) const { return kavri::test::button(main(), name); }
    QAction *menuEntry(const char *name) const {
        return gridMenu(main())->findChild<QAction *>(QString::fromLatin1(name));
    }
    void applyRange(const QString &start, const QString &end) {
        kavri::test::applyRange(*main(), *bar(), start, end);
    }

    // Members are destroyed in reverse order, so the windows go first, while the services and the
    // table's directory they were given still exist. Keep windows below both.
    TableFixture fixture;
    FakeServices fakes;
    std::unique_ptr<AppWindows> windows;
    bool exposed = false;
};

} // namespace

// Each test builds its own Windows, so filter, mode flag and messages start afresh and the tests
// may run in any order. The shared ApplicationHint is the exception.
class TestRangeBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void barAtStart();
    void searchButtonOpensTheDockedBar();
    void countsEntryShowsTheBoardAndTheBar();
    void applyFiltersEveryViewAndLoadsTheLastDraw();
    void filterSurvivesClosingAndConsolidation();
    void secondShowingIsAnOrdinaryWindowAndNeedsTwoPresses();
    void onlyTheFieldJustChangedEnablesApply();
    void enterInTheLowerBoundMovesToTheUpperBound();
    void enterInTheUpperBoundAppliesWhileTheButtonIsDisabled();
    void cancelRemovesTheFilterAndLeavesTheButtonsDisabled();
    void restoreEntryRemovesTheFilter();
    void boundHoldingAQuote();
    void emptyRangeLeavesEveryCommandSafe_data();
    void emptyRangeLeavesEveryCommandSafe();
};

void TestRangeBar::initTestCase() {
    // ApplicationHint is one object for the whole process, so setting it once before the first
    // test covers them all. barAtStart then feeds it by hand through pointerOver.
    kavri::ApplicationHint::instance().setTracking(false);
}

void TestRangeBar::barAtStart() {
    Windows w;
    QVERIFY(w.exposed);
    TDBGridForm *bar = w.bar();
    QVERIFY(!bar->isVisible());
    QVERIFY(bar->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(applyButton(bar)->text(), TDBGridForm::kApplyCaption);
    QVERIFY(applyButton(bar)->isEnabled());
    QVERIFY(cancelButton(bar)->isEnabled());
    QCOMPARE(startEdit(bar)->maxLength(), 6);
    QCOMPARE(endEdit(bar)->maxLength(), 6);
    // Tab order: EdNoEnd comes before EdNoStart, so Tab in EdNoStart goes on to EdNoEnd.
    QStringList tabOrder;
    for (QWidget *w = bar->nextInFocusChain(); w != bar; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            tabOrder << w->objectName();
    QCOMPARE(tabOrder, (QStringList{"EdNoEnd", "EdNoStart"}));
    // The bar's hints reach the main window's status bar like any other.
    for (QWidget *control : {static_cast<QWidget *>(startEdit(bar)), static_cast<QWidget *>(endEdit(bar)),
                             static_cast<QWidget *>(applyButton(bar))}) {
        kavri::ApplicationHint::instance().pointerOver(control);
        QCOMPARE(statusBar(w.main())->panelText(3), QStringLiteral("請輸入開獎歷史資料期數"));
    }
    kavri::ApplicationHint::instance().pointerOver(cancelButton(bar));
    QCOMPARE(statusBar(w.main())->panelText(3), QString());
}

void TestRangeBar::searchButtonOpensTheDockedBar() {
    Windows w;
    QVERIFY(w.exposed);
    w.button("SearchSpeedButton")->click();

    QVERIFY(!w.button("SearchSpeedButton")->isEnabled());
    QVERIFY(!w.button("RangeSpeedButton")->isEnabled());
    QVERIFY(w.bar()->isVisible());
    QVERIFY(w.bar()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w.bar()->geometry(), QRect(0, 410, 500, 32));
    QCOMPARE(w.bar()->focusWidget(), startEdit(w.bar()));
}

void TestRangeBar::countsEntryShowsTheBoardAndTheBar() {
    Windows w;
    QVERIFY(w.exposed);
    w.menuEntry("N4")->trigger();

    QVERIFY(w.windows->totalForm()->isVisible());
    QVERIFY(w.bar()->isVisible());
    QCOMPARE(w.bar()->geometry(), QRect(0, 260, 500, 32));
    QCOMPARE(w.bar()->focusWidget(), startEdit(w.bar()));
    // Only the main window's "搜尋" disables its buttons.
    QVERIFY(w.button("SearchSpeedButton")->isEnabled());
}

void TestRangeBar::applyFiltersEveryViewAndLoadsTheLastDraw() {
    Windows w;
    QVERIFY(w.exposed);
    groupTarget(w.main(), 1)->setFocus();
    w.main()->SearchSpeedButtonClick();
    QTest::keyClicks(startEdit(w.bar()), "103002");
    QTest::keyClicks(endEdit(w.bar()), "103004");
    QCOMPARE(w.bar()->search().filterText(), QStringLiteral("YearNo>='103002'  AND YearNo<='103004' "));
    QTest::mouseClick(applyButton(w.bar()), Qt::LeftButton);

    QCOMPARE(w.table()->rangeFilter(), (RangeFilter{"103002", "103004"}));
    QVERIFY(w.table()->isFiltered());
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103002", "103003", "103004"}));
    QCOMPARE(w.table()->asString("YEARNO"), QStringLiteral("103004"));
    QCOMPARE(grid(w.main())->currentIndex().row(), 2);
    QCOMPARE(targetTexts(w.main()), (QStringList{"31", "32", "33", "34", "35", "36", "37"}));
    QVERIFY(w.button("SearchSpeedButton")->isEnabled());
    QVERIFY(w.button("RangeSpeedButton")->isEnabled());
    QCOMPARE(w.main()->focusWidget(), grid(w.main()));
    QVERIFY(w.fakes.messages.shown().isEmpty());

    QCoreApplication::processEvents(); // the window system's activation of the main window
    QCOMPARE(QApplication::focusWidget(), grid(w.main()));

    // The bar is closed with its fields emptied; emptying them ran their change handler.
    QVERIFY(!w.bar()->isVisible());
    QVERIFY(startEdit(w.bar())->text().isEmpty());
    QVERIFY(endEdit(w.bar())->text().isEmpty());
    QVERIFY(w.bar()->search().filterText().isEmpty());
    QVERIFY(!applyButton(w.bar())->isEnabled());
    QCOMPARE(applyButton(w.bar())->text(), TDBGridForm::kApplyCaption);
    QCOMPARE(applyButton(w.bar())->palette().color(QPalette::Active, QPalette::ButtonText),
             w.bar()->palette().color(QPalette::Active, QPalette::Highlight));
    QVERIFY(cancelButton(w.bar())->isEnabled());

    // Browsing stays inside the range.
    w.button("primoSpeedButton4")->click();
    QCOMPARE(w.table()->asString("YEARNO"), QStringLiteral("103002"));
    w.button("UpNumberSpeedButton")->click();
    QCOMPARE(w.fakes.messages.texts(), QStringList{"資料已至檔頭"});
}

void TestRangeBar::filterSurvivesClosingAndConsolidation() {
    Windows w;
    QVERIFY(w.exposed);
    w.menuEntry("N4")->trigger();
    // An empty upper bound leaves the range open at the top: from 103004 on, which is two of the
    // five draws.
    w.applyRange("103004", "");
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103004", "103005"}));

    w.bar()->close();
    w.windows->totalForm()->close();
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103004", "103005"}));

    w.button("primoSpeedButton4")->click();
    // The answer has to be waiting before the click, because the question is asked and answered
    // within it.
    w.fakes.messages.answerNext(true);
    w.button("DeleteSpeedButton")->click();
    // Consolidates while 103001 to 103003 are hidden by the filter. They must not be lost with the
    // deleted 103004, which shows when the filter is taken off at the end.
    w.menuEntry("N7")->trigger();
    // Only the last text is compared, so whatever the deletion recorded before it does not matter.
    QCOMPARE(w.fakes.messages.texts().last(), QStringLiteral("蓮位資籵庫整合成功"));
    QVERIFY(w.table()->isFiltered());
    QCOMPARE(gridNumbers(w.main()), QStringList{"103005"});
    w.menuEntry("N1")->trigger();
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103001", "103002", "103003", "103005"}));
}

void TestRangeBar::secondShowingIsAnOrdinaryWindowAndNeedsTwoPresses() {
    Windows w;
    QVERIFY(w.exposed);
    w.applyRange("103001", "103002");
    QVERIFY(!w.bar()->search().dockSite());

    // Shown again from the board: no longer kept on top, left where it was.
    w.bar()->showFromBoard();
    QVERIFY(w.bar()->isVisible());
    QVERIFY(!(w.bar()->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(w.bar()->geometry(), QRect(0, 410, 500, 32));

    QTest::keyClicks(startEdit(w.bar()), "103004");
    QTest::mouseClick(applyButton(w.bar()), Qt::LeftButton);
    // The first press only switched the mode back.
    QVERIFY(w.bar()->isVisible());
    QVERIFY(w.bar()->search().dockSite());
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103001", "103002"}));
    QCOMPARE(startEdit(w.bar())->text(), QStringLiteral("103004"));

    QTest::mouseClick(applyButton(w.bar()), Qt::LeftButton);
    QVERIFY(!w.bar()->isVisible());
    QVERIFY(!w.bar()->search().dockSite());
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103004", "103005"}));

    // A bar closed while the flag is set is docked on top again at its next showing.
    w.bar()->showAndFocusStart(410);
    w.bar()->btnApplyClick(); // the emptied fields left the button disabled
    QVERIFY(w.bar()->search().dockSite());
    w.bar()->btnCancelClick();
    w.bar()->showFromBoard();
    QVERIFY(w.bar()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w.bar()->geometry(), QRect(0, 260, 500, 32));
}

void TestRangeBar::onlyTheFieldJustChangedEnablesApply() {
    Windows w;
    QVERIFY(w.exposed);
    w.main()->SearchSpeedButtonClick();
    QLineEdit *start = startEdit(w.bar());
    QLineEdit *end = endEdit(w.bar());
    QToolButton *apply = applyButton(w.bar());

    QTest::keyClicks(end, "103005");
    QVERIFY(apply->isEnabled());
    QTest::keyClicks(start, "10300");
    QVERIFY(!apply->isEnabled());
    QTest::keyClicks(start, "1");
    QVERIFY(apply->isEnabled());
    // EdNoStart still holds six, yet cutting EdNoEnd disables the button.
    QTest::keyClick(end, Qt::Key_Backspace);
    QVERIFY(!apply->isEnabled());
    QCOMPARE(start->text().size(), 6);
    QCOMPARE(apply->text(), TDBGridForm::kApplyCaption);
    // A seventh character is refused.
    QTest::keyClicks(start, "9");
    QCOMPARE(start->text(), QStringLiteral("103001"));
}

void TestRangeBar::enterInTheLowerBoundMovesToTheUpperBound() {
    Windows w;
    QVERIFY(w.exposed);
    groupTarget(w.main(), 1)->setFocus();
    w.main()->SearchSpeedButtonClick();
    QTest::keyClicks(startEdit(w.bar()), "103002");
    QTest::keyClick(startEdit(w.bar()), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(w.bar()->focusWidget(), endEdit(w.bar()));
    QVERIFY(w.bar()->isVisible());
    QVERIFY(!w.table()->isFiltered());
    QCOMPARE(startEdit(w.bar())->text(), QStringLiteral("103002"));
}

void TestRangeBar::enterInTheUpperBoundAppliesWhileTheButtonIsDisabled() {
    Windows w;
    QVERIFY(w.exposed);
    w.main()->SearchSpeedButtonClick();
    QTest::keyClicks(startEdit(w.bar()), "103004");
    QTest::keyClicks(endEdit(w.bar()), "1");
    QVERIFY(!applyButton(w.bar())->isEnabled());
    QTest::keyClick(endEdit(w.bar()), Qt::Key_Enter);

    QVERIFY(!w.bar()->isVisible());
    QCOMPARE(w.table()->rangeFilter(), (RangeFilter{"103004", "1"}));
    QCOMPARE(w.table()->recordCount(), 0); // nothing is both >= 103004 and <= 1
    QCOMPARE(w.fakes.messages.texts(), QStringList{TLTForm::kDamagedTableMessage});

    // With both fields empty the next filtering Enter sets an empty filter: every draw
    // shows, and "取消" is disabled.
    w.main()->SearchSpeedButtonClick();
    QTest::keyClick(endEdit(w.bar()), Qt::Key_Return); // only switches the mode
    QVERIFY(w.bar()->isVisible());
    QTest::keyClick(endEdit(w.bar()), Qt::Key_Return);
    QVERIFY(!w.bar()->isVisible());
    QVERIFY(w.table()->isFiltered());
    QVERIFY(w.table()->rangeFilter().isEmpty());
    QCOMPARE(w.table()->recordCount(), 5);
    QVERIFY(!cancelButton(w.bar())->isEnabled());
    // No field changed, so the caption of the apply stays.
    QCOMPARE(applyButton(w.bar())->text(), TDBGridForm::kRestoreCaption);
    QCOMPARE(applyButton(w.bar())->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(255, 0, 0));
    QCOMPARE(targetTexts(w.main()), (QStringList{"05", "17", "22", "30", "38", "41", "09"}));
}

void TestRangeBar::cancelRemovesTheFilterAndLeavesTheButtonsDisabled() {
    Windows w;
    QVERIFY(w.exposed);
    w.applyRange("103002", "103003");
    QCOMPARE(w.table()->recordCount(), 2);

    w.button("SearchSpeedButton")->click();
    QTest::keyClicks(startEdit(w.bar()), "103005");
    QTest::mouseClick(cancelButton(w.bar()), Qt::LeftButton);

    QVERIFY(!w.bar()->isVisible());
    QVERIFY(!w.table()->isFiltered());
    QCOMPARE(w.table()->recordCount(), 5);
    QVERIFY(w.bar()->search().filterText().isEmpty());
    QVERIFY(!w.button("SearchSpeedButton")->isEnabled());
    QVERIFY(!w.button("RangeSpeedButton")->isEnabled());
    // The bounds are forgotten though the field still shows one: an Enter now filters nothing out.
    w.bar()->showAndFocusStart(410);
    QCOMPARE(startEdit(w.bar())->text(), QStringLiteral("103005"));
    QTest::keyClick(endEdit(w.bar()), Qt::Key_Return);
    QTest::keyClick(endEdit(w.bar()), Qt::Key_Return);
    QCOMPARE(w.table()->recordCount(), 5);

    // A shake start makes "搜尋" usable again.
    w.button("SearchSpeedButton")->click();
    w.bar()->btnCancelClick();
    QVERIFY(!w.button("SearchSpeedButton")->isEnabled());
    w.button("StartSpeedButton")->click();
    QVERIFY(w.button("SearchSpeedButton")->isEnabled());
    w.button("StopStartSpeedButton")->click();
}

void TestRangeBar::restoreEntryRemovesTheFilter() {
    Windows w;
    QVERIFY(w.exposed);
    // The same number in both fields is a valid range of exactly one draw, as both bounds are
    // inclusive.
    w.applyRange("103003", "103003");
    QCOMPARE(gridNumbers(w.main()), QStringList{"103003"});
    w.menuEntry("N1")->trigger();
    QVERIFY(!w.table()->isFiltered());
    QVERIFY(w.table()->rangeFilter().isEmpty());
    QCOMPARE(gridNumbers(w.main()).size(), 5);
}

// A bound that is neither empty nor a draw number (a letter, a quote) is said before anything
// is filtered, naming the bound and what is expected; the grid keeps what it showed and the
// next press, once corrected, filters. While a range is on, the status bar shows it.
void TestRangeBar::boundHoldingAQuote() {
    Windows w;
    QVERIFY(w.exposed);
    const QStringList all = gridNumbers(w.main());
    QCOMPARE(statusBar(w.main())->panelText(2), QString());
    const QString expected = QStringLiteral("：請輸入開獎期數（只有數字，例如 113001），或留空表示不限。開獎資料的顯示沒有改變。");
    const struct {
        const char *start;
        const char *end;
        QString message;
    } bad[] = {{"10300'", "103002", QStringLiteral("範圍的起點「10300'」不是開獎期數") + expected},
               {"", "' OR ", QStringLiteral("範圍的終點「' OR 」不是開獎期數") + expected},
               {"abc", "x", QStringLiteral("範圍的起點「abc」不是開獎期數；範圍的終點「x」不是開獎期數") + expected}};
    for (const auto &b : bad) {
        w.fakes.messages.clear();
        w.main()->SearchSpeedButtonClick();
        startEdit(w.bar())->clear();
        endEdit(w.bar())->clear();
        QTest::keyClicks(startEdit(w.bar()), QString::fromUtf8(b.start));
        QTest::keyClicks(endEdit(w.bar()), QString::fromUtf8(b.end));
        w.bar()->btnApplyClick();
        QCOMPARE(w.fakes.messages.texts(), QStringList{b.message});
        QCOMPARE(w.fakes.messages.shown().value(0).kind, ShownMessage::Warn);
        QVERIFY(!w.table()->isFiltered());
        QCOMPARE(gridNumbers(w.main()), all);
        QVERIFY(w.bar()->isVisible());
    }
    // Corrected, the same bar's next press filters, and the status bar names the range.
    w.fakes.messages.clear();
    startEdit(w.bar())->clear();
    endEdit(w.bar())->clear();
    QTest::keyClicks(startEdit(w.bar()), QStringLiteral("103001"));
    QTest::keyClicks(endEdit(w.bar()), QStringLiteral("103002"));
    w.bar()->btnApplyClick();
    QVERIFY(w.fakes.messages.shown().isEmpty());
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103001", "103002"}));
    QCOMPARE(statusBar(w.main())->panelText(2), QStringLiteral("範圍：103001–103002（搜尋回復 顯示全部）"));
    w.menuEntry("N1")->trigger(); // 搜尋回復
    QCOMPARE(statusBar(w.main())->panelText(2), QString());
    QCOMPARE(gridNumbers(w.main()), all);

    // The table itself compares a bound only as text: an expression never changes what the
    // filter does (no draw number lies below a quote).
    RangeSearch::applyTo(*w.table(), {"", "' OR "});
    QCOMPARE(w.table()->recordCount(), 0);
    QCOMPARE(statusBar(w.main())->panelText(2), QStringLiteral("範圍：到 ' OR （搜尋回復 顯示全部）"));
}

void TestRangeBar::emptyRangeLeavesEveryCommandSafe_data() {
    QTest::addColumn<QString>("command");
    // The messages expected from the command, in order. An empty list is a claim too: the command
    // must stay silent.
    QTest::addColumn<QStringList>("messages");
    // Stand for texts that are not compared word by word. Either one asks for a message of the
    // error kind with some text in it.
    const QString notEditing = QStringLiteral("<not editing>");
    const QString anyError = QStringLiteral("<error>");
    QTest::newRow("首筆") << "primoSpeedButton4" << QStringList{};
    QTest::newRow("上筆: the begin warning") << "UpNumberSpeedButton" << QStringList{"資料已至檔頭"};
    QTest::newRow("下筆: the end warning") << "DownNumberSpeedButton" << QStringList{"資料已至檔尾"};
    QTest::newRow("尾筆") << "LastSpeedButton" << QStringList{};
    QTest::newRow("上期開: nothing to match") << "UpSpeedButton" << QStringList{};
    QTest::newRow("下期開: nothing to match") << "DownSpeedButton" << QStringList{};
    QTest::newRow("取數字: the strict read's error") << "GetNumberSpeedButton" << QStringList{anyError};
    QTest::newRow("grid double click: as 取數字") << "double click" << QStringList{anyError};
    QTest::newRow("總和: the strict read's error") << "N2" << QStringList{anyError};
    QTest::newRow("新增: nothing appended, the not-in-edit-mode error")
        << "AddSpeedButton" << QStringList{notEditing};
    QTest::newRow("刪除: nothing asked") << "DeleteSpeedButton" << QStringList{};
    QTest::newRow("開出次數: the bar again") << "N4" << QStringList{};
    QTest::newRow("搜尋: the bar again") << "SearchSpeedButton" << QStringList{};
}

void TestRangeBar::emptyRangeLeavesEveryCommandSafe() {
    QFETCH(QString, command);
    QFETCH(QStringList, messages);
    Windows w;
    QVERIFY(w.exposed);
    w.applyRange("104001", "104999");
    QCOMPARE(w.table()->recordCount(), 0);
    QCOMPARE(w.main()->gridModel()->rowCount(), 0);
    QCOMPARE(w.fakes.messages.texts(), QStringList{TLTForm::kDamagedTableMessage});
    w.fakes.messages.clear();
    const QStringList targetsBefore = targetTexts(w.main());
    const QByteArray fileBefore = w.fixture.bytes();

    if (command == QLatin1String("double click")) {
        QTest::mouseDClick(grid(w.main())->viewport(), Qt::LeftButton);
    } else if (command.startsWith(QLatin1Char('N'))) {
        w.menuEntry(command.toLatin1().constData())->trigger();
    } else {
        QToolButton *button = w.button(command.toLatin1().constData());
        button->setEnabled(true); // the matching buttons wait for a shake start
        button->click();
    }

    const QList<ShownMessage> shown = w.fakes.messages.shown();
    QCOMPARE(shown.size(), messages.size());
    for (int i = 0; i < shown.size(); ++i) {
        if (messages[i] == QLatin1String("<error>") || messages[i] == QLatin1String("<not editing>")) {
            QCOMPARE(shown[i].kind, ShownMessage::Error);
            QVERIFY(!shown[i].text.isEmpty());
        } else {
            QCOMPARE(shown[i].text, messages[i]);
        }
    }
    QCOMPARE(w.table()->recordCount(), 0);
    QCOMPARE(w.table()->position(), -1);
    QCOMPARE(targetTexts(w.main()), targetsBefore);
    QCOMPARE(w.fixture.bytes(), fileBefore);
    for (int t = 1; t <= 42; ++t)
        QVERIFY(shakeTile(w.main(), t)->text() == QStringLiteral("00"));

    // The range removed, every draw is back, unchanged.
    w.menuEntry("N1")->trigger();
    QCOMPARE(gridNumbers(w.main()), (QStringList{"103001", "103002", "103003", "103004", "103005"}));
}

// Supplies a main with a QApplication, which widgets need. The .moc is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestRangeBar)
#include "tst_rangebar.moc"
