// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start-up on good, damaged, empty and missing tables, the clock in the
// status bar, the hint of the control under the pointer, the grid's popup menu, and the
// ending and restarting of the program.

#include "core/app/DataFolder.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TLTForm.h"
#include "gui/app/TerminationSignals.h"
#include "core/table/Big5.h"
#include "core/table/FaultPoints.h"
#include "core/table/DrawTable.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/history/HistoryGridModel.h"
#include "gui/shaking/ShakeBoard.h"

#include "FakeServices.h"
#include "InjectedFaults.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>

#include <cerrno>
#include <csignal>

using kavri::dataFolderAt;
using kavri::TLTForm;
using kavri::test::draw;
using kavri::test::FakeServices;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

using namespace kavri::test;

namespace {

// Builds the main window on small tables written to a temporary folder, with fake services in
// place of message boxes, clock and process launcher. Each test drives the window through its
// buttons, menu, grid or a signal, then checks the table's cursor, the status bar, the messages
// recorded or the bytes in the file. What was stored is checked with a second DrawTable opened
// after the window has closed its own. The fakes and the fixture are declared before the window
// because it uses both until it is destroyed.
const QStringList kOlderNumbers{"01", "02", "03", "04", "05", "06", "07"};
// These add up to 162 and the older numbers to 28. The tests of the totals compare with those
// sums, so a change here has to be carried over to them.
const QStringList kNewestNumbers{"05", "17", "22", "30", "38", "41", "09"};

// Finds the seven target boxes by object name, SpinEdit1 to SpinEdit7. The lookup result is used
// without a null check, so renaming a box in the window crashes the tests that call this.
QStringList targetTexts(const TLTForm &form) {
    QStringList texts;
    for (int k = 1; k <= 7; ++k)
        texts << form.findChild<QSpinBox *>(QStringLiteral("SpinEdit%1").arg(k))->text();
    return texts;
}

// Targets by value: a shown spin box may rewrite "05" as "5".
QList<int> targetValues(const TLTForm &form) {
    QList<int> values;
    for (int k = 1; k <= 7; ++k)
        values << form.findChild<QSpinBox *>(QStringLiteral("SpinEdit%1").arg(k))->value();
    return values;
}

// Turns the stored texts into numbers for comparison with targetValues(), so "05" and "5" count as
// equal.
QList<int> valuesOf(const QStringList &numbers) {
    QList<int> values;
    for (const QString &n : numbers)
        values << n.toInt();
    return values;
}

// Records whether the table was still open when the new copy of the program was started.
class OrderCheckingLauncher final : public kavri::ProcessLauncher {
public:
    // Looks at the table during the call itself, the only moment that tells whether it was closed
    // before the new copy started. Returning true reports a successful start to the window.
    bool startDetached(const QString &program, const QStringList &arguments) override {
        started << program;
        lastArguments = arguments;
        tableOpenAtStart = table && table->isActive();
        return true;
    }
    // Set by the test after the window is built, since the table belongs to the window.
    kavri::DrawTable *table = nullptr;
    QStringList started;
    QStringList lastArguments;
    // Starts as true so that a launch that never happens cannot pass for one made after the table
    // was closed.
    bool tableOpenAtStart = true;
};

// The main window with fake services on an LT.DBF of these draws in a folder of its own.
struct FormOnTable {
    explicit FormOnTable(const QVector<kavri::test::DrawRow> &rows)
        : form(fakes.services(), dataFolderAt(written(fixture, rows))) {}
    // On screen as at start; false when it never showed.
    bool shown() {
        form.show();
        return QTest::qWaitForWindowExposed(&form);
    }
    static QString written(TableFixture &fixture, const QVector<kavri::test::DrawRow> &rows) {
        fixture.write(rows);
        return fixture.directory();
    }

    TableFixture fixture;
    FakeServices fakes;
    TLTForm form;
};

// A field of the current record of LT.DBF as the file holds it, the table opened afresh.
QString storedText(const TableFixture &fixture, const QString &field) {
    kavri::DrawTable again;
    again.setDatabaseName(fixture.directory());
    again.open();
    return again.asString(field);
}

enum class Ending { Leave, CloseButton, Restart, AboutToQuit, Term, Hangup };

} // namespace

// Needed so that the enum can be a test data column and be fetched by type. The macro has to stand
// outside every namespace, which is why it follows the anonymous one.
Q_DECLARE_METATYPE(Ending)

class TestLTForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startup_data();
    void startup();
    void opensAtTheNewestDrawWithTheGridFocused();
    void buttonsEnabledAtStart_data();
    void buttonsEnabledAtStart();
    void boardButtonHints_data();
    void boardButtonHints();
    void gridMenuEntries();
    void currentRowInSight_data();
    void currentRowInSight();
    void startCaptionFitsUpTo1000();
    void boardStepHintsInTheStatusBarOnly();
    void clockFillsDateAndTimePanels();
    void hintOfTheControlUnderThePointer();
    void strokeButtonInvertsTheBoxes();
    void gridDoubleClickTakesTheDrawsNumbers();
    void gridFollowsTheCursor();
    void closeEndsWithTheTableClosed();
    void closeStoresARowBeingTyped();
    void historyCommandsAreWired();
    void restartStartsThisProgramAfterClosingTheTable();
    void rangeSearchEntries();
    void everyWayOfEndingStoresATypedRow_data();
    void everyWayOfEndingStoresATypedRow();
    void rightClickKeepsTheCurrentDraw();
    void interruptedWriteIsToldOnce();
    void postWarningIsTold();
    void damagedTableOffersKeepOrCut_data();
    void damagedTableOffersKeepOrCut();
    void missingBig5CodecIsToldAndNoChineseIsStored();
};

void TestLTForm::initTestCase() {
    // The hint feed follows the shared instance; keep the real pointer out of these tests.
    kavri::ApplicationHint::instance().setTracking(false);
}

void TestLTForm::startup_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("informs");
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("rows");
    QTest::newRow("good table: newest draw's numbers as they stand")
        << "good" << kNewestNumbers << 0 << 0 << 2;
    // Numbers are taken from L1 onwards until the blank one. Targets 1 to 4 are filled, and 5 to 7
    // stay at 1 although L6 and L7 hold numbers.
    QTest::newRow("newest draw with blank L5: stops there, message once")
        << "blankL5" << QStringList{"05", "17", "22", "30", "1", "1", "1"} << 1 << 0 << 2;
    QTest::newRow("empty table: message once, targets at 1")
        << "empty" << QStringList(7, QStringLiteral("1")) << 1 << 0 << 0;
    QTest::newRow("missing file: the table's error, targets at 1")
        << "missing" << QStringList(7, QStringLiteral("1")) << 0 << 1 << 0;
    QTest::newRow("damaged file: the table's error, targets at 1")
        << "damaged" << QStringList(7, QStringLiteral("1")) << 0 << 1 << 0;
}

void TestLTForm::startup() {
    QFETCH(QString, table);
    TableFixture fixture;
    QStringList newest = kNewestNumbers;
    if (table == QLatin1String("blankL5"))
        newest[4] = QString();
    if (table == QLatin1String("good") || table == QLatin1String("blankL5"))
        fixture.write({draw("103001", "二", kOlderNumbers), draw("103002", "五", newest)});
    else if (table == QLatin1String("empty"))
        fixture.write({});
    else if (table == QLatin1String("damaged"))
        fixture.setBytes(QByteArray("not a table at all"));

    FakeServices fakes;
    TLTForm form(fakes.services(), dataFolderAt(fixture.directory()));

    QTEST(targetTexts(form), "targets");
    QTEST(fakes.messages.count(ShownMessage::Inform), "informs");
    QTEST(fakes.messages.count(ShownMessage::Error), "errors");
    if (fakes.messages.count(ShownMessage::Inform) > 0)
        QCOMPARE(fakes.messages.shown().constFirst().text, TLTForm::kDamagedTableMessage);
    if (fakes.messages.count(ShownMessage::Error) > 0)
        QVERIFY(!fakes.messages.shown().constFirst().text.isEmpty());
    QTEST(form.gridModel()->rowCount(), "rows");
}

void TestLTForm::opensAtTheNewestDrawWithTheGridFocused() {
    FormOnTable w({draw("103001", "二", kOlderNumbers), draw("103002", "五", kOlderNumbers),
                   draw("103003", "二", kNewestNumbers)});
    QVERIFY(w.shown());

    QCOMPARE(w.form.table()->position(), 2);
    QCOMPARE(grid(&w.form)->currentIndex().row(), 2);
    QCOMPARE(w.form.focusWidget(), grid(&w.form));
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Quendra V 1.00"));
}

void TestLTForm::buttonsEnabledAtStart_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // Each button name serves as both row name and lookup key, so a failure names the button
    // directly. A button added to the window is checked only once it is in one of these two lists.
    const char *const on[] = {"DeleteSpeedButton",    "AddSpeedButton",        "primoSpeedButton4",
                              "UpNumberSpeedButton",  "DownNumberSpeedButton", "LastSpeedButton",
                              "GetNumberSpeedButton", "SearchSpeedButton",     "CloseSpeedButton",
                              "StrokeSpeedButton",    "StartSpeedButton"};
    const char *const off[] = {"UpSpeedButton",         "DownSpeedButton",  "ReCordSpeedButton",
                               "TotalSpeedButton",      "RangeSpeedButton", "StopStartSpeedButton",
                               "ClearNumberSpeedButton"};
    for (const char *name : on)
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    for (const char *name : off)
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestLTForm::buttonsEnabledAtStart() {
    QFETCH(QString, name);
    FormOnTable w({draw("103001", "二", kNewestNumbers)});
    QVERIFY(w.shown());
    QToolButton *button = kavri::test::button(&w.form, name.toLatin1().constData());
    QVERIFY(button);
    QTEST(button->isEnabled(), "enabled");
}

void TestLTForm::startCaptionFitsUpTo1000() {
    FormOnTable w({});
    QToolButton *start = button(&w.form, "StartSpeedButton");
    for (const char *count : {"1", "100", "1000"}) {
        start->setText(QString::fromLatin1(count) + QStringLiteral(" 次  啟動吉數"));
        QVERIFY2(start->sizeHint().width() <= start->width(),
                 qPrintable(QStringLiteral("%1 wide for %2").arg(start->width()).arg(start->sizeHint().width())));
    }
    QToolButton *stop = button(&w.form, "StopStartSpeedButton");
    QVERIFY(stop->sizeHint().width() <= stop->width());
    // It covers no other control of the left region.
    const QList<QWidget *> others = start->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *other : others)
        if (other != start && other->objectName() != QLatin1String("BoardFrame") && !other->isHidden())
            QVERIFY2(!other->geometry().intersects(start->geometry()), qPrintable(other->objectName()));
}

void TestLTForm::boardStepHintsInTheStatusBarOnly() {
    FormOnTable w({});
    for (const char *name : {"UpSpeedButton", "DownSpeedButton"}) {
        QVERIFY(!button(&w.form, name)->statusTip().isEmpty());
        QVERIFY(button(&w.form, name)->toolTip().isEmpty());
    }
}

// The hints of the buttons the shake board drives come from the window's button table.
void TestLTForm::boardButtonHints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    // True when the button also shows its hint as a balloon. The tool tip then has to hold the
    // same text as the status tip, and otherwise it has to be empty.
    QTest::addColumn<bool>("balloon");
    QTest::newRow("不勾選") << "StrokeSpeedButton" << "勾選那一組要啟動機率搖獎" << false;
    QTest::newRow("啟動機率搖獎") << "StartSpeedButton" << "啟動機率搖獎" << false;
    QTest::newRow("終止啟動") << "StopStartSpeedButton" << "終止啟動機率搖獎" << false;
    QTest::newRow("清除機率數字: with a balloon") << "ClearNumberSpeedButton" << "清除機率搖獎數字" << true;
}

void TestLTForm::boardButtonHints() {
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(bool, balloon);
    FormOnTable w({});
    QToolButton *button = kavri::test::button(&w.form, name.toLatin1().constData());
    QCOMPARE(button->statusTip(), hint);
    QCOMPARE(button->toolTip(), balloon ? hint : QString());
}

void TestLTForm::gridMenuEntries() {
    FormOnTable w({});
    QStringList entries;
    for (const QAction *action : gridMenu(&w.form)->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The seven entries in their order; export and import come after them, then "對獎",
    // "公平性檢定", "縮水包牌" and "條件選號".
    QCOMPARE(entries, (QStringList{"搜尋回復", "總和", "-", "開出次數", "幾期未開", "-", "資料庫整合", "-",
                                   "匯出開獎資料…", "匯入開獎資料…", "修正號碼…", "-", "對獎", "公平性檢定", "縮水包牌",
                                   "條件選號"}));
    QCOMPARE(grid(&w.form)->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestLTForm::clockFillsDateAndTimePanels() {
    FormOnTable w({});
    QVERIFY(w.form.dateText().isEmpty());
    QVERIFY(w.form.timeText().isEmpty());
    QCOMPARE(clockTimer(&w.form)->interval(), 1000);
    QVERIFY(clockTimer(&w.form)->isActive());

    w.fakes.clock.setLocal(QDateTime(QDate(2001, 1, 5), QTime(14, 7, 9)));
    w.form.TimerTimerTimer();
    QCOMPARE(w.form.dateText(), QStringLiteral("  90.1.5"));
    QCOMPARE(w.form.timeText(), QStringLiteral("14.7.9"));
    QCOMPARE(statusBar(&w.form)->panelText(2), QString());
}

void TestLTForm::hintOfTheControlUnderThePointer() {
    FormOnTable w({draw("103001", "二", kNewestNumbers)});
    auto &hint = kavri::ApplicationHint::instance();

    hint.pointerOver(button(&w.form, "AddSpeedButton"));
    QCOMPARE(statusBar(&w.form)->panelText(3), QStringLiteral("新增樂透彩開獎歷史資料"));
    hint.pointerOver(grid(&w.form)->viewport());
    QCOMPARE(statusBar(&w.form)->panelText(3), QStringLiteral("樂透歷史資料快點二下取數字啟動機率搖獎"));
    hint.pointerOver(shakeTile(&w.form, 1)); // tiles and the board's panel carry no hint
    QCOMPARE(statusBar(&w.form)->panelText(3), QString());
    hint.pointerOver(button(&w.form, "UpSpeedButton")); // disabled buttons still tell their hint
    QCOMPARE(statusBar(&w.form)->panelText(3),
             QStringLiteral("往上移可知己開獎過的數字是否符合機率搖獎的數字"));
}

void TestLTForm::strokeButtonInvertsTheBoxes() {
    FormOnTable w({draw("103001", "二", kNewestNumbers)});
    QToolButton *stroke = button(&w.form, "StrokeSpeedButton");
    QCOMPARE(stroke->text(), QStringLiteral("不勾選"));

    stroke->click();
    for (int k = 1; k <= 7; ++k)
        QVERIFY(!groupCheckBox(&w.form, k)->isChecked());
    QCOMPARE(stroke->text(), QStringLiteral("全選"));

    stroke->click();
    for (int k = 1; k <= 7; ++k)
        QVERIFY(groupCheckBox(&w.form, k)->isChecked());
    QCOMPARE(stroke->text(), QStringLiteral("不勾選"));
}

void TestLTForm::gridDoubleClickTakesTheDrawsNumbers() {
    FormOnTable w({draw("103001", "二", kOlderNumbers), draw("103002", "五", kNewestNumbers)});
    QVERIFY(w.shown());
    QCOMPARE(targetValues(w.form), valuesOf(kNewestNumbers));

    QTableView *grid = kavri::test::grid(&w.form);
    const QPoint cell = grid->visualRect(w.form.gridModel()->index(0, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);

    QCOMPARE(w.form.table()->position(), 0);
    QCOMPARE(targetValues(w.form), valuesOf(kOlderNumbers));
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

void TestLTForm::gridFollowsTheCursor() {
    FormOnTable w({draw("103001", "二", kOlderNumbers), draw("103002", "五", kOlderNumbers),
                   draw("103003", "二", kNewestNumbers)});
    grid(&w.form)->setCurrentIndex(w.form.gridModel()->index(1, 4));
    QCOMPARE(w.form.table()->position(), 1);
    w.form.table()->first();
    QCOMPARE(grid(&w.form)->currentIndex().row(), 0);
    QCOMPARE(grid(&w.form)->currentIndex().column(), 4);
}

void TestLTForm::closeEndsWithTheTableClosed() {
    FormOnTable w({draw("103001", "二", kNewestNumbers)});
    QVERIFY(w.shown());

    button(&w.form, "CloseSpeedButton")->click();
    QVERIFY(!w.form.table()->isActive());
    QVERIFY(!w.form.isVisible());
    QVERIFY(w.fakes.launcher.started.isEmpty());
}

void TestLTForm::closeStoresARowBeingTyped() {
    TableFixture fixture;
    fixture.write({draw("103001", "二", kNewestNumbers)});
    {
        FakeServices fakes;
        TLTForm form(fakes.services(), dataFolderAt(fixture.directory()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.gridModel()->setData(form.gridModel()->index(0, kavri::HistoryGridModel::Total), "182",
                                          Qt::EditRole));
        button(&form, "CloseSpeedButton")->click();
    }
    QCOMPARE(storedText(fixture, "TOTAL"), QString("182"));
}

void TestLTForm::historyCommandsAreWired() {
    FormOnTable w({draw("103001", "二", kOlderNumbers), draw("103002", "五", kNewestNumbers)});
    QVERIFY(w.shown());

    button(&w.form, "DownNumberSpeedButton")->click();
    QCOMPARE(w.fakes.messages.shown().last().text, QString("資料已至檔尾"));
    button(&w.form, "primoSpeedButton4")->click();
    QCOMPARE(w.form.table()->position(), 0);
    gridMenu(&w.form)->findChild<QAction *>("N2")->trigger();
    QCOMPARE(w.form.table()->asString("TOTAL"), QString("28"));

    w.form.TimerTimerTimer();
    button(&w.form, "AddSpeedButton")->click();
    QCOMPARE(w.form.table()->recordCount(), 3);
    QCOMPARE(w.form.table()->asString("YEARNO"), QString("103003"));
    QCOMPARE(w.form.table()->asString("DATENO"), w.form.dateText());

    w.fakes.messages.answerNext(true);
    button(&w.form, "DeleteSpeedButton")->click();
    QCOMPARE(w.form.table()->recordCount(), 2);
}

void TestLTForm::restartStartsThisProgramAfterClosingTheTable() {
    TableFixture fixture;
    fixture.write({draw("103001", "二", kNewestNumbers)});
    FakeServices fakes;
    OrderCheckingLauncher launcher;
    kavri::Services services = fakes.services();
    services.launcher = &launcher;
    TLTForm form(services, dataFolderAt(fixture.directory()));
    // The new copy must find the same data folder as this one.
    const QStringList options{"--data-dir", fixture.directory()};
    form.setRestartArguments(options);
    launcher.table = form.table();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QToolButton *restart = button(&form, "RangeSpeedButton");
    restart->setEnabled(true); // enabled by a range search or by closing the statistics board
    restart->click();

    QCOMPARE(launcher.started, QStringList{QCoreApplication::applicationFilePath()});
    QVERIFY(QDir::isAbsolutePath(launcher.started.constFirst()));
    QCOMPARE(launcher.lastArguments, options);
    QVERIFY(!launcher.tableOpenAtStart);
    for (int k = 1; k <= 7; ++k)
        QVERIFY(!groupTimer(shakeBoard(&form), k));
    QVERIFY(!form.isVisible());
}

void TestLTForm::everyWayOfEndingStoresATypedRow_data() {
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<bool>("diskFull");
    // The last member says whether the window can refuse to end. Each such ending gives a second
    // row with a full disk, so six endings make eleven rows.
    const struct {
        Ending ending;
        const char *name;
        bool canStayOpen;
    } endings[] = {
        {Ending::Leave, "離開", true},
        {Ending::CloseButton, "close button or Alt+F4", true},
        {Ending::Restart, "歸零清除", true},
        {Ending::AboutToQuit, "application quitting (session end)", false},
        {Ending::Term, "SIGTERM", true},
        {Ending::Hangup, "SIGHUP", true},
    };
    for (const auto &e : endings) {
        QTest::addRow("%s", e.name) << e.ending << false;
        if (e.canStayOpen)
            QTest::addRow("%s, the row cannot be stored", e.name) << e.ending << true;
    }
}

// A cell being typed (its editor still open) when the program is asked to end: it is in the
// file afterwards. When the disk refuses it, the user is told, the window stays open with
// the row still there, and no new copy is started.
void TestLTForm::everyWayOfEndingStoresATypedRow() {
    QFETCH(Ending, ending);
    QFETCH(bool, diskFull);
    TableFixture fixture;
    fixture.write({draw("103001", "二", kNewestNumbers)});
    const QByteArray before = fixture.bytes();
    FakeServices fakes;
    TLTForm form(fakes.services(), dataFolderAt(fixture.directory()));
    kavri::TerminationSignals termination;
    termination.closeOnSignal(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QModelIndex total = form.gridModel()->index(0, kavri::HistoryGridModel::Total);
    grid(&form)->setCurrentIndex(total);
    grid(&form)->edit(total);
    auto *editor = grid(&form)->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText("182");

    if (diskFull)
        kavri::setFailureHook([](const char *point) { return qstrcmp(point, "shp:write") == 0 ? ENOSPC : 0; });
    switch (ending) {
    case Ending::Leave:
        button(&form, "CloseSpeedButton")->click();
        break;
    case Ending::CloseButton:
        form.close(); // what the window manager asks for
        break;
    case Ending::Restart:
        form.RangeSpeedButtonClick();
        break;
    case Ending::AboutToQuit:
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        break;
    case Ending::Term:
    case Ending::Hangup:
        ::raise(ending == Ending::Term ? SIGTERM : SIGHUP);
        // The handler has written to the socket before raise() returns; one pass of the
        // event loop reads it.
        QCoreApplication::processEvents();
        break;
    }
    kavri::setFailureHook(nullptr);

    if (diskFull) {
        QCOMPARE(fakes.messages.count(ShownMessage::Error), 1);
        const QString shown = fakes.messages.shown().last().text;
        QVERIFY2(shown.contains("磁碟已滿") && shown.contains("沒有存入"), qPrintable(shown));
        QVERIFY(form.isVisible());
        QVERIFY(form.table()->isActive());
        QCOMPARE(form.table()->displayText("TOTAL"), QString("182"));
        QVERIFY(fakes.launcher.started.isEmpty());
        QCOMPARE(fixture.bytes(), before);
        form.close(); // the disk has room again
    } else {
        QVERIFY(fakes.messages.shown().isEmpty());
        if (ending != Ending::AboutToQuit)
            QVERIFY(!form.isVisible());
        QCOMPARE(fakes.launcher.started.size(), ending == Ending::Restart ? 1 : 0);
    }
    QVERIFY(!form.table()->isActive());
    QCOMPARE(storedText(fixture, "TOTAL"), QString("182"));
}

// The popup opens where the pointer is, and the current draw stays: "總和" totals it.
void TestLTForm::rightClickKeepsTheCurrentDraw() {
    FormOnTable w({draw("103001", "二", kOlderNumbers), draw("103002", "五", kNewestNumbers)});
    QVERIFY(w.shown());
    QCOMPARE(w.form.table()->position(), 1);

    const QPoint first = grid(&w.form)->visualRect(w.form.gridModel()->index(0, 2)).center();
    QTest::mousePress(grid(&w.form)->viewport(), Qt::RightButton, {}, first);
    QTest::mouseRelease(grid(&w.form)->viewport(), Qt::RightButton, {}, first);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, first,
                                grid(&w.form)->viewport()->mapToGlobal(first));
    QCoreApplication::sendEvent(grid(&w.form)->viewport(), &menuEvent);
    QVERIFY(gridMenu(&w.form)->isVisible());
    gridMenu(&w.form)->hide();
    QCOMPARE(w.form.table()->position(), 1);
    QCOMPARE(grid(&w.form)->currentIndex().row(), 1);

    gridMenu(&w.form)->findChild<QAction *>("N2")->trigger();
    QCOMPARE(w.form.table()->asString("TOTAL"), QString("162"));
    w.form.table()->first();
    QCOMPARE(w.form.table()->displayText("TOTAL"), QString());
}

// A draw an interrupted write of ours left past the header's count was never stored: it is
// cut off and the user is told once, in plain words, which draw to enter again; the next
// start finds the file repaired and says nothing.
// A draw posted whose append could not remove its intent afterwards: the draw is in, and
// the user is told once, after the post, which file stays and why.
void TestLTForm::postWarningIsTold() {
    TableFixture fixture;
    fixture.write({draw("103001", "二", kOlderNumbers)});
    FakeServices fakes;
    TLTForm form(fakes.services(), kavri::dataFolderAt(fixture.directory()));
    kavri::DrawTable *table = form.table();
    {
        const kavri::test::FailureAt failure("intent:remove", EIO);
        table->append();
        table->setFieldText("YEARNO", "103002");
        table->setFieldText("WEEK", "五");
        for (int i = 0; i < 7; ++i)
            table->setFieldText(QStringLiteral("L%1").arg(i + 1), kNewestNumbers[i]);
        table->post();
    }
    QCOMPARE(fakes.messages.count(ShownMessage::Inform), 0); // not inside the post
    QCoreApplication::processEvents();
    QCOMPARE(table->recordCount(), 2);
    QCOMPARE(fakes.messages.count(ShownMessage::Inform), 1);
    const QString text = fakes.messages.texts().first();
    QVERIFY2(text.contains(".LT.DBF.append") && text.contains(QStringLiteral("磁碟讀寫錯誤")),
             qPrintable(text));
}

void TestLTForm::interruptedWriteIsToldOnce() {
    TableFixture fixture;
    fixture.write({draw("103001", "二", kOlderNumbers)});
    QVERIFY(fixture.interruptAppend({draw("103002", "五", kNewestNumbers)}));
    for (int start = 0; start < 2; ++start) {
        FakeServices fakes;
        TLTForm form(fakes.services(), dataFolderAt(fixture.directory()));
        QCOMPARE(form.table()->recordCount(), 1);
        QCOMPARE(fakes.messages.count(ShownMessage::Inform), start == 0 ? 1 : 0);
        if (start == 0) {
            const QString note = fakes.messages.texts().first();
            QVERIFY2(note.contains("103002") && note.contains("移除"), qPrintable(note));
        }
    }
}

void TestLTForm::damagedTableOffersKeepOrCut_data() {
    QTest::addColumn<int>("choice"); // the button pressed: 0 keep, 1 cut, -1 the box closed
    QTest::addColumn<int>("shown");  // draws in the grid then
    QTest::newRow("keep") << 0 << 2;
    QTest::newRow("cut") << 1 << 1;
    QTest::newRow("neither") << -1 << 0;
}

// A record another program wrote past the count: the window names the damage and offers the
// two mends; the chosen one copies the table first and the window opens on the mended table;
// closing the box leaves the file as it was and the grid empty.
void TestLTForm::damagedTableOffersKeepOrCut() {
    QFETCH(int, choice);
    QFETCH(int, shown);
    TableFixture fixture;
    fixture.write({draw("103001", "二", kOlderNumbers), draw("103002", "五", kNewestNumbers)});
    QByteArray bytes = fixture.bytes();
    bytes[4] = 1;
    fixture.setBytes(bytes);
    FakeServices fakes;
    fakes.messages.chooseNext(choice);
    TLTForm form(fakes.services(), dataFolderAt(fixture.directory()));
    QCOMPARE(fakes.messages.count(ShownMessage::Choose), 1);
    const ShownMessage asked = fakes.messages.shown().first();
    QVERIFY2(asked.text.contains(QStringLiteral("1 筆完整的記錄")), qPrintable(asked.text));
    QCOMPARE(asked.caption.split('|').size(), 3);
    QCOMPARE(form.table()->isActive(), choice >= 0);
    if (choice < 0) {
        QCOMPARE(fixture.bytes(), bytes);
        return;
    }
    QCOMPARE(form.table()->recordCount(), shown);
    const QStringList backups = QDir(fixture.directory()).entryList({"LT-*.DBF"});
    QCOMPARE(backups.size(), 1);
    QFile backup(fixture.directory() + '/' + backups.first());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll(), bytes);
    QVERIFY(fakes.messages.texts().join('\n').contains(backups.first()));
}

// Without the codec the program says so at start, and a Chinese text typed into the grid is
// refused rather than stored as blanks; digits still go in.
void TestLTForm::missingBig5CodecIsToldAndNoChineseIsStored() {
    TableFixture fixture;
    fixture.write({draw("103001", "二", kNewestNumbers)});
    kavri::big5::setAvailableForTest(false);
    FakeServices fakes;
    TLTForm form(fakes.services(), dataFolderAt(fixture.directory()));
    const bool refused = !form.gridModel()->setData(form.gridModel()->index(0, kavri::HistoryGridModel::Week),
                                                    QStringLiteral("五"), Qt::EditRole);
    const bool digitsTaken = form.gridModel()->setData(form.gridModel()->index(0, kavri::HistoryGridModel::Total),
                                                       "162", Qt::EditRole);
    kavri::big5::setAvailableForTest(true);

    QVERIFY(refused);
    QVERIFY(digitsTaken);
    const QStringList shown = fakes.messages.texts();
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[0].contains("Big5"), qPrintable(shown[0]));
    QVERIFY2(shown[1].contains("Big5") && shown[1].contains("五"), qPrintable(shown[1]));
    form.close();
    QCOMPARE(storedText(fixture, "WEEK"), QString("二"));
    QCOMPARE(storedText(fixture, "TOTAL"), QString("162"));
}

// The window alone: "搜尋" and "開出次數" only ask for the bar (and the board), which
// AppWindows connects; "搜尋回復" switches the table's filter off by itself.
void TestLTForm::rangeSearchEntries() {
    FormOnTable w({draw("103001", "二", kOlderNumbers), draw("103002", "五", kNewestNumbers)});
    QSignalSpy bar(&w.form, &TLTForm::rangeBarRequested);
    QSignalSpy board(&w.form, &TLTForm::statisticsBoardRequested);
    QList<QString> order;
    connect(&w.form, &TLTForm::rangeBarRequested, this, [&order] { order << "bar"; });
    connect(&w.form, &TLTForm::statisticsBoardRequested, this, [&order] { order << "board"; });

    button(&w.form, "RangeSpeedButton")->setEnabled(true);
    button(&w.form, "SearchSpeedButton")->click();
    QCOMPARE(bar.takeFirst().constFirst().toInt(), 410);
    QVERIFY(!button(&w.form, "SearchSpeedButton")->isEnabled());
    QVERIFY(!button(&w.form, "RangeSpeedButton")->isEnabled());

    order.clear();
    gridMenu(&w.form)->findChild<QAction *>("N4")->trigger();
    QCOMPARE(order, (QList<QString>{"board", "bar"}));
    QCOMPARE(bar.takeFirst().constFirst().toInt(), 260);
    QCOMPARE(board.size(), 1);

    w.form.table()->setRangeFilter({"103002", ""});
    w.form.table()->setFiltered(true);
    QCOMPARE(w.form.gridModel()->rowCount(), 1);
    gridMenu(&w.form)->findChild<QAction *>("N1")->trigger();
    QVERIFY(!w.form.table()->isFiltered());
    QVERIFY(w.form.table()->rangeFilter().isEmpty());
    QCOMPARE(w.form.gridModel()->rowCount(), 2);
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

namespace {

class ConfirmingPreview final : public kavri::ImportPreview {
public:
    kavri::ImportChoice chooseImport(const kavri::ImportOffer &) override { return kavri::ImportChoice::Confirm; }
};

} // namespace

// The cursor's row (the newest draw) is in full sight of the grid at start, with the window as
// a window manager leaves it on screens of common sizes (its frame taken off, the window made
// to fit), after the window is made smaller, after pasted draws and after 資料庫整合.
void TestLTForm::currentRowInSight_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestLTForm::currentRowInSight() {
    QFETCH(QSize, screen);
    QVector<kavri::test::DrawRow> rows;
    for (int i = 0; i < 300; ++i)
        rows << draw(QString::number(103001 + i), i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                     {"01", "02", "03", "04", "05", "06", QStringLiteral("%1").arg(7 + i % 30, 2, 10, QLatin1Char('0'))});
    FormOnTable w(rows);
    ConfirmingPreview preview;
    textTransfer(&w.form)->setPreview(&preview);
    // A title bar and borders of a window manager's frame, a panel at the screen's edge.
    const QSize room(screen.width() - 2 * 4, screen.height() - 30 - 4 - 32);
    w.form.resize(w.form.size().boundedTo(room));
    QVERIFY(w.shown());
    QTableView *view = grid(&w.form);
    // The grid's current row is the cursor's, and all of it lies within the viewport.
    const auto inSight = [&] {
        const QModelIndex current = view->currentIndex();
        return current.isValid() && current.row() == w.form.table()->position() &&
               view->viewport()->rect().contains(view->visualRect(current));
    };
    QTRY_VERIFY(inSight());
    QCOMPARE(w.form.table()->position(), 299); // the newest draw
    w.form.resize(w.form.width(), w.form.height() - 150);
    QTRY_VERIFY(inSight());

    QVERIFY(textTransfer(&w.form)->importPastedText(QStringLiteral("103301\t103.12.30\t二\t01\t02\t03\t04\t05\t06\t07\n")));
    QCOMPARE(view->model()->rowCount(), 301);
    QTRY_VERIFY(inSight());
    QCOMPARE(w.form.table()->position(), 300);

    // Scrolled away by hand, then 資料庫整合, after which the cursor starts again from the
    // first draw: that row in sight.
    view->scrollToBottom();
    w.form.table()->moveBy(-100);
    view->scrollToBottom();
    QVERIFY(!inSight());
    QAction *consolidate = nullptr;
    for (QAction *a : gridMenu(&w.form)->actions())
        if (a->text() == QStringLiteral("資料庫整合"))
            consolidate = a;
    QVERIFY(consolidate);
    w.fakes.messages.setDefaultAnswer(true);
    consolidate->trigger();
    QCOMPARE(view->model()->rowCount(), 301);
    QCOMPARE(w.form.table()->position(), 0);
    QTRY_VERIFY(inSight());
}

QTEST_MAIN(TestLTForm)
#include "tst_ltform.moc"
