// SPDX-License-Identifier: GPL-3.0-or-later
// How long each number has been away and how often it came, over the visible draws: the
// newest draw, numbers never drawn, the special number, damaged draws, ranges, deleted
// draws; the wait for the special number, counted apart; the cursor left alone; the CSV of
// the counts.

#include "TableFixture.h"
#include "core/draws/CountedDraws.h"
#include "core/history/OverdueCounts.h"
#include "core/table/DrawTable.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace kavri;
using kavri::test::dated;
using kavri::test::DrawRow;
using kavri::test::openTable;
using kavri::test::TableFixture;

namespace {

// The date is made from the last digit of the draw number: "91003" gets "  91.1.3" with two
// leading spaces. counts() rebuilds the date by the same rule, so the two must change together.
DrawRow d(const QString &yearNo, const QStringList &numbers) {
    return dated(yearNo, "  91.1." + yearNo.right(1), numbers);
}

// Three draws, oldest first. 42 never comes; 07 only as a special number.
const QVector<DrawRow> kThree{
    d("91001", {"01", "02", "03", "04", "05", "06", "07"}),
    d("91002", {"10", "11", "12", "13", "14", "01", "15"}),
    d("91003", {"20", "21", "22", "23", "24", "25", "01"}),
};

// What counts() expects for one number. When never is true, drawsSince holds the count of draws
// counted and lastYearNo is empty; main and special are counted apart.
struct Expected {
    int drawsSince;
    bool never;
    QString lastYearNo;
    int main;
    int special;
};

} // namespace

// addColumn and QFETCH carry values through QVariant, which needs these types registered before
// the data functions below use them.
Q_DECLARE_METATYPE(DrawRow)
Q_DECLARE_METATYPE(QVector<DrawRow>)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(RangeFilter)

class TestOverdueCounts : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
    void specialWait_data();
    void specialWait();
    void numberTexts_data();
    void numberTexts();
    void cursorLeftAlone();
    void csv();
    void chanceOverValidDraws();
    void rangeLegend();
};

void TestOverdueCounts::counts_data() {
    QTest::addColumn<QVector<DrawRow>>("rows");
    QTest::addColumn<QVector<int>>("deleted");
    QTest::addColumn<RangeFilter>("range"); // applied when not empty
    QTest::addColumn<int>("number");
    QTest::addColumn<Expected>("expected");
    QTest::addColumn<int>("counted");

    const RangeFilter all;
    QTest::newRow("in the newest draw: 0 draws away")
        << kThree << QVector<int>{} << all << 20 << Expected{0, false, "91003", 1, 0} << 3;
    QTest::newRow("in the oldest of three: 2 draws away")
        << kThree << QVector<int>{} << all << 2 << Expected{2, false, "91001", 1, 0} << 3;
    QTest::newRow("last came in the middle draw; special in the newest does not end the wait")
        << kThree << QVector<int>{} << all << 1 << Expected{1, false, "91002", 2, 1} << 3;
    QTest::newRow("never drawn: the draw count, marked")
        << kThree << QVector<int>{} << all << 42 << Expected{3, true, "", 0, 0} << 3;
    QTest::newRow("special number only: counted apart, still never drawn")
        << kThree << QVector<int>{} << all << 7 << Expected{3, true, "", 0, 1} << 3;

    QVector<DrawRow> blank = kThree;
    blank.append(d("91004", {"30", "31", "", "33", "34", "35", "36"}));
    QTest::newRow("blank field: the draw counts for nothing")
        << blank << QVector<int>{} << all << 30 << Expected{3, true, "", 0, 0} << 3;
    QTest::newRow("blank field: draws before it still counted")
        << blank << QVector<int>{} << all << 20 << Expected{0, false, "91003", 1, 0} << 3;
    QVector<DrawRow> blankSpecial = kThree;
    blankSpecial.append(d("91004", {"30", "31", "32", "33", "34", "35", ""}));
    QTest::newRow("blank special number: the draw counts for nothing")
        << blankSpecial << QVector<int>{} << all << 30 << Expected{3, true, "", 0, 0} << 3;
    QVector<DrawRow> typo = kThree;
    typo.append(d("91004", {"30", "x1", "32", "33", "34", "35", "36"}));
    typo.append(d("91005", {"38", "39", "40", "41", "43", "37", "02"}));
    QTest::newRow("non-number field: the draw counts for nothing")
        << typo << QVector<int>{} << all << 30 << Expected{3, true, "", 0, 0} << 3;
    QTest::newRow("out-of-range number: the draw counts for nothing")
        << typo << QVector<int>{} << all << 2 << Expected{2, false, "91001", 1, 0} << 3;
    QTest::newRow("damaged draws between: the newer whole draw still counts")
        << (QVector<DrawRow>(typo) << d("91006", {"02", "09", "16", "17", "18", "19", "08"}))
        << QVector<int>{} << all << 20 << Expected{1, false, "91003", 1, 0} << 4;

    QTest::newRow("range leaving one draw") << kThree << QVector<int>{} << RangeFilter{"91002", "91002"} << 1
                                            << Expected{0, false, "91002", 1, 0} << 1;
    QTest::newRow("range leaving one draw: outside numbers never drawn")
        << kThree << QVector<int>{} << RangeFilter{"91002", "91002"} << 20 << Expected{1, true, "", 0, 0}
        << 1;
    QTest::newRow("range leaving none")
        << kThree << QVector<int>{} << RangeFilter{"99000", "99999"} << 1 << Expected{0, true, "", 0, 0} << 0;
    QTest::newRow("range: the special number counted in it only")
        << kThree << QVector<int>{} << RangeFilter{"91001", "91002"} << 1 << Expected{0, false, "91002", 2, 0}
        << 2;

    QTest::newRow("deleted newest draw ignored")
        << kThree << QVector<int>{2} << all << 1 << Expected{0, false, "91002", 2, 0} << 2;
    QTest::newRow("deleted draw's numbers ignored")
        << kThree << QVector<int>{1} << all << 10 << Expected{2, true, "", 0, 0} << 2;

    QTest::newRow("number twice in one draw: the draw is left out")
        << QVector<DrawRow>{d("91001", {"05", "05", "06", "07", "08", "09", "10"}),
                            d("91002", {"11", "12", "13", "14", "15", "16", "17"})}
        << QVector<int>{} << all << 5 << Expected{1, true, "", 0, 0} << 1;
    QTest::newRow("special number among the six: the draw is left out")
        << QVector<DrawRow>{d("91001", {"05", "06", "07", "08", "09", "10", "05"})} << QVector<int>{} << all
        << 5 << Expected{0, true, "", 0, 0} << 0;
    QTest::newRow("stored out of order: counted in draw-number order")
        << QVector<DrawRow>{d("91002", {"10", "11", "12", "13", "14", "15", "16"}),
                            d("91003", {"20", "21", "22", "23", "24", "25", "26"}),
                            d("91001", {"01", "02", "03", "04", "05", "06", "07"})}
        << QVector<int>{} << all << 10 << Expected{1, false, "91002", 1, 0} << 3;
    QTest::newRow("empty table") << QVector<DrawRow>{} << QVector<int>{} << all << 1
                                 << Expected{0, true, "", 0, 0} << 0;
}

void TestOverdueCounts::counts() {
    QFETCH(QVector<DrawRow>, rows);
    QFETCH(QVector<int>, deleted);
    QFETCH(RangeFilter, range);
    QFETCH(int, number);
    QFETCH(Expected, expected);
    QFETCH(int, counted);

    TableFixture fx;
    fx.write(rows, deleted);
    auto table = openTable(fx);
    // The range takes effect through both calls, the filter itself and the switch that turns
    // filtering on, and both come before the count.
    if (!range.isEmpty()) {
        table->setRangeFilter(range);
        table->setFiltered(true);
    }
    // The summary has an entry for each of the 42 numbers, drawn or not, in ascending order, so
    // number n is at index n - 1.
    const OverdueSummary s = OverdueCounts::compute(*table);
    QCOMPARE(s.numbers.size(), 42);
    QCOMPARE(s.countedDraws, counted);
    // Damaged draws are still records of the table, so the visible count is checked against the
    // table itself and not against the counted column.
    QCOMPARE(s.visibleDraws, table->recordCount());
    const NumberOverdue &e = s.numbers[number - 1];
    QCOMPARE(e.number, number);
    QCOMPARE(e.drawsSince, expected.drawsSince);
    QCOMPARE(e.neverDrawn, expected.never);
    QCOMPARE(e.lastYearNo, expected.lastYearNo);
    QCOMPARE(e.mainCount, expected.main);
    QCOMPARE(e.specialCount, expected.special);
    // The expected date has no leading spaces although d() wrote two, so this also checks that the
    // stored date is trimmed.
    if (!expected.never)
        QCOMPARE(e.lastDateNo, "91.1." + expected.lastYearNo.right(1));
    else
        QVERIFY(e.lastDateNo.isEmpty());
}

// The wait for the special number, beside the wait among the six it leaves unchanged.
void TestOverdueCounts::specialWait_data() {
    QTest::addColumn<QVector<DrawRow>>("rows");
    QTest::addColumn<RangeFilter>("range"); // applied when not empty
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("drawsSince");
    QTest::addColumn<int>("specialDrawsSince");
    QTest::addColumn<bool>("specialNever");
    QTest::addColumn<QString>("specialLastYearNo");

    // 13 among the six in the oldest draw, then away, then the newest draw's special number.
    const QVector<DrawRow> five{
        d("91001", {"13", "02", "03", "04", "05", "06", "07"}),
        d("91002", {"10", "11", "12", "14", "15", "16", "17"}),
        d("91003", {"20", "21", "22", "23", "24", "25", "07"}),
        d("91004", {"30", "31", "32", "33", "34", "35", "36"}),
        d("91005", {"01", "02", "03", "04", "05", "06", "13"}),
    };
    const RangeFilter all;
    QTest::newRow("newest special number: 0 away as special, 4 among the six")
        << five << all << 13 << 4 << 0 << false << "91005";
    QTest::newRow("special number twice: the newer one counts")
        << five << all << 7 << 5 << 2 << false << "91003";
    QTest::newRow("among the six in the newest draw, never special: the draw count, marked")
        << five << all << 1 << 0 << 5 << true << "";
    QTest::newRow("never drawn at all") << five << all << 42 << 5 << 5 << true << "";
    QTest::newRow("range: a special number outside it does not count")
        << five << RangeFilter{"91001", "91004"} << 13 << 3 << 4 << true << "";
    QTest::newRow("range: the wait counts the draws in it only")
        << five << RangeFilter{"91002", "91004"} << 7 << 3 << 1 << false << "91003";
    QVector<DrawRow> damaged = five;
    damaged.append(d("91006", {"40", "41", "", "33", "34", "35", "38"}));
    damaged.append(d("91007", {"40", "41", "39", "33", "34", "35", "x8"}));
    QTest::newRow("damaged draws count for nothing") << damaged << all << 13 << 4 << 0 << false << "91005";
    QTest::newRow("damaged draws: their special number is not one")
        << damaged << all << 38 << 5 << 5 << true << "";
    QTest::newRow("same number among the six and as special in one draw: left out")
        << QVector<DrawRow>{d("91001", {"05", "06", "07", "08", "09", "10", "05"}),
                            d("91002", {"11", "12", "13", "14", "15", "16", "17"})}
        << all << 5 << 1 << 1 << true << "";
    QTest::newRow("empty table") << QVector<DrawRow>{} << all << 1 << 0 << 0 << true << "";
}

void TestOverdueCounts::specialWait() {
    QFETCH(QVector<DrawRow>, rows);
    QFETCH(RangeFilter, range);
    QFETCH(int, number);
    QFETCH(int, drawsSince);
    QFETCH(int, specialDrawsSince);
    QFETCH(bool, specialNever);
    QFETCH(QString, specialLastYearNo);

    TableFixture fx;
    fx.write(rows);
    auto table = openTable(fx);
    if (!range.isEmpty()) {
        table->setRangeFilter(range);
        table->setFiltered(true);
    }
    // Copied by value, since the summary it comes from is a temporary that is gone after this
    // statement.
    const NumberOverdue e = OverdueCounts::compute(*table).numbers[number - 1];
    QCOMPARE(e.drawsSince, drawsSince);
    QCOMPARE(e.specialDrawsSince, specialDrawsSince);
    QCOMPARE(e.specialNeverDrawn, specialNever);
    QCOMPARE(e.specialLastYearNo, specialLastYearNo);
    // The never mark and a special count of 0 must agree in each row, with or without a range.
    QCOMPARE(e.specialCount == 0, specialNever);
    // A wait without an end is shown with a plus sign: 5 draws and never special gives "5+", while
    // a real wait of 2 gives "2".
    QCOMPARE(OverdueCounts::specialDrawsSinceText(e),
             QString::number(specialDrawsSince) + (specialNever ? "+" : ""));
}

// Numbers are the two-digit texts: a field without its leading zero is no number.
void TestOverdueCounts::numberTexts_data() {
    // Each field is two bytes wide, as numberOf gets a bare pointer with no length. The result 0
    // means no number.
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("number");
    QTest::newRow("01") << QByteArray("01") << 1;
    QTest::newRow("09") << QByteArray("09") << 9;
    QTest::newRow("42") << QByteArray("42") << 42;
    QTest::newRow("00 is no number") << QByteArray("00") << 0;
    QTest::newRow("43 is out of range") << QByteArray("43") << 0;
    QTest::newRow("7 without its zero") << QByteArray("7 ") << 0;
    QTest::newRow("7 right aligned") << QByteArray(" 7") << 0;
    QTest::newRow("blank") << QByteArray("  ") << 0;
    QTest::newRow("letters") << QByteArray("ab") << 0;
    // Both bytes lie above the ASCII range and are negative where char is signed, so neither may
    // pass for a digit.
    QTest::newRow("full-width byte") << QByteArray("\xA2\xB0") << 0;
}

void TestOverdueCounts::numberTexts() {
    QFETCH(QByteArray, field);
    QFETCH(int, number);
    QCOMPARE(OverdueCounts::numberOf(field.constData()), number);
}

// Counting reads stored records only: the cursor, a pending edit and the signals the grid
// follows stay as they were.
void TestOverdueCounts::cursorLeftAlone() {
    TableFixture fx;
    fx.write(kThree);
    auto table = openTable(fx);
    // Row 1 is 91002, whose stored L1 is 10. The edit puts 42 there without posting it, so the
    // stored and the shown value differ while the count runs.
    table->moveBy(1);
    table->edit();
    table->setFieldText("L1", "42");
    // The spies are made after the move and the edit, so the signals of those steps are not in
    // their counts.
    QSignalSpy moved(table.get(), &DrawTable::cursorMoved);
    QSignalSpy changed(table.get(), &DrawTable::rowChanged);
    QSignalSpy reset(table.get(), &DrawTable::tableReset);

    const OverdueSummary s = OverdueCounts::compute(*table);
    QCOMPARE(table->position(), 1);
    QCOMPARE(table->state(), TableState::Edit);
    QCOMPARE(table->displayText("L1"), QStringLiteral("42"));
    QCOMPARE(moved.count() + changed.count() + reset.count(), 0);
    QVERIFY(s.numbers[41].neverDrawn); // the pending edit is not a stored draw yet
    // 10 is still the stored L1 of 91002 although the grid shows 42 there; one draw is newer, so
    // its wait is 1.
    QCOMPARE(s.numbers[9].drawsSince, 1);
}

void TestOverdueCounts::csv() {
    TableFixture fx;
    // A date with a comma and quotes, as a free-text field may hold.
    fx.write({dated("91001", "1,\"x\"", {"01", "02", "03", "04", "05", "06", "07"}),
              dated("91002", "  91.1.25", {"10", "11", "12", "13", "14", "15", "16"})});
    auto table = openTable(fx);
    const QByteArray csv = OverdueCounts::toCsv(OverdueCounts::compute(*table));

    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Chinese headings. They are cut off below before the lines are split.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    QVERIFY(csv.endsWith("\r\n"));
    // Dropping the final line feed keeps split from giving an empty last entry, so 43 lines are
    // the heading and the 42 numbers. Each line keeps its carriage return, which is checked next
    // and chopped off in each comparison.
    const QList<QByteArray> lines = csv.mid(3).chopped(1).split('\n');
    QCOMPARE(lines.size(), 43);
    for (const QByteArray &line : lines)
        QVERIFY2(line.endsWith('\r'), line.constData());
    QCOMPARE(QString::fromUtf8(lines[0].chopped(1)),
             QStringLiteral("\"號碼\",\"幾期未開\",\"從未開出\",\"最後開出期數\",\"最後開出日期\","
                            "\"開出次數\",\"特別號次數\",\"特別號幾期未開\",\"特別號從未開出\","
                            "\"期望次數\",\"95% 範圍下限\",\"95% 範圍上限\",\"單號機率\",\"特別號期望次數\","
                            "\"特別號 95% 範圍下限\",\"特別號 95% 範圍上限\",\"特別號單號機率\""));
    // Then what chance gives over the 2 draws: 2/7 with 0-1 as its 95% range (F(0) = 36/49,
    // F(1) = 48/49), 2/42 with 0-1 (F(0) = (41/42)^2 < 0.975), and (6/7)^g, (41/42)^g.
    const auto chance = [](int g, int gs) {
        // g is the wait among the six and gs the wait as special number. A wait of 0 gives a
        // chance of exactly 1, printed as "1"; other chances have up to 12 significant digits.
        return QStringLiteral(",\"0.2857\",\"0\",\"1\",\"%1\",\"0.0476\",\"0\",\"1\",\"%2\"")
            .arg(QString::number(std::pow(6.0 / 7.0, g), 'g', 12),
                 QString::number(std::pow(41.0 / 42.0, gs), 'g', 12));
    };
    QCOMPARE(QString::fromUtf8(lines[1].chopped(1)),
             QStringLiteral("\"01\",\"1\",\"否\",\"91001\",\"1,\"\"x\"\"\",\"1\",\"0\",\"2\",\"是\"") +
                 chance(1, 2));
    // 07 was special in the older draw only: never among the six, so 2 and marked, but 1 draw away
    // as special number, unmarked.
    QCOMPARE(QString::fromUtf8(lines[7].chopped(1)),
             QStringLiteral("\"07\",\"2\",\"是\",\"\",\"\",\"0\",\"1\",\"1\",\"否\"") + chance(2, 1));
    QCOMPARE(QString::fromUtf8(lines[10].chopped(1)),
             QStringLiteral("\"10\",\"0\",\"否\",\"91002\",\"91.1.25\",\"1\",\"0\",\"2\",\"是\"") +
                 chance(0, 2));
    QCOMPARE(QString::fromUtf8(lines[16].chopped(1)),
             QStringLiteral("\"16\",\"2\",\"是\",\"\",\"\",\"0\",\"1\",\"0\",\"否\"") + chance(2, 0));
    QCOMPARE(QString::fromUtf8(lines[42].chopped(1)),
             QStringLiteral("\"42\",\"2\",\"是\",\"\",\"\",\"0\",\"0\",\"2\",\"是\"") + chance(2, 2));
}

// The counts, the waits and the chance figures are over the same draws: a draw repeating a
// number counts for none of them.
void TestOverdueCounts::chanceOverValidDraws() {
    TableFixture fx;
    QVector<DrawRow> rows;
    for (int i = 0; i < 34; ++i)
        rows << d(QString::number(91001 + i), {"01", "02", "03", "04", "05", "06", "07"});
    rows << d("91035", {"01", "01", "03", "04", "05", "06", "07"});
    fx.write(rows);
    auto table = openTable(fx);
    const OverdueSummary s = OverdueCounts::compute(*table);
    QCOMPARE(s.countedDraws, 34);
    QCOMPARE(s.skippedDraws(), 1);
    QCOMPARE(s.numbers[0].mainCount, 34);
    const OverdueChance c = OverdueCounts::chanceOf(s);
    QCOMPARE(c.main.expected, 34 / 7.0);
    QCOMPARE(c.special.high, Chance::specialCountRange(34).high);
    // 07 (only ever special) to 42 never came among the six in the 34 draws: the longest wait.
    QCOMPARE(c.longest, 34);
    QCOMPARE(c.longestNumbers.size(), 36);
    QCOMPARE(c.longestNumbers.first(), 7);
    QCOMPARE(c.single, std::pow(6.0 / 7.0, 34));
    QCOMPARE(c.anyNumber, Chance::mostAwayAtLeast(34));
    QVERIFY(OverdueCounts::chanceLine(s).startsWith(QStringLiteral("最久未開：07、08、09、")));
}

// The legend says how many numbers chance alone leaves outside their range over these draws:
// over one draw exactly one special number is outside 0-0 (the one that came), and no count
// among the six is outside 0-1.
void TestOverdueCounts::rangeLegend() {
    TableFixture fx;
    fx.write({d("91001", {"01", "02", "03", "04", "05", "06", "07"})});
    auto table = openTable(fx);
    const OverdueSummary one = OverdueCounts::compute(*table);
    QCOMPARE(OverdueCounts::chanceOf(one).special.high, 0);
    QVERIFY2(
        OverdueCounts::rangeLegend(one, "#f00", "#00f")
            .contains(QStringLiteral("這 1 期中 42 個號碼平均有 0 個的開出次數、1 個的特別號次數落在範圍外")),
        qPrintable(OverdueCounts::rangeLegend(one, "#f00", "#00f")));
    const OverdueSummary none = OverdueCounts::compute(CountedDraws{});
    QVERIFY(!OverdueCounts::rangeLegend(none, "#f00", "#00f").contains(QStringLiteral("平均")));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included because the test
// class, with its Q_OBJECT, is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOverdueCounts)
#include "tst_overduecounts.moc"
