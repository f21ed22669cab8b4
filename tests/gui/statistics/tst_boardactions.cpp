// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics board against a small history: picking numbers with the bet message
// window, marking the draw stepped to on the tiles, and the hit count's walk.

#include "FakeServices.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/widgets/DesignColors.h"
#include "gui/widgets/TDRLabel.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace kavri;
using namespace kavri::colors;

using namespace kavri::test;

namespace {

// 0: the marking example; 1: a one-digit 5; 2: a draw not yet filled in.
QVector<test::DrawRow> markingDraws() {
    // A row's index is the table position that marking_data() gives as start and landed. The
    // seventh field of a row is the special number, 07 in row 0.
    return {
        test::draw("103001", "二", {"03", "11", "19", "25", "33", "40", "07"}),
        test::draw("103002", "五", {"5", "12", "20", "25", "31", "36", "42"}),
        test::draw("103003", "二", {"", "", "", "", "", "", ""}),
    };
}

struct Board {
    explicit Board(const QVector<test::DrawRow> &draws = markingDraws()) {
        fixture.write(draws);
        table.setDatabaseName(fixture.directory());
        table.setTableName(QStringLiteral("LT.DBF"));
        table.open();
        form = std::make_unique<TTotalForm>(&table, fakes.services());
        // Wired as AppWindows wires the board to the message window, the save button and
        // the history grid.
        QObject::connect(form.get(), &TTotalForm::pickCountChanged, &message, &TMassageForm::showPickCount);
        QObject::connect(form.get(), &TTotalForm::betCostChanged, &message, &TMassageForm::showBetCost);
        QObject::connect(form.get(), &TTotalForm::tileClicked, &message, &TMassageForm::present);
        QObject::connect(form.get(), &TTotalForm::picksChanged, &save, [this] { save.setEnabled(true); });
        QObject::connect(form.get(), &TTotalForm::historyStepping, &grid, [this] { grid.setFocus(); });
        save.setEnabled(false);
    }
    void click(int n) { QTest::mouseClick(tile(form.get(), n), Qt::LeftButton); }
    QColor background(int n) const { return tile(form.get(), n)->palette().color(QPalette::Window); }
    QList<int> withBackground(const QColor &color) const {
        QList<int> numbers;
        for (int n = 1; n <= 42; ++n)
            if (background(n) == color)
                numbers << n;
        return numbers;
    }
    QStringList messageTexts() const {
        return {countLabel(&message)->text(), betsLabel(&message)->text(), stakeLabel(&message)->text()};
    }
    QToolButton *button(const char *name) const {
        return form->findChild<QToolButton *>(QLatin1String(name));
    }

    test::TableFixture fixture;
    test::FakeServices fakes;
    DrawTable table;
    TMassageForm message;
    QToolButton save;
    QLineEdit grid;
    // Declared last so that it is destroyed first, while the table and services it was given and
    // the receivers of its signals still exist.
    std::unique_ptr<TTotalForm> form;
};

QList<int> range(int from, int to) {
    QList<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers << n;
    return numbers;
}

} // namespace

class TestBoardActions : public QObject {
    Q_OBJECT
private slots:
    void picks_data();
    void picks();
    void pickAfterMarking();
    void closedMessageWindowComesBack();
    void marking_data();
    void marking();
    void hitCount_data();
    void hitCount();
    void hitCountTwiceAddsTwice();
    void hitCountWithinTheRange();
    void tableErrorStopsTheHitCount();
};

// The bet count is the number of ways to choose six of the picked numbers, and the stake is that
// count times 50. The first text starts with 選擇吉號 after a click that picks and with 己選號碼 after one
// that unpicks, so it depends on the last click as well as on the count.
void TestBoardActions::picks_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("texts"); // Label1, Label4, Label2
    QTest::addColumn<QList<int>>("picked");
    QTest::newRow("six picks: one bet at 50")
        << QList<int>{33, 1, 12, 41, 5, 20} << QStringList{"選擇吉號: 6", "簽注組數:1組", "簽注金額:$50元"}
        << QList<int>{1, 5, 12, 20, 33, 41};
    // Seven clicks, two of them on 12, leave five picks. Five make no bet, so the second and third
    // lines keep what the sixth pick wrote.
    QTest::newRow("then unpicking 12 keeps the bet lines")
        << QList<int>{33, 1, 12, 41, 5, 20, 12}
        << QStringList{"己選號碼: 5", "簽注組數:1組", "簽注金額:$50元"} << QList<int>{1, 5, 20, 33, 41};
    QTest::newRow("five picks from the start keep the design lines")
        << range(1, 5) << QStringList{"選擇吉號: 5", "簽注組數: ", "簽注金額: "} << range(1, 5);
    QTest::newRow("ten picks") << range(1, 10)
                               << QStringList{"選擇吉號: 10", "簽注組數:210組", "簽注金額:$10500元"}
                               << range(1, 10);
    // Choosing 6 of 30 gives 593775 bets, and 593775 * 50 = 29688750. For ten picks it is 210 * 50
    // = 10500.
    QTest::newRow("thirty picks") << range(1, 30)
                                  << QStringList{"選擇吉號: 30", "簽注組數:593775組", "簽注金額:$29688750元"}
                                  << range(1, 30);
    // Six of 31 would be 736281 bets, but the bet lines stay as 30 picks left them. The tile
    // itself is still picked.
    QTest::newRow("a 31st pick changes only the count")
        << range(1, 31) << QStringList{"選擇吉號: 31", "簽注組數:593775組", "簽注金額:$29688750元"}
        << range(1, 31);
}

void TestBoardActions::picks() {
    QFETCH(QList<int>, clicks);
    QFETCH(QList<int>, picked);
    Board b;
    QVERIFY(b.message.isHidden());
    for (int n : clicks)
        b.click(n);
    QTEST(b.messageTexts(), "texts");
    QCOMPARE(b.withBackground(clFuchsia), picked);
    QCOMPARE(b.withBackground(clNavy).size(), 42 - int(picked.size()));
    const QVector<QString> numbers = b.form->pickedNumbers();
    QCOMPARE(numbers.size(), 42);
    for (int n = 1; n <= 42; ++n)
        QCOMPARE(numbers[n - 1],
                 picked.contains(n) ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString());
    QVERIFY(b.save.isEnabled());
    for (QLabel *label : {countLabel(&b.message), betsLabel(&b.message), stakeLabel(&b.message)})
        QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(b.message.isVisible());
    QCOMPARE(b.message.geometry(), QRect(500, 475, 300, 80));
}

void TestBoardActions::pickAfterMarking() {
    Board b;
    b.table.last();
    b.click(3);
    b.click(12);
    b.button("UpSpeedButton")->click();
    b.button("UpSpeedButton")->click(); // the first draw: 03 is drawn, 12 is not
    QCOMPARE(b.background(3), clRed);
    QCOMPARE(b.background(12), clNavy);
    QCOMPARE(b.form->pickedNumbers()[2], QStringLiteral("03"));

    b.click(3); // still picked: this unpicks it
    QCOMPARE(b.background(3), clNavy);
    QCOMPARE(countLabel(&b.message)->text(), QStringLiteral("己選號碼: 1"));
    b.click(3);
    QCOMPARE(b.background(3), clFuchsia);
    QCOMPARE(countLabel(&b.message)->text(), QStringLiteral("選擇吉號: 2"));
    b.click(12);
    QCOMPARE(countLabel(&b.message)->text(), QStringLiteral("己選號碼: 1"));
}

void TestBoardActions::closedMessageWindowComesBack() {
    Board b;
    b.click(7);
    b.message.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
    QVERIFY(b.message.isHidden());
    b.form->close(); // closing the board leaves the message window alone
    b.click(8);
    QVERIFY(b.message.isVisible());
    QCOMPARE(countLabel(&b.message)->text(), QStringLiteral("選擇吉號: 2"));
}

// The red column lists tiles in ascending order, as withBackground() returns them. UpSpeedButton
// steps towards the first row, DownSpeedButton towards the last.
void TestBoardActions::marking_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("landed");
    QTest::addColumn<QList<int>>("red");
    const QList<int> example{3, 7, 11, 19, 25, 33, 40};
    QTest::newRow("back to the example, special number included") << 1 << "UpSpeedButton" << 0 << example;
    QTest::newRow("first record: stays and marks it again") << 0 << "UpSpeedButton" << 0 << example;
    // Row 1 holds "5", while a tile's number is written "05". The two differ as text, so tile 5
    // stays navy and the other six turn red.
    QTest::newRow("a one-digit field matches nothing")
        << 0 << "DownSpeedButton" << 1 << QList<int>{12, 20, 25, 31, 36, 42};
    QTest::newRow("an empty draw turns every tile navy") << 1 << "DownSpeedButton" << 2 << QList<int>{};
    QTest::newRow("last record: stays and marks it again") << 2 << "DownSpeedButton" << 2 << QList<int>{};
}

void TestBoardActions::marking() {
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(QList<int>, red);
    Board b;
    b.click(40); // a pick's colour goes like every other
    b.table.first();
    b.table.moveBy(start);
    // toLatin1() returns a temporary that lives to the end of the full expression, so the pointer
    // is valid during the lookup.
    b.button(button.toLatin1().constData())->click();
    QTEST(b.table.position(), "landed");
    QCOMPARE(b.withBackground(clRed), red);
    // No fuchsia is left: the tiles that are not red are navy, the picked 40 too where the draw
    // lacks it.
    QCOMPARE(b.withBackground(clNavy).size(), 42 - int(red.size()));
    QCOMPARE(b.form->picks().pickCount(), 1);
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

// The expected text is the starting one plus the number of draws with "01" among their first six
// fields, in whichever of the six it stands. With 5 to start from and hits in draws 1, 2, 4 and 5,
// that is 5 + 4 = 9.
void TestBoardActions::hitCount_data() {
    QTest::addColumn<QVector<test::DrawRow>>("draws");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const QStringList with{"01", "08", "15", "22", "29", "36", "04"};
    const QStringList without{"02", "08", "15", "22", "29", "36", "04"};
    QTest::newRow("two of three draws hold 01")
        << QVector<test::DrawRow>{test::draw("1", "二", with), test::draw("2", "五", without),
                                  test::draw("3", "二", {"08", "15", "22", "29", "36", "01", "04"})}
        << "0"
        << "2";
    QTest::newRow("01 only as the special number counts nothing")
        << QVector<test::DrawRow>{test::draw("1", "二", {"02", "08", "15", "22", "29", "36", "01"})} << "0"
        << "0";
    QTest::newRow("a one-digit 1 matches nothing")
        << QVector<test::DrawRow>{test::draw("1", "二", {"1", "08", "15", "22", "29", "36", "04"})} << "0"
        << "0";
    QTest::newRow("5 and four draws with 01 give 9")
        << QVector<test::DrawRow>{test::draw("1", "二", with), test::draw("2", "五", with),
                                  test::draw("3", "二", without), test::draw("4", "五", with),
                                  test::draw("5", "二", with)}
        << "5"
        << "9";
    QTest::newRow("an empty table counts nothing") << QVector<test::DrawRow>{} << "5"
                                                   << "5";
}

void TestBoardActions::hitCount() {
    QFETCH(QVector<test::DrawRow>, draws);
    QFETCH(QString, before);
    Board b(draws);
    b.form->tallies().setText(1, before);
    if (!b.table.isEmpty()) {
        b.table.first();
        b.table.next();
    }
    const int position = b.table.position();
    b.button("SpeedButton6")->click();
    QTEST(counter(b.form.get(), 1)->text(), "after");
    QCOMPARE(b.table.position(), position);
    QVERIFY(b.fakes.messages.shown().isEmpty());
    for (int n = 2; n <= 42; ++n)
        QCOMPARE(counter(b.form.get(), n)->text(), QStringLiteral("0"));
    // Neither the sums nor the highlight follow.
    QCOMPARE(sumPanel(b.form.get(), 0)->text(), QStringLiteral("0"));
    QCOMPARE(counter(b.form.get(), 1)->fontColor(), clMaroon);
}

void TestBoardActions::hitCountTwiceAddsTwice() {
    const QStringList with{"09", "01", "15", "22", "29", "36", "04"};
    Board b({test::draw("1", "二", with), test::draw("2", "五", with), test::draw("3", "二", with),
             test::draw("4", "五", with)});
    b.form->tallies().setText(1, QStringLiteral("5"));
    b.table.last();
    b.form->SpeedButton6Click();
    QCOMPARE(counter(b.form.get(), 1)->text(), QStringLiteral("9"));
    b.form->SpeedButton6Click();
    QCOMPARE(counter(b.form.get(), 1)->text(), QStringLiteral("13"));
    QCOMPARE(b.table.position(), 3);
}

void TestBoardActions::hitCountWithinTheRange() {
    const QStringList with{"01", "08", "15", "22", "29", "36", "04"};
    Board b({test::draw("092001", "二", with), test::draw("092002", "五", with),
             test::draw("092003", "二", with), test::draw("092004", "五", with)});
    b.table.setRangeFilter({QStringLiteral("092002"), QStringLiteral("092003")});
    b.table.setFiltered(true);
    b.table.last();
    b.form->SpeedButton6Click();
    QCOMPARE(counter(b.form.get(), 1)->text(), QStringLiteral("2"));
    QCOMPARE(b.table.position(), 1);

    b.table.setRangeFilter({QStringLiteral("093001"), QString()});
    QVERIFY(b.table.isEmpty());
    b.form->SpeedButton6Click();
    QCOMPARE(counter(b.form.get(), 1)->text(), QStringLiteral("2"));
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

void TestBoardActions::tableErrorStopsTheHitCount() {
    const QStringList with{"01", "08", "15", "22", "29", "36", "04"};
    Board b({test::draw("1", "二", with), test::draw("2", "五", with)});
    b.table.last();
    b.table.edit();
    b.table.setFieldText(QStringLiteral("L2"), QStringLiteral("09"));
    setFaultHook([](const char *point) {
        if (qstrcmp(point, "edit:before-write") == 0)
            throw TableError(QStringLiteral("寫入失敗"));
    });
    const auto unhook = qScopeGuard([] { setFaultHook(nullptr); });
    b.form->SpeedButton6Click();
    QCOMPARE(b.fakes.messages.texts(), QStringList{"寫入失敗"});
    QCOMPARE(counter(b.form.get(), 1)->text(), QStringLiteral("0"));
    QCOMPARE(b.table.position(), 1);
}

// Supplies a main() with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file rather than in a header.
QTEST_MAIN(TestBoardActions)
#include "tst_boardactions.moc"
