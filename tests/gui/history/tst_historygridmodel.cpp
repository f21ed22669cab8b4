// SPDX-License-Identifier: GPL-3.0-or-later
// The history grid's model over the shared cursor, and its cell painter.

#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "gui/history/HistoryCellPainter.h"
#include "gui/history/HistoryGridModel.h"

#include <QAbstractItemModelTester>
#include <QScreen>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::TableFixture;

class TestHistoryGridModel : public QObject {
    Q_OBJECT
private slots:
    void columnsFollowTheGridOrder();
    void editsGoThroughThePendingRecord();
    void insertShowsAnExtraRow();
    void typedSlipsAreMarkedNotRefused_data();
    void typedSlipsAreMarkedNotRefused();
    void cellsLookAsTheStylePaintsThem_data();
    void cellsLookAsTheStylePaintsThem();
};

namespace {
// The table works on files in the fixture's directory, so fx must outlive the result. Callers
// declare fx first and it is destroyed last.
std::unique_ptr<DrawTable> openOn(TableFixture &fx)
{
    auto t = std::make_unique<DrawTable>();
    t->setDatabaseName(fx.directory());
    t->open();
    return t;
}
} // namespace

void TestHistoryGridModel::columnsFollowTheGridOrder()
{
    TableFixture fx;
    auto row = draw("091001", "二", {"03", "07", "12", "25", "33", "41", "18"}) << "139";
    // Two leading spaces replace the date that draw() gave, to check that the model hands the
    // stored text on unaltered.
    row[1] = "  91.1.22";
    fx.write({row});
    auto t = openOn(fx);
    HistoryGridModel model(t.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.columnCount(), 11);
    QStringList titles, cells;
    for (int c = 0; c < model.columnCount(); ++c) {
        titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        cells << model.index(0, c).data().toString();
    }
    QCOMPARE(titles, (QStringList{"開獎期數", "星", "１", "２", "３", "４", "５", "６", "特", "開獎日期", "TOTAL"}));
    QCOMPARE(cells, (QStringList{"091001", "二", "03", "07", "12", "25", "33", "41", "18", "  91.1.22", "139"}));
}

// A draw typed with a slip is shown as typed, its slip marked in the cell it is in (a fill
// and a hint that names it), every other cell as before; the table is not written.
void TestHistoryGridModel::typedSlipsAreMarkedNotRefused_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("week");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("column"); // the marked one; -1 for none
    QTest::addColumn<QString>("hint");
    const QStringList good{"03", "07", "12", "25", "33", "41", "18"};
    using M = HistoryGridModel;
    QTest::newRow("a right draw") << "  91.1.22" << "二" << good << "139" << -1 << "";
    QTest::newRow("TOTAL still blank") << "  91.1.22" << "二" << good << "" << -1 << "";
    QTest::newRow("TOTAL not the sum") << "  91.1.22" << "二" << good << "140" << int(M::Total)
                                       << "TOTAL 140 不是七個號碼的和 139";
    QTest::newRow("TOTAL not a number") << "  91.1.22" << "二" << good << "1a9" << int(M::Total)
                                        << "TOTAL「1a9」不是數字";
    QTest::newRow("no such day") << "  91.2.30" << "二" << good << "139" << int(M::DateNo)
                                 << "開獎日期「91.2.30」不是日期";
    QTest::newRow("not a date at all") << "  九十一年" << "二" << good << "139" << int(M::DateNo)
                                       << "不是日期";
    QTest::newRow("weekday not the date's") << "  91.1.22" << "五" << good << "139" << int(M::Week)
                                            << "那天是星期二";
    QTest::newRow("a weekday that is none") << "  91.1.22" << "八" << good << "139" << int(M::Week)
                                            << "星期「八」不是一到日";
    QStringList outside = good;
    outside[2] = "43";
    QTest::newRow("a number past 42") << "  91.1.22" << "二" << outside << "" << int(M::L3)
                                      << "第 3 個號碼「43」不是 01 到 42 的號碼";
    QStringList zero = good;
    zero[0] = "00";
    QTest::newRow("a zero") << "  91.1.22" << "二" << zero << "" << int(M::L1) << "不是 01 到 42";
    QStringList twice = good;
    twice[6] = "07";
    QTest::newRow("the special number repeats one") << "  91.1.22" << "二" << twice << "" << int(M::L7)
                                                    << "特別號 07 重複了：與第 2 個號碼相同";
}

void TestHistoryGridModel::typedSlipsAreMarkedNotRefused()
{
    QFETCH(QString, date);
    QFETCH(QString, week);
    QFETCH(QStringList, numbers);
    QFETCH(QString, total);
    QFETCH(int, column);
    QFETCH(QString, hint);
    TableFixture fx;
    auto row = draw("091001", week, numbers) << total;
    row[1] = date;
    fx.write({row});
    const QByteArray before = fx.bytes();
    auto t = openOn(fx);
    HistoryGridModel model(t.get());
    for (int c = 0; c < model.columnCount(); ++c) {
        const QModelIndex cell = model.index(0, c);
        const bool marked = c == column;
        QCOMPARE(cell.data(Qt::BackgroundRole).isValid(), marked);
        QCOMPARE(cell.data(Qt::ForegroundRole).isValid(), marked);
        if (marked) {
            QVERIFY2(cell.data(Qt::ToolTipRole).toString().contains(hint),
                     qPrintable(cell.data(Qt::ToolTipRole).toString()));
            QCOMPARE(cell.data(Qt::StatusTipRole), cell.data(Qt::ToolTipRole));
        } else {
            QVERIFY2(!cell.data(Qt::ToolTipRole).isValid(), qPrintable(cell.data(Qt::ToolTipRole).toString()));
        }
    }
    QCOMPARE(model.index(0, HistoryGridModel::Total).data().toString().trimmed(), total);
    QCOMPARE(model.index(0, HistoryGridModel::DateNo).data().toString(), date);
    t->close();
    QCOMPARE(fx.bytes(), before);
}

void TestHistoryGridModel::editsGoThroughThePendingRecord()
{
    TableFixture fx;
    fx.write({draw("091001", "二", {"01"}), draw("091002", "五", {"02"})});
    auto t = openOn(fx);
    HistoryGridModel model(t.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Writing to row 1 moves the shared cursor there and opens the record for editing. The new
    // value is readable through the model before any post.
    QVERIFY(model.setData(model.index(1, HistoryGridModel::L1), "09", Qt::EditRole));
    QCOMPARE(t->position(), 1);
    QCOMPARE(t->state(), TableState::Edit);
    QCOMPARE(model.index(1, HistoryGridModel::L1).data().toString(), QString("09"));

    // Moving to another row stores the edit.
    QVERIFY(model.setData(model.index(0, HistoryGridModel::L2), "10", Qt::EditRole));
    QCOMPARE(t->position(), 0);
    // Nobody posts the edit on row 0 explicitly. The cursor call and the close come before the
    // second table reads the files, so both values must have reached storage.
    t->first();
    auto again = std::make_unique<DrawTable>();
    again->setDatabaseName(fx.directory());
    t->close();
    again->open();
    again->last();
    QCOMPARE(again->asString("L1"), QString("09"));
    again->first();
    QCOMPARE(again->asString("L2"), QString("10"));
}

void TestHistoryGridModel::insertShowsAnExtraRow()
{
    TableFixture fx;
    fx.write({draw("091001", "二", {"01"})});
    auto t = openOn(fx);
    HistoryGridModel model(t.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // One stored row plus the pending one makes 2. Posting turns the pending row into a stored
    // one, so the count stays 2, and an append that is cancelled must return to 2.
    t->append();
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.setData(model.index(1, HistoryGridModel::YearNo), "091002", Qt::EditRole));
    t->post();
    QCOMPARE(model.rowCount(), 2);
    t->append();
    t->cancel();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data().toString(), QString("091002"));
}

namespace {
// What happens to the grid before it is painted both ways.
enum GridChange {
    Nothing,
    PaintedBefore,
    CurrentCell,
    OtherBase,
    OtherFont,
    NarrowColumns,
    AlternateRows,
    StyleSheet
};
} // namespace

void TestHistoryGridModel::cellsLookAsTheStylePaintsThem_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("first painting") << int(Nothing);
    QTest::newRow("painted again from the kept pictures") << int(PaintedBefore);
    QTest::newRow("a selected current cell with the focus") << int(CurrentCell);
    QTest::newRow("another background after painting") << int(OtherBase);
    QTest::newRow("another font after painting") << int(OtherFont);
    QTest::newRow("columns too narrow for their texts") << int(NarrowColumns);
    QTest::newRow("alternating row colours") << int(AlternateRows);
    QTest::newRow("a style sheet after painting") << int(StyleSheet);
}

// The painter must give the very pixels the style gives, whatever it kept from before.
void TestHistoryGridModel::cellsLookAsTheStylePaintsThem()
{
    QFETCH(int, change);
    TableFixture fx;
    QVector<QStringList> rows;
    for (int i = 0; i < 30; ++i)
        rows << (draw(QString::number(91001 + i).rightJustified(6, '0'), i % 2 ? "五" : "二",
                      {"03", "07", QString::number(10 + i), "25", "33", "41", "18"})
                 << "139");
    fx.write(rows);
    auto t = openOn(fx);
    HistoryGridModel model(t.get());
    QTableView view;
    view.setModel(&model);
    view.setWordWrap(false);
    view.resize(420, 260);
    auto *painter = new HistoryCellPainter(&view);
    QStyledItemDelegate plain;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto paintWith = [&view](QAbstractItemDelegate *delegate) {
        view.setItemDelegate(delegate);
        view.viewport()->repaint();
        return view.screen()->grabWindow(view.winId()).toImage();
    };

    if (change != Nothing)
        paintWith(painter);
    switch (change) {
    case CurrentCell:
        view.activateWindow();
        view.setFocus();
        view.setCurrentIndex(model.index(2, HistoryGridModel::L3));
        QVERIFY(view.selectionModel()->isSelected(model.index(2, HistoryGridModel::L3)));
        break;
    case OtherBase: {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, QColor(255, 255, 192));
        palette.setColor(QPalette::Text, QColor(0, 0, 128));
        view.setPalette(palette);
        break;
    }
    case OtherFont: {
        QFont font = view.font();
        font.setPixelSize(17);
        font.setBold(true);
        view.setFont(font);
        break;
    }
    case NarrowColumns:
        view.setColumnWidth(HistoryGridModel::YearNo, 22);
        view.setColumnWidth(HistoryGridModel::DateNo, 30);
        break;
    case AlternateRows:
        view.setAlternatingRowColors(true);
        break;
    case StyleSheet:
        view.setStyleSheet("QTableView { background: #e0ffe0; } "
                           "QTableView::item { border-bottom: 1px solid #ff8080; color: #800000; }");
        break;
    default:
        break;
    }

    const QImage expected = paintWith(&plain);
    const QImage painted = paintWith(painter);
    QVERIFY(!expected.isNull());
    QVERIFY2(painter->keptPictures() > 0, "the painter kept no cell's picture");
    QCOMPARE(painted, expected);
}

QTEST_MAIN(TestHistoryGridModel)
#include "tst_historygridmodel.moc"
