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
    void cellsLookAsTheStylePaintsThem_data();
    void cellsLookAsTheStylePaintsThem();
};

namespace {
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

void TestHistoryGridModel::editsGoThroughThePendingRecord()
{
    TableFixture fx;
    fx.write({draw("091001", "二", {"01"}), draw("091002", "五", {"02"})});
    auto t = openOn(fx);
    HistoryGridModel model(t.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QVERIFY(model.setData(model.index(1, HistoryGridModel::L1), "09", Qt::EditRole));
    QCOMPARE(t->position(), 1);
    QCOMPARE(t->state(), TableState::Edit);
    QCOMPARE(model.index(1, HistoryGridModel::L1).data().toString(), QString("09"));

    // Moving to another row stores the edit.
    QVERIFY(model.setData(model.index(0, HistoryGridModel::L2), "10", Qt::EditRole));
    QCOMPARE(t->position(), 0);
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
