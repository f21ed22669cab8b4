// SPDX-License-Identifier: GPL-3.0-or-later
// The status-bar clock: its date and time texts and the beep that comes every 3600 ticks.

#include "core/app/StatusClock.h"

#include "FakeServices.h"

#include <QtTest>

using kavri::StatusClock;
using kavri::test::FakeBeeper;
using kavri::test::FakeClock;

// Drives StatusClock by hand through a fake clock and a fake beeper, so hours of ticks pass in an
// instant and no real time is read. A test sets the fake time, calls tick, then reads the texts,
// the beeper's count or the tick counter. The order matters: the texts are filled by tick, not by
// the constructor.
class TestStatusClock : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void emptyBeforeFirstTick();
    void readsTheClockOnEveryTick();
    void beeps_data();
    void beeps();
};

void TestStatusClock::texts_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // The year is counted from 1911, so 2001 gives 90 and 2011 gives 100. The two leading spaces
    // are part of the text.
    QTest::newRow("5 Jan 2001 14:07:09, no leading zeros")
        << QDateTime(QDate(2001, 1, 5), QTime(14, 7, 9)) << "  90.1.5"
        << "14.7.9";
    QTest::newRow("19 Jun 2000 09:05:03") << QDateTime(QDate(2000, 6, 19), QTime(9, 5, 3)) << "  89.6.19"
                                          << "9.5.3";
    QTest::newRow("three-digit era year, midnight")
        << QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0)) << "  115.12.15"
        << "0.0.0";
    QTest::newRow("last second of a year")
        << QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59)) << "  100.12.31"
        << "23.59.59";
}

void TestStatusClock::texts() {
    QFETCH(QDateTime, now);
    FakeClock clock;
    FakeBeeper beeper;
    clock.setLocal(now);
    StatusClock statusClock(&clock, &beeper);
    statusClock.tick();
    QTEST(statusClock.dateText(), "date");
    QTEST(statusClock.timeText(), "time");
}

void TestStatusClock::emptyBeforeFirstTick() {
    FakeClock clock;
    FakeBeeper beeper;
    StatusClock statusClock(&clock, &beeper);
    QVERIFY(statusClock.dateText().isEmpty());
    QVERIFY(statusClock.timeText().isEmpty());
}

void TestStatusClock::readsTheClockOnEveryTick() {
    FakeClock clock;
    FakeBeeper beeper;
    StatusClock statusClock(&clock, &beeper);
    // The two readings lie on either side of midnight, so a date kept from the first tick would
    // show as 90.1.5.
    clock.setLocal(QDateTime(QDate(2001, 1, 5), QTime(23, 59, 59)));
    statusClock.tick();
    clock.setLocal(QDateTime(QDate(2001, 1, 6), QTime(0, 0, 0)));
    statusClock.tick();
    QCOMPARE(statusClock.dateText(), QStringLiteral("  90.1.6"));
    QCOMPARE(statusClock.timeText(), QStringLiteral("0.0.0"));
}

void TestStatusClock::beeps_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("beeps");
    // Ticks since the last beeps, not the total: after 7199 ticks it is 7199 - 3600 = 3599.
    QTest::addColumn<int>("counter");
    QTest::newRow("3599 ticks: silent") << 3599 << 0 << 3599;
    QTest::newRow("3600th tick: three beeps, count restarts") << 3600 << 3 << 0;
    QTest::newRow("3601 ticks") << 3601 << 3 << 1;
    QTest::newRow("7199 ticks") << 7199 << 3 << 3599;
    QTest::newRow("7200th tick: the next three") << 7200 << 6 << 0;
    // 36000 / 3600 = 10 rounds of three beeps, with nothing left in the counter.
    QTest::newRow("ten hours") << 36000 << 30 << 0;
}

void TestStatusClock::beeps() {
    QFETCH(int, ticks);
    FakeClock clock;
    FakeBeeper beeper;
    // The fake clock is never set or moved here: the beeps depend on the number of ticks, not on
    // the time of day.
    StatusClock statusClock(&clock, &beeper);
    for (int i = 0; i < ticks; ++i)
        statusClock.tick();
    QTEST(beeper.beeps, "beeps");
    // Cast because QTEST needs the same type as the int column.
    QTEST(int(statusClock.ticks()), "counter");
}

QTEST_GUILESS_MAIN(TestStatusClock)
#include "tst_statusclock.moc"
