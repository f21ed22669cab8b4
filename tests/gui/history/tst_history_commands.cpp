// SPDX-License-Identifier: GPL-3.0-or-later
// The history commands of the main window: browsing with the end warnings, adding the next
// draw, deleting, the total of a draw, and the grid's keys, focus and cursor handling.

#include "FakeServices.h"
#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawTotals.h"
#include "core/table/FaultPoints.h"
#include "gui/history/HistoryCommands.h"
#include "gui/history/HistoryGridBehaviour.h"
#include "gui/history/HistoryGridModel.h"
#include "core/history/NextDraw.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::FakeServices;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

namespace {

// The six numbers, then the special number 18. Together they make 139, the total expected in
// several tests.
const QStringList kNumbers{"03", "07", "12", "25", "33", "41", "18"};

// The newest draw, 91003, falls on 二, so the draw added after it has to be 91004 on 五.
QVector<DrawRow> threeDraws()
{
    return {draw("91001", "二", kNumbers), draw("91002", "五", kNumbers), draw("91003", "二", kNumbers)};
}

// A table opened at its newest draw as the program starts, the commands attached to two
// match buttons and a settable status-bar date.
struct Harness {
    // withoutGrid: attach the commands at once, without a grid.
    explicit Harness(const QVector<DrawRow> &rows, const QVector<int> &deleted = {}, bool withoutGrid = true)
    {
        fx.write(rows, deleted);
        table.setDatabaseName(fx.directory());
        table.open();
        // Puts the cursor on the newest draw, which is where the browsing scripts and the tests of
        // the total begin.
        table.last();
        // GridHarness passes false, because its grid behaviour does not exist until its own
        // constructor body runs and has to be part of the attached controls.
        if (withoutGrid)
            attach();
    }
    void attach(HistoryGridBehaviour *gridBehaviour = nullptr)
    {
        HistoryControls controls;
        controls.matchUp = &matchUp;
        controls.matchDown = &matchDown;
        controls.gridBehaviour = gridBehaviour;
        // Read at the time of the call, so a test can set the date after the commands were
        // attached. The lambda holds this, so the harness must stay where it was built.
        controls.dateText = [this] { return date; };
        commands.attach(controls);
    }
    // The draws as they are in the file, read by a second table.
    QVector<QStringList> onDisk() const
    {
        // A separate reader sees only what has been posted to the file. A value still in the edit
        // buffer of the harness table does not appear here, which is how the tests tell stored
        // from typed.
        DrawTable reader;
        reader.setDatabaseName(fx.directory());
        reader.open();
        QVector<QStringList> rows;
        for (int r = 0; r < reader.recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < DrawTable::layout().size(); ++f)
                fields << reader.displayText(r, f);
            rows << fields;
        }
        return rows;
    }

    TableFixture fx;
    DrawTable table;
    FakeServices fakes;
    // Built from the table and the fakes, so both have to be declared before it.
    HistoryCommands commands{&table, fakes.services()};
    QToolButton matchUp, matchDown;
    QString date;
};

// A grid over the harness table in a window with one other control to take the focus.
struct GridHarness : Harness {
    explicit GridHarness(const QVector<DrawRow> &rows) : Harness(rows, {}, false)
    {
        grid = new QTableView(&window);
        grid->setModel(&model);
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        // Made as the main window makes it, a child of the grid.
        behaviour = new HistoryGridBehaviour(grid, &fakes.messages, true, grid);
        // The behaviour must exist by now, and the commands must be attached before the window is
        // shown and used.
        attach(behaviour);
        window.show();
        window.activateWindow();
        // Focus reaches the grid only in an active window, and the tests of leaving the grid
        // depend on a real change of focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    // Selects the cell first, which also moves the table to that row, then opens its editor. The
    // result is null if no editor appeared, so callers check it before typing.
    QLineEdit *openEditor(int row, int column)
    {
        grid->setCurrentIndex(model.index(row, column));
        grid->edit(model.index(row, column));
        return grid->viewport()->findChild<QLineEdit *>();
    }

    // Declared before the window, so the grid, a child of the window, is destroyed while its model
    // still exists.
    HistoryGridModel model{&table};
    QWidget window;
    QTableView *grid = nullptr;
    QLineEdit *other = nullptr;
    HistoryGridBehaviour *behaviour = nullptr;
};

// Callers use the result directly as an index into a row, so the name has to be one of the
// layout's; an unknown one gives -1.
int field(const char *name)
{
    for (int i = 0; i < DrawTable::layout().size(); ++i)
        if (qstrcmp(DrawTable::layout()[i].name, name) == 0)
            return i;
    return -1;
}

} // namespace

// Most of the tests call the command handlers directly on a Harness. Those with "grid" or "editor"
// in their names go through real key, mouse and focus events on a GridHarness. Results are read
// back through onDisk() wherever it matters that a change was stored and not merely displayed.
class TestHistoryCommands : public QObject {
    Q_OBJECT
private slots:
    void browsing_data();
    void browsing();
    void addNextDraw_data();
    void addNextDraw();
    void addRefused_data();
    void addRefused();
    void addStoresPendingGridEdit();
    void fitDateText_data();
    void fitDateText();
    void deleteDraw_data();
    void deleteDraw();
    void deleteOnEmptyTableAsksNothing();
    void totals_data();
    void totals();
    void totalDuringEditDoesNothing();
    void buttonsReachHandlers();
    void gridEnterMovesAcrossRow_data();
    void gridEnterMovesAcrossRow();
    void gridEnterStoresEditedCell();
    void gridInsertAndLeave_data();
    void gridInsertAndLeave();
    void gridCtrlDelete_data();
    void gridCtrlDelete();
    void gridAndCursorFollowEachOther();
    void openEditorTextReachesCommands();
    void addNumbersAfterTheWholeTable();
    void addOnAFullDiskIsReportedAndUndone();
    void commandAfterAnOpenEditorLeavesNoStrayEditor();
};

void TestHistoryCommands::browsing_data()
{
    QTest::addColumn<QString>("script"); // F 首筆, P 上筆, N 下筆, L 尾筆, from the newest draw
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("warnings");

    // A warning belongs to a step that cannot be taken, not to arriving at an end. "F N P" goes 0,
    // 1, 0 without one, while "P P P" goes from 2 to 1 to 0 and warns on the third step.
    const QString head = "資料已至檔頭", tail = "資料已至檔尾";
    QTest::newRow("下筆 right after opening at the newest draw") << "N" << 2 << QStringList{tail};
    // Two refused steps give two warnings, so the message must not be suppressed after its first
    // showing.
    QTest::newRow("上筆 on the first draw, every time") << "F P P" << 0 << QStringList{head, head};
    QTest::newRow("上筆 from the second draw to the first") << "F N P" << 0 << QStringList{};
    QTest::newRow("上筆 then 下筆 from the newest") << "P N" << 2 << QStringList{};
    QTest::newRow("尾筆 then 下筆") << "F L N" << 2 << QStringList{tail};
    QTest::newRow("back to the first and one more") << "P P P" << 0 << QStringList{head};
}

void TestHistoryCommands::browsing()
{
    QFETCH(QString, script);
    Harness h(threeDraws());
    // The steps are separated by blanks; a letter other than F, P or N counts as L.
    for (const QString &step : script.split(' ')) {
        if (step == "F")
            h.commands.primoSpeedButton4Click();
        else if (step == "P")
            h.commands.UpNumberSpeedButtonClick();
        else if (step == "N")
            h.commands.DownNumberSpeedButtonClick();
        else
            h.commands.LastSpeedButtonClick();
    }
    QTEST(h.table.position(), "position");
    QStringList warnings;
    for (const ShownMessage &m : h.fakes.messages.shown()) {
        QCOMPARE(m.kind, ShownMessage::Warn);
        QCOMPARE(m.caption, QString("警告"));
        warnings << m.text;
    }
    QTEST(warnings, "warnings");
}

// The rows pair the newest draw and the status-bar date with the number, weekday and date expected
// in the added draw. The weekday alternates between 二 and 五, and the number goes up by one.
void TestHistoryCommands::addNextDraw_data()
{
    QTest::addColumn<QString>("newestYearNo");
    QTest::addColumn<QString>("newestWeek");
    QTest::addColumn<QString>("statusDate");
    QTest::addColumn<QString>("yearNo");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QString>("dateNo");

    // clang-format off
    QTest::newRow("after 二 comes 五") << "91003" << "二" << "  91.1.22" << "91004" << "五" << "  91.1.22";
    QTest::newRow("after 五 comes 二") << "91003" << "五" << "  91.1.22" << "91004" << "二" << "  91.1.22";
    // An empty date is no reason to refuse the new draw.
    QTest::newRow("before the first clock tick the date stays blank")
        << "91003" << "二" << "" << "91004" << "五" << "";
    // With two leading blanks the text is 11 characters long and the field takes 10, so one blank
    // is given up and the last digit of the day stays.
    QTest::newRow("a three-digit year keeps every digit of the day")
        << "115100" << "五" << "  115.12.15" << "115101" << "二" << " 115.12.15";
    // The number is computed as an integer: "009" becomes 9, then 10. The other draw in the file
    // is 91001, so the newest draw is the last in the file and not the one with the highest
    // number.
    QTest::newRow("leading zeros of the number are not kept")
        << "009" << "二" << "  91.1.22" << "10" << "五" << "  91.1.22";
    // clang-format on
}

void TestHistoryCommands::addNextDraw()
{
    QFETCH(QString, newestYearNo);
    QFETCH(QString, newestWeek);
    QFETCH(QString, statusDate);
    Harness h({draw("91001", "五", kNumbers), draw(newestYearNo, newestWeek, kNumbers)});
    h.commands.primoSpeedButton4Click(); // the new draw follows the newest, wherever the cursor is
    h.date = statusDate;
    // Both buttons are switched on first, otherwise finding them disabled afterwards would prove
    // nothing.
    h.matchUp.setEnabled(true);
    h.matchDown.setEnabled(true);

    h.commands.AddSpeedButtonClick();

    QVERIFY2(h.fakes.messages.shown().isEmpty(), qPrintable(h.fakes.messages.texts().join('|')));
    QVERIFY(!h.matchUp.isEnabled());
    QVERIFY(!h.matchDown.isEnabled());
    QCOMPARE(h.table.state(), TableState::Browse);
    // The cursor has to end up on the new draw, the third record.
    QCOMPARE(h.table.position(), 2);
    const QVector<QStringList> rows = h.onDisk();
    QCOMPARE(rows.size(), 3);
    const QStringList added = rows.last();
    QTEST(added[field("YEARNO")], "yearNo");
    QTEST(added[field("WEEK")], "week");
    QTEST(added[field("DATENO")], "dateNo"); // the read trims only blanks on the right
    // The added draw must start without numbers or a total, so nothing may be carried over from
    // the draw before it.
    for (const char *name : {"L1", "L2", "L3", "L4", "L5", "L6", "L7", "TOTAL"})
        QVERIFY2(added[field(name)].isEmpty(), name);
}

void TestHistoryCommands::addRefused_data()
{
    QTest::addColumn<QVector<DrawRow>>("rows");
    QTest::addColumn<QString>("error"); // a piece of the error text shown

    QTest::newRow("draw number not a number")
        << QVector<DrawRow>{draw("91001", "五", kNumbers), draw("9I002", "二", kNumbers)}
        << "開獎期數「9I002」";
    QTest::newRow("draw number blank") << QVector<DrawRow>{draw("", "二", kNumbers)} << "開獎期數是空白的";
    QTest::newRow("weekday neither 二 nor 五")
        << QVector<DrawRow>{draw("91001", "五", kNumbers), draw("91002", "六", kNumbers)} << "編輯";
    QTest::newRow("weekday blank") << QVector<DrawRow>{draw("91001", "", kNumbers)} << "編輯";
    QTest::newRow("empty table") << QVector<DrawRow>{} << "編輯";
}

// A refusal shows exactly one error and leaves the file, the record count and the browse state as
// they were.
void TestHistoryCommands::addRefused()
{
    QFETCH(QVector<DrawRow>, rows);
    QFETCH(QString, error);
    Harness h(rows);
    h.date = "  91.1.22";
    h.matchUp.setEnabled(true);
    h.matchDown.setEnabled(true);
    const QByteArray before = h.fx.bytes();

    h.commands.AddSpeedButtonClick();

    QCOMPARE(h.fakes.messages.count(ShownMessage::Error), 1);
    QCOMPARE(h.fakes.messages.shown().size(), 1);
    QVERIFY2(h.fakes.messages.texts().first().contains(error), qPrintable(h.fakes.messages.texts().first()));
    QCOMPARE(h.fx.bytes(), before);
    QCOMPARE(h.table.recordCount(), rows.size());
    QCOMPARE(h.table.state(), TableState::Browse);
    // The match buttons go off even though no draw was added, so disabling them must not depend on
    // success.
    QVERIFY(!h.matchUp.isEnabled());
    QVERIFY(!h.matchDown.isEnabled());
}

// An edit is pending on the first draw when the add begins. It has to be posted before the cursor
// moves on to the new record, so the file must show both the changed L1 and the new 91004.
void TestHistoryCommands::addStoresPendingGridEdit()
{
    Harness h(threeDraws());
    h.commands.primoSpeedButton4Click();
    h.table.edit();
    h.table.setFieldText("L1", "09");
    h.commands.AddSpeedButtonClick();
    QVERIFY(h.fakes.messages.shown().isEmpty());
    const QVector<QStringList> rows = h.onDisk();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0][field("L1")], QString("09"));
    QCOMPARE(rows[3][field("YEARNO")], QString("91004"));
}

// The width is 10 throughout. Only leading blanks may be given up, and no more of them than
// needed: 11 characters lose one, 12 lose two. With 13 both go and 11 characters remain, as digits
// are never removed here.
void TestHistoryCommands::fitDateText_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("fitted");
    // clang-format off
    QTest::newRow("fits: kept with both blanks") << "  91.1.22" << "  91.1.22";
    QTest::newRow("ten exactly: kept") << "  99.12.31" << "  99.12.31";
    QTest::newRow("one too long: one blank dropped") << "  115.12.15" << " 115.12.15";
    QTest::newRow("two too long: both blanks dropped") << "  1115.12.15" << "1115.12.15";
    QTest::newRow("no blanks left to drop: left for the field to cut") << "  11115.12.15" << "11115.12.15";
    QTest::newRow("empty") << "" << "";
    // clang-format on
}

void TestHistoryCommands::fitDateText()
{
    QFETCH(QString, date);
    // The qualification is needed because the test slot has the same name and would hide the
    // function.
    QTEST(kavri::fitDateText(date, 10), "fitted");
}

void TestHistoryCommands::deleteDraw_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("answered Yes") << true;
    QTest::newRow("answered No") << false;
}

void TestHistoryCommands::deleteDraw()
{
    QFETCH(bool, yes);
    Harness h(threeDraws());
    // First, then one step down, puts the cursor on 91002, so a draw remains on either side of the
    // deleted one.
    h.commands.primoSpeedButton4Click();
    h.commands.DownNumberSpeedButtonClick();
    const QByteArray before = h.fx.bytes();
    // The question is asked inside the click handler, so the answer has to be queued beforehand.
    h.fakes.messages.answerNext(yes);

    h.commands.DeleteSpeedButtonClick();

    QCOMPARE(h.fakes.messages.shown().size(), 1);
    QCOMPARE(h.fakes.messages.shown().first().kind, ShownMessage::Confirm);
    QCOMPARE(h.fakes.messages.shown().first().text, QString("確定刪除此筆資料嗎?"));
    // After a No nothing may have changed, neither the bytes of the file nor the cursor.
    if (!yes) {
        QCOMPARE(h.fx.bytes(), before);
        QCOMPARE(h.table.recordCount(), 3);
        QCOMPARE(h.table.position(), 1);
        return;
    }
    QCOMPARE(h.table.recordCount(), 2);
    QCOMPARE(h.table.asString("YEARNO"), QString("91003")); // the draw that followed it
    const QVector<QStringList> rows = h.onDisk();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][field("YEARNO")], QString("91003"));
    QCOMPARE(h.fx.bytes().size(), before.size()); // only marked until consolidation
}

void TestHistoryCommands::deleteOnEmptyTableAsksNothing()
{
    // The one record is already marked as deleted, so the table has no visible draw although the
    // file is not empty.
    Harness h({draw("91001", "二", kNumbers)}, {0});
    h.commands.DeleteSpeedButtonClick();
    QVERIFY(h.fakes.messages.shown().isEmpty());
}

// The special number counts towards the total: 03 + 07 + 12 + 25 + 33 + 41 + 18 = 139. A blank or
// non-numeric field gives no total at all, not a partial sum, and the error names the field.
void TestHistoryCommands::totals_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("total"); // expected TOTAL afterwards
    QTest::addColumn<QString>("error"); // piece of the error shown; empty for none

    // clang-format off
    QTest::newRow("03 07 12 25 33 41 + 18") << kNumbers << "139" << "";
    QTest::newRow("smallest draw") << QStringList{"01", "02", "03", "04", "05", "06", "07"} << "28" << "";
    QTest::newRow("blank L5") << QStringList{"03", "07", "12", "25", "", "41", "18"} << "" << "L5";
    QTest::newRow("blank special number") << QStringList{"03", "07", "12", "25", "33", "41", ""} << "" << "L7";
    // The second character is the letter O, so the error has to quote the content as well as the
    // field.
    QTest::newRow("non-numeric L3") << QStringList{"03", "07", "1O", "25", "33", "41", "18"} << "" << "L3「1O」";
    // clang-format on
}

void TestHistoryCommands::totals()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, error);
    // Two draws, with the one under test last, where the harness puts the cursor. The first has
    // valid numbers and would show a total if the command touched more than the current draw.
    Harness h({draw("91001", "二", kNumbers), draw("91002", "五", numbers)});

    h.commands.N2Click();

    // A failed total must not leave the record in edit state.
    QCOMPARE(h.table.state(), TableState::Browse);
    QTEST(h.onDisk()[1][field("TOTAL")], "total");
    QCOMPARE(h.onDisk()[0][field("TOTAL")], QString()); // only the current draw
    if (error.isEmpty()) {
        QVERIFY(h.fakes.messages.shown().isEmpty());
    } else {
        QCOMPARE(h.fakes.messages.count(ShownMessage::Error), 1);
        QVERIFY2(h.fakes.messages.texts().first().contains(error),
                 qPrintable(h.fakes.messages.texts().first()));
    }
}

// A total would have to be written into the record being edited. The command must leave that edit
// alone: nothing stored, nothing cancelled and no message.
void TestHistoryCommands::totalDuringEditDoesNothing()
{
    Harness h(threeDraws());
    h.table.edit();
    h.table.setFieldText("L1", "09");
    // Taken after the edit began, so it also shows that the pending L1 is not posted by the
    // command.
    const QByteArray before = h.fx.bytes();
    h.commands.N2Click();
    QCOMPARE(h.fx.bytes(), before);
    QCOMPARE(h.table.state(), TableState::Edit);
    QCOMPARE(h.table.displayText("TOTAL"), QString());
    QVERIFY(h.fakes.messages.shown().isEmpty());
}

// Clicks real buttons and triggers real actions to check their connections. The steps form one
// sequence: the table opens on its first draw, so the first click already warns, and the draw
// removed later is the one just added, which brings the count from 4 back to 3.
void TestHistoryCommands::buttonsReachHandlers()
{
    TableFixture fx;
    fx.write(threeDraws());
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    FakeServices fakes;
    // Declared before the commands, so the controls outlive the object that was given pointers to
    // them.
    QToolButton first, prior, next, last, add, remove;
    QAction total("總和"), consolidate("資料庫整合");
    HistoryCommands commands(&table, fakes.services());
    HistoryControls controls;
    controls.first = &first;
    controls.prior = &prior;
    controls.next = &next;
    controls.last = &last;
    controls.add = &add;
    controls.remove = &remove;
    controls.total = &total;
    controls.consolidate = &consolidate;
    controls.dateText = [] { return QString("  91.1.22"); };
    commands.attach(controls);

    prior.click();
    QCOMPARE(fakes.messages.texts(), QStringList{"資料已至檔頭"});
    last.click();
    QCOMPARE(table.position(), 2);
    next.click();
    QCOMPARE(fakes.messages.texts().last(), QString("資料已至檔尾"));
    first.click();
    QCOMPARE(table.position(), 0);
    total.trigger();
    QCOMPARE(table.displayText("TOTAL"), QString("139"));
    add.click();
    QCOMPARE(table.recordCount(), 4);
    fakes.messages.answerNext(true);
    remove.click();
    QCOMPARE(table.recordCount(), 3);
    consolidate.trigger();
    QCOMPARE(fakes.messages.texts().last(), QString("蓮位資籵庫整合成功"));
    QCOMPARE(table.recordCount(), 3);
    // No deletion mark is left, so the added and removed draw was really packed out of the file.
    QCOMPARE(fx.bytes().count('*'), 0);
}

void TestHistoryCommands::gridEnterMovesAcrossRow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");
    QTest::newRow("TOTAL wraps to YEARNO of the same row")
        << int(HistoryGridModel::Total) << int(HistoryGridModel::YearNo);
    QTest::newRow("YEARNO to WEEK") << int(HistoryGridModel::YearNo) << int(HistoryGridModel::Week);
    QTest::newRow("special number to DATENO") << int(HistoryGridModel::L7) << int(HistoryGridModel::DateNo);
}

// Enter is pressed twice, once on the main keyboard and once on the keypad. Starting in TOTAL the
// cell moves to YEARNO, then to WEEK, without leaving row 1.
void TestHistoryCommands::gridEnterMovesAcrossRow()
{
    QFETCH(int, column);
    GridHarness g(threeDraws());
    g.grid->setCurrentIndex(g.model.index(1, column));
    QTest::keyClick(g.grid, Qt::Key_Return);
    QCOMPARE(g.grid->currentIndex().row(), 1);
    QTEST(g.grid->currentIndex().column(), "expected");
    QCOMPARE(g.table.position(), 1);
    QFETCH(int, expected);
    QTest::keyClick(g.grid, Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter too
    // The remainder covers the wrap from the last column to the first, for a row whose first step
    // ends in the last column.
    QCOMPARE(g.grid->currentIndex(), g.model.index(1, (expected + 1) % HistoryGridModel::ColumnCount));
    QVERIFY(g.fakes.messages.shown().isEmpty());
}

void TestHistoryCommands::gridEnterStoresEditedCell()
{
    // The cell must be stored and closed once, by the move, not again by the delegate.
    QTest::failOnWarning(QRegularExpression("does not belong to this view"));
    GridHarness g(threeDraws());
    QLineEdit *editor = g.openEditor(0, HistoryGridModel::Total);
    QVERIFY(editor);
    // Selected first, so the typed digits replace the old content and are not added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "140");
    QTest::keyClick(editor, Qt::Key_Return);
    // TOTAL is the last column, so Enter goes back to the start of the same row. The value is then
    // in the table, but it need not be in the file until the row changes.
    QCOMPARE(g.grid->currentIndex(), g.model.index(0, HistoryGridModel::YearNo));
    QCOMPARE(g.table.displayText("TOTAL"), QString("140"));
    QCoreApplication::processEvents(); // the delegate's own queued close after Enter
    // Moving on to another draw stores the typed cell in the file.
    g.grid->setCurrentIndex(g.model.index(1, 0));
    QCOMPARE(g.table.position(), 1);
    QCOMPARE(g.onDisk()[0][field("TOTAL")], QString("140"));
    QVERIFY(g.fakes.messages.shown().isEmpty());
}

void TestHistoryCommands::gridInsertAndLeave_data()
{
    QTest::addColumn<QString>("typed"); // typed into L1 of the new row; empty for nothing
    QTest::addColumn<int>("records");   // on disk after the focus left the grid
    QTest::newRow("new row left empty is cancelled") << "" << 3;
    QTest::newRow("new row with a number is stored") << "05" << 4;
}

// Leaving the grid ends the insert one way or the other. A row with nothing typed is dropped;
// otherwise the text in the open editor has to reach the table before the record is posted.
void TestHistoryCommands::gridInsertAndLeave()
{
    QFETCH(QString, typed);
    GridHarness g(threeDraws());
    QTest::keyClick(g.grid, Qt::Key_Insert);
    QCOMPARE(g.table.state(), TableState::Insert);
    // The row being inserted already counts in the model, though it is not yet in the file.
    QCOMPARE(g.model.rowCount(), 4);
    QCOMPARE(g.grid->currentIndex().row(), 3);
    if (!typed.isEmpty()) {
        QLineEdit *editor = g.openEditor(3, HistoryGridModel::L1);
        QVERIFY(editor);
        QTest::keyClicks(editor, typed);
    }
    g.other->setFocus();
    // Focus changes arrive as events, so this waits for them before the table is examined.
    QTRY_VERIFY(g.other->hasFocus());
    QCOMPARE(g.table.state(), TableState::Browse);
    QTEST(g.table.recordCount(), "records");
    QTEST(int(g.onDisk().size()), "records");
    if (!typed.isEmpty())
        QCOMPARE(g.onDisk().last()[field("L1")], typed);
    QVERIFY(g.fakes.messages.shown().isEmpty());
}

void TestHistoryCommands::gridCtrlDelete_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("fromEditor");
    QTest::newRow("Yes") << true << false;
    QTest::newRow("No") << false << false;
    QTest::newRow("Yes, typed in a cell editor") << true << true;
    QTest::newRow("No, typed in a cell editor") << false << true;
}

// Asks its own question, worded differently from the one behind the delete button. The key must
// work the same whether the grid or an open cell editor receives it.
void TestHistoryCommands::gridCtrlDelete()
{
    QFETCH(bool, yes);
    QFETCH(bool, fromEditor);
    GridHarness g(threeDraws());
    g.grid->setCurrentIndex(g.model.index(1, 2));
    QCOMPARE(g.table.position(), 1);
    g.fakes.messages.answerNext(yes);
    QWidget *target = g.grid;
    // A line edit has its own use for Ctrl+Delete, removing text up to the end of a word, so the
    // key has to be caught before the editor acts on it.
    if (fromEditor)
        target = g.openEditor(1, 2);
    QVERIFY(target);

    QTest::keyClick(target, Qt::Key_Delete, Qt::ControlModifier);

    QCOMPARE(g.fakes.messages.shown().size(), 1);
    QCOMPARE(g.fakes.messages.shown().first().kind, ShownMessage::Confirm);
    QCOMPARE(g.fakes.messages.shown().first().text, QString("刪除此筆記錄嗎?"));
    QCOMPARE(g.table.recordCount(), yes ? 2 : 3);
    QCOMPARE(int(g.onDisk().size()), yes ? 2 : 3);
    if (yes)
        QCOMPARE(g.onDisk()[1][field("YEARNO")], QString("91003"));
}

// Checks both directions: a click in the grid moves the table's cursor, and a command that moves
// the cursor moves the grid's current row.
void TestHistoryCommands::gridAndCursorFollowEachOther()
{
    GridHarness g(threeDraws());
    QCOMPARE(g.grid->currentIndex().row(), 2);
    const QRect cell = g.grid->visualRect(g.model.index(0, 3));
    // The click goes to the viewport because visualRect gives its coordinates relative to it.
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(g.table.position(), 0);
    g.commands.LastSpeedButtonClick();
    QCOMPARE(g.grid->currentIndex().row(), 2);
    QCOMPARE(g.grid->currentIndex().column(), 3); // the column stays
}

// Text typed into a cell whose editor is still open (a speed button takes no focus, so the
// editor stays open while it is clicked) is what the commands work on.
void TestHistoryCommands::openEditorTextReachesCommands()
{
    GridHarness g(threeDraws());
    QLineEdit *editor = g.openEditor(2, HistoryGridModel::L1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "09");
    g.commands.N2Click(); // a row being typed: no total
    // The typed text has put the record into edit state, and that is why no total is computed.
    QCOMPARE(g.table.state(), TableState::Edit);
    QCOMPARE(g.table.displayText("TOTAL"), QString());

    // Moving to another draw posts the record, so L1 is in the file from here on.
    g.commands.UpNumberSpeedButtonClick();
    QCOMPARE(g.table.position(), 1);
    QCOMPARE(g.onDisk()[2][field("L1")], QString("09"));
    QCOMPARE(g.onDisk()[2][field("TOTAL")], QString());
    QVERIFY(g.fakes.messages.shown().isEmpty());
}

// A range search hiding newer draws: the new draw still follows the newest of the table,
// never repeating a draw number that exists.
void TestHistoryCommands::addNumbersAfterTheWholeTable()
{
    Harness h(threeDraws());
    // An empty lower bound leaves the start open, so 91001 and 91002 are visible and 91003 is
    // hidden.
    h.table.setRangeFilter({QString(), QStringLiteral("91002")});
    h.table.setFiltered(true);
    QCOMPARE(h.table.recordCount(), 2);
    h.date = "  91.1.22";
    h.commands.AddSpeedButtonClick();
    QVERIFY2(h.fakes.messages.shown().isEmpty(), qPrintable(h.fakes.messages.texts().join('|')));
    const QVector<QStringList> rows = h.onDisk();
    QCOMPARE(rows.size(), 4);
    // Counting from the last visible draw would give 91003 a second time, and its weekday 五 would
    // lead to 二 instead of 五.
    QCOMPARE(rows.last()[field("YEARNO")], QString("91004"));
    QCOMPARE(rows.last()[field("WEEK")], QString("五"));
}

void TestHistoryCommands::addOnAFullDiskIsReportedAndUndone()
{
    Harness h(threeDraws());
    h.date = "  91.1.22";
    const QByteArray before = h.fx.bytes();
    // The hook returns the error number with which the named point is to fail, and 0 for every
    // other point. ENOSPC at "file:write" acts as a full disk.
    setFailureHook([](const char *point) { return qstrcmp(point, "file:write") == 0 ? ENOSPC : 0; });
    h.commands.AddSpeedButtonClick();
    // Removed before the first check, because a failed check returns from the test and would leave
    // the hook in place for the tests that follow.
    setFailureHook(nullptr);

    QCOMPARE(h.fakes.messages.count(ShownMessage::Error), 1);
    const QString shown = h.fakes.messages.texts().first();
    QVERIFY2(shown.contains("磁碟已滿") && shown.contains(h.fx.path()), qPrintable(shown));
    // The file must be back to its former bytes, with no half-written record and no changed count
    // in the header.
    QCOMPARE(h.fx.bytes(), before);
    QCOMPARE(h.table.recordCount(), 3);
    QCOMPARE(h.table.state(), TableState::Browse);

    // The same objects are used again: the failed attempt must neither block the next one nor use
    // up the number 91004.
    h.commands.AddSpeedButtonClick(); // the disk has room again
    QCOMPARE(h.onDisk().size(), 4);
    QCOMPARE(h.onDisk().last()[field("YEARNO")], QString("91004"));
}

// A command that resets the grid after storing an open editor's text leaves the view no
// editor it does not know: nothing is handed back to it (with a warning) when the focus
// moves on.
void TestHistoryCommands::commandAfterAnOpenEditorLeavesNoStrayEditor()
{
    // Qt reports an editor the view does not know through a warning only, so the warning itself
    // has to fail the test.
    QTest::failOnWarning(QRegularExpression("does not belong to this view"));
    GridHarness g(threeDraws());
    QLineEdit *editor = g.openEditor(2, HistoryGridModel::L1);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "09");
    g.date = "  91.1.22";
    g.commands.AddSpeedButtonClick();
    g.other->setFocus();
    // Widgets released with deleteLater() go away through a deferred event, which processEvents()
    // alone does not deliver here. Without this line a closed editor could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QVERIFY(!g.grid->viewport()->findChild<QLineEdit *>());
    QCOMPARE(g.onDisk().size(), 4);
    QCOMPARE(g.onDisk()[2][field("L1")], QString("09"));
}

QTEST_MAIN(TestHistoryCommands)
#include "tst_history_commands.moc"
