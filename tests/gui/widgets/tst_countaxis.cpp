// SPDX-License-Identifier: GPL-3.0-or-later
// A count axis labels whole numbers only, each once: its ticks lie a whole step apart from 0
// to a top at or above the largest count, and not too many of them.

#include "gui/widgets/CountAxis.h"

#include <QSet>
#include <QValueAxis>
#include <QtTest>

#include <cmath>

using namespace kavri;

class TestCountAxis : public QObject {
    Q_OBJECT
private slots:
    void ticks_data();
    void ticks();
};

void TestCountAxis::ticks_data() {
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<int>("step");
    QTest::newRow("nothing counted") << qint64(0) << 1;
    QTest::newRow("1") << qint64(1) << 1;
    QTest::newRow("2: no 0, 0, 1, 1, 2") << qint64(2) << 1;
    QTest::newRow("3") << qint64(3) << 1;
    QTest::newRow("8") << qint64(8) << 1;
    QTest::newRow("9") << qint64(9) << 2;
    QTest::newRow("17") << qint64(17) << 5;
    QTest::newRow("40") << qint64(40) << 5;
    QTest::newRow("41") << qint64(41) << 10;
    QTest::newRow("237") << qint64(237) << 50;
    QTest::newRow("100000") << qint64(100000) << 20000;
}

void TestCountAxis::ticks() {
    QFETCH(qint64, largest);
    QTEST(countTickStep(largest), "step");

    QValueAxis axis;
    setCountRange(&axis, largest);
    QCOMPARE(axis.min(), 0.0);
    QVERIFY(axis.max() >= qreal(largest));
    QCOMPARE(axis.tickType(), QValueAxis::TicksDynamic);
    QCOMPARE(axis.tickAnchor(), 0.0);
    QFETCH(int, step);
    QCOMPARE(axis.tickInterval(), qreal(step));
    QCOMPARE(std::fmod(axis.max(), axis.tickInterval()), 0.0);
    // The labels as the axis prints them: whole numbers, none twice, at most nine.
    QSet<QString> labels;
    int ticks = 0;
    for (qreal v = axis.min(); v <= axis.max(); v += axis.tickInterval(), ++ticks)
        labels.insert(QString::asprintf(axis.labelFormat().toLatin1().constData(), int(v)));
    QCOMPARE(labels.size(), ticks);
    QVERIFY(ticks >= 2 && ticks <= 9);
}

QTEST_MAIN(TestCountAxis)
#include "tst_countaxis.moc"
