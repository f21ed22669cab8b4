// SPDX-License-Identifier: GPL-3.0-or-later
// The shake run's plain logic: generator, stop rules, tick order, group timer, number texts
// and matching, without any window.

#include "FakeServices.h"

#include "core/draws/DrawMatch.h"
#include "core/shaking/GroupTimer.h"
#include "core/draws/NumberText.h"
#include "core/shaking/ShakeRandom.h"
#include "core/shaking/ShakeRun.h"

#include <QSignalSpy>
#include <QtTest>

using namespace kavri;

namespace {

// A start of one group as the board runs it: one tick at once, then a tick whenever the
// timer would deliver one. Returns the number of draws until the group rests, or -1 when
// it is still running after limit draws.
int drawsOfOneStart(int mode, int group, const QString &target, qint32 &counter, GroupTimer &timer,
                    ShakeRandom &random, TileRow &row, int limit = 10000) {
    int draws = 0;
    do {
        shakeTick(group, mode, target, counter, timer, random, row);
        ++draws;
    } while (timer.isRunning() && draws < limit);
    return timer.isRunning() ? -1 : draws;
}

} // namespace

class TestShakeLogic : public QObject {
    Q_OBJECT

private slots:
    void zeroPad_data();
    void zeroPad();
    void generatorFollowsClock();
    void drawStaysInRange();
    void stopCounts_data();
    void stopCounts();
    void tickFailsAfterCounting();
    void tickRearmsHaltedGroupOnly();
    void passedStopValueNeverRests();
    void timerNeedsEnabledAndInterval();
    void matching_data();
    void matching();
};

void TestShakeLogic::zeroPad_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one digit") << "7" << 2 << "07";
    QTest::newRow("empty") << "" << 2 << "00";
    QTest::newRow("already two") << "42" << 2 << "42";
    QTest::newRow("longer stays") << "123" << 2 << "123";
    QTest::newRow("width four") << "5" << 4 << "0005";
}

void TestShakeLogic::zeroPad() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(ZeroPad(text, width), expected);
}

void TestShakeLogic::generatorFollowsClock() {
    // Worked by hand, a = 134775813, the result is floor(state * 42 / 2^32):
    //   clock 0:    state 1                          -> 42 / 2^32 = 0            -> "01"
    //               state a + 1 = 134775814          -> 5660584188 / 2^32 = 1.3  -> "02"
    //               state 134775814 * a + 1 mod 2^32 = 3698175007 -> 36.2        -> "37"
    //   clock 1000: state 134775813001 mod 2^32 = 134775813001 - 31 * 2^32 = 1631826825
    //               -> 68536726650 / 2^32 = 15.96 -> "16"
    // The second row holds "30" twice: nothing removes repeated numbers.
    test::FakeClock clock;
    ShakeRandom random(&clock);
    QCOMPARE(random.state(), 0u);

    GroupTimer timer;
    qint32 counter = 1;
    TileRow row;
    clock.setUtcMsecs(0);
    shakeTick(1, EnteredJumps, QStringLiteral("42"), counter, timer, random, row);
    QCOMPARE(row, (TileRow{"01", "02", "37", "09", "12", "29"}));

    clock.setUtcMsecs(1000);
    shakeTick(2, EnteredJumps, QStringLiteral("42"), counter, timer, random, row);
    QCOMPARE(row, (TileRow{"16", "30", "17", "23", "01", "30"}));

    // Same clock reading, same row, whatever the group or the state before.
    TileRow again;
    random.Draw(42);
    shakeTick(7, FixedJumps, QStringLiteral("1"), counter, timer, random, again);
    QCOMPARE(again, row);

    clock.setUtcMsecs(86399999);
    random.Reseed();
    QCOMPARE(random.state(), 86399999u);
    QCOMPARE(random.Draw(42), 30u); // state 3106359292
}

void TestShakeLogic::drawStaysInRange() {
    test::FakeClock clock;
    ShakeRandom random(&clock);
    QSet<quint32> seen;
    for (int i = 0; i < 5000; ++i) {
        const quint32 v = random.Draw(42);
        QVERIFY(v < 42);
        seen.insert(v);
    }
    QCOMPARE(seen.size(), 42);
    QCOMPARE(random.Draw(1), 0u);
}

void TestShakeLogic::stopCounts_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("draws");

    QTest::newRow("mode 0, target 1: one draw") << 0 << 1 << "1" << 1;
    QTest::newRow("mode 0, target 2: one draw") << 0 << 4 << "2" << 1;
    QTest::newRow("mode 0, target 3") << 0 << 1 << "3" << 2;
    QTest::newRow("mode 0, target 42: 41 draws") << 0 << 1 << "42" << 41;
    QTest::newRow("mode 0, group 7, target 42") << 0 << 7 << "42" << 41;
    QTest::newRow("mode 0, target text 05") << 0 << 2 << "05" << 4;
    QTest::newRow("mode 0, target 700") << 0 << 3 << "700" << 699;
    QTest::newRow("mode 1, group 1, target 5: counter 10") << 1 << 1 << "5" << 9;
    QTest::newRow("mode 1, group 2, target 5: counter 10") << 1 << 2 << "5" << 9;
    QTest::newRow("mode 1, group 3, target 5: counter 15") << 1 << 3 << "5" << 14;
    QTest::newRow("mode 1, group 4, target 5") << 1 << 4 << "5" << 19;
    QTest::newRow("mode 1, group 7, target 5: counter 35") << 1 << 7 << "5" << 34;
    QTest::newRow("mode 1, group 1, target 1") << 1 << 1 << "1" << 1;
    QTest::newRow("mode 2, group 1, target 1: counter 53") << 2 << 1 << "1" << 52;
    QTest::newRow("mode 2, group 2, target 1") << 2 << 2 << "1" << 62;
    QTest::newRow("mode 2, group 7, target 1: counter 113") << 2 << 7 << "1" << 112;
    QTest::newRow("mode 2, group 3, target 42") << 2 << 3 << "42" << 113;
}

void TestShakeLogic::stopCounts() {
    QFETCH(int, mode);
    QFETCH(int, group);
    QFETCH(QString, target);
    QFETCH(int, draws);

    test::FakeClock clock;
    clock.setUtcMsecs(0);
    ShakeRandom random(&clock);
    GroupTimer timer;
    qint32 counter = 1;
    TileRow row;
    QCOMPARE(drawsOfOneStart(mode, group, target, counter, timer, random, row), draws);
    QCOMPARE(counter, 1);
    QVERIFY(!timer.isEnabled());
    // The stopping tick draws too: its row is the result.
    QCOMPARE(row, (TileRow{"01", "02", "37", "09", "12", "29"}));

    // Resting means ready for the next start: the same count again.
    QCOMPARE(drawsOfOneStart(mode, group, target, counter, timer, random, row), draws);
}

void TestShakeLogic::tickFailsAfterCounting() {
    test::FakeClock clock;
    clock.setUtcMsecs(0);
    ShakeRandom random(&clock);
    GroupTimer timer;
    timer.setEnabled(true);
    timer.setInterval(kShakeIntervalMs);
    qint32 counter = 4;
    TileRow row{"11", "12", "13", "14", "15", "16"};
    const TileRow before = row;

    for (const QString &bad :
         {QString(), QStringLiteral("abc"), QStringLiteral("4x"), QStringLiteral("99999999999")}) {
        const qint32 expected = counter + 1;
        try {
            shakeTick(3, EnteredJumps, bad, counter, timer, random, row);
            QFAIL(qPrintable("no failure for " + bad));
        } catch (const TargetConversionError &e) {
            QCOMPARE(e.group(), 3);
            QCOMPARE(e.message(), QStringLiteral("第 3 組的跳動次數「%1」不是整數").arg(bad));
        }
        QCOMPARE(counter, expected);
    }
    QCOMPARE(row, before);
    QVERIFY(timer.isRunning());
    QCOMPARE(random.state(), 0u); // no reseed, no draw
}

void TestShakeLogic::tickRearmsHaltedGroupOnly() {
    test::FakeClock clock;
    ShakeRandom random(&clock);
    GroupTimer timer;
    TileRow row;

    // Halted: enabled with interval 0. The next tick that goes on runs it at 10 ms again.
    timer.setEnabled(true);
    timer.setInterval(0);
    qint32 counter = 10;
    shakeTick(1, EnteredJumps, QStringLiteral("42"), counter, timer, random, row);
    QCOMPARE(counter, 11);
    QVERIFY(timer.isEnabled());
    QCOMPARE(timer.interval(), kShakeIntervalMs);

    // The stopping tick sets 10 ms after disabling: the timer stays silent.
    counter = 41;
    shakeTick(1, EnteredJumps, QStringLiteral("42"), counter, timer, random, row);
    QCOMPARE(counter, 1);
    QVERIFY(!timer.isEnabled());
    QVERIFY(!timer.isRunning());
    QSignalSpy ticks(&timer, &GroupTimer::timeout);
    timer.fire();
    QCOMPARE(ticks.count(), 0);
}

void TestShakeLogic::passedStopValueNeverRests() {
    test::FakeClock clock;
    ShakeRandom random(&clock);
    GroupTimer timer;

    // Mode 1, group 1, target 20 stops at 40; halted at 30 and then given target 10 (stop
    // value 20, already passed) it never rests by itself.
    qint32 counter = 30;
    TileRow row;
    timer.setEnabled(true);
    QCOMPARE(drawsOfOneStart(RandomJumps, 1, QStringLiteral("10"), counter, timer, random, row, 500), -1);
    QCOMPARE(counter, 530);

    // Mode 0 rests at its next tick once the counter has passed the target.
    QCOMPARE(drawsOfOneStart(EnteredJumps, 1, QStringLiteral("10"), counter, timer, random, row), 1);
    QCOMPARE(counter, 1);
}

void TestShakeLogic::timerNeedsEnabledAndInterval() {
    GroupTimer timer;
    const QTimer *platform = timer.findChild<QTimer *>();
    QVERIFY(platform);
    QSignalSpy ticks(&timer, &GroupTimer::timeout);
    QVERIFY(!timer.isEnabled());
    QCOMPARE(timer.interval(), 0);

    timer.setEnabled(true); // enabled, interval 0: silent
    timer.fire();
    QCOMPARE(ticks.count(), 0);
    QVERIFY(!platform->isActive());

    timer.setInterval(kShakeIntervalMs);
    QVERIFY(platform->isActive());
    QCOMPARE(platform->interval(), kShakeIntervalMs);
    timer.fire();
    QCOMPARE(ticks.count(), 1);
    // The event loop's ticks arrive as the same signal.
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, 2000);

    timer.setInterval(0); // halted
    QVERIFY(timer.isEnabled());
    QVERIFY(!platform->isActive());
    timer.setInterval(kShakeIntervalMs);
    timer.setEnabled(false); // resting
    QVERIFY(!platform->isActive());
    const int before = ticks.count();
    timer.fire();
    QCOMPARE(ticks.count(), before);
}

void TestShakeLogic::matching_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    // Draw L1..L6 = 15 22 27 30 38 40, special number 03.
    QTest::newRow("special number") << "03" << true;
    QTest::newRow("first number") << "15" << true;
    QTest::newRow("middle number") << "27" << true;
    QTest::newRow("not drawn") << "33" << false;
    QTest::newRow("not drawn 41") << "41" << false;
    QTest::newRow("empty tile") << "00" << false;
    QTest::newRow("no zero pad: 3 against 03") << "3" << false;
}

void TestShakeLogic::matching() {
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const DrawNumbers draw{QStringLiteral("15"), QStringLiteral("22"), QStringLiteral("27"),
                           QStringLiteral("30"), QStringLiteral("38"), QStringLiteral("40"),
                           QStringLiteral("03")};
    QCOMPARE(matchesDraw(text, draw), matches);

    // Blank fields equal nothing, not even an empty text.
    QVERIFY(!matchesDraw(text, DrawNumbers{}));
    QVERIFY(!matchesDraw(QString(), DrawNumbers{}));
    DrawNumbers withBlank = draw;
    withBlank[6].reset();
    QCOMPARE(matchesDraw(text, withBlank), matches && text != QLatin1String("03"));
}

QTEST_GUILESS_MAIN(TestShakeLogic)
#include "tst_shakelogic.moc"
