// SPDX-License-Identifier: GPL-3.0-or-later
// The filters over the six numbers: every count checked against a plain enumeration written
// here (one pass over all C(42,6) sets of six, each filter judged on the sorted numbers) and,
// where one exists, a closed form; the AND of filters; the parser; tickets drawn uniformly
// (a chi-square over many seeds), reproducibly and without repeats; the history's pass rate
// on a small history; the tickets as bet entries the log's reader reads back.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "core/chance/Chance.h"
#include "core/statistics/BetLog.h"
#include "core/statistics/BetLogFormat.h"
#include "core/draws/CountedDraws.h"
#include "core/tickets/FilterTickets.h"
#include "core/tickets/TicketFilters.h"
#include "core/tickets/TicketText.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <set>

using namespace kavri;

namespace {

using Six = std::array<int, 6>;

// A history of five draws for "last" and "new" (the newest last).
const Six kHistory[] = {{3, 8, 15, 22, 30, 41},
                        {1, 2, 3, 4, 5, 6},
                        {7, 14, 21, 28, 35, 42},
                        {1, 2, 3, 4, 5, 6},
                        {5, 12, 19, 26, 33, 40}};

bool holds(const Six &s, int n) {
    return std::find(s.begin(), s.end(), n) != s.end();
}

// What the rules look at, worked out on the sorted numbers one by one.
struct Plain {
    Six s{};
    int sum = 0, odd = 0, low = 0, run = 0, decade = 0, tail = 0, last = 0;
    bool drawn = false;
};

Plain plainOf(const Six &s) {
    Plain p;
    p.s = s;
    int run = 1;
    std::array<int, 5> decades{};
    std::array<int, 10> tails{};
    for (int i = 0; i < 6; ++i) {
        const int n = s[i];
        p.sum += n;
        p.odd += n % 2;
        p.low += n <= 21;
        run = i > 0 && n == s[i - 1] + 1 ? run + 1 : 1;
        p.run = std::max(p.run, run);
        p.decade = std::max(p.decade, ++decades[n < 10 ? 0 : n < 20 ? 1 : n < 30 ? 2 : n < 40 ? 3 : 4]);
        p.tail = std::max(p.tail, ++tails[n % 10]);
        p.last += holds(kHistory[4], n);
    }
    for (const Six &h : kHistory)
        p.drawn = p.drawn || h == s;
    return p;
}

using Rule = bool (*)(const Plain &);

struct Case {
    const char *name;
    const char *filters;
    Rule rule;
    quint64 known; // the figure the count must also give; 0 when only the enumeration decides
};

bool inPool(const Plain &p, std::initializer_list<int> pool) {
    return std::all_of(p.s.begin(), p.s.end(),
                       [&](int n) { return std::find(pool.begin(), pool.end(), n) != pool.end(); });
}

// The filters the window and the command offer, with the issue's own figures among them:
// C(21,3)^2 for odd 3:3, C(37,6) for no consecutive pair (a gap of one stripped from each of
// five gaps), C(31,6), C(36,6), C(40,4), C(32,6), C(9,5) and the four of the example.
const Case kCases[] = {
    {"nothing", "", [](const Plain &) { return true; }, 5245786},
    {"sum 100-158", "sum=100-158", [](const Plain &p) { return p.sum >= 100 && p.sum <= 158; }, 3686808},
    {"odd 3:3", "odd=3-3", [](const Plain &p) { return p.odd == 3; }, 1330 * 1330},
    {"low 2-4", "low=2-4", [](const Plain &p) { return p.low >= 2 && p.low <= 4; }, 0},
    {"no consecutive pair", "nocons", [](const Plain &p) { return p.run == 1; }, 2324784},
    {"run of at most 2", "run<=2", [](const Plain &p) { return p.run <= 2; }, 0},
    {"all at most 31",
     "pool=1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/18/19/20/21/22/23/24/25/26/27/28/29/30/31",
     [](const Plain &p) { return p.s[5] <= 31; }, 736281},
    {"at most 2 a decade", "decade<=2", [](const Plain &p) { return p.decade <= 2; }, 0},
    {"at most 1 a last digit", "tail<=1", [](const Plain &p) { return p.tail <= 1; }, 0},
    {"no number of the last draw", "last=0-0", [](const Plain &p) { return p.last == 0; }, 1947792},
    {"two of the last draw", "last=2", [](const Plain &p) { return p.last == 2; }, 15 * 58905},
    {"must hold 07 and 42", "in=07/42", [](const Plain &p) { return holds(p.s, 7) && holds(p.s, 42); },
     91390},
    {"without 01..10", "out=01/02/03/04/05/06/07/08/09/10", [](const Plain &p) { return p.s[0] > 10; },
     906192},
    {"not drawn before", "new", [](const Plain &p) { return !p.drawn; }, 5245786 - 4},
    {"sum, odd, low, no consecutive", "sum=100-158,odd=2-4,low=2-4,nocons",
     [](const Plain &p) {
         return p.sum >= 100 && p.sum <= 158 && p.odd >= 2 && p.odd <= 4 && p.low >= 2 && p.low <= 4 &&
                p.run == 1;
     },
     1309666},
    {"pool of 10 holding 03, new", "pool=01/03/05/08/13/21/22/30/34/41,in=03,new",
     [](const Plain &p) {
         return inPool(p, {1, 3, 5, 8, 13, 21, 22, 30, 34, 41}) && holds(p.s, 3) && !p.drawn;
     },
     126},
    {"decade, tail, last and sum", "decade<=2,tail<=1,last=1-2,sum=110-150",
     [](const Plain &p) {
         return p.decade <= 2 && p.tail <= 1 && p.last >= 1 && p.last <= 2 && p.sum >= 110 && p.sum <= 150;
     },
     0},
};
constexpr int kCaseCount = int(sizeof kCases / sizeof kCases[0]);

// Every sorted six of 1..42, by stepping the last number that can still go up; each case's
// rule counted in the one pass.
std::array<quint64, kCaseCount> enumerateCases() {
    std::array<quint64, kCaseCount> kept{};
    Six s{1, 2, 3, 4, 5, 6};
    for (;;) {
        const Plain p = plainOf(s);
        for (int c = 0; c < kCaseCount; ++c)
            kept[size_t(c)] += kCases[c].rule(p);
        int i = 5;
        while (i >= 0 && s[i] == 42 - (5 - i))
            --i;
        if (i < 0)
            return kept;
        ++s[i];
        for (int j = i + 1; j < 6; ++j)
            s[j] = s[j - 1] + 1;
    }
}

FilterContext historyContext() {
    std::vector<CountedDraw> draws;
    for (const Six &h : kHistory) {
        CountedDraw d;
        d.draw.six = ticketMask(QVector<int>(h.begin(), h.end()));
        draws.push_back(d);
    }
    return filterContext(draws);
}

FilterSet parsed(const QString &text) {
    FilterSet set;
    const QString problem = parseFilters(text, set);
    if (!problem.isEmpty())
        qFatal("%s", qPrintable(problem));
    return set;
}

// The upper tail of chi-squared with df degrees of freedom stays above 1e-4 for a fair draw.
void verifyUniform(const QVector<int> &counts, double expected) {
    double x2 = 0;
    for (int c : counts)
        x2 += (c - expected) * (c - expected) / expected;
    const double p = Chance::chiSquaredUpper(x2, int(counts.size()) - 1);
    QVERIFY2(p > 1e-4, qPrintable(QStringLiteral("X² %1, p %2").arg(x2).arg(p)));
}

} // namespace

class TestTicketFilters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void counts_data();
    void counts();
    void andOfFilters();
    void parser_data();
    void parser();
    void texts();
    void sampleIsUniform();
    void sampleIsReproducible();
    void fewerKeptThanAsked();
    void historyPassRate();
    void betEntries();
    void betSaveKilled_data();
    void betSaveKilled();

private:
    std::array<quint64, kCaseCount> m_plainCounts{};
};

void TestTicketFilters::initTestCase() {
    m_plainCounts = enumerateCases();
}

void TestTicketFilters::counts_data() {
    QTest::addColumn<int>("index");
    for (int c = 0; c < kCaseCount; ++c)
        QTest::newRow(kCases[c].name) << c;
}

void TestTicketFilters::counts() {
    QFETCH(int, index);
    const Case &row = kCases[index];
    const FilterCount count = countKept(parsed(QString::fromLatin1(row.filters)), historyContext());
    QVERIFY(count.complete);
    QCOMPARE(count.kept, m_plainCounts[size_t(index)]);
    if (row.known != 0)
        QCOMPARE(count.kept, row.known);
}

// Each kept six passes every filter of the set, and the AND keeps exactly what both keep.
void TestTicketFilters::andOfFilters() {
    const FilterContext context = historyContext();
    const FilterSet a = parsed("sum=120-140,tail<=2"), b = parsed("odd=1-2,last=1-6");
    FilterSet both = a;
    both.filters += b.filters;
    quint64 expected = 0;
    visitKept(a, context, [&](TicketMask six) {
        if (b.accepts(six, context))
            ++expected;
        return true;
    });
    QCOMPARE(countKept(both, context).kept, expected);
    QVERIFY(expected > 0 && expected < countKept(a, context).kept && expected < countKept(b, context).kept);

    std::atomic_bool stop{true};
    QVERIFY(!countKept(a, context, &stop).complete);
}

void TestTicketFilters::parser_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("syntax"); // written back; empty when refused
    QTest::newRow("the example") << "sum=100-158,odd=2-4,low=2-4,nocons"
                                 << "sum=100-158,odd=2-4,low=2-4,nocons";
    QTest::newRow("blanks, one bound") << " sum = 120 , odd=3 "
                                       << "sum=120-120,odd=3-3";
    QTest::newRow("run<=1 is nocons") << "run<=1,run<=3"
                                      << "nocons,run<=3";
    QTest::newRow("numbers") << "in=7/42,out=01/02,pool=1/2/3/4/5/6/7"
                             << "in=07/42,out=01/02,pool=01/02/03/04/05/06/07";
    QTest::newRow("last, decade, tail, new") << "last=0-1,decade<=2,tail<=1,new"
                                             << "last=0-1,decade<=2,tail<=1,new";
    QTest::newRow("empty: everything") << ""
                                       << "";
    QTest::newRow("unknown") << "sums=1-2" << QString();
    QTest::newRow("sum below 21") << "sum=0-100" << QString();
    QTest::newRow("odd above 6") << "odd=2-7" << QString();
    QTest::newRow("reversed") << "low=4-2" << QString();
    QTest::newRow("run of 0") << "run<=0" << QString();
    QTest::newRow("number 43") << "in=43" << QString();
    QTest::newRow("number twice") << "out=05/5" << QString();
    QTest::newRow("empty list") << "pool=" << QString();
    QTest::newRow("comma twice") << "nocons,,new" << QString();
    QTest::newRow("not a number") << "sum=a-b" << QString();
    QTest::newRow("value on a bare name") << "new=1" << QString();
}

void TestTicketFilters::parser() {
    QFETCH(QString, text);
    QFETCH(QString, syntax);
    FilterSet set;
    const QString problem = parseFilters(text, set);
    if (syntax.isNull()) {
        QVERIFY(!problem.isEmpty());
        return;
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(set.syntax(), syntax);
    FilterSet again;
    QVERIFY(parseFilters(set.syntax(), again).isEmpty());
    QCOMPARE(again.filters, set.filters);
}

void TestTicketFilters::texts() {
    const FilterSet set = parsed("sum=100-158,odd=2-4,low=2-4,nocons");
    QCOMPARE(set.text(), QStringLiteral("總和 100–158、奇數 2–4 個、小號（01–21）2–4 個、沒有連號"));
    QCOMPARE(keptSentence(countKept(set, {})),
             QStringLiteral("這些條件留下 1,309,666 組（24.97%）：下一期開出的號碼有 24.97% "
                            "的機率符合；每一組的中獎機率仍然都是 1/5,245,786"));
    QCOMPARE(shareText(3686808.0 / 5245786.0), QStringLiteral("70.28%"));
    QCOMPARE(shareText(6.0 / 5245786.0), QStringLiteral("0.000114%"));
    QCOMPARE(shareText(0), QStringLiteral("0.00%"));
    // Every row of the table is in --help's list, under its own syntax.
    for (const FilterName &row : filterNames())
        QVERIFY(filterSyntaxHelp().contains(row.syntax + ' '));
    QVERIFY(notDrawnNote().contains(QStringLiteral("機率完全相同")));
}

// A pool of 8 keeps C(8,6) = 28 sets: one ticket from each of many seeds falls on each
// equally often, and five tickets from a seed hold each set equally often.
void TestTicketFilters::sampleIsUniform() {
    const FilterSet set = parsed("pool=02/09/11/17/23/30/36/41");
    const FilterContext context;
    QVector<TicketMask> kept;
    visitKept(set, context, [&](TicketMask six) {
        kept << six;
        return true;
    });
    QCOMPARE(kept.size(), 28);
    for (int n : {1, 5}) {
        QVector<int> counts(28, 0);
        const int seeds = 5600 / n;
        for (int seed = 1; seed <= seeds; ++seed) {
            const FilteredTickets drawn = drawFilteredTickets(set, context, n, quint64(seed));
            QCOMPARE(drawn.tickets.size(), n);
            QCOMPARE(std::set<TicketMask>(drawn.tickets.begin(), drawn.tickets.end()).size(), size_t(n));
            for (TicketMask t : drawn.tickets)
                ++counts[int(kept.indexOf(t))];
        }
        QVERIFY(!counts.contains(0));
        verifyUniform(counts, 5600.0 / 28.0);
    }
}

void TestTicketFilters::sampleIsReproducible() {
    const FilterSet set = parsed("sum=100-158,odd=2-4,low=2-4,nocons");
    const FilterContext context = historyContext();
    const FilterCount count = countKept(set, context);
    const FilteredTickets a = drawFilteredTickets(set, context, 200, 20270103, &count);
    const FilteredTickets b = drawFilteredTickets(set, context, 200, 20270103);
    const FilteredTickets c = drawFilteredTickets(set, context, 200, 20270104, &count);
    QCOMPARE(a.tickets, b.tickets);
    QVERIFY(a.tickets != c.tickets);
    QCOMPARE(a.tickets.size(), 200);
    QVERIFY(!a.allKept());
    QCOMPARE(a.cost(), qint64(10000));
    QVERIFY(std::is_sorted(a.tickets.begin(), a.tickets.end(),
                           [](TicketMask x, TicketMask y) { return ticketNumbers(x) < ticketNumbers(y); }));
    for (TicketMask t : a.tickets)
        QVERIFY(isTicket(t) && set.accepts(t, context));
    // The generator's bounded numbers cover their range evenly.
    SeededRandom random(7);
    QVector<int> counts(7, 0);
    for (int i = 0; i < 7000; ++i)
        ++counts[int(random.below(7))];
    verifyUniform(counts, 1000.0);
}

void TestTicketFilters::fewerKeptThanAsked() {
    const FilterSet set = parsed("pool=01/02/03/04/05/06/07,new");
    const FilteredTickets drawn = drawFilteredTickets(set, historyContext(), 10, 1);
    QCOMPARE(drawn.kept, quint64(6)); // seven sixes of seven numbers, 01..06 drawn before
    QVERIFY(drawn.allKept());
    QCOMPARE(drawn.tickets.size(), 6);
    QVERIFY(!drawn.tickets.contains(ticketMask({1, 2, 3, 4, 5, 6})));
    QCOMPARE(drawn.cost(), qint64(300));
    const FilteredTickets none =
        drawFilteredTickets(parsed("in=01/02/03/04,out=05/06/07,pool=01/02/03/04/05"), {}, 5, 1);
    QCOMPARE(none.kept, quint64(0));
    QVERIFY(none.tickets.isEmpty());
}

// Each draw judged as before it was drawn: the newest draw is the one before it, the past
// combinations those before it.
void TestTicketFilters::historyPassRate() {
    std::vector<CountedDraw> draws;
    for (const Six &h : kHistory) {
        CountedDraw d;
        d.draw.six = ticketMask(QVector<int>(h.begin(), h.end()));
        draws.push_back(d);
    }
    // Sums 119, 21, 147, 21, 135.
    const FilterSet sum = parsed("sum=100-158");
    const HistoryPass bySum = historyPass(sum, draws, countKept(sum, {}));
    QCOMPARE(bySum.draws, 5);
    QCOMPARE(bySum.passed, 3);
    const CountRange range = Chance::countRange(5, 3686808.0 / 5245786.0);
    QCOMPARE(bySum.range.low, range.low);
    QCOMPARE(bySum.range.high, range.high);
    QVERIFY(bySum.withinRange());
    // With the draw before: the second shares 03, the third and the fourth nothing, the fifth
    // 05; the first has no draw before it and is left out.
    const FilterSet none = parsed("last=0-0");
    const HistoryPass byLast = historyPass(none, draws, countKept(none, {}));
    QCOMPARE(byLast.draws, 4);
    QCOMPARE(byLast.passed, 2);
    // The fourth repeats the second: the only one that "new" refuses.
    const FilterSet fresh = parsed("new");
    const HistoryPass byNew = historyPass(fresh, draws, countKept(fresh, historyContext()));
    QCOMPARE(byNew.draws, 5);
    QCOMPARE(byNew.passed, 4);
    QVERIFY(historySentence(bySum).startsWith(QStringLiteral("歷史上 5 期中有 3 期（60.00%）符合")));
}

// One entry a ticket for the draw after the newest, read back by the log's own reader.
void TestTicketFilters::betEntries() {
    const QVector<TicketMask> tickets = {ticketMask({1, 9, 17, 25, 33, 41}),
                                         ticketMask({2, 3, 4, 40, 41, 42})};
    const QByteArray bytes =
        ticketBetBytes(tickets, 113050, QStringLiteral("113.12.2"), QStringLiteral("10:00:00"));
    const BetLogContents log = BetLogFormat::parse(BetLogFormat::splitLines(bytes));
    QVERIFY(log.skippedLines.isEmpty());
    QCOMPARE(log.entries.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(log.entries[i].drawNo, qint64(113051));
        QCOMPARE(TicketMask(log.entries[i].picks), tickets[i]);
        QVERIFY(log.entries[i].header.contains(QStringLiteral("條件選號")));
    }
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(ticketsCsv(tickets), QStringLiteral("01,09,17,25,33,41\n02,03,04,40,41,42\n"));
}

void TestTicketFilters::betSaveKilled_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("appended");
    QTest::newRow("before the write") << QByteArray("betlog:before-write") << false;
    QTest::newRow("after the write") << QByteArray("betlog:written") << true;
    QTest::newRow("after the sync") << QByteArray("betlog:synced") << true;
}

// The tickets go into the log in one append: a save killed on its way leaves the old log or
// every one of its entries, never some of them.
void TestTicketFilters::betSaveKilled() {
    QFETCH(QByteArray, point);
    QFETCH(bool, appended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kavri.Txt"));
    const QByteArray old = " 113.1.2 時間09:00:00\r\n---------------------------------------- \r\n 113051  "
                           "01  02  03  04  05  06  \r\n";
    kavri::test::writeFile(path, old);
    QVector<TicketMask> tickets;
    visitKept(parsed("pool=01/02/03/04/05/06/07/08"), {}, [&](TicketMask six) {
        tickets << six;
        return true;
    });
    const QByteArray bytes =
        ticketBetBytes(tickets, 113050, QStringLiteral("113.12.2"), QStringLiteral("10:00:00"));
    QVERIFY(kavri::test::killedInChild([&] {
        kavri::test::killAt(point);
        appendToBetLog(path, bytes);
    }));
    const QByteArray after = kavri::test::regularFileBytes(path);
    QCOMPARE(after, appended ? old + bytes : old);
    QCOMPARE(BetLogFormat::parse(loadBetLog(path)).entries.size(), appended ? 1 + 28 : 1);
}

QTEST_APPLESS_MAIN(TestTicketFilters)
#include "tst_ticketfilters.moc"
