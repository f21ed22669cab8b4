// SPDX-License-Identifier: GPL-3.0-or-later
// The wheel search on small cells, each wheel checked here by a walk of its own over every
// m of the pool's numbers; the same seed giving the same wheel; the shipped wheels checked
// the same way; a wheel short of one ticket failing; the refusals (memory, bad input).

#include "core/tickets/CoveringRecords.h"
#include "core/tickets/WheelMaker.h"

#include <QtTest>

using namespace kavri;

Q_DECLARE_METATYPE(Guarantee)

namespace {

QVector<int> numbersUpTo(int v) {
    QVector<int> pool;
    for (int n = 1; n <= v; ++n)
        pool.append(n);
    return pool;
}

// Every mask of the pool's positions with m set, in increasing order (the next one by adding
// the lowest set bit and refilling the bits it carried), translated to numbers.
bool coversEverySet(const QVector<int> &pool, const QVector<TicketMask> &tickets, Guarantee g) {
    const int v = pool.size();
    for (std::uint64_t pick = (std::uint64_t(1) << g.m) - 1; pick < (std::uint64_t(1) << v);) {
        TicketMask set = 0;
        for (int i = 0; i < v; ++i)
            if (pick & (std::uint64_t(1) << i))
                set |= TicketMask(1) << pool[i];
        bool hit = false;
        for (const TicketMask t : tickets)
            hit = hit || int(qPopulationCount(t & set)) >= g.t;
        if (!hit)
            return false;
        const std::uint64_t low = pick & (~pick + 1), carried = pick + low;
        pick = carried | (((carried ^ pick) >> 2) / low);
    }
    return true;
}

WheelRequest smallRequest(QVector<int> pool, Guarantee g, std::uint64_t seed = 7) {
    WheelRequest request;
    request.pool = pool;
    request.guarantee = g;
    request.seed = seed;
    request.stepsPerSize = 100000;
    request.useShipped = false;
    return request;
}

} // namespace

class WheelMakerTest : public QObject {
    Q_OBJECT

private slots:
    void smallCells_data();
    void smallCells();
    void sameSeedSameWheel();
    void shippedWheelsHold();
    void oneTicketShortFails();
    void refusals_data();
    void refusals();
    void stopEndsTheSearch();
    void guaranteeTexts_data();
    void guaranteeTexts();
};

void WheelMakerTest::smallCells_data() {
    QTest::addColumn<QVector<int>>("pool");
    QTest::addColumn<Guarantee>("guarantee");
    QTest::addColumn<int>("most"); // tickets allowed: the record for t中t
    QTest::newRow("7 numbers, 2中2") << numbersUpTo(7) << Guarantee{2, 2} << 3;
    QTest::newRow("9 numbers, 3中3") << numbersUpTo(9) << Guarantee{3, 3} << 7;
    QTest::newRow("10 scattered numbers, 3中3")
        << QVector<int>{2, 5, 9, 14, 18, 23, 27, 31, 36, 42} << Guarantee{3, 3} << 10;
    QTest::newRow("8 numbers, 4中4") << numbersUpTo(8) << Guarantee{4, 4} << 7;
    QTest::newRow("9 numbers, 4中4") << numbersUpTo(9) << Guarantee{4, 4} << 12;
    QTest::newRow("8 numbers, 5中5") << numbersUpTo(8) << Guarantee{5, 5} << 12;
    QTest::newRow("12 numbers, 2中2") << numbersUpTo(12) << Guarantee{2, 2} << 6;
    // Guarantees with more drawn than matched: no record; the wheel must hold.
    QTest::newRow("10 numbers, 3中4") << numbersUpTo(10) << Guarantee{3, 4} << 10;
    QTest::newRow("12 numbers, 3中6") << numbersUpTo(12) << Guarantee{3, 6} << 15;
    QTest::newRow("11 numbers, 4中5")
        << QVector<int>{40, 1, 33, 7, 12, 19, 26, 3, 41, 8, 15} << Guarantee{4, 5} << 32;
}

void WheelMakerTest::smallCells() {
    QFETCH(QVector<int>, pool);
    QFETCH(Guarantee, guarantee);
    QFETCH(int, most);
    const WheelResult result = makeWheel(smallRequest(pool, guarantee));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QVERIFY2(result.tickets.size() <= most, qPrintable(QString::number(result.tickets.size())));
    QVERIFY(coversEverySet(pool, result.tickets, guarantee));
    QVERIFY(verifyWheel(pool, result.tickets, guarantee));
    for (const TicketMask t : result.tickets)
        QVERIFY(isTicket(t) && (t & ~ticketMask(pool)) == 0);
}

void WheelMakerTest::sameSeedSameWheel() {
    const QVector<int> pool = numbersUpTo(11);
    const WheelResult first = makeWheel(smallRequest(pool, {3, 3}, 11));
    const WheelResult again = makeWheel(smallRequest(pool, {3, 3}, 11));
    QVERIFY(first.ok());
    QCOMPARE(again.tickets, first.tickets);
    QCOMPARE(again.steps, first.steps);
}

void WheelMakerTest::shippedWheelsHold() {
    const QVector<ShippedWheel> wheels = shippedWheels();
    QVERIFY(!wheels.isEmpty());
    for (const ShippedWheel &w : wheels) {
        const QString cell = QStringLiteral("v %1, %2").arg(w.v).arg(guaranteeText(w.guarantee));
        QVERIFY2(coversEverySet(numbersUpTo(w.v), w.tickets, w.guarantee), qPrintable(cell));
        const auto record = coveringRecord(w.v, w.guarantee.t);
        QVERIFY2(record, qPrintable(cell));
        // Below the proven lower bound would mean the check or the table is wrong.
        QVERIFY2(w.tickets.size() >= record->lowerBound, qPrintable(cell));
    }
    // The search starts from the shipped wheel of its cell.
    WheelRequest request = smallRequest(numbersUpTo(10), {3, 3});
    request.useShipped = true;
    request.stepsPerSize = 1;
    const WheelResult result = makeWheel(request);
    QVERIFY(result.ok());
    QCOMPARE(result.tickets.size(), shippedWheel(10, {3, 3}).size());
}

void WheelMakerTest::oneTicketShortFails() {
    const QVector<int> pool = numbersUpTo(10);
    const WheelResult result = makeWheel(smallRequest(pool, {3, 3}));
    QVERIFY(result.ok());
    for (int drop = 0; drop < result.tickets.size(); ++drop) {
        QVector<TicketMask> fewer = result.tickets;
        fewer.removeAt(drop);
        TicketMask missed = 0;
        QVERIFY(!verifyWheel(pool, fewer, {3, 3}, &missed));
        QCOMPARE(int(qPopulationCount(missed)), 3);
        QVERIFY(!coversEverySet(pool, fewer, {3, 3}));
    }
    // A ticket off the pool or of five numbers is no wheel.
    QVector<TicketMask> off = result.tickets;
    off[0] = ticketMask({1, 2, 3, 4, 5, 11});
    QVERIFY(!verifyWheel(pool, off, {3, 3}));
    off[0] = ticketMask({1, 2, 3, 4, 5});
    QVERIFY(!verifyWheel(pool, off, {3, 3}));
}

void WheelMakerTest::refusals_data() {
    QTest::addColumn<QVector<int>>("pool");
    QTest::addColumn<Guarantee>("guarantee");
    QTest::addColumn<quint64>("memory");
    QTest::addColumn<QString>("says");
    QTest::newRow("six numbers") << numbersUpTo(6) << Guarantee{2, 2} << quint64(kWheelMemoryLimit)
                                 << "7 到 42";
    QTest::newRow("a number twice") << QVector<int>{1, 2, 3, 4, 5, 6, 6} << Guarantee{2, 2}
                                    << quint64(kWheelMemoryLimit) << "不重複";
    QTest::newRow("number 43") << QVector<int>{1, 2, 3, 4, 5, 6, 43} << Guarantee{2, 2}
                               << quint64(kWheelMemoryLimit) << "不重複";
    QTest::newRow("1中3") << numbersUpTo(9) << Guarantee{1, 3} << quint64(kWheelMemoryLimit) << "t中m";
    QTest::newRow("4中3") << numbersUpTo(9) << Guarantee{4, 3} << quint64(kWheelMemoryLimit) << "t中m";
    QTest::newRow("past the memory bound")
        << numbersUpTo(30) << Guarantee{5, 5} << quint64(1u << 20) << "記憶體";
}

void WheelMakerTest::refusals() {
    QFETCH(QVector<int>, pool);
    QFETCH(Guarantee, guarantee);
    QFETCH(quint64, memory);
    QFETCH(QString, says);
    WheelRequest request = smallRequest(pool, guarantee);
    request.memoryLimit = memory;
    const WheelResult result = makeWheel(request);
    QVERIFY(!result.ok());
    QVERIFY(result.tickets.isEmpty());
    QVERIFY2(result.error.contains(says), qPrintable(result.error));
    // The whole game's largest cell stays within the bound.
    QVERIFY(wheelMemoryNeeded(42, {6, 6}) < kWheelMemoryLimit);
    QVERIFY(wheelMemoryNeeded(30, {5, 5}) > (1u << 20));
}

void WheelMakerTest::stopEndsTheSearch() {
    std::atomic_bool stop{true};
    const WheelResult result = makeWheel(smallRequest(numbersUpTo(20), {4, 4}), &stop);
    QVERIFY(result.stopped);
    QVERIFY(!result.ok());
    // Stopped after the first wheel: that wheel comes back, verified.
    std::atomic_bool later{false};
    int reports = 0;
    const WheelResult partial =
        makeWheel(smallRequest(numbersUpTo(14), {3, 3}), &later, [&](const WheelProgress &p) {
            ++reports;
            if (p.bestSize > 0)
                later = true;
        });
    QVERIFY(partial.stopped);
    QVERIFY(partial.ok());
    QVERIFY(reports > 0);
    QVERIFY(coversEverySet(numbersUpTo(14), partial.tickets, {3, 3}));
}

void WheelMakerTest::guaranteeTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("m");
    QTest::newRow("3/3") << "3/3" << 3 << 3;
    QTest::newRow("3中6") << "3中6" << 3 << 6;
    QTest::newRow("spaced") << " 4 / 5 " << 4 << 5;
    QTest::newRow("1/3 refused") << "1/3" << 0 << 0;
    QTest::newRow("6/6 refused") << "6/6" << 0 << 0;
    QTest::newRow("4/3 refused") << "4/3" << 0 << 0;
    QTest::newRow("3-3 refused") << "3-3" << 0 << 0;
}

void WheelMakerTest::guaranteeTexts() {
    QFETCH(QString, text);
    QFETCH(int, t);
    QFETCH(int, m);
    const auto g = parseGuarantee(text);
    QCOMPARE(bool(g), t != 0);
    if (g) {
        QCOMPARE(g->t, t);
        QCOMPARE(g->m, m);
        QCOMPARE(guaranteeText(*g), QStringLiteral("%1中%2").arg(t).arg(m));
    }
}

QTEST_APPLESS_MAIN(WheelMakerTest)
#include "tst_wheelmaker.moc"
