// SPDX-License-Identifier: GPL-3.0-or-later
// Group-closed wheels: small cells each checked here by a walk of its own over every t-set
// and for closure under the group's generators; the orbit counts against Burnside's count;
// the same seed giving the same wheel; redundant tickets taken away and none more; the
// group forms read.

#include "core/tickets/GroupWheel.h"

#include <QtTest>

#include <algorithm>
#include <numeric>
#include <set>

using namespace kavri;

namespace {

std::uint64_t choose(int n, int k) {
    if (k < 0 || k > n)
        return 0;
    std::uint64_t c = 1;
    for (int i = 1; i <= k; ++i)
        c = c * std::uint64_t(n - k + i) / std::uint64_t(i);
    return c;
}

int totient(int n) {
    int count = 0;
    for (int i = 1; i <= n; ++i)
        count += std::gcd(i, n) == 1;
    return count;
}

// Orbits of the k-sets of Z_n under x -> x + 1: a rotation by n/d steps (d of them of order
// d) fixes the k-sets made of whole cycles of length d, C(n/d, k/d) of them when d divides k.
int cyclicOrbits(int n, int k) {
    std::uint64_t fixedSum = 0;
    for (int d = 1; d <= n; ++d)
        if (n % d == 0 && k % d == 0)
            fixedSum += std::uint64_t(totient(d)) * choose(n / d, k / d);
    return int(fixedSum / std::uint64_t(n));
}

// Every t of the numbers 1..v, by an index array, in some ticket.
bool coversEverySet(int v, const QVector<TicketMask> &tickets, int t) {
    std::vector<int> at(static_cast<size_t>(t));
    std::iota(at.begin(), at.end(), 1);
    while (true) {
        TicketMask set = 0;
        for (const int n : at)
            set |= TicketMask(1) << n;
        if (std::none_of(tickets.begin(), tickets.end(),
                         [&](TicketMask ticket) { return (ticket & set) == set; }))
            return false;
        int i = t - 1;
        while (i >= 0 && at[size_t(i)] == v - t + 1 + i)
            --i;
        if (i < 0)
            return true;
        ++at[size_t(i)];
        for (int j = i + 1; j < t; ++j)
            at[size_t(j)] = at[size_t(j - 1)] + 1;
    }
}

// Every generator maps every ticket (numbers 1..v, position n - 1) onto a ticket of the set.
bool closedUnder(const PointGroup &group, const QVector<TicketMask> &tickets) {
    for (const auto &g : group.generators)
        for (const TicketMask ticket : tickets) {
            TicketMask moved = 0;
            for (int n = 1; n <= group.v; ++n)
                if (ticket & (TicketMask(1) << n))
                    moved |= TicketMask(1) << (g[size_t(n - 1)] + 1);
            if (!tickets.contains(moved))
                return false;
        }
    return true;
}

// A ticket is needed when some t-set of it lies in no other ticket.
bool everyTicketNeeded(const QVector<TicketMask> &tickets, int t) {
    for (int i = 0; i < tickets.size(); ++i) {
        const QVector<int> numbers = ticketNumbers(tickets[i]);
        bool needed = false;
        for (int pick = 0; pick < 64 && !needed; ++pick) {
            if (qPopulationCount(quint32(pick)) != uint(t))
                continue;
            TicketMask set = 0;
            for (int b = 0; b < 6; ++b)
                if (pick & (1 << b))
                    set |= TicketMask(1) << numbers[b];
            bool elsewhere = false;
            for (int j = 0; j < tickets.size() && !elsewhere; ++j)
                elsewhere = j != i && (tickets[j] & set) == set;
            needed = !elsewhere;
        }
        if (!needed)
            return false;
    }
    return true;
}

GroupWheelRequest smallRequest(const QString &group, int t, int ceiling = 0, std::uint64_t seed = 3) {
    GroupWheelRequest request;
    request.group = *parsePointGroup(group);
    request.t = t;
    request.ceiling = ceiling;
    request.seed = seed;
    request.seconds = 0;
    request.steps = 20000;
    request.temperature = 0.35;
    return request;
}

} // namespace

class GroupWheelTest : public QObject {
    Q_OBJECT

private slots:
    void smallCells_data();
    void smallCells();
    void orbitCounts_data();
    void orbitCounts();
    void sameSeedSameWheel();
    void ceilingOutOfReach();
    void redundantTicketsGo();
    void groupForms_data();
    void groupForms();
};

void GroupWheelTest::smallCells_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("t");
    QTest::addColumn<int>("most"); // tickets allowed (the records: 11, 32, 32, 66, 25, 41, 66, 3)
    QTest::addColumn<bool>("anyOrbit");
    QTest::newRow("Z_11, 3中3") << "c11" << 3 << 11 << false;
    QTest::newRow("Z_10 and a fixed point, 4中4") << "c10+1" << 4 << 36 << false;
    QTest::newRow("Z_10 and a fixed point, 4中4, any orbit") << "c10+1" << 4 << 36 << true;
    QTest::newRow("Z_13 with x -> 3x, 4中4") << "c13*3" << 4 << 78 << false;
    QTest::newRow("Z_12 on two cycles, two fixed, 3中3") << "c12/2+2" << 3 << 28 << false;
    QTest::newRow("Z_4 x Z_3, 4中4") << "c4x3" << 4 << 48 << true;
    QTest::newRow("Z_3 x Z_2 x Z_2 with x -> 2x and a fixed point, 4中4") << "c3x2x2+1*2" << 4 << 82 << false;
    QTest::newRow("Z_9, 2中2") << "c9" << 2 << 3 << false;
}

void GroupWheelTest::smallCells() {
    QFETCH(QString, group);
    QFETCH(int, t);
    QFETCH(int, most);
    QFETCH(bool, anyOrbit);
    GroupWheelRequest request = smallRequest(group, t);
    request.anyOrbit = anyOrbit;
    const QVector<TicketMask> wheel = findGroupWheel(request);
    QVERIFY(!wheel.isEmpty());
    QVERIFY2(wheel.size() <= most, qPrintable(QString::number(wheel.size())));
    QVERIFY(coversEverySet(request.group.v, wheel, t));
    QVERIFY(closedUnder(request.group, wheel));
    for (const TicketMask ticket : wheel)
        QVERIFY(isTicket(ticket) && (ticket & ~((TicketMask(2) << request.group.v) - 2)) == 0);
    QCOMPARE(std::set<TicketMask>(wheel.begin(), wheel.end()).size(), size_t(wheel.size()));
}

void GroupWheelTest::orbitCounts_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("t");
    for (const int n : {9, 12, 16})
        for (const int t : {2, 4})
            QTest::newRow(qPrintable(QStringLiteral("Z_%1, %2-sets").arg(n).arg(t))) << n << t;
}

void GroupWheelTest::orbitCounts() {
    QFETCH(int, n);
    QFETCH(int, t);
    const GroupWheelShape shape = groupWheelShape(cyclicGroup(n, 0), t);
    QCOMPARE(shape.setOrbits, cyclicOrbits(n, t));
    QCOMPARE(shape.ticketOrbits, cyclicOrbits(n, 6));
    // A fixed point adds the orbits of the (k - 1)-sets of Z_n.
    const GroupWheelShape withFixed = groupWheelShape(cyclicGroup(n + 1, 1), t);
    QCOMPARE(withFixed.setOrbits, cyclicOrbits(n, t) + cyclicOrbits(n, t - 1));
}

void GroupWheelTest::sameSeedSameWheel() {
    const QVector<TicketMask> first = findGroupWheel(smallRequest("c14+1", 4, 0, 9));
    const QVector<TicketMask> again = findGroupWheel(smallRequest("c14+1", 4, 0, 9));
    QVERIFY(!first.isEmpty());
    QCOMPARE(again, first);
}

void GroupWheelTest::ceilingOutOfReach() {
    // 4中4 on 11 numbers needs 32 tickets at least.
    QVERIFY(findGroupWheel(smallRequest("c10+1", 4, 30)).isEmpty());
    // A generator that is no permutation gives nothing.
    GroupWheelRequest bad = smallRequest("c10+1", 4);
    bad.group.generators.push_back(std::vector<int>(11, 0));
    QVERIFY(findGroupWheel(bad).isEmpty());
}

void GroupWheelTest::redundantTicketsGo() {
    const GroupWheelRequest request = smallRequest("c12", 3);
    QVector<TicketMask> wheel = findGroupWheel(request);
    QVERIFY(!wheel.isEmpty());
    // Extra tickets that hold nothing new, and the wheel doubled over a shifted copy.
    QVector<TicketMask> padded = wheel;
    for (const TicketMask extra :
         {ticketMask({1, 2, 3, 4, 5, 6}), ticketMask({7, 8, 9, 10, 11, 12}), ticketMask({1, 3, 5, 7, 9, 11})})
        if (!padded.contains(extra))
            padded.append(extra);
    const QVector<TicketMask> trimmed = withoutRedundantTickets(padded, 3);
    QVERIFY(trimmed.size() < padded.size());
    QVERIFY(coversEverySet(12, trimmed, 3));
    QVERIFY(everyTicketNeeded(trimmed, 3));
    for (const TicketMask ticket : trimmed)
        QVERIFY(padded.contains(ticket));
}

void GroupWheelTest::groupForms_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("v"); // 0: refused
    QTest::addColumn<int>("generators");
    QTest::newRow("cyclic") << "c23" << 23 << 1;
    QTest::newRow("cyclic and a fixed point") << "c23+1" << 24 << 1;
    QTest::newRow("with a multiplier") << "c23*2" << 23 << 2;
    QTest::newRow("on two cycles, fixed, multiplier") << "c20/2+2*3" << 22 << 2;
    QTest::newRow("product") << "c6x4" << 24 << 2;
    QTest::newRow("product and fixed points") << "c10x2+1" << 21 << 2;
    QTest::newRow("three factors, a multiplier") << "c6x2x2*5" << 24 << 4;
    QTest::newRow("multiplier sharing a factor") << "c22*2" << 0 << 0;
    QTest::newRow("step not dividing") << "c22/3" << 0 << 0;
    QTest::newRow("too many points") << "c30+3" << 0 << 0;
    QTest::newRow("not a form") << "z23" << 0 << 0;
}

void GroupWheelTest::groupForms() {
    QFETCH(QString, form);
    QFETCH(int, v);
    QFETCH(int, generators);
    const auto group = parsePointGroup(form);
    QCOMPARE(group.has_value(), v > 0);
    if (group) {
        QCOMPARE(group->v, v);
        QCOMPARE(int(group->generators.size()), generators);
    }
}

QTEST_APPLESS_MAIN(GroupWheelTest)
#include "tst_groupwheel.moc"
