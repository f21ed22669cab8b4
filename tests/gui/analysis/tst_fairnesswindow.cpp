// SPDX-License-Identifier: GPL-3.0-or-later
// The "公平性檢定" window: the grid popup's last entry opens it; one row per test with its
// figures and verdict; it follows the history (draws added, deleted, a range applied and
// removed) and counts the draws it left out; it fits a 1024×768 screen.

#include "FakeServices.h"
#include "PopupEntry.h"
#include "TableFixture.h"
#include "WindowParts.h"
#include "core/chance/ChanceText.h"
#include "core/chance/Fairness.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::FakeServices;
using kavri::test::TableFixture;

using namespace kavri::test;

namespace {

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// count draws numbered 113001 upwards whose six walk through 01..42 in turn, seven draws a
// round; the special number is the one after the six.
QVector<DrawRow> evenDraws(int count) {
    QVector<DrawRow> rows;
    for (int i = 0; i < count; ++i) {
        QStringList numbers;
        for (int k = 0; k < 7; ++k)
            numbers << two((i * 6 + k) % 42 + 1);
        rows << draw(QString::number(113001 + i), QStringLiteral("二"), numbers);
    }
    return rows;
}

struct Harness {
    explicit Harness(const QVector<DrawRow> &rows) {
        fx.write(rows);
        table.setDatabaseName(fx.directory());
        table.setTableName("LT.DBF");
        table.open();
        window = std::make_unique<FairnessWindow>(&table);
    }
    QString caption() const { return window->findChild<QLabel *>("RangeLabel")->text(); }
    TableFixture fx;
    DrawTable table;
    std::unique_ptr<FairnessWindow> window;
};

} // namespace

Q_DECLARE_METATYPE(FairnessTest)

class TestFairnessWindow : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void followsHistory();
    void pValues_data();
    void pValues();
    void pValuesAsPrinted();
    void leftOutDraws();
    void fitsTheScreen();
    void popupEntryOpensWindow();
};

void TestFairnessWindow::rows_data() {
    QTest::addColumn<int>("draws");
    QTest::addColumn<FairnessTest>("test");
    QTest::addColumn<QString>("statistic"); // as shown; empty: a number
    QTest::addColumn<QString>("df");
    QTest::addColumn<QString>("verdict");

    // 42 draws, six rounds: every number six times among the six, a perfect spread.
    QTest::newRow("MAIN, a perfect spread") << 42 << FairnessTest::Main << "0.00"
                                            << "41"
                                            << "符合隨機";
    QTest::newRow("SPECIAL, too few") << 42 << FairnessTest::Special << "期數不足"
                                      << "41"
                                      << "";
    QTest::newRow("REPEATS, too few") << 42 << FairnessTest::Repeats << "期數不足"
                                      << "3"
                                      << "";
    QTest::newRow("ODD, too few") << 42 << FairnessTest::Odd << "期數不足"
                                  << "4"
                                  << "";
    QTest::newRow("SUM") << 42 << FairnessTest::Sum << ""
                         << "—"
                         << "";
    // Every number came within the last seven draws.
    QTest::newRow("GAP") << 42 << FairnessTest::Gap << "6"
                         << "—"
                         << "符合隨機";
    QTest::newRow("no draws") << 0 << FairnessTest::Gap << "期數不足"
                              << "—"
                              << "";
}

void TestFairnessWindow::rows() {
    QFETCH(int, draws);
    QFETCH(FairnessTest, test);
    QFETCH(QString, statistic);
    QFETCH(QString, df);
    QFETCH(QString, verdict);

    Harness h(evenDraws(draws));
    QCOMPARE(fairnessTable(h.window.get())->rowCount(), FairnessReport::kTests);
    // Named in Chinese, with the code the command's CSV prints.
    static const QStringList titles{"號碼次數（MAIN）", "特別號次數（SPECIAL）", "連開（REPEATS）",
                                    "奇數個數（ODD）",  "總和（SUM）",           "最久未開（GAP）"};
    QCOMPARE(h.window->cellText(test, FairnessWindow::Test), titles[int(test)]);
    if (!statistic.isEmpty())
        QCOMPARE(h.window->cellText(test, FairnessWindow::Statistic), statistic);
    QCOMPARE(h.window->cellText(test, FairnessWindow::DegreesOfFreedom), df);
    const FairnessResult &r = h.window->report().results[size_t(test)];
    if (r.enoughDraws) {
        QCOMPARE(h.window->cellText(test, FairnessWindow::Verdict), Fairness::verdictText(r));
        QVERIFY(!h.window->cellText(test, FairnessWindow::P).isEmpty());
    } else {
        QCOMPARE(h.window->cellText(test, FairnessWindow::P), QStringLiteral("期數不足"));
    }
    if (!verdict.isEmpty())
        QCOMPARE(h.window->cellText(test, FairnessWindow::Verdict), verdict);
}

// The p-values shown: four significant digits of the figure --fairness prints to twelve, so
// that 0.009953 beside "不太像隨機" does not show as 0.0100, and a tiny one keeps its exponent.
void TestFairnessWindow::pValues_data() {
    QTest::addColumn<double>("p");
    QTest::addColumn<QString>("shown");
    QTest::newRow("just under 0.01") << 0.0099531234 << "0.009953";
    QTest::newRow("tiny") << 4.74128e-47 << "4.741e-47";
    QTest::newRow("a half") << 0.5 << "0.5000";
    QTest::newRow("one") << 1.0 << "1.000";
    QTest::newRow("small, no exponent yet") << 0.000123456 << "0.0001235";
}

void TestFairnessWindow::pValues() {
    QFETCH(double, p);
    QFETCH(QString, shown);
    QCOMPARE(pValueText(p), shown);
}

void TestFairnessWindow::pValuesAsPrinted() {
    // A history far from chance: every cell of P is the CSV's figure to four digits.
    QVector<DrawRow> rows = evenDraws(120);
    for (int i = 0; i < 60; ++i)
        rows[i] = draw(QString::number(113001 + i), QStringLiteral("二"),
                       {"01", "02", "03", "04", "05", "06", "07"});
    Harness h(rows);
    const QList<QByteArray> lines = Fairness::toCsv(h.window->report()).split('\n');
    for (int t = 0; t < FairnessReport::kTests; ++t) {
        const QList<QByteArray> fields = lines[t + 1].split(',');
        const QString cell = h.window->cellText(FairnessTest(t), FairnessWindow::P);
        if (fields[4].isEmpty())
            QCOMPARE(cell, QStringLiteral("期數不足"));
        else
            QCOMPARE(cell, QString::asprintf("%#.4g", fields[4].toDouble()));
    }
    QVERIFY(h.window->report().results[0].p < 1e-20);
}

void TestFairnessWindow::followsHistory() {
    Harness h(evenDraws(40));
    h.window->show();
    QCOMPARE(h.window->report().draws, 40);
    QVERIFY(h.caption().startsWith(QStringLiteral("全部 40 期")));

    h.table.setRangeFilter({"113011", "113030"});
    h.table.setFiltered(true);
    QCOMPARE(h.window->report().draws, 20);
    QVERIFY2(h.caption().startsWith(QStringLiteral("搜尋範圍內 20 期")), qPrintable(h.caption()));
    QCOMPARE(h.window->cellText(FairnessTest::Main, FairnessWindow::Statistic), QStringLiteral("期數不足"));

    // Hidden, it recomputes when shown again.
    h.window->hide();
    h.table.setFiltered(false);
    h.window->show();
    QCOMPARE(h.window->report().draws, 40);
    QVERIFY(h.window->cellText(FairnessTest::Main, FairnessWindow::Statistic) != QStringLiteral("期數不足"));

    h.table.last();
    h.table.deleteRecord();
    QCOMPARE(h.window->report().draws, 39);
    h.table.append();
    const QStringList fields{"113041", "", "五", "01", "02", "03", "04", "05", "06", "07"};
    for (int f = 0; f < fields.size(); ++f)
        h.table.setFieldText(f, fields[f]);
    QCOMPARE(h.window->report().draws, 39); // typed, not yet stored
    h.table.post();
    QCOMPARE(h.window->report().draws, 40);
}

void TestFairnessWindow::leftOutDraws() {
    QVector<DrawRow> rows = evenDraws(10);
    rows[3][9] = rows[3][3]; // the special number repeats L1
    rows[5][3] = "43";
    Harness h(rows);
    QCOMPARE(h.window->report().draws, 8);
    QVERIFY2(h.caption().endsWith(QStringLiteral("\n另有 2 期號碼空白、不是 01 到 42 或重複，未計入")),
             qPrintable(h.caption()));

    // Numbers a spreadsheet wrote with one digit ("5 " for "05") are said apart, with the mend.
    rows = evenDraws(10);
    int changed = 0;
    for (int r : {0, 1, 7})
        for (int f = 3; f <= 9; ++f)
            if (rows[r][f].startsWith('0')) {
                // "5 " as Calc writes it, once " 5"
                rows[r][f] = r == 1 ? " " + rows[r][f].mid(1) : rows[r][f].mid(1) + " ";
                ++changed;
                break;
            }
    QCOMPARE(changed, 3);
    rows[4][3] = "";
    Harness spreadsheet(rows);
    QCOMPARE(spreadsheet.window->report().draws, 6);
    QVERIFY2(spreadsheet.caption().endsWith(
                 QStringLiteral("\n另有 3 期的號碼不是兩位數字（例如 5 應為 05），未計入：開獎資料表的右鍵選單「修正號碼…」"
                                "可以把它們改成兩位數字；另有 1 期號碼空白、不是 01 到 42 或重複，未計入")),
             qPrintable(spreadsheet.caption()));
}

void TestFairnessWindow::fitsTheScreen() {
    Harness h(evenDraws(300));
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QSize size = h.window->frameGeometry().size();
    QVERIFY2(size.width() <= 1024 && size.height() <= 740,
             qPrintable(QStringLiteral("%1×%2").arg(size.width()).arg(size.height())));
    QVERIFY(h.window->minimumSizeHint().width() <= 1024);
    // Every row shows without scrolling.
    QTableWidget *view = fairnessTable(h.window.get());
    QVERIFY2(view->verticalHeader()->length() <= view->viewport()->height(),
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(view->verticalHeader()->length())
                            .arg(view->viewport()->height())
                            .arg(size.width())
                            .arg(size.height())));
}

void TestFairnessWindow::popupEntryOpensWindow() {
    TableFixture fx;
    fx.write(evenDraws(50));
    FakeServices fake;
    AppWindows windows(fake.services(), dataFolderAt(fx.directory()));
    QMenu *menu = gridMenu(windows.mainForm());
    // This entry comes after every other but "縮水包牌" and "條件選號", which were added after it.
    checkPopupKeepsItsOwnEntries(menu);
    const QList<QAction *> actions = menu->actions();
    QAction *entry = actions[actions.size() - 3];
    QCOMPARE(entry->text(), QStringLiteral("公平性檢定"));
    QCOMPARE(entry->objectName(), QStringLiteral("FairnessItem"));
    QCOMPARE(actions[actions.size() - 2]->objectName(), QStringLiteral("WheelItem"));
    QCOMPARE(actions.last()->objectName(), QStringLiteral("FilterItem"));
    checkEntryOpensOneWindow<FairnessWindow>(
        windows, fake, entry, &AppWindows::fairnessWindow, QStringLiteral("公平性檢定"),
        [](const FairnessWindow &window) { QCOMPARE(window.report().draws, 50); });
}

QTEST_MAIN(TestFairnessWindow)
#include "tst_fairnesswindow.moc"
