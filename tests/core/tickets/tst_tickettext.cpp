// SPDX-License-Identifier: GPL-3.0-or-later
// The tickets' CSV read and written, bad lines refused with their number; the chance table's
// rows; the panel's sentence built from the figures (wins bunched by a wheel, spread by
// tickets that share no number).

#include "core/tickets/TicketText.h"

#include <QtTest>

using namespace kavri;

class TestTicketText : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void writeReadsBack();
    void oddsTable();
    void sentence();
    void nearCertainChances_data();
    void nearCertainChances();
};

void TestTicketText::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tickets"); // -1: refused
    QTest::addColumn<QString>("error");
    QTest::newRow("two lines") << "01,02,03,04,05,06\n07,08,09,10,11,12\n" << 2 << "";
    QTest::newRow("CRLF, blanks, BOM, spaces") << QString(QChar(0xFEFF)) + "1, 2,3 ,4,5,42\r\n\r\n"
                                               << 1 << "";
    QTest::newRow("five numbers") << "01,02,03,04,05\n" << -1 << "第 1 行";
    QTest::newRow("seven numbers") << "01,02,03,04,05,06\n01,02,03,04,05,06,07\n" << -1 << "第 2 行";
    QTest::newRow("43") << "01,02,03,04,05,43\n" << -1 << "43";
    QTest::newRow("a number twice") << "01,02,03,04,05,05\n" << -1 << "重複";
    QTest::newRow("a word") << "01,02,03,04,05,x6\n" << -1 << "x6";
    QTest::newRow("three digits") << "001,02,03,04,05,06\n" << -1 << "001";
    QTest::newRow("nothing") << "\n\n" << -1 << "沒有";
}

void TestTicketText::parse() {
    QFETCH(QString, text);
    QFETCH(int, tickets);
    QFETCH(QString, error);
    const TicketsParse p = parseTickets(text);
    if (tickets < 0) {
        QVERIFY(p.tickets.isEmpty());
        QVERIFY2(p.error.contains(error), qPrintable(p.error));
    } else {
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QCOMPARE(p.tickets.size(), tickets);
    }
}

void TestTicketText::writeReadsBack() {
    const QVector<TicketMask> tickets = {ticketMask({42, 7, 1, 19, 33, 2}), ticketMask({3, 4, 5, 6, 8, 9})};
    const QString csv = ticketsCsv(tickets);
    QCOMPARE(csv, QStringLiteral("01,02,07,19,33,42\n03,04,05,06,08,09\n"));
    QCOMPARE(parseTickets(csv).tickets, tickets);
}

void TestTicketText::oddsTable() {
    const QString csv =
        ticketOddsCsv(ticketOddsReport({ticketMask({1, 2, 3, 4, 5, 6}), ticketMask({1, 2, 3, 4, 5, 7})}));
    const QStringList lines = csv.split('\n');
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.first(), QStringLiteral("TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING"));
    QStringList keys;
    for (int i = 1; i < 10; ++i)
        keys << lines[i].section(',', 0, 0);
    QCOMPARE(keys, (QStringList{"6", "5+S", "5", "4+S", "4", "3+S", "3", "ANY", "TWO_OR_MORE"}));
    // Two tickets: either reaches 中6 in one draw each, 2 of the 5,245,786.
    QCOMPARE(lines[1].section(',', 1, 1).toDouble(), 2.0 / 5245786.0);
    QVERIFY(lines[8].endsWith(','));
    QCOMPARE(lines[10], QString());
}

void TestTicketText::sentence() {
    // Ten tickets sharing most of their numbers bunch their wins; seven that share none of
    // 42 numbers spread them, more draws winning than with random tickets.
    QVector<TicketMask> bunched;
    for (int i = 0; i < 10; ++i)
        bunched << ticketMask({1, 2, 3, 4, 5, 6 + i});
    const QString few = ticketOddsSentence(ticketOddsReport(bunched));
    QVERIFY2(few.startsWith(QStringLiteral("縮水不會提高中獎的期望：10 注縮水與 10 注隨機，每期期望中獎都是 "
                                           "0.291 注；縮水讓中獎集中：任一獎 ")),
             qPrintable(few));
    QVERIFY(few.contains(QStringLiteral("（隨機 10 注 25.54%），兩注以上中獎 ")));
    QVector<TicketMask> apart;
    for (int i = 0; i < 7; ++i)
        apart << ticketMask({6 * i + 1, 6 * i + 2, 6 * i + 3, 6 * i + 4, 6 * i + 5, 6 * i + 6});
    const QString spread = ticketOddsSentence(ticketOddsReport(apart));
    QVERIFY2(spread.contains(QStringLiteral("這些號碼讓中獎分散")), qPrintable(spread));
    QCOMPARE(ticketOddsSentence(ticketOddsReport({})), QString());
}

// A chance just under one keeps the digits that tell it from certainty; only one is 100.00%.
void TestTicketText::nearCertainChances_data() {
    QTest::addColumn<double>("chance");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two decimals") << 0.25544 << "25.54%";
    QTest::newRow("short of 99.995%: two decimals") << 0.99994 << "99.99%";
    QTest::newRow("three in a hundred thousand short") << 0.99997 << "99.997%";
    QTest::newRow("one in ten million short") << 0.9999999 << "99.99999%";
    QTest::newRow("certain") << 1.0 << "100.00%";
}

void TestTicketText::nearCertainChances() {
    QFETCH(double, chance);
    QFETCH(QString, shown);
    TicketOddsReport report;
    report.tickets.tickets = 380;
    report.tickets.anyChance = 0.6204;
    report.random.anyChance = chance;
    const QString sentence = ticketOddsSentence(report);
    QVERIFY2(sentence.contains(QStringLiteral("（隨機 380 注 %1）").arg(shown)), qPrintable(sentence));
}

QTEST_APPLESS_MAIN(TestTicketText)
#include "tst_tickettext.moc"
