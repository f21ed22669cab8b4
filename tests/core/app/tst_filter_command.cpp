// SPDX-License-Identifier: GPL-3.0-or-later
// Kavri --filter run as a script would run it: the built program with no display. The count
// and share of the example against the figures worked out here, the tickets in --wheel's
// form, each passing the filters as judged here, the same seed giving the same tickets, every
// ticket given when fewer are kept, the filters that read the table (last=, new) on a small
// table left untouched, and the command line's refusals.

#include "ProgramRun.h"
#include "TableFixture.h"

#include "core/tickets/TicketFilters.h"

#include <QRegularExpression>
#include <QtTest>

using kavri::test::draw;
using kavri::test::TableFixture;
using Run = kavri::test::ProgramRun;

namespace {

Run run(const QStringList &arguments) {
    return kavri::test::runWithoutDisplay(QStringLiteral(KAVRI_PROGRAM), arguments);
}

QByteArray countLines(quint64 kept) {
    return "KEPT,SHARE\n" + QByteArray::number(kept) + ',' +
           QByteArray::number(double(kept) / 5245786.0, 'g', 15) + '\n';
}

// The tickets after the two count lines, each as its numbers.
QVector<QVector<int>> ticketsOf(const QByteArray &out) {
    QList<QByteArray> lines = out.split('\n');
    QVector<QVector<int>> tickets;
    for (int i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        QVector<int> six;
        for (const QByteArray &n : lines[i].split(','))
            six << n.toInt();
        tickets << six;
    }
    return tickets;
}

} // namespace

class TestFilterCommand : public QObject {
    Q_OBJECT
private slots:
    void countAndTickets();
    void fewerKeptThanAsked();
    void filtersOnTheTable();
    void refusals_data();
    void refusals();
    void helpListsEveryFilter();
};

void TestFilterCommand::countAndTickets() {
    const QStringList args{"--filter", "sum=100-158,odd=2-4,low=2-4,nocons", "--tickets", "25", "--seed",
                           "42"};
    const Run result = run(args);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith(countLines(1309666)));
    QCOMPARE(result.out.count('\n'), 2 + 25);
    const QRegularExpression form(QStringLiteral("^(\\d\\d,){5}\\d\\d$"));
    QSet<QVector<int>> seen;
    for (const QByteArray &line : result.out.split('\n').mid(2, 25))
        QVERIFY2(form.match(QString::fromLatin1(line)).hasMatch(), line.constData());
    for (const QVector<int> &six : ticketsOf(result.out)) {
        int sum = 0, odd = 0, low = 0;
        for (int i = 0; i < 6; ++i) {
            QVERIFY(six[i] >= 1 && six[i] <= 42);
            if (i > 0)
                QVERIFY(six[i] > six[i - 1] + 1); // ascending, no consecutive pair
            sum += six[i];
            odd += six[i] % 2;
            low += six[i] <= 21;
        }
        QVERIFY(sum >= 100 && sum <= 158 && odd >= 2 && odd <= 4 && low >= 2 && low <= 4);
        seen << six;
    }
    QCOMPARE(seen.size(), 25);
    QCOMPARE(run(args).out, result.out);
    QVERIFY(run({"--filter", "sum=100-158,odd=2-4,low=2-4,nocons", "--tickets", "25", "--seed", "43"}).out !=
            result.out);
    // Without a seed one is chosen and said, and it gives the same tickets again.
    const Run unseeded = run({"--filter", "odd=3", "--tickets", "3"});
    QCOMPARE(unseeded.exitCode, 0);
    const QRegularExpressionMatch seed =
        QRegularExpression(QStringLiteral("--seed (\\d+)")).match(unseeded.err);
    QVERIFY(seed.hasMatch());
    QCOMPARE(run({"--filter", "odd=3", "--tickets", "3", "--seed", seed.captured(1)}).out, unseeded.out);
    // The count alone: two lines, the figure for the sum.
    QCOMPARE(run({"--filter", "sum=100-158"}).out, countLines(3686808));
}

void TestFilterCommand::fewerKeptThanAsked() {
    const Run result = run({"--filter", "pool=01/02/03/04/05/06/07,in=07", "--tickets", "10", "--seed", "1"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, countLines(6) + "01,02,03,04,05,07\n01,02,03,04,06,07\n01,02,03,05,06,07\n"
                                         "01,02,04,05,06,07\n01,03,04,05,06,07\n02,03,04,05,06,07\n");
    QVERIFY(result.err.contains(QStringLiteral("只有 6 組")));
}

void TestFilterCommand::filtersOnTheTable() {
    TableFixture fx;
    fx.write({draw("113001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
              draw("113002", "五", {"11", "12", "13", "14", "15", "16", "17"}),
              draw("113003", "二", {"01", "02", "03", "04", "05", "06", "08"}),
              draw("113004", "五", {"21", "22", "23", "24", "25", "26", "27"})});
    const QByteArray before = fx.bytes();
    // None of the newest draw's six: C(36,6). Not drawn before: three different sixes.
    QCOMPARE(run({"--filter", "last=0-0", "--data-dir", fx.directory()}).out, countLines(1947792));
    QCOMPARE(run({"--filter", "new", "--data-dir", fx.directory()}).out, countLines(5245786 - 3));
    // Pool 01..07 without the newest's numbers: C(7,6) sixes, less 01..06 drawn before.
    const Run both = run(
        {"--filter", "pool=01/02/03/04/05/06/07,last=0,new", "--tickets", "9", "--data-dir", fx.directory()});
    QVERIFY(both.out.startsWith(countLines(6)));
    QCOMPARE(ticketsOf(both.out).size(), 6);
    QVERIFY(!both.out.contains("01,02,03,04,05,06"));
    QCOMPARE(fx.bytes(), before); // a read never writes

    QTemporaryDir empty;
    const Run missing = run({"--filter", "new", "--data-dir", empty.path()});
    QCOMPARE(missing.exitCode, 3);
    QVERIFY(missing.out.isEmpty());
    QVERIFY(!QFile::exists(empty.filePath("LT.DBF")));
    // Filters that need no history need no table.
    QCOMPARE(run({"--filter", "nocons", "--data-dir", empty.path()}).out, countLines(2324784));
}

void TestFilterCommand::refusals_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown filter") << QStringList{"--filter", "sums=1-2"} << "看不懂的條件";
    QTest::newRow("bound out of range") << QStringList{"--filter", "odd=0-7"} << "--filter";
    QTest::newRow("no filters") << QStringList{"--filter"} << "--filter 後面要接";
    QTest::newRow("tickets 0") << QStringList{"--filter", "nocons", "--tickets", "0"} << "--tickets";
    QTest::newRow("tickets 1001") << QStringList{"--filter", "nocons", "--tickets", "1001"} << "--tickets";
    QTest::newRow("seed not a number")
        << QStringList{"--filter", "nocons", "--tickets", "1", "--seed", "x"} << "--seed";
    QTest::newRow("seed without tickets") << QStringList{"--filter", "nocons", "--seed", "1"} << "--tickets";
    QTest::newRow("tickets without filter") << QStringList{"--overdue", "--tickets", "1"} << "--filter";
}

void TestFilterCommand::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

// --help and both man pages list every filter of the table under its own syntax.
// --help and both man pages list every filter of the table under its own syntax.
void TestFilterCommand::helpListsEveryFilter() {
    const QString help = QString::fromUtf8(run({"--help"}).out);
    QVERIFY(help.contains(QStringLiteral("Kavri --filter 條件 [--tickets 注數 [--seed 整數]]")));
    for (const kavri::FilterName &row : kavri::filterNames())
        QVERIFY2(help.contains(row.syntax + QLatin1Char(' ')) && help.contains(row.chinese),
                 qPrintable(row.syntax));
    for (const char *page : {"/man1/Kavri.1", "/zh_TW/man1/Kavri.1"}) {
        const QString text = QString::fromUtf8(kavri::test::readFile(QStringLiteral(KAVRI_MAN_DIR) + page));
        QVERIFY2(text.contains("\\-\\-filter"), page);
        for (const kavri::FilterName &row : kavri::filterNames()) {
            const QString entry = ".TP\n.B " + QString(row.syntax).replace('-', "\\-") + '\n';
            QVERIFY2(text.contains(entry), qPrintable(page + (": " + row.syntax)));
        }
    }
}

QTEST_GUILESS_MAIN(TestFilterCommand)
#include "tst_filter_command.moc"
