// SPDX-License-Identifier: GPL-3.0-or-later
// The "幾期未開" window: it follows the history (append, edit, delete, a range applied or
// removed, shown or hidden), counts the special number's wait apart and says so, sorts every
// column as numbers, marks the highest bars (ties together, the legend agreeing), saves its
// table as CSV and its chart as PNG, and opens from the grid's popup.

#include "FakeServices.h"
#include "PopupEntry.h"
#include "TableFixture.h"
#include "WindowParts.h"
#include "core/chance/Chance.h"
#include "core/chance/ChanceText.h"
#include "core/history/OverdueCounts.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QAreaSeries>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace kavri;
using kavri::test::DrawRow;
using kavri::test::FakeServices;
using kavri::test::TableFixture;

using namespace kavri::test;

namespace {

// The window's controls, by their object names.
QTableView *tableView(const OverdueWindow *w) {
    return part<QTableView>(w, QStringLiteral("OverdueTable"));
}
QChartView *chartView(const OverdueWindow *w) {
    return part<QChartView>(w, QStringLiteral("OverdueChart"));
}
QChart *chart(const OverdueWindow *w) {
    return chartView(w)->chart();
}
QLabel *chanceLine(const OverdueWindow *w) {
    return part<QLabel>(w, QStringLiteral("ChanceLine"));
}
// The chart's line (the average, or the expected count for a count column) and the 95%
// range band it shows for a count column (hidden for the others).
template <class Series> Series *chartSeries(const OverdueWindow *w, const QString &name) {
    for (QAbstractSeries *s : chart(w)->series())
        if (s->objectName() == name)
            return qobject_cast<Series *>(s);
    qFatal("the chart shows no series named \"%s\"", qPrintable(name));
    return nullptr;
}
QLineSeries *averageLine(const OverdueWindow *w) {
    return chartSeries<QLineSeries>(w, QStringLiteral("AverageLine"));
}
QAreaSeries *rangeBand(const OverdueWindow *w) {
    return chartSeries<QAreaSeries>(w, QStringLiteral("RangeBand"));
}

DrawRow d(const QString &yearNo, const QString &date, const QStringList &numbers) {
    DrawRow row{yearNo, date, QStringLiteral("五")};
    row << numbers;
    return row;
}

// Oldest first. 42 never comes; 07 only as a special number; 01 in all three, the last
// time as the special number.
const QVector<DrawRow> kThree{
    d("91001", "  91.1.4", {"01", "02", "03", "04", "05", "06", "07"}),
    d("91002", "  91.1.8", {"10", "11", "12", "13", "14", "01", "15"}),
    d("91003", "  91.1.11", {"20", "21", "22", "23", "24", "25", "01"}),
};

// Twelve draws, one a month: values past 9 and dates whose text order is not their order.
QVector<DrawRow> twelveMonths() {
    QVector<DrawRow> rows;
    for (int i = 0; i < 12; ++i) {
        QStringList numbers;
        for (int k = 0; k < 6; ++k)
            numbers << QStringLiteral("%1").arg((i * 5 + k * 7) % 42 + 1, 2, 10, QLatin1Char('0'));
        numbers << QStringLiteral("%1").arg((i * 5 + 3) % 42 + 1, 2, 10, QLatin1Char('0'));
        rows << d(QString::number(91001 + i), QStringLiteral("  91.%1.%2").arg(i + 1).arg(3 + i % 4 * 7),
                  numbers);
    }
    return rows;
}

struct Harness {
    explicit Harness(const QVector<DrawRow> &rows, const QVector<int> &deleted = {}) {
        fx.write(rows, deleted);
        table.setDatabaseName(fx.directory());
        table.setTableName("LT.DBF");
        table.open();
        window = std::make_unique<OverdueWindow>(&table, fake.services());
    }
    // What the table shows for number n in a column.
    QString cell(int n, int column) const { return window->model()->index(n - 1, column).data().toString(); }
    TableFixture fx;
    FakeServices fake;
    DrawTable table;
    std::unique_ptr<OverdueWindow> window;
};

enum class Change { Append, Edit, Delete, RangeApplied, RangeRemoved };

void apply(DrawTable &table, Change change) {
    switch (change) {
    case Change::Append: {
        table.append();
        const QStringList fields{"91004", "  91.1.15", "二", "42", "30", "31", "32", "33", "34", "35"};
        for (int f = 0; f < fields.size(); ++f)
            table.setFieldText(f, fields[f]);
        table.post();
        break;
    }
    case Change::Edit:
        table.last();
        table.edit();
        table.setFieldText("L1", "42");
        table.post();
        break;
    case Change::Delete:
        table.last();
        table.deleteRecord();
        break;
    case Change::RangeApplied:
        table.setRangeFilter({"91001", "91001"});
        table.setFiltered(true);
        break;
    case Change::RangeRemoved:
        table.setRangeFilter({"91001", "91001"});
        table.setFiltered(true);
        table.setFiltered(false);
        break;
    }
}

// A displayed cell as the number it stands for, to check the order the user sees.
double shownValue(const QString &text, int column) {
    switch (column) {
    case OverdueModel::DrawsSince:
    case OverdueModel::SpecialDrawsSince:
        return text.endsWith('+') ? text.chopped(1).toInt() + 0.5 : text.toInt();
    case OverdueModel::LastYearNo:
        return text == QStringLiteral("從未開出") ? -1 : text.toInt();
    case OverdueModel::AwayChance:
    case OverdueModel::SpecialAwayChance:
        return text.chopped(1).toDouble();
    case OverdueModel::LastDateNo: {
        if (text.isEmpty())
            return -1;
        const QStringList ymd = text.split('.');
        return ymd[0].toInt() * 10000 + ymd[1].toInt() * 100 + ymd[2].toInt();
    }
    default:
        return text.toInt();
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestOverdueWindow : public QObject {
    Q_OBJECT
private slots:
    void followsHistory_data();
    void followsHistory();
    void followsConsolidation();
    void modelContract();
    void specialNumberColumns();
    void sorting_data();
    void sorting();
    void standOutBars_data();
    void standOutBars();
    void saveCsv();
    void saveFailures();
    void savePng();
    void popupEntryOpensWindow();
    void chanceBesideCounts();
};

void TestOverdueWindow::followsHistory_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("draws");

    for (bool shown : {true, false}) {
        const char *how = shown ? "shown" : "hidden, then shown";
        QTest::addRow("append, %s", how) << Change::Append << shown << 42 << "3+"
                                         << "0" << 4;
        QTest::addRow("edit of the newest draw, %s", how) << Change::Edit << shown << 20 << "0"
                                                          << "3+" << 3;
        QTest::addRow("delete of the newest draw, %s", how) << Change::Delete << shown << 1 << "1"
                                                            << "0" << 2;
        QTest::addRow("delete: numbers of the deleted draw go, %s", how)
            << Change::Delete << shown << 21 << "0"
            << "2+" << 2;
        QTest::addRow("range applied, %s", how) << Change::RangeApplied << shown << 10 << "1"
                                                << "1+" << 1;
        QTest::addRow("range removed, %s", how) << Change::RangeRemoved << shown << 10 << "1"
                                                << "1" << 3;
    }
}

void TestOverdueWindow::followsHistory() {
    QFETCH(Change, change);
    QFETCH(bool, shown);
    QFETCH(int, number);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, draws);

    Harness h(kThree);
    h.window->show();
    QCOMPARE(h.cell(number, OverdueModel::DrawsSince), before);
    if (!shown)
        h.window->hide();
    apply(h.table, change);
    if (!shown)
        h.window->show();

    QCOMPARE(h.cell(number, OverdueModel::DrawsSince), after);
    QCOMPARE(h.window->summary().countedDraws, draws);
    QCOMPARE(h.window->chartValues().value(number - 1), after.remove('+').toInt());
    QVERIFY2(
        h.window->findChild<QLabel *>("RangeLabel")->text().contains(QStringLiteral(" %1 期").arg(draws)),
        qPrintable(h.window->findChild<QLabel *>("RangeLabel")->text()));
}

// The consolidation closes the table, packs it alone and opens it again: the window shows the
// closed table as empty and the packed one as it was.
void TestOverdueWindow::followsConsolidation() {
    Harness h(kThree, {2});
    h.window->show();
    QCOMPARE(h.cell(1, OverdueModel::DrawsSince), QStringLiteral("0"));

    h.table.close();
    QCOMPARE(h.window->summary().countedDraws, 0);
    QCOMPARE(h.cell(1, OverdueModel::DrawsSince), QStringLiteral("0+"));
    h.table.setExclusive(true);
    h.table.open();
    QCOMPARE(h.table.pack(), int(DrawTable::PackOk));
    h.table.close();
    h.table.setExclusive(false);
    h.table.open();

    QCOMPARE(h.window->summary().countedDraws, 2);
    QCOMPARE(h.cell(1, OverdueModel::DrawsSince), QStringLiteral("0"));
    QCOMPARE(h.cell(20, OverdueModel::DrawsSince), QStringLiteral("2+"));
    QCOMPARE(h.cell(1, OverdueModel::MainCount), QStringLiteral("2"));
}

void TestOverdueWindow::modelContract() {
    Harness h(twelveMonths());
    QAbstractItemModelTester tester(h.window->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    apply(h.table, Change::Delete);
    h.window->refresh();
}

// 13 comes among the six in the oldest draw and as the special number of the newest: away
// 4 draws among the six, 0 as the special number, each column marking its own "never".
void TestOverdueWindow::specialNumberColumns() {
    Harness h({
        d("91001", "  91.1.4", {"13", "02", "03", "04", "05", "06", "07"}),
        d("91002", "  91.1.8", {"10", "11", "12", "14", "15", "16", "17"}),
        d("91003", "  91.1.11", {"20", "21", "22", "23", "24", "25", "07"}),
        d("91004", "  91.1.15", {"30", "31", "32", "33", "34", "35", "36"}),
        d("91005", "  91.1.18", {"01", "02", "03", "04", "05", "06", "13"}),
    });
    h.window->show();
    OverdueModel *model = h.window->model();
    QCOMPARE(model->headerData(OverdueModel::SpecialCount, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("特別號次數"));
    QCOMPARE(model->headerData(OverdueModel::SpecialDrawsSince, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("特別號幾期未開"));
    QCOMPARE(tableView(h.window.get())->horizontalHeader()->visualIndex(OverdueModel::SpecialDrawsSince),
             OverdueModel::SpecialCount + 1);

    QCOMPARE(h.cell(13, OverdueModel::DrawsSince), QStringLiteral("4"));
    QCOMPARE(h.cell(13, OverdueModel::SpecialCount), QStringLiteral("1"));
    QCOMPARE(h.cell(13, OverdueModel::SpecialDrawsSince), QStringLiteral("0"));
    QCOMPARE(h.cell(7, OverdueModel::DrawsSince), QStringLiteral("5+"));
    QCOMPARE(h.cell(7, OverdueModel::SpecialDrawsSince), QStringLiteral("2"));
    QCOMPARE(h.cell(1, OverdueModel::DrawsSince), QStringLiteral("0"));
    QCOMPARE(h.cell(1, OverdueModel::SpecialDrawsSince), QStringLiteral("5+"));
    QCOMPARE(h.cell(36, OverdueModel::DrawsSince), QStringLiteral("5+"));
    QCOMPARE(h.cell(36, OverdueModel::SpecialDrawsSince), QStringLiteral("1"));

    // "Never" in the purple text and the tip, each kind in its own columns.
    const auto marked = [&](int n, int column) {
        return model->index(n - 1, column).data(Qt::ForegroundRole).isValid();
    };
    const auto tip = [&](int n, int column) {
        return model->index(n - 1, column).data(Qt::ToolTipRole).toString();
    };
    QVERIFY(!marked(1, OverdueModel::DrawsSince));
    QVERIFY(marked(1, OverdueModel::SpecialDrawsSince));
    QVERIFY(marked(1, OverdueModel::SpecialCount));
    QCOMPARE(tip(1, OverdueModel::SpecialDrawsSince), QStringLiteral("01 在這 5 期中從未開出特別號"));
    QVERIFY(tip(1, OverdueModel::DrawsSince).isEmpty());
    QVERIFY(marked(36, OverdueModel::DrawsSince));
    QVERIFY(marked(36, OverdueModel::LastYearNo));
    QVERIFY(!marked(36, OverdueModel::SpecialDrawsSince));
    QVERIFY(!marked(36, OverdueModel::SpecialCount));
    QCOMPARE(tip(36, OverdueModel::DrawsSince), QStringLiteral("36 在這 5 期中從未開出"));
    QVERIFY(tip(36, OverdueModel::SpecialDrawsSince).isEmpty());
    QVERIFY(!marked(13, OverdueModel::DrawsSince) && !marked(13, OverdueModel::SpecialDrawsSince));

    // The line under the table names what each kind of column counts.
    const QLabel *note = h.window->findChild<QLabel *>("CountsNote");
    QVERIFY(note && note->isVisible());
    QVERIFY(note->geometry().top() >= tableView(h.window.get())->geometry().bottom());
    for (const char *part : {"幾期未開、", "開出次數：只算六個號碼", "特別號幾期未開：只算特別號", "「+」"})
        QVERIFY2(note->text().contains(QString::fromUtf8(part)), part);

    // The chart offers the column after "特別號次數", and sorting by it charts it.
    auto *box = h.window->findChild<QComboBox *>("ChartColumnBox");
    QStringList choices;
    for (int i = 0; i < box->count(); ++i)
        choices << box->itemText(i);
    QCOMPARE(choices, (QStringList{"幾期未開", "開出次數", "特別號次數", "特別號幾期未開"}));
    emit tableView(h.window.get())->horizontalHeader()->sectionClicked(OverdueModel::SpecialDrawsSince);
    QCOMPARE(h.window->chartColumn(), int(OverdueModel::SpecialDrawsSince));
    QCOMPARE(box->currentText(), QStringLiteral("特別號幾期未開"));
    QCOMPARE(chart(h.window.get())->title(), QStringLiteral("特別號幾期未開"));
    QCOMPARE(h.window->chartValues().value(13 - 1), 0);
    QCOMPARE(h.window->chartValues().value(7 - 1), 2);
    QCOMPARE(h.window->chartValues().value(1 - 1), 5);
    h.window->showBarText(13);
    QCOMPARE(h.window->findChild<QLabel *>("BarLabel")->text(),
             QStringLiteral("13：特別號 0 期未開（最後 91005 期）"));
    h.window->showBarText(1);
    QCOMPARE(h.window->findChild<QLabel *>("BarLabel")->text(), QStringLiteral("01：5 期內從未開出特別號"));

    // The saved table carries the column and its "never" mark.
    const QByteArray csv = OverdueCounts::toCsv(h.window->summary());
    QVERIFY(csv.contains(
        QStringLiteral("\"13\",\"4\",\"否\",\"91001\",\"91.1.4\",\"1\",\"1\",\"0\",\"否\",").toUtf8()));
    QVERIFY(csv.contains(
        QStringLiteral("\"01\",\"0\",\"否\",\"91005\",\"91.1.18\",\"1\",\"0\",\"5\",\"是\",").toUtf8()));
}

void TestOverdueWindow::sorting_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    const char *names[] = {"number",
                           "draws away",
                           "chance of such a wait",
                           "last draw number",
                           "last date",
                           "times drawn",
                           "expected times",
                           "expected special",
                           "times special",
                           "draws away special",
                           "chance of such a special wait"};
    static_assert(sizeof names / sizeof *names == OverdueModel::ColumnCount);
    for (int column = 0; column < OverdueModel::ColumnCount; ++column) {
        QTest::addRow("%s, ascending", names[column]) << column << Qt::AscendingOrder;
        QTest::addRow("%s, descending", names[column]) << column << Qt::DescendingOrder;
    }
}

void TestOverdueWindow::sorting() {
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);

    Harness h(twelveMonths());
    h.window->show();
    tableView(h.window.get())->sortByColumn(column, order);
    const QAbstractItemModel *shown = tableView(h.window.get())->model();
    QCOMPARE(shown->rowCount(), 42);
    QSet<int> numbers;
    QVector<double> values;
    for (int row = 0; row < 42; ++row) {
        numbers << shown->index(row, OverdueModel::Number).data().toInt();
        values << shownValue(shown->index(row, column).data().toString(), column);
    }
    QCOMPARE(numbers.size(), 42);
    for (int row = 1; row < 42; ++row) {
        const bool inOrder =
            order == Qt::AscendingOrder ? values[row - 1] <= values[row] : values[row - 1] >= values[row];
        QVERIFY2(
            inOrder,
            qPrintable(QStringLiteral("row %1: %2 then %3").arg(row).arg(values[row - 1]).arg(values[row])));
    }
    // The table changing under a sorted view keeps it sorted.
    apply(h.table, Change::Delete);
    for (int row = 1; row < 42; ++row) {
        const double a = shownValue(shown->index(row - 1, column).data().toString(), column);
        const double b = shownValue(shown->index(row, column).data().toString(), column);
        QVERIFY(order == Qt::AscendingOrder ? a <= b : a >= b);
    }
}

void TestOverdueWindow::standOutBars_data() {
    QTest::addColumn<QVector<DrawRow>>("rows");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("standing");
    QTest::addColumn<QString>("legend");
    QTest::addColumn<int>("hovered");
    QTest::addColumn<QString>("hoverText");

    QVector<DrawRow> three = kThree; // fields from 3 on are L1..L7
    three[2][3] = "01";
    three[2][3 + 6] = "30";
    QTest::newRow("times drawn: one bar above a crowd of ties")
        << three << int(OverdueModel::MainCount) << QList<int>{1} << "最常開出" << 1
        << QStringLiteral("01：開出 3 次");
    QTest::newRow("times special: every number that came")
        << three << int(OverdueModel::SpecialCount) << QList<int>{7, 15, 30} << "最常為特別號" << 7
        << QStringLiteral("07：特別號 1 次");
    // 26 numbers never came among the six: more than the marking takes, all highest, all red.
    QList<int> neverDrawn{7, 8, 9, 15, 16, 17, 18, 19, 20};
    for (int n = 26; n <= 42; ++n)
        neverDrawn << n;
    QTest::newRow("draws away: a tie of many never drawn, all red")
        << three << int(OverdueModel::DrawsSince) << neverDrawn << "最久未開" << 42
        << QStringLiteral("42：3 期內從未開出");
    QList<int> neverSpecial;
    for (int n = 1; n <= 42; ++n)
        if (n != 7 && n != 15 && n != 30)
            neverSpecial << n;
    QTest::newRow("special draws away: the numbers never special, all red")
        << three << int(OverdueModel::SpecialDrawsSince) << neverSpecial << "特別號最久未開" << 15
        << QStringLiteral("15：特別號 1 期未開（最後 91002 期）");
    // Seven draws holding every number once: no bar is higher than another.
    QVector<DrawRow> once;
    for (int i = 0; i < 7; ++i) {
        QStringList numbers;
        for (int k = 1; k <= 7; ++k)
            numbers << QStringLiteral("%1").arg((6 * i + k - 1) % 42 + 1, 2, 10, QLatin1Char('0'));
        once << d(QString::number(91001 + i), QStringLiteral("  91.1.%1").arg(i + 1), numbers);
    }
    QTest::newRow("times drawn: every bar the same, none red, no legend")
        << once << int(OverdueModel::MainCount) << QList<int>{} << "最常開出" << 1
        << QStringLiteral("01：開出 1 次");
    QTest::newRow("empty table: every bar zero, none red, no legend")
        << QVector<DrawRow>{} << int(OverdueModel::DrawsSince) << QList<int>{} << "最久未開" << 42
        << QStringLiteral("42：0 期內從未開出");
}

void TestOverdueWindow::standOutBars() {
    QFETCH(QVector<DrawRow>, rows);
    QFETCH(int, column);
    QFETCH(QList<int>, standing);
    QFETCH(QString, legend);
    QFETCH(int, hovered);
    QFETCH(QString, hoverText);

    Harness h(rows);
    h.window->show();
    h.window->setChartColumn(column);
    const QVector<bool> marks = h.window->chartHighlights();
    QList<int> marked;
    for (int i = 0; i < marks.size(); ++i)
        if (marks[i])
            marked << i + 1;
    QCOMPARE(marked, standing);

    // The red bars are the marked ones, and the legend names them exactly when there are any.
    QBarLegendMarker *standOut = nullptr;
    for (QLegendMarker *marker : chart(h.window.get())->legend()->markers())
        if (auto *bar = qobject_cast<QBarLegendMarker *>(marker); bar && bar->label() == legend)
            standOut = bar;
    QVERIFY(standOut);
    QCOMPARE(standOut->isVisible(), !standing.isEmpty());
    const QVector<int> values = h.window->chartValues();
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(standOut->barset()->at(i), marks[i] ? values[i] : 0);

    h.window->showBarText(hovered);
    QCOMPARE(h.window->findChild<QLabel *>("BarLabel")->text(), hoverText);
    // The line under the chart follows a recount while the pointer rests on the bar.
    h.table.setRangeFilter({"91003", "91003"});
    h.table.setFiltered(true);
    h.window->refresh();
    if (!rows.isEmpty())
        QVERIFY(h.window->findChild<QLabel *>("BarLabel")->text() != hoverText);
}

void TestOverdueWindow::saveCsv() {
    Harness h(kThree);
    QTemporaryDir out;
    h.fake.files.answer = out.filePath("counts.csv");
    h.window->findChild<QPushButton *>("SaveCsvButton")->click();

    QFile file(h.fake.files.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, OverdueCounts::toCsv(h.window->summary()));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"號碼\""));
    // Then what chance gives over the 3 draws: Binomial(3, 1/7) has 0-2 as its 95% range,
    // Binomial(3, 1/42) 0-1; 20 came in the newest draw, and was never special: (41/42)^3.
    QVERIFY(
        bytes.contains(QStringLiteral("\"20\",\"0\",\"否\",\"91003\",\"91.1.11\",\"1\",\"0\",\"3\",\"是\","
                                      "\"0.4286\",\"0\",\"2\",\"1\",\"0.0714\",\"0\",\"1\",\"%1\"\r\n")
                           .arg(QString::number(std::pow(41.0 / 42.0, 3), 'g', 12))
                           .toUtf8()));
    QVERIFY(bytes.contains(
        QStringLiteral("\"特別號次數\",\"特別號幾期未開\",\"特別號從未開出\",\"期望次數\",").toUtf8()));
    QVERIFY(bytes.contains(QStringLiteral("\"特別號 95% 範圍上限\",\"特別號單號機率\"\r\n").toUtf8()));
    QCOMPARE(bytes.count("\r\n"), 43);
    QCOMPARE(h.fake.files.asked.size(), 1);
    QCOMPARE(h.fake.files.asked.first().kind, test::FakeFileDialogs::Question::Save);
    QCOMPARE(h.fake.files.asked.first().proposal, QStringLiteral("幾期未開.csv"));
    QVERIFY(h.fake.messages.shown().isEmpty());
}

// Giving up in the chooser writes nothing and says nothing; a place that cannot be written
// says so and leaves nothing behind.
void TestOverdueWindow::saveFailures() {
    Harness h(kThree);
    QTemporaryDir out;
    h.fake.files.answer.clear();
    h.window->saveCsv();
    h.window->savePng();
    QVERIFY(h.fake.messages.shown().isEmpty());
    QVERIFY(QDir(out.path()).isEmpty());

    h.fake.files.answer = out.filePath("missing/counts.csv");
    h.window->saveCsv();
    QCOMPARE(h.fake.messages.count(test::ShownMessage::Error), 1);
    QVERIFY(h.fake.messages.shown().last().text.contains(h.fake.files.answer));
    QVERIFY(!QFile::exists(h.fake.files.answer));
}

void TestOverdueWindow::savePng() {
    Harness h(kThree);
    h.window->show();
    QTemporaryDir out;
    h.fake.files.answer = out.filePath("chart.png");
    h.window->findChild<QPushButton *>("SavePngButton")->click();

    QFile file(h.fake.files.answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(8).startsWith("\x89PNG"));
    const QImage image(h.fake.files.answer);
    QCOMPARE(image.size(), chartView(h.window.get())->size() * chartView(h.window.get())->devicePixelRatio());
    QVERIFY(h.fake.messages.shown().isEmpty());
}

void TestOverdueWindow::popupEntryOpensWindow() {
    TableFixture fx;
    fx.write(kThree);
    FakeServices fake;
    AppWindows windows(fake.services(), fx.directory());
    QMenu *menu = gridMenu(windows.mainForm());
    checkPopupKeepsItsOwnEntries(menu);
    checkEntryOpensOneWindow<OverdueWindow>(
        windows, fake, menu->findChild<QAction *>("N5"), &AppWindows::overdueWindow,
        QStringLiteral("幾期未開"),
        [](const OverdueWindow &window) { QCOMPARE(window.summary().countedDraws, 3); });
}

// 70 draws: 01 in every one, 42 in none, the others in turn. Beside the counts stand the
// expected count and the 95% range over the 70 draws (01 above it, 42 below, both coloured),
// the chance of each wait, the line on the longest wait, and the chart's expected line and
// shaded range for the count columns.
void TestOverdueWindow::chanceBesideCounts() {
    QVector<DrawRow> rows;
    for (int i = 0; i < 70; ++i) {
        QStringList numbers{"01"};
        for (int k = 0; k < 6; ++k)
            numbers << QStringLiteral("%1").arg((i * 5 + k) % 40 + 2, 2, 10, QLatin1Char('0'));
        rows << d(QString::number(91001 + i), QStringLiteral("  91.1.%1").arg(i % 28 + 1), numbers);
    }
    Harness h(rows);
    h.window->show();
    const CountRange main = Chance::mainCountRange(70), special = Chance::specialCountRange(70);
    QCOMPARE(main.expected, 10.0);
    QCOMPARE(h.cell(5, OverdueModel::MainRange),
             QStringLiteral("10.0（%1–%2）").arg(main.low).arg(main.high));
    QCOMPARE(h.cell(5, OverdueModel::SpecialRange),
             QStringLiteral("1.7（%1–%2）").arg(special.low).arg(special.high));
    const auto background = [&](int n, int column) {
        return h.window->model()->index(n - 1, column).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    const QColor above = background(1, OverdueModel::MainCount),
                 below = background(42, OverdueModel::MainCount);
    QVERIFY(above.isValid() && below.isValid() && above != below);
    QVERIFY(!h.window->model()->index(5 - 1, OverdueModel::MainCount).data(Qt::BackgroundRole).isValid());
    const QString legend = h.window->findChild<QLabel *>("RangeLegend")->text();
    QVERIFY(legend.contains(above.name()) && legend.contains(below.name()));
    QVERIFY(legend.contains(QStringLiteral("高於 95% 範圍")) &&
            legend.contains(QStringLiteral("低於 95% 範圍")));

    // The waits: 42 never came in 70 draws; 01 came in the newest.
    QCOMPARE(h.cell(42, OverdueModel::AwayChance), percentText(std::pow(6.0 / 7.0, 70)));
    QCOMPARE(h.cell(1, OverdueModel::AwayChance), QStringLiteral("100%"));
    QCOMPARE(h.cell(42, OverdueModel::SpecialAwayChance), percentText(std::pow(41.0 / 42.0, 70)));
    QCOMPARE(
        chanceLine(h.window.get())->text(),
        QStringLiteral(
            "最久未開：42 號 70 期。單看一個號碼，機率 %1；但 42 個號碼中至少一個 ≥ 70 期未開的機率是 %2。"
            "每期每個號碼開出的機率都是 1/7。")
            .arg(percentText(std::pow(6.0 / 7.0, 70)), percentText(Chance::mostAwayAtLeast(70))));

    // The chart of a count column: the expected count as its line, the range as a band.
    const auto flat = [](const QList<QPointF> &points, double y) {
        return points.size() == 2 && points[0] == QPointF(-0.5, y) && points[1] == QPointF(41.5, y);
    };
    h.window->setChartColumn(OverdueModel::MainCount);
    QVERIFY(rangeBand(h.window.get())->isVisible());
    QVERIFY(flat(averageLine(h.window.get())->points(), 10.0));
    QVERIFY(flat(rangeBand(h.window.get())->lowerSeries()->points(), main.low));
    QVERIFY(flat(rangeBand(h.window.get())->upperSeries()->points(), main.high));
    QCOMPARE(rangeBand(h.window.get())->name(),
             QStringLiteral("95% 範圍 %1–%2").arg(main.low).arg(main.high));
    h.window->setChartColumn(OverdueModel::SpecialCount);
    QVERIFY(flat(averageLine(h.window.get())->points(), 70.0 / 42.0));
    QVERIFY(flat(rangeBand(h.window.get())->lowerSeries()->points(), special.low));
    QVERIFY(flat(rangeBand(h.window.get())->upperSeries()->points(), special.high));
    // A wait column keeps its average line and shows no band.
    h.window->setChartColumn(OverdueModel::DrawsSince);
    QVERIFY(!rangeBand(h.window.get())->isVisible());
    double sum = 0;
    for (int v : h.window->chartValues())
        sum += v;
    QVERIFY(flat(averageLine(h.window.get())->points(), sum / 42));
}

QTEST_MAIN(TestOverdueWindow)
#include "tst_overduewindow.moc"
