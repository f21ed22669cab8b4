// SPDX-License-Identifier: GPL-3.0-or-later
// The history grid's model over the shared cursor.

#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "gui/history/HistoryGridModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::TableFixture;

// Every slot here writes a table through TableFixture, opens it and attaches
// QAbstractItemModelTester to the model, so a wrong index or a missing signal fails the test even
// where no QCOMPARE looks.
class TestHistoryGridModel : public QObject {
    Q_OBJECT
private slots:
    void columnsFollowTheGridOrder();
    void editsGoThroughThePendingRecord();
    void insertShowsAnExtraRow();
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

QTEST_MAIN(TestHistoryGridModel)
#include "tst_historygridmodel.moc"
