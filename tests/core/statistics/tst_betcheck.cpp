// SPDX-License-Identifier: GPL-3.0-or-later
// 對獎 without its window: the tier counts against every ticket counted one by one, the draw
// a saved bet meets, the bet log read back as the save writes it and as a user may have
// edited it, typed picks, and picks tried over the history.

#include "SavedBets.h"
#include "TableFixture.h"
#include "core/history/NextDraw.h"
#include "core/history/OverdueCounts.h"
#include "core/statistics/BetCheck.h"
#include "core/statistics/BetEntry.h"
#include "core/statistics/BetLog.h"
#include "core/table/Big5.h"
#include "core/table/DrawTable.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::openTable;
using kavri::test::range;
using kavri::test::TableFixture;

namespace {

NumberSet setOf(const QList<int> &numbers) {
    NumberSet s = 0;
    for (int n : numbers)
        s |= numberBit(n);
    return s;
}

// The tier a single ticket reaches against six numbers and a special one, or TierCount.
int ticketTier(NumberSet ticket, NumberSet six, int special) {
    const int k = numberCount(ticket & six);
    const bool sp = special && (ticket & numberBit(special));
    switch (k) {
    case 6:
        return Match6;
    case 5:
        return sp ? Match5Special : Match5;
    case 4:
        return sp ? Match4Special : Match4;
    case 3:
        return sp ? Match3Special : Match3;
    default:
        return TierCount;
    }
}

// Every six-number ticket of picks, one by one.
TierTickets countTicketsOneByOne(NumberSet picks, NumberSet six, int special) {
    QVector<int> numbers;
    for (int n = 1; n <= kLottoNumbers; ++n)
        if (picks & numberBit(n))
            numbers << n;
    TierTickets counts{};
    const int n = int(numbers.size());
    if (n < 6)
        return counts;
    // Each ticket as a bit mask of positions in numbers with six bits set, in increasing order.
    const quint32 last = ((1u << 6) - 1) << (n - 6);
    for (quint32 mask = (1u << 6) - 1;;) {
        NumberSet ticket = 0;
        for (int i = 0; i < n; ++i)
            if (mask & (1u << i))
                ticket |= numberBit(numbers[i]);
        const int tier = ticketTier(ticket, six, special);
        if (tier < TierCount)
            ++counts[size_t(tier)];
        if (mask == last)
            break;
        const quint32 lowest = mask & (~mask + 1);
        const quint32 ripple = mask + lowest;
        mask = ripple | (((mask ^ ripple) >> 2) / lowest);
    }
    return counts;
}

QString bet(const BetLogEntry &e) {
    return QStringLiteral("%1 %2 | %3 | %4").arg(e.line).arg(e.drawNo).arg(numbersText(e.picks), e.header);
}

// What one "儲存下注" on dateNo appends to the log.
QByteArray savedEntry(const QString &dateNo, qint64 nextDrawNo, const QList<int> &picks) {
    return test::savedEntry(nextDrawNo, picks, dateNo, QStringLiteral("14.7.9"));
}

} // namespace

class TestBetCheck : public QObject {
    Q_OBJECT
private slots:
    void tierCounts_data();
    void tierCounts();
    void drawABetMeets_data();
    void drawABetMeets();
    void logAsTheSaveWritesIt();
    void logWithHandEditedAndInvalidLines();
    void missingLogIsAnError();
    void checkBetsSumsTheDrawnBets();
    void rowsWithoutTheirNumbersAreNotDrawn();
    void typedPicks_data();
    void typedPicks();
    void backtestOverTheVisibleDraws();
};

void TestBetCheck::tierCounts_data() {
    QTest::addColumn<int>("picks");
    QTest::addColumn<int>("inSix");
    QTest::addColumn<bool>("specialPicked");

    for (int picks : {1, 5, 6, 7, 12, 25})
        for (bool special : {false, true})
            for (int h = 0; h <= 6; ++h) {
                if (h + (special ? 1 : 0) > picks)
                    continue;
                QTest::addRow("%d picks, %d of the six, special %s", picks, h,
                              special ? "picked" : "not picked")
                    << picks << h << special;
            }
}

void TestBetCheck::tierCounts() {
    QFETCH(int, picks);
    QFETCH(int, inSix);
    QFETCH(bool, specialPicked);

    // The draw is 01..06 with special 07; the picks take inSix of the six, the special
    // number when asked, and the rest from 08 upwards.
    const NumberSet six = setOf(range(1, 6));
    const int special = 7;
    NumberSet chosen = setOf(range(1, inSix));
    if (specialPicked)
        chosen |= numberBit(special);
    for (int n = 8; numberCount(chosen) < picks; ++n)
        chosen |= numberBit(n);

    const TierTickets expected = countTicketsOneByOne(chosen, six, special);
    QCOMPARE(tierTickets(picks, inSix, specialPicked), expected);
    const PicksAgainstDraw r = checkPicks(chosen, six, special);
    QCOMPARE(r.tickets, expected);
    QCOMPARE(numberCount(r.hits), inSix);
    QCOMPARE(r.specialPicked, specialPicked);
    qint64 sum = 0;
    for (qint64 t : expected)
        sum += t;
    QVERIFY(sum <= ticketCount(picks));
}

void TestBetCheck::drawABetMeets_data() {
    QTest::addColumn<qint64>("betFor");
    QTest::addColumn<QString>("meets"); // empty: not drawn yet

    QTest::newRow("the next draw of the same year") << qint64(114002) << "114002";
    QTest::newRow("saved on the year's last draw: the next year's first") << qint64(113105) << "114001";
    QTest::newRow("N − 1 missing, N there") << qint64(113103) << "113103";
    QTest::newRow("N − 1 marked deleted, N there") << qint64(114008) << "114008";
    QTest::newRow("N − 1 there, a gap after it") << qint64(114003) << "114006";
    QTest::newRow("neither N − 1 nor N") << qint64(114005) << "";
    QTest::newRow("after the newest draw: not drawn yet") << qint64(114009) << "";
    QTest::newRow("before every draw") << qint64(90001) << "";
}

void TestBetCheck::drawABetMeets() {
    QFETCH(qint64, betFor);
    const QStringList six{"01", "02", "03", "04", "05", "06", "07"};
    // Not in number order in the file; 114007 is marked deleted, "11400x" is no number.
    TableFixture fx;
    fx.write({draw("114001", "二", six), draw("113103", "五", six), draw("113104", "二", six),
              draw("114002", "五", six), draw("114006", "二", six), draw("114007", "五", six),
              draw("11400x", "二", six), draw("114008", "五", six),
              draw("114002", "二", {"41", "02", "03", "04", "05", "06", "07"})},
             {5});
    auto t = openTable(fx);
    // The range search hides most of the table; the bets are checked against all of it.
    t->setRangeFilter({"114006", "114006"});
    t->setFiltered(true);

    const DrawIndex index = DrawIndex::ofWholeTable(*t);
    QCOMPARE(index.size(), 7);
    const StoredDraw *d = index.drawFor(betFor);
    QTEST(d ? d->yearNoText() : QString(), "meets");
    if (d) // of the two 114002, the first in the file counts
        QCOMPARE(d->numberText(0), QString("01"));
    QCOMPARE(t->recordCount(), 1);
}

void TestBetCheck::logAsTheSaveWritesIt() {
    QByteArray bytes = savedEntry(QStringLiteral("  113.1.2"), 113002, {3, 11, 17, 25, 33, 40});
    bytes += savedEntry(QStringLiteral("113.1.5"), 113003, {7});
    bytes += savedEntry(QStringLiteral("113.1.9"), 113004, range(1, 30)); // keeps the 25 lowest
    const BetLogContents log = parseBetLog(splitLines(big5::decode(bytes)));
    const QStringList entries{
        "3 113002 | 03 11 17 25 33 40 | 113.1.2 時間14.7.9隨機次數",
        "6 113003 | 07 | 113.1.5 時間14.7.9隨機次數",
        "9 113004 | " + numbersText(setOf(range(1, 25))) + " | 113.1.9 時間14.7.9隨機次數",
    };
    QStringList seen;
    for (const BetLogEntry &e : log.entries)
        seen << bet(e);
    QCOMPARE(seen, entries);
    QVERIFY(log.skippedLines.isEmpty());
}

void TestBetCheck::logWithHandEditedAndInvalidLines() {
    const QByteArray sep = "---------------------------------------- ";
    const QByteArray tail = QByteArray::fromHex("a140").repeated(24);
    QByteArray bytes;
    const auto line = [&](const QByteArray &text) { bytes += text + "\r\n"; };
    line(big5::encode(QStringLiteral("113.1.2 時間9.5.1隨機次數")));  // 1
    line(sep);                                                        // 2
    line(" 113002  03  11  17  25  33  40  " + tail);                 // 3 entry
    line("113.1.5 \xff\x80 " + big5::encode(QStringLiteral("時間"))); // 4 header, invalid Big5
    bytes += sep + "\n";                                              // 5 LF only
    line(" 113003  " + numbersText(setOf(range(11, 35))).replace(' ', "  ").toLatin1() + tail); // 6 entry, 25
    line(big5::encode(QStringLiteral("這一行是我自己加的")));                                   // 7 skipped
    line("");                                                         // 8 empty: passed over
    line(sep);                                                        // 9
    line(" 113004  07  ");                                            // 10 entry, no header
    line(" 113005  03  11");                                          // 11 skipped: no blanks after 11
    line(" 113005  03  43  ");                                        // 12 skipped: no number 43
    line(" 113005  03  03  ");                                        // 13 skipped: 03 twice
    line("113005  03  11  ");                                         // 14 skipped: no leading blank
    line(" 113005  3  11  ");                                         // 15 skipped: one digit
    line(" 113005   03  ");                                           // 16 skipped: three blanks
    line(" 113006  05  \xa4");                                        // 17 skipped: a lone lead byte
    line("\xa4\xa4\xa4");                                             // 18 skipped: invalid Big5 only
    line(big5::encode(QStringLiteral("113.1.12 時間8.1.1隨機次數"))); // 19 header of a broken bet
    line(sep);                                                        // 20
    line(" 113007  " + numbersText(setOf(range(1, 26))).replace(' ', "  ").toLatin1()); // 21 skipped: 26
    line(" 113008  01  02  03  04  05  06  \t");                     // 22 skipped: a tab after
    bytes += " 113009  42  " + big5::encode(QStringLiteral("　　")); // 23 entry, no line end

    QTemporaryDir dir;
    const QString path = dir.filePath("Kavri.Txt");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const QDateTime modified = QFileInfo(path).lastModified();

    const BetLogContents log = readBetLog(path);
    QStringList seen;
    for (const BetLogEntry &e : log.entries)
        seen << bet(e);
    const QString badHeader =
        QStringLiteral("113.1.5 ") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral(" 時間");
    QCOMPARE(seen, (QStringList{
                       "3 113002 | 03 11 17 25 33 40 | 113.1.2 時間9.5.1隨機次數",
                       "6 113003 | " + numbersText(setOf(range(11, 35))) + " | " + badHeader,
                       "10 113004 | 07 | ",
                       "23 113009 | 42 | ",
                   }));
    QCOMPARE(log.skippedLines, (QVector<int>{7, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22}));

    // Read, never written.
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

void TestBetCheck::missingLogIsAnError() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Kavri.Txt");
    QVERIFY_THROWS_EXCEPTION(BetLogError, readBetLog(path));
    QVERIFY(!QFileInfo::exists(path)); // never made
}

void TestBetCheck::checkBetsSumsTheDrawnBets() {
    TableFixture fx;
    fx.write({draw("113001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
              draw("113002", "五", {"01", "02", "03", "10", "11", "12", "13"})});
    auto t = openTable(fx);
    BetLogContents log;
    log.skippedLines = {4};
    log.entries = {{3, "a", 113002, setOf({1, 2, 3, 4, 5, 7, 8})}, // meets 113002: 3 of the six
                   {6, "b", 113001, setOf({1, 2, 3, 4, 5, 7, 8})}, // meets 113001: 5 and the special
                   {9, "c", 113003, setOf({1, 2})},                // not drawn yet
                   {12, "d", 113003, setOf(range(1, 8))}};         // not drawn yet, 8 picks
    const BetCheckReport r = checkBets(log, *t);
    QCOMPARE(r.bets.size(), 4);
    QCOMPARE(r.bets[0].draw->yearNoText(), QString("113002"));
    QCOMPARE(numbersText(r.bets[0].result.hits), QString("01 02 03"));
    QCOMPARE(r.bets[0].result.tickets, (TierTickets{0, 0, 0, 0, 0, 0, 4}));
    QCOMPARE(r.bets[1].draw->yearNoText(), QString("113001"));
    QCOMPARE(r.bets[1].result.tickets, (TierTickets{0, 1, 1, 5, 0, 0, 0}));
    QVERIFY(!r.bets[2].draw);
    QCOMPARE(r.bets[2].stake, 0);
    QCOMPARE(r.bets[3].stake, 28 * 50);
    QCOMPARE(r.totalTickets, (TierTickets{0, 1, 1, 5, 0, 0, 4}));
    QCOMPARE(r.totalStake, (7 + 7 + 0 + 28) * 50);
    QCOMPARE(r.drawnBets, 2);
    QCOMPARE(r.skippedLines, QVector<int>{4});
}

// "新增" posts a row with the next draw number and blank numbers: until all seven are typed in,
// a bet for that draw is not drawn yet, and 幾期未開 does not count the row.
void TestBetCheck::rowsWithoutTheirNumbersAreNotDrawn() {
    TableFixture fx;
    fx.write({draw("113001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
              draw("113002", "五", {"01", "02", "03", "10", "11", "12", ""})}); // special still blank
    auto t = openTable(fx);
    appendNextDraw(*t, QStringLiteral("113/01/10"));
    QCOMPARE(t->recordCount(), 3);
    QCOMPARE(t->newestDisplayText(QStringLiteral("YEARNO")), QString("113003"));

    BetLogContents log;
    log.entries = {{3, "a", 113001, setOf({1, 2, 3, 4, 5, 7})},
                   {6, "b", 113002, setOf({1, 2, 3, 4, 5, 7})},
                   {9, "c", 113003, setOf({1, 2, 3, 4, 5, 7})}};
    BetCheckReport r = checkBets(log, *t);
    QVERIFY(r.bets[0].draw);
    QVERIFY(!r.bets[1].draw);
    QVERIFY(!r.bets[2].draw);
    QCOMPARE(r.drawnBets, 1);
    QCOMPARE(r.totalTickets, r.bets[0].result.tickets);
    QCOMPARE(OverdueCounts::compute(*t).countedDraws, 1);

    // The numbers typed in and stored: the bet meets its draw.
    const QStringList typed = {"20", "21", "22", "23", "24", "25", "26"};
    t->edit();
    for (int k = 0; k < 7; ++k)
        t->setFieldText(QStringLiteral("L%1").arg(k + 1), typed[k]);
    t->post();
    r = checkBets(log, *t);
    QVERIFY(r.bets[2].draw);
    QCOMPARE(r.bets[2].draw->yearNoText(), QString("113003"));
    QCOMPARE(r.drawnBets, 2);
    QCOMPARE(OverdueCounts::compute(*t).countedDraws, 2);
}

void TestBetCheck::typedPicks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picks"); // empty: refused
    QTest::addColumn<QString>("error");

    QTest::newRow("two digits, blanks") << "03 11 17 25 33 40"
                                        << "03 11 17 25 33 40"
                                        << "";
    QTest::newRow("one digit, commas, any order") << "40,3, 11 ,,7"
                                                  << "03 07 11 40"
                                                  << "";
    QTest::newRow("full-width blank and comma") << "3　11，42"
                                                << "03 11 42"
                                                << "";
    QTest::newRow("25 numbers") << numbersText(setOf(range(1, 25))) << numbersText(setOf(range(1, 25))) << "";
    QTest::newRow("26 numbers") << numbersText(setOf(range(1, 26))) << ""
                                << "最多 25 個號碼，這裡有 26 個";
    QTest::newRow("nothing") << "  "
                             << ""
                             << "請輸入 1 到 25 個號碼（1 到 42）";
    QTest::newRow("zero") << "0 5"
                          << ""
                          << "「0」不是 1 到 42 的號碼";
    QTest::newRow("43") << "5 43"
                        << ""
                        << "「43」不是 1 到 42 的號碼";
    QTest::newRow("three digits") << "005"
                                  << ""
                                  << "「005」不是 1 到 42 的號碼";
    QTest::newRow("a letter") << "5 x"
                              << ""
                              << "「x」不是 1 到 42 的號碼";
    QTest::newRow("5 and 05 are the same number") << "5 05"
                                                  << ""
                                                  << "號碼 05 重複了";
}

void TestBetCheck::typedPicks() {
    QFETCH(QString, text);
    const PicksParse p = parsePicks(text);
    QTEST(numbersText(p.picks), "picks");
    QTEST(p.error, "error");
}

void TestBetCheck::backtestOverTheVisibleDraws() {
    TableFixture fx;
    fx.write({draw("113001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
              draw("113002", "五", {"01", "02", "03", "10", "11", "12", "13"}),
              draw("113003", "二", {"20", "21", "22", "23", "24", "25", "26"}),
              draw("113004", "五", {"01", "02", "03", "04", " 5", "", "08"})}); // fields with no number
    auto t = openTable(fx);
    const NumberSet picks = setOf({1, 2, 3, 4, 5, 7, 8});

    BacktestReport r = backtest(picks, *t);
    QCOMPARE(r.drawCount(), 4);
    QCOMPARE(r.draws[0].result.tickets, (TierTickets{0, 1, 1, 5, 0, 0, 0}));
    QCOMPARE(r.draws[1].result.tickets, (TierTickets{0, 0, 0, 0, 0, 0, 4}));
    QCOMPARE(r.draws[2].result.tickets, TierTickets{});
    // " 5" and a blank are no numbers: four of the six, and the special 08 picked.
    QCOMPARE(numbersText(r.draws[3].result.hits), QString("01 02 03 04"));
    QVERIFY(r.draws[3].result.specialPicked);
    QCOMPARE(r.draws[3].draw.numberText(4), QString("5"));
    QCOMPARE(r.draws[3].result.tickets, tierTickets(7, 4, true));
    QCOMPARE(r.totalTickets[Match4Special], 5 + tierTickets(7, 4, true)[Match4Special]);
    // 113001's best is 中5+特, 113002's 中3, 113004's 中4+特; 113003 reaches nothing.
    QCOMPARE(r.drawsReaching, (std::array<int, TierCount>{0, 1, 1, 2, 2, 2, 3}));

    // The range search leaves 113002 and 113003.
    t->setRangeFilter({"113002", "113003"});
    t->setFiltered(true);
    r = backtest(picks, *t);
    QCOMPARE(r.drawCount(), 2);
    QCOMPARE(r.draws[0].draw.yearNoText(), QString("113002"));
    QCOMPARE(r.drawsReaching, (std::array<int, TierCount>{0, 0, 0, 0, 0, 0, 1}));
}

QTEST_GUILESS_MAIN(TestBetCheck)
#include "tst_betcheck.moc"
