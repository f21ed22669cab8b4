// SPDX-License-Identifier: GPL-3.0-or-later
// The exact chances of a ticket set against a plain walk over every one of the C(42,6) draws
// and every special number left after it, ticket by ticket; the closed forms for random
// tickets and for the full wheel against a second computation; the 10-number "3 if 3" wheel's
// figures that hold for every such wheel.

#include "core/tickets/TicketOdds.h"

#include <QtTest>

#include <array>
#include <cmath>

using namespace kavri;

namespace {

struct Counts {
    std::array<std::uint64_t, 7> best{};
    std::uint64_t any = 0, twoOrMore = 0;
};

// The tier of one ticket with m matches, the special number on it or not; 7 for no prize.
int tierOf(int m, bool special) {
    switch (m) {
    case 6:
        return 0;
    case 5:
        return special ? 1 : 2;
    case 4:
        return special ? 3 : 4;
    case 3:
        return special ? 5 : 6;
    default:
        return 7;
    }
}

// Every draw, every special number not drawn, every ticket.
Counts bruteForce(const QVector<TicketMask> &tickets) {
    Counts counts;
    const int n = tickets.size();
    std::vector<int> matches(size_t(n), 0);
    for (int a = 1; a <= 37; ++a)
        for (int b = a + 1; b <= 38; ++b)
            for (int c = b + 1; c <= 39; ++c)
                for (int d = c + 1; d <= 40; ++d)
                    for (int e = d + 1; e <= 41; ++e)
                        for (int f = e + 1; f <= 42; ++f) {
                            const TicketMask draw = ticketMask({a, b, c, d, e, f});
                            int winners = 0;
                            for (int i = 0; i < n; ++i) {
                                matches[size_t(i)] = qPopulationCount(tickets[i] & draw);
                                winners += matches[size_t(i)] >= 3;
                            }
                            if (!winners)
                                continue;
                            counts.any += 36;
                            if (winners >= 2)
                                counts.twoOrMore += 36;
                            for (int s = 1; s <= 42; ++s) {
                                const TicketMask special = TicketMask(1) << s;
                                if (draw & special)
                                    continue;
                                int best = 7;
                                for (int i = 0; i < n; ++i)
                                    best =
                                        qMin(best, tierOf(matches[size_t(i)], (tickets[i] & special) != 0));
                                ++counts.best[size_t(best)];
                            }
                        }
    return counts;
}

// A wheel of ten numbers with three of every three drawn among them on some ticket.
QVector<TicketMask> tenNumberWheel() {
    return {ticketMask({1, 2, 3, 7, 9, 10}), ticketMask({1, 2, 4, 5, 6, 9}), ticketMask({1, 2, 5, 6, 7, 8}),
            ticketMask({1, 3, 4, 5, 6, 7}),  ticketMask({1, 3, 5, 6, 8, 9}), ticketMask({1, 4, 5, 6, 8, 10}),
            ticketMask({2, 3, 4, 5, 6, 10}), ticketMask({2, 3, 4, 7, 8, 9}), ticketMask({2, 3, 7, 8, 9, 10}),
            ticketMask({4, 5, 6, 7, 9, 10})};
}

} // namespace

class TicketOddsTest : public QObject {
    Q_OBJECT

private slots:
    void countsMatchEveryDrawWalked_data();
    void countsMatchEveryDrawWalked();
    void oneTicketWinsThePublishedWays();
    void randomTicketsMatchTheBinomial();
    void fullWheelMatchesItsTickets();
    void tenNumberWheelFigures();
    void refusesWhatIsNoTicket();
};

void TicketOddsTest::countsMatchEveryDrawWalked_data() {
    QTest::addColumn<QVector<TicketMask>>("tickets");
    // Overlaps of 3, 4 and 5 numbers and a ticket given twice, so two winners and a "+特"
    // from either of two tickets both occur.
    QTest::newRow("overlapping, one twice") << QVector<TicketMask>{
        ticketMask({1, 2, 3, 4, 5, 6}), ticketMask({1, 2, 3, 4, 5, 7}), ticketMask({1, 2, 3, 8, 9, 10}),
        ticketMask({4, 5, 11, 20, 30, 42}), ticketMask({1, 2, 3, 4, 5, 6})};
    // Every number in some ticket: no draw has a part outside the tickets' numbers.
    QTest::newRow("all 42 numbers") << QVector<TicketMask>{
        ticketMask({1, 2, 3, 4, 5, 6}),       ticketMask({7, 8, 9, 10, 11, 12}),
        ticketMask({13, 14, 15, 16, 17, 18}), ticketMask({19, 20, 21, 22, 23, 24}),
        ticketMask({25, 26, 27, 28, 29, 30}), ticketMask({31, 32, 33, 34, 35, 36}),
        ticketMask({37, 38, 39, 40, 41, 1})};
}

void TicketOddsTest::countsMatchEveryDrawWalked() {
    QFETCH(QVector<TicketMask>, tickets);
    const Counts expected = bruteForce(tickets);
    const TicketSetOdds odds = ticketSetOdds(tickets);
    QVERIFY(odds.exactCounts);
    QCOMPARE(odds.tickets, qint64(tickets.size()));
    for (int i = 0; i < 7; ++i)
        QCOMPARE(odds.bestCount[size_t(i)], expected.best[size_t(i)]);
    QCOMPARE(odds.anyCount, expected.any);
    QCOMPARE(odds.twoOrMoreCount, expected.twoOrMore);
    std::uint64_t prized = 0;
    for (int i = 0; i < 7; ++i)
        prized += expected.best[size_t(i)];
    QCOMPARE(prized, expected.any);
    QCOMPARE(odds.reachChance[6], odds.anyChance);
}

void TicketOddsTest::oneTicketWinsThePublishedWays() {
    const TicketSetOdds odds = ticketSetOdds({ticketMask({3, 9, 17, 25, 33, 41})});
    for (int i = 0; i < 7; ++i)
        QCOMPARE(odds.bestCount[size_t(i)], Chance::tierWays(Tier(i)) * 36);
    QCOMPARE(odds.twoOrMoreCount, std::uint64_t(0));
}

void TicketOddsTest::randomTicketsMatchTheBinomial() {
    // One random ticket is any one ticket.
    const TicketSetOdds one = randomTicketOdds(1);
    const TicketSetOdds fixed = ticketSetOdds({ticketMask({1, 2, 3, 4, 5, 6})});
    for (int i = 0; i < 7; ++i)
        QVERIFY(std::fabs(one.bestChance[size_t(i)] - fixed.bestChance[size_t(i)]) < 1e-15);
    QCOMPARE(one.twoOrMoreChance, 0.0);

    // n tickets: the number of winners is Binomial(n, q), summed term by term.
    for (const int n : {2, 10, 1000}) {
        const TicketSetOdds odds = randomTicketOdds(n);
        const long double q = 152467.0L / 5245786.0L;
        long double none = 1, single = 0;
        for (int i = 0; i < n; ++i)
            none *= 1 - q;
        single = n * q * none / (1 - q);
        QVERIFY(std::fabs(double(1 - none) - odds.anyChance) < 1e-13);
        QVERIFY(std::fabs(double(1 - none - single) - odds.twoOrMoreChance) < 1e-13);
        QCOMPARE(odds.expectedNumerator[6], std::uint64_t(n) * 130900 * 36);
    }
}

void TicketOddsTest::fullWheelMatchesItsTickets() {
    for (int v = 6; v <= 11; ++v) {
        // Every six of the numbers 5..v+4, listed.
        QVector<TicketMask> all;
        for (TicketMask m = 0; m < (TicketMask(1) << v); ++m)
            if (qPopulationCount(m) == 6)
                all.append(m << 5);
        const TicketSetOdds listed = ticketSetOdds(all);
        const TicketSetOdds closed = fullWheelOdds(v);
        QCOMPARE(closed.tickets, qint64(all.size()));
        for (int i = 0; i < 7; ++i)
            QCOMPARE(closed.bestCount[size_t(i)], listed.bestCount[size_t(i)]);
        QCOMPARE(closed.anyCount, listed.anyCount);
        QCOMPARE(closed.twoOrMoreCount, listed.twoOrMoreCount);
    }
    QCOMPARE(fullWheelOdds(42).anyCount, (Chance::sixSets()) * 36);
    QCOMPARE(fullWheelOdds(5).tickets, qint64(0));
}

void TicketOddsTest::tenNumberWheelFigures() {
    const QVector<TicketMask> wheel = tenNumberWheel();
    // It is a wheel: every three of the ten on some ticket.
    for (int a = 1; a <= 10; ++a)
        for (int b = a + 1; b <= 10; ++b)
            for (int c = b + 1; c <= 10; ++c) {
                const TicketMask three = ticketMask({a, b, c});
                QVERIFY(std::any_of(wheel.begin(), wheel.end(),
                                    [&](TicketMask t) { return (t & three) == three; }));
            }
    const TicketOddsReport report = ticketOddsReport(wheel);
    QCOMPARE(report.pool, 10);
    // Some prize exactly when three or more of the six fall among the ten.
    std::uint64_t threeOrMore = 0;
    for (int k = 3; k <= 6; ++k)
        threeOrMore += Chance::choose(10, k) * Chance::choose(32, 6 - k);
    QCOMPARE(threeOrMore, std::uint64_t(707634));
    QCOMPARE(report.tickets.anyCount, threeOrMore * 36);
    QCOMPARE(QString::number(100 * report.tickets.anyChance, 'f', 2), QStringLiteral("13.49"));
    QCOMPARE(QString::number(100 * report.random.anyChance, 'f', 2), QStringLiteral("25.54"));
    // Both average 10 x 152467 / 5245786 = 0.29065 winning tickets: the same fraction exactly.
    std::uint64_t wheelNumerator = 0, randomNumerator = 0;
    for (int i = 0; i < 7; ++i) {
        wheelNumerator += report.tickets.expectedNumerator[size_t(i)];
        randomNumerator += report.random.expectedNumerator[size_t(i)];
    }
    QCOMPARE(wheelNumerator, std::uint64_t(10) * 152467 * 36);
    QCOMPARE(randomNumerator, wheelNumerator);
    QCOMPARE(QString::number(report.tickets.expectedWinning, 'f', 3), QStringLiteral("0.291"));
    QVERIFY(std::fabs(report.tickets.expectedWinning - 1524670.0 / 5245786.0) < 1e-15);
    // Wins bunch: fewer draws with a prize, more with two or more than random tickets give.
    QVERIFY(report.tickets.twoOrMoreChance > report.random.twoOrMoreChance);
}

void TicketOddsTest::refusesWhatIsNoTicket() {
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ticketSetOdds({ticketMask({1, 2, 3, 4, 5})}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             ticketSetOdds({TicketMask(1) | ticketMask({1, 2, 3, 4, 5})}));
    QVERIFY(!isTicket(TicketMask(1) << 43 | ticketMask({1, 2, 3, 4, 5})));
    QCOMPARE(ticketSetOdds({}).anyCount, std::uint64_t(0));
}

QTEST_APPLESS_MAIN(TicketOddsTest)
#include "tst_ticketodds.moc"
