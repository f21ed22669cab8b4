// SPDX-License-Identifier: GPL-3.0-or-later
// The shake board on a bare left region: layout, the run's handlers with their button
// rules, the reporting of broken targets, loading targets and matching against a small
// history table. Timers are driven by hand through GroupTimer::fire().

#include "Colours.h"
#include "FakeServices.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include "core/table/DrawTable.h"
#include "core/shaking/GroupTimer.h"
#include "gui/shaking/ShakeBoard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kavri;

using namespace kavri::test;

namespace {

// Order of the characters in a button-state string ('1' on, '0' off, '-' as it was).
const char *const kButtonNames[] = {"StartSpeedButton", "StopStartSpeedButton", "ClearNumberSpeedButton",
                                    "UpSpeedButton",    "DownSpeedButton",      "ReCordSpeedButton",
                                    "TotalSpeedButton", "GetNumberSpeedButton", "SearchSpeedButton"};

// Both colour helpers read the palette and not painted pixels, so they work while the region has
// not been shown.
QColor background(const QLabel *tile) {
    return tile->palette().color(QPalette::Window);
}

QColor fontColor(const QLabel *tile) {
    return tile->palette().color(QPalette::WindowText);
}

// Six number texts "01".."42", as a tick leaves them.
bool isDrawnRow(const QStringList &row) {
    for (const QString &text : row) {
        // toInt() gives 0 for text that is no number, so letters, blanks and a cleared "00" all
        // fail the lower bound, while the size test turns away an unpadded "5". Repeated numbers
        // pass, since a drawn row may hold the same number twice.
        const int n = text.toInt();
        if (text.size() != 2 || n < 1 || n > 42)
            return false;
    }
    return row.size() == 6;
}

// An error box that lets the group timers tick while it is open, as the event loop does
// under a modal box, and records how deep the boxes stack.
class TickingMessages final : public MessageService {
public:
    void inform(const QString &) override {}
    void warn(const QString &, const QString &) override {}
    bool confirm(const QString &) override { return true; }
    int choose(const QString &, const QStringList &) override { return -1; }
    void error(const QString &text) override {
        errors << text;
        // Raised before whileOpen runs and lowered after it, so a second error reported from
        // inside the callback is counted as depth 2 and stays visible in maxDepth.
        maxDepth = std::max(maxDepth, ++depth);
        // Bounded, so that a board reporting on every tick fails the test instead of hanging.
        if (whileOpen && errors.size() < 20)
            whileOpen();
        --depth;
    }
    QStringList errors;
    // Left empty, the box returns at once and no ticks run under it.
    std::function<void()> whileOpen;
    int depth = 0;
    int maxDepth = 0;
};

// Draws: 1 plain, 2 the matching example, 3 with a blank L5, 4 with an unpadded "5".
QVector<test::DrawRow> sampleDraws() {
    // The seventh text is the special number. In the first draw each text equals its field's
    // position, which makes loaded targets easy to check: target 5 must read "05".
    return {
        test::draw("089001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
        test::draw("089002", "五", {"15", "22", "27", "30", "38", "40", "03"}),
        test::draw("089003", "二", {"05", "11", "23", "36", "", "41", "09"}),
        test::draw("089004", "五", {"5", "12", "20", "25", "31", "36", "42"}),
    };
}

struct Board {
    explicit Board(const QVector<test::DrawRow> &draws = sampleDraws(), MessageService *messages = nullptr) {
        fixture.write(draws);
        table.setDatabaseName(fixture.directory());
        table.setTableName(QStringLiteral("LT.DBF"));
        table.open();
        Services services = fakes.services();
        // A caller's own message service replaces the recording one, so fakes.messages stays empty
        // of the board's messages in that case.
        if (messages)
            services.messages = messages;
        board = std::make_unique<ShakeBoard>(&region, &table, services);
        // The buttons have to exist under their object names before findIn() searches the region
        // for them, and attachButtons() needs the result of that search.
        for (const char *name : kButtonNames)
            makeButton(name);
        // Kept out of kButtonNames, so this button's state is not part of the state strings.
        makeButton("StrokeSpeedButton")->setText(QStringLiteral("不勾選"));
        buttons = BoardButtons::findIn(&region);
        board->attachButtons(buttons);
        board->setHistoryGrid(&grid);
    }

    QToolButton *makeButton(const char *name) {
        auto *b = new QToolButton(&region);
        b->setObjectName(QLatin1String(name));
        return b;
    }
    QAbstractButton *button(const char *name) const {
        return region.findChild<QAbstractButton *>(QLatin1String(name));
    }
    QString buttonStates() const {
        QString s;
        for (const char *name : kButtonNames)
            s += button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    void setButtonStates(bool enabled) {
        for (const char *name : kButtonNames)
            button(name)->setEnabled(enabled);
    }
    void checkOnly(int k) {
        for (int g = 1; g <= 7; ++g)
            groupCheckBox(&region, g)->setChecked(g == k);
    }
    void setTargets(const QString &text) {
        for (int g = 1; g <= 7; ++g)
            groupTarget(&region, g)->setText(text);
    }
    QStringList row(int k) const {
        QStringList texts;
        for (int c = 1; c <= 6; ++c)
            texts << shakeTile(&region, (k - 1) * 6 + c)->text();
        return texts;
    }
    // Delivers timer ticks to every running group until all rest, at most rounds times.
    void tickAll(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            for (int k = 1; k <= 7; ++k)
                groupTimer(board, k)->fire();
        }
    }
    // Draws of one start of group k: the start's own tick, then the timer's until it rests.
    int drawsOfStart(int k, int limit = 10000) {
        board->StartSpeedButtonClick();
        int draws = 1;
        while (groupTimer(board, k)->isRunning() && draws < limit) {
            groupTimer(board, k)->fire();
            ++draws;
        }
        return groupTimer(board, k)->isRunning() ? -1 : draws;
    }

    test::FakeServices fakes;
    test::TableFixture fixture;
    QWidget region;
    // A member that is also a child widget: declared after region, it is destroyed first and takes
    // itself off the parent's child list. In the other order the region would try to delete it.
    QLineEdit grid{&region};
    DrawTable table;
    // Declared after region and table because it works on pointers to both; members are destroyed
    // in reverse order, so the board goes first.
    std::unique_ptr<ShakeBoard> board;
    BoardButtons buttons;
};

} // namespace

// The tests call the board's handlers directly where the logic matters and click the real buttons
// where the wiring matters. Runs are stepped with fire(), so the draws are counted exactly and no
// test waits for a real timer.
class TestShakeBoard : public QObject {
    Q_OBJECT

private slots:
    void layoutAndDefaults();
    void hints();
    void startWithNoGroupChecked();
    void startShakesCheckedGroups();
    void startCountStopsAt1000();
    void stopCounts_data();
    void stopCounts();
    void haltedGroupContinuesItsCount();
    void passedStopValueRunsUntilHalted();
    void brokenTargetEndsStart();
    void brokenTargetReportedOncePerGroup();
    void stroke_data();
    void stroke();
    void clearWhileIdle();
    void clearWhileRunning();
    void stopWhenNothingRuns();
    void buttonTable_data();
    void buttonTable();
    void modeChangeHidesTargets();
    void targetsFromDraw();
    void targetsStopAtBlankField();
    void targetTextKeptWhenShown_data();
    void targetTextKeptWhenShown();
    void targetDigitsAreAscii();
    void marking_data();
    void marking();
    void markingOnEmptyTable();
    void destroyedTimersTickNoMore();
};

void TestShakeBoard::layoutAndDefaults() {
    Board b;
    const int columns[] = {59, 108, 157, 205, 254, 303};
    const int rows[] = {21, 67, 113, 159, 204, 250, 296};
    for (int t = 1; t <= 42; ++t) {
        const QLabel *tile = b.region.findChild<QLabel *>(QStringLiteral("Panel%1").arg(t));
        QVERIFY(tile);
        QCOMPARE(tile->geometry(), QRect(columns[(t - 1) % 6], rows[(t - 1) / 6], 38, 38));
        QCOMPARE(tile->text(), QStringLiteral("00"));
        QCOMPARE(background(tile), clYellow);
        QCOMPARE(fontColor(tile), clBlue);
        QCOMPARE(tile->font().pixelSize(), 24);
        QVERIFY(tile->font().bold());
    }
    QCOMPARE(b.board->tileTexts().size(), 42);

    for (int k = 1; k <= 7; ++k) {
        QVERIFY(groupCheckBox(&b.region, k)->isChecked());
        QCOMPARE(groupCheckBox(&b.region, k)->objectName(), QStringLiteral("CheckBox%1").arg(k));
        const TargetSpinEdit *target = groupTarget(&b.region, k);
        QCOMPARE(target->objectName(), QStringLiteral("SpinEdit%1").arg(k));
        QCOMPARE(target->geometry().topLeft().x(), 348);
        QCOMPARE(target->size(), QSize(65, 34));
        QCOMPARE(target->minimum(), 1);
        QCOMPARE(target->maximum(), 700);
        QCOMPARE(target->text(), QStringLiteral("1"));
        const GroupTimer *timer = groupTimer(b.board, k);
        QCOMPARE(timer->objectName(), QStringLiteral("Timer%1").arg(k));
        QVERIFY(!timer->isEnabled());
        QCOMPARE(timer->interval(), 0);
        QCOMPARE(b.board->jumpCounter(k), 1);
        const QLabel *label = b.region.findChild<QLabel *>(QStringLiteral("GroupLabel%1").arg(k));
        QCOMPARE(label->text(), QString::number(k));
        QCOMPARE(label->x(), 17);
    }

    for (int i = 1; i <= 6; ++i) {
        const QWidget *bar = b.region.findChild<QWidget *>(QStringLiteral("SeparatorBar%1").arg(i));
        QCOMPARE(bar->palette().color(QPalette::Window), clRed);
        QCOMPARE(bar->height(), 4);
    }

    const QGroupBox *modes = b.region.findChild<QGroupBox *>(QStringLiteral("RadioGroup1"));
    QCOMPARE(modes->title(), QStringLiteral("跳動次數"));
    QCOMPARE(modes->geometry(), QRect(11, 427, 240, 93));
    QStringList items;
    for (const QRadioButton *item : modes->findChildren<QRadioButton *>())
        items << item->text();
    QCOMPARE(items, (QStringList{"輸入 1 -- 42 號", "隨機次數", "固定 42 號次數"}));
    QCOMPARE(b.board->jumpMode(), 0);
    QCOMPARE(b.board->jumpModeText(), QStringLiteral("輸入 1 -- 42 號"));

    const QGroupBox *counts = b.region.findChild<QGroupBox *>(QStringLiteral("RadioGroup2"));
    QCOMPARE(counts->title(), QStringLiteral("排列組數"));
    QVERIFY(!counts->isEnabled());
    items.clear();
    for (const QRadioButton *item : counts->findChildren<QRadioButton *>())
        items << item->text();
    QCOMPARE(items, (QStringList{"7 組顯示", "25  組顯示", "50  組顯示"}));
    QVERIFY(counts->findChildren<QRadioButton *>().first()->isChecked());
    QCOMPARE(b.board->startCount(), 0);
}

void TestShakeBoard::hints() {
    Board b;
    struct Hint {
        QWidget *widget;
        QString hint;
        bool tooltip;
    };
    const QString label = QStringLiteral("可任意勾選");
    const QString box = QStringLiteral("任意勾選預機率搖獎");
    const QVector<Hint> expected = {
        {b.region.findChild<QWidget *>("GroupLabel1"), label, true},
        {b.region.findChild<QWidget *>("GroupLabel4"), label, false},
        {groupCheckBox(&b.region, 1), box, true},
        {groupCheckBox(&b.region, 7), box, false},
        {groupTarget(&b.region, 3), QStringLiteral("按取數字或雙擊右方歷史資料或方框中任意輸數字"), false},
        {jumpModeGroup(&b.region), QStringLiteral("機率搖獎的方式"), true},
    };
    for (const Hint &h : expected) {
        QVERIFY(h.widget);
        QCOMPARE(h.widget->statusTip(), h.hint);
        QCOMPARE(h.widget->toolTip(), h.tooltip ? h.hint : QString());
    }
}

void TestShakeBoard::startWithNoGroupChecked() {
    Board b;
    b.checkOnly(0);
    b.setButtonStates(false);
    b.board->StartSpeedButtonClick();
    for (const QLabel *tile : shakeTiles(&b.region)) {
        QCOMPARE(tile->text(), QStringLiteral("00"));
        QCOMPARE(fontColor(tile), clBlue);
    }
    for (int k = 1; k <= 7; ++k)
        QVERIFY(!groupTimer(b.board, k)->isEnabled());
    QCOMPARE(b.board->startCount(), 1);
    QCOMPARE(b.buttons.start->text(), QStringLiteral("1 次  啟動吉數"));
    QCOMPARE(b.buttonStates(), QStringLiteral("011111011"));
}

void TestShakeBoard::startShakesCheckedGroups() {
    Board b;
    b.fakes.clock.setUtcMsecs(1000);
    b.setTargets(QStringLiteral("700"));
    groupCheckBox(&b.region, 1)->setChecked(false);
    groupCheckBox(&b.region, 3)->setChecked(false);
    b.board->StartSpeedButtonClick();

    // One clock reading for the whole start: every started group shows the same row.
    const QStringList expected{"16", "30", "17", "23", "01", "30"};
    for (int k = 1; k <= 7; ++k) {
        const bool started = k != 1 && k != 3;
        QCOMPARE(b.row(k), started ? expected : QStringList(6, QStringLiteral("00")));
        QCOMPARE(fontColor(shakeTile(&b.region, k * 6)), started ? clRed : clBlue);
        QCOMPARE(groupTimer(b.board, k)->isRunning(), started);
        QCOMPARE(b.board->jumpCounter(k), started ? 2 : 1);
    }
    QCOMPARE(b.buttons.start->text(), QStringLiteral("1 次  啟動吉數"));
    QCOMPARE(b.buttons.start->palette().color(QPalette::Active, QPalette::ButtonText), clFuchsia);

    // Timers fired within one clock reading keep the groups identical.
    b.fakes.clock.setUtcMsecs(0);
    b.tickAll(1);
    QCOMPARE(b.row(2), (QStringList{"01", "02", "37", "09", "12", "29"}));
    QCOMPARE(b.row(7), b.row(2));

    b.board->StartSpeedButtonClick();
    QCOMPARE(b.buttons.start->text(), QStringLiteral("2 次  啟動吉數"));
}

void TestShakeBoard::startCountStopsAt1000() {
    Board b;
    // With no group checked a start makes no draws, which keeps a thousand of them cheap.
    b.checkOnly(0);
    for (int i = 0; i < 999; ++i)
        b.board->StartSpeedButtonClick();
    QCOMPARE(b.buttons.start->text(), QStringLiteral("999 次  啟動吉數"));
    b.board->StartSpeedButtonClick();
    QCOMPARE(b.board->startCount(), 1000);
    // Two more starts past the limit: both the number and the caption hold at 1000, without
    // wrapping round or starting over.
    b.board->StartSpeedButtonClick();
    b.board->StartSpeedButtonClick();
    QCOMPARE(b.board->startCount(), 1000);
    QCOMPARE(b.buttons.start->text(), QStringLiteral("1000 次  啟動吉數"));
}

void TestShakeBoard::stopCounts_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("draws");
    // The counter begins at 1 and goes up by one with each draw. One draw is the least a start can
    // make, so target 1 stops there; for target 42 it takes 41 draws to bring the counter to 42.
    QTest::newRow("mode 0, group 5, target 1") << 0 << 5 << "1" << 1;
    QTest::newRow("mode 0, group 1, target 42") << 0 << 1 << "42" << 41;
    // 14 draws bring the counter from 1 to 15.
    QTest::newRow("mode 1, group 3, target 5 (hidden)") << 1 << 3 << "5" << 14;
    QTest::newRow("mode 2, group 7, target 1 (hidden)") << 2 << 7 << "1" << 112;
}

void TestShakeBoard::stopCounts() {
    QFETCH(int, mode);
    QFETCH(int, group);
    QFETCH(QString, target);
    QFETCH(int, draws);

    Board b;
    b.checkOnly(group);
    groupTarget(&b.region, group)->setText(target);
    b.board->setJumpMode(mode);
    QCOMPARE(b.drawsOfStart(group), draws);
    QCOMPARE(b.board->jumpCounter(group), 1);
    // The stopping tick's row stays on the tiles in the started colour.
    QVERIFY(isDrawnRow(b.row(group)));
    QCOMPARE(fontColor(shakeTile(&b.region, group * 6)), clRed);
}

void TestShakeBoard::haltedGroupContinuesItsCount() {
    Board b;
    b.checkOnly(1);
    groupTarget(&b.region, 1)->setText(QStringLiteral("42"));
    b.board->StartSpeedButtonClick();
    for (int i = 0; i < 100 && b.board->jumpCounter(1) < 10; ++i)
        groupTimer(b.board, 1)->fire();
    QCOMPARE(b.board->jumpCounter(1), 10);

    b.board->StopStartSpeedButtonClick();
    GroupTimer *timer = groupTimer(b.board, 1);
    QVERIFY(timer->isEnabled());
    QCOMPARE(timer->interval(), 0);
    timer->fire();
    QCOMPARE(b.board->jumpCounter(1), 10);

    b.board->applyRecordButtons();
    QCOMPARE(b.drawsOfStart(1), 32);
}

void TestShakeBoard::passedStopValueRunsUntilHalted() {
    Board b;
    b.checkOnly(1);
    b.board->setJumpMode(1);
    groupTarget(&b.region, 1)->setText(QStringLiteral("20"));
    b.board->StartSpeedButtonClick();
    for (int i = 0; i < 100 && b.board->jumpCounter(1) < 30; ++i)
        groupTimer(b.board, 1)->fire();
    QCOMPARE(b.board->jumpCounter(1), 30);
    b.board->StopStartSpeedButtonClick();

    groupTarget(&b.region, 1)->setText(QStringLiteral("10"));
    QCOMPARE(b.drawsOfStart(1, 2000), -1);
    b.board->StopStartSpeedButtonClick();
    QVERIFY(!groupTimer(b.board, 1)->isRunning());
    QVERIFY(groupTimer(b.board, 1)->isEnabled());
}

void TestShakeBoard::brokenTargetEndsStart() {
    Board b;
    b.setButtonStates(false);
    groupTarget(&b.region, 3)->setText(QStringLiteral("abc"));
    b.board->StartSpeedButtonClick();

    QCOMPARE(b.fakes.messages.texts(), QStringList{QStringLiteral("第 3 組的跳動次數「abc」不是整數")});
    QCOMPARE(fontColor(shakeTile(&b.region, 6)), clRed);
    QCOMPARE(fontColor(shakeTile(&b.region, 12)), clRed);
    QCOMPARE(fontColor(shakeTile(&b.region, 18)), clBlue);
    QCOMPARE(b.board->jumpCounter(3), 2); // counted before the conversion failed
    for (int k = 3; k <= 7; ++k)
        QCOMPARE(b.row(k), QStringList(6, QStringLiteral("00")));
    QCOMPARE(b.buttonStates(), QStringLiteral("011111011"));
}

void TestShakeBoard::brokenTargetReportedOncePerGroup() {
    TickingMessages messages;
    Board b(sampleDraws(), &messages);
    b.setTargets(QStringLiteral("700"));
    b.board->StartSpeedButtonClick();
    const QStringList row5 = b.row(5);

    groupTarget(&b.region, 3)->setText(QStringLiteral("abc"));
    groupTarget(&b.region, 5)->setText(QString());
    messages.whileOpen = [&b] { b.tickAll(3); };
    b.tickAll(5);

    QCOMPARE(messages.errors, (QStringList{QStringLiteral("第 3 組的跳動次數「abc」不是整數"),
                                           QStringLiteral("第 5 組的跳動次數「」不是整數")}));
    QCOMPARE(messages.maxDepth, 1);
    QCOMPARE(b.row(5), row5);
    QVERIFY(groupTimer(b.board, 5)->isRunning());
    QVERIFY(b.board->jumpCounter(5) > 6);

    // Once group 3 ticks again, a new failure is news again; group 5 stays quiet.
    messages.whileOpen = nullptr;
    groupTarget(&b.region, 3)->setText(QStringLiteral("700"));
    b.tickAll(1);
    groupTarget(&b.region, 3)->setText(QStringLiteral("x"));
    b.tickAll(3);
    QCOMPARE(messages.errors.size(), 3);
    QCOMPARE(messages.errors.last(), QStringLiteral("第 3 組的跳動次數「x」不是整數"));
}

void TestShakeBoard::stroke_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("caption");
    QTest::newRow("all checked") << "1111111"
                                 << "0000000"
                                 << "全選";
    QTest::newRow("none checked") << "0000000"
                                  << "1111111"
                                  << "不勾選";
    // In these rows the caption goes with box 1 after the click: unchecked gives 全選, checked gives
    // 不勾選, whatever the other six boxes show.
    QTest::newRow("box 1 only: each box inverted") << "1000000"
                                                   << "0111111"
                                                   << "全選";
    QTest::newRow("all but box 1") << "0111111"
                                   << "1000000"
                                   << "不勾選";
}

void TestShakeBoard::stroke() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, caption);
    Board b;
    for (int k = 1; k <= 7; ++k)
        groupCheckBox(&b.region, k)->setChecked(before[k - 1] == QLatin1Char('1'));
    b.buttons.stroke->click();
    QString marks;
    for (int k = 1; k <= 7; ++k)
        marks += groupCheckBox(&b.region, k)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(marks, after);
    QCOMPARE(b.buttons.stroke->text(), caption);
}

void TestShakeBoard::clearWhileIdle() {
    Board b;
    b.board->StartSpeedButtonClick(); // targets 1: every group rests at once
    b.board->DownSpeedButtonClick();
    groupTarget(&b.region, 2)->setText(QStringLiteral("9"));
    groupCheckBox(&b.region, 4)->setChecked(false);
    b.buttons.clearNumber->click();

    for (const QLabel *tile : shakeTiles(&b.region)) {
        QCOMPARE(tile->text(), QStringLiteral("00"));
        QCOMPARE(background(tile), clYellow);
        QCOMPARE(fontColor(tile), clBlue);
    }
    QCOMPARE(b.buttons.start->palette().color(QPalette::Active, QPalette::ButtonText), clNavy);
    QCOMPARE(groupTarget(&b.region, 2)->text(), QStringLiteral("9"));
    QVERIFY(!groupCheckBox(&b.region, 4)->isChecked());
    QCOMPARE(b.board->startCount(), 1);
}

void TestShakeBoard::clearWhileRunning() {
    Board b;
    b.checkOnly(1);
    groupTarget(&b.region, 1)->setText(QStringLiteral("700"));
    b.board->StartSpeedButtonClick();
    b.board->ClearNumberSpeedButtonClick();
    QCOMPARE(b.row(1), QStringList(6, QStringLiteral("00")));
    QVERIFY(groupTimer(b.board, 1)->isRunning());
    QCOMPARE(b.board->jumpCounter(1), 2);

    groupTimer(b.board, 1)->fire();
    QVERIFY(isDrawnRow(b.row(1)));
    QCOMPARE(fontColor(shakeTile(&b.region, 1)), clBlue);
}

void TestShakeBoard::stopWhenNothingRuns() {
    Board b;
    b.setButtonStates(true);
    b.board->StartSpeedButtonClick(); // every group rests at once with target 1
    b.setButtonStates(true);
    const QStringList row = b.row(1);
    b.buttons.stopStart->click();
    QCOMPARE(b.buttonStates(), QStringLiteral("101111111"));
    for (int k = 1; k <= 7; ++k) {
        QVERIFY(!groupTimer(b.board, k)->isEnabled());
        QCOMPARE(b.board->jumpCounter(k), 1);
    }
    QCOMPARE(b.row(1), row);
}

void TestShakeBoard::buttonTable_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("expected");
    // Start, stop, clear, 上期開, 下期開, 記錄, 統計, 取數字, 搜尋; '-' keeps the state before.
    // The start-up column is checked on the main window's own start-up.
    const struct {
        const char *name;
        const char *states;
    } columns[] = {
        {"啟動機率搖獎", "011111011"},
        {"終止啟動", "-0-------"},
        {"記錄", "1----01--"},
        {"清除機率數字", "-0000----"},
    };
    // The index a is what buttonTable() switches on, so the order of the columns and of its cases
    // must stay the same.
    for (int a = 0; a < 4; ++a) {
        // Starting from both states tells a button that an action sets from one it leaves as it
        // was.
        for (bool before : {true, false}) {
            QString expected = QString::fromUtf8(columns[a].states);
            // For "-0-------" this gives "101111111" when all were on and "000000000" when all
            // were off.
            expected.replace(QLatin1Char('-'), before ? QLatin1Char('1') : QLatin1Char('0'));
            const QByteArray row =
                QByteArray(columns[a].name) + (before ? ", all on before" : ", all off before");
            QTest::newRow(row.constData()) << a << before << expected;
        }
    }
}

void TestShakeBoard::buttonTable() {
    QFETCH(int, action);
    QFETCH(bool, before);
    QFETCH(QString, expected);
    Board b;
    b.setButtonStates(before);
    switch (action) {
    case 0:
        b.board->StartSpeedButtonClick();
        break;
    case 1:
        b.board->StopStartSpeedButtonClick();
        break;
    case 2:
        // Called directly, as this is the button rule by itself.
        b.board->applyRecordButtons();
        break;
    case 3:
        b.board->ClearNumberSpeedButtonClick();
        break;
    }
    QCOMPARE(b.buttonStates(), expected);
}

void TestShakeBoard::targetTextKeptWhenShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reported"); // the next tick reports it
    QTest::newRow("a draw's two-digit text") << "05" << false;
    QTest::newRow("letters") << "ab" << true;
    // 800 is above the spin box's maximum of 700, yet it is an integer, and being an integer is
    // what a tick asks for.
    QTest::newRow("beyond the range") << "800" << false;
}

void TestShakeBoard::targetTextKeptWhenShown() {
    QFETCH(QString, text);
    QFETCH(bool, reported);
    Board b;
    b.region.hide();
    b.checkOnly(1);
    groupTarget(&b.region, 1)->setText(text);
    b.region.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.region));
    QCOMPARE(groupTarget(&b.region, 1)->text(), text);
    groupTarget(&b.region, 1)->clearFocus();
    groupTarget(&b.region, 1)->setFocus();
    b.grid.setFocus();
    QCOMPARE(groupTarget(&b.region, 1)->text(), text);
    b.board->StartSpeedButtonClick();
    QCOMPARE(b.fakes.messages.count(test::ShownMessage::Error), reported ? 1 : 0);
    if (reported)
        QVERIFY(b.fakes.messages.shown().constFirst().text.contains(text));
}

void TestShakeBoard::targetDigitsAreAscii() {
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    Board b;
    QLocale::setDefault(QLocale::c());
    TargetSpinEdit *target = groupTarget(&b.region, 1);
    QCOMPARE(target->text(), QStringLiteral("1"));
    target->stepBy(41);
    QCOMPARE(target->text(), QStringLiteral("42"));
    b.checkOnly(1);
    b.board->StartSpeedButtonClick();
    QCOMPARE(b.fakes.messages.count(test::ShownMessage::Error), 0);
    QVERIFY(isDrawnRow(b.row(1)));
}

void TestShakeBoard::modeChangeHidesTargets() {
    Board b;
    QRadioButton *random = jumpModeGroup(&b.region)->findChildren<QRadioButton *>().at(1);
    random->click();
    QCOMPARE(b.board->jumpMode(), 1);
    QVERIFY(!b.buttons.getNumber->isEnabled());
    for (int k = 1; k <= 7; ++k)
        QVERIFY(groupTarget(&b.region, k)->isHidden());

    // The grid's double click still loads the hidden targets.
    b.board->DBGrid1DblClick();
    QCOMPARE(groupTarget(&b.region, 7)->text(), QStringLiteral("07"));

    b.board->setJumpMode(2);
    QVERIFY(!b.buttons.getNumber->isEnabled());
    b.board->setJumpMode(0);
    QVERIFY(b.buttons.getNumber->isEnabled());
    for (int k = 1; k <= 7; ++k)
        QVERIFY(!groupTarget(&b.region, k)->isHidden());
    QCOMPARE(groupTarget(&b.region, 1)->text(), QStringLiteral("01"));
}

void TestShakeBoard::targetsFromDraw() {
    Board b;
    b.table.last();
    b.buttons.getNumber->click();
    QStringList texts;
    for (int k = 1; k <= 7; ++k)
        texts << groupTarget(&b.region, k)->text();
    QCOMPARE(texts, (QStringList{"5", "12", "20", "25", "31", "36", "42"}));
    QCOMPARE(groupTarget(&b.region, 7)->value(), 42);

    b.table.first();
    b.board->loadTargetsFromCurrentDraw();
    QCOMPARE(groupTarget(&b.region, 5)->text(), QStringLiteral("05")); // as stored, not reformatted
    QCOMPARE(groupTarget(&b.region, 5)->value(), 5);
    b.region.show(); // the spin box refreshes its display when shown
    QCOMPARE(groupTarget(&b.region, 5)->text(), QStringLiteral("05"));
    groupTarget(&b.region, 5)->stepBy(1);
    QCOMPARE(groupTarget(&b.region, 5)->text(), QStringLiteral("6"));
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

void TestShakeBoard::targetsStopAtBlankField() {
    Board b;
    b.table.first();
    b.table.moveBy(2); // L5 blank
    QVERIFY_THROWS_EXCEPTION(ConversionError, b.board->loadTargetsFromCurrentDraw());
    QCOMPARE(groupTarget(&b.region, 4)->text(), QStringLiteral("36"));
    QCOMPARE(groupTarget(&b.region, 5)->text(), QStringLiteral("1"));

    b.setTargets(QStringLiteral("1"));
    b.buttons.getNumber->click();
    QCOMPARE(b.fakes.messages.count(test::ShownMessage::Error), 1);
    QCOMPARE(groupTarget(&b.region, 1)->text(), QStringLiteral("05"));
    QCOMPARE(groupTarget(&b.region, 6)->text(), QStringLiteral("1"));
}

void TestShakeBoard::marking_data() {
    QTest::addColumn<int>("record"); // 0-based record under the cursor after the step
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<QString>("lime");

    // Tile 1 matches the special number, so that counts as well, and both tiles with 15 turn lime.
    // 33 and 41 are not in the draw.
    QTest::newRow("15 22 27 30 38 40, special 03")
        << 1 << QStringList{"03", "15", "15", "27", "33", "41"} << "111100";
    QTest::newRow("00 never lime") << 1 << QStringList(6, QStringLiteral("00")) << "000000";
    // Texts are compared, not values: the draw stores "5", so tile "5" matches and tile "05" does
    // not. 42 is the special number.
    QTest::newRow("field 5 is not tile 05")
        << 3 << QStringList{"05", "5", "12", "00", "42", "00"} << "011010";
    // The reverse case: this draw stores "05", so tile "05" matches and "5" does not.
    QTest::newRow("上期開 on the first record")
        << 0 << QStringList{"05", "5", "07", "08", "01", "00"} << "101010";
    // The draw's fifth field is blank and so is the first tile, yet the two do not count as a
    // match. 36, 41 and the special 09 do.
    QTest::newRow("blank field matches no tile")
        << 2 << QStringList{"", "36", "09", "40", "00", "41"} << "011001";
}

void TestShakeBoard::marking() {
    QFETCH(int, record);
    QFETCH(QStringList, tiles);
    QFETCH(QString, lime);

    Board b;
    b.board->StartSpeedButtonClick();
    b.board->ResetTileTexts();
    for (int c = 0; c < 6; ++c)
        shakeTile(&b.region, c + 1)->setText(tiles[c]);
    b.table.first();
    if (record == 0) {
        b.board->UpSpeedButtonClick();
        b.board->UpSpeedButtonClick();
    } else {
        b.table.moveBy(record - 1);
        b.buttons.down->click();
    }
    QCOMPARE(b.table.position(), record);

    QString marks;
    for (int c = 1; c <= 6; ++c)
        marks += background(shakeTile(&b.region, c)) == clLime ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(marks, lime);
    for (int t = 7; t <= 42; ++t)
        QCOMPARE(background(shakeTile(&b.region, t)), clYellow);
    QCOMPARE(b.row(1), tiles); // texts and font colours stay
    QCOMPARE(fontColor(shakeTile(&b.region, 1)), clRed);
}

void TestShakeBoard::markingOnEmptyTable() {
    Board b(QVector<test::DrawRow>{});
    for (int t = 1; t <= 42; ++t)
        shakeTile(&b.region, t)->setText(QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')));
    b.board->MarkDrawOnTiles();
    b.buttons.up->click();
    for (const QLabel *tile : shakeTiles(&b.region))
        QCOMPARE(background(tile), clYellow);
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

void TestShakeBoard::destroyedTimersTickNoMore() {
    Board b;
    b.setTargets(QStringLiteral("700"));
    b.board->StartSpeedButtonClick();
    b.board->destroyTimers();
    QVERIFY(groupTimer(b.board, 1) == nullptr);
    b.board->TimerTimer(1);
    b.board->StartSpeedButtonClick();
    QCOMPARE(b.row(1), QStringList(6, QStringLiteral("00")));
}

QTEST_MAIN(TestShakeBoard)
#include "tst_shakeboard.moc"
