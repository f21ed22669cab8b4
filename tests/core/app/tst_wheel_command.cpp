// SPDX-License-Identifier: GPL-3.0-or-later
// --wheel and --ticket-odds run as a script would run them: the built program with no display,
// its exact output checked (the wheel's tickets against a check of every m-set made here, the
// chance table against exact counts), the same seed giving the same bytes, the bad command
// lines refused with exit code 2 and nothing on standard output.

#include "ProgramRun.h"
#include "core/tickets/TicketOdds.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kavri;
using Run = kavri::test::ProgramRun;

namespace {

Run run(const QStringList &arguments) {
    return kavri::test::runWithoutDisplay(QStringLiteral(KAVRI_PROGRAM), arguments);
}

// The printed tickets: every line six two-digit numbers ascending from pool.
QVector<TicketMask> readTickets(const QByteArray &out, const QVector<int> &pool) {
    QVector<TicketMask> tickets;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() != 6)
            return {};
        QVector<int> numbers;
        for (const QByteArray &f : fields) {
            if (f.size() != 2 || !pool.contains(f.toInt()) ||
                (!numbers.isEmpty() && f.toInt() <= numbers.last()))
                return {};
            numbers.append(f.toInt());
        }
        tickets.append(ticketMask(numbers));
    }
    return tickets;
}

// Some ticket meets every m of the pool in t numbers or more, by recursion over the pool.
bool holds(const QVector<TicketMask> &tickets, const QVector<int> &pool, int t, int m, int from = 0,
           TicketMask set = 0) {
    if (qPopulationCount(set) == unsigned(m)) {
        for (const TicketMask ticket : tickets)
            if (int(qPopulationCount(ticket & set)) >= t)
                return true;
        return false;
    }
    for (int i = from; i < pool.size(); ++i)
        if (!holds(tickets, pool, t, m, i + 1, set | (TicketMask(1) << pool[i])))
            return false;
    return true;
}

} // namespace

class TestWheelCommand : public QObject {
    Q_OBJECT
private slots:
    void wheel_data();
    void wheel();
    void sameSeedSameBytes();
    void refused_data();
    void refused();
    void ticketOdds();
    void ticketOddsRefusesBadLines();
    void helpListsThem();
};

void TestWheelCommand::wheel_data() {
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("guarantee");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("err");
    QTest::newRow("10 numbers, 3/3") << "01,05,09,13,17,21,25,29,33,40"
                                     << "3/3" << 10 << "最佳已知 10 注";
    QTest::newRow("8 numbers, 2/3") << "02,04,06,08,10,12,14,16"
                                    << "2/3" << 3 << "C(8,3) = 56";
    QTest::newRow("8 numbers, 2/2") << "42,41,40,39,38,37,36,35"
                                    << "2/2" << 3 << "C(8,2) = 28";
}

void TestWheelCommand::wheel() {
    QFETCH(QString, numbers);
    QFETCH(QString, guarantee);
    QFETCH(int, most);
    QFETCH(QString, err);
    const Run r = run({"--wheel", numbers, "--guarantee", guarantee, "--seconds", "20"});
    QCOMPARE(r.exitCode, 0);
    QVector<int> pool;
    for (const QString &n : numbers.split(','))
        pool.append(n.toInt());
    const QVector<TicketMask> tickets = readTickets(r.out, pool);
    QVERIFY2(!tickets.isEmpty(), r.out.constData());
    QVERIFY(r.out.endsWith('\n') && !r.out.contains('\r'));
    QVERIFY(tickets.size() <= most);
    QVERIFY(holds(tickets, pool, guarantee.left(1).toInt(), guarantee.right(1).toInt()));
    QVERIFY2(r.err.contains("verified") && r.err.contains(err), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("：%1 注").arg(tickets.size())));
}

void TestWheelCommand::sameSeedSameBytes() {
    const QStringList args{"--wheel", "01,02,03,04,05,06,07,08", "--guarantee", "2/3", "--seed", "9"};
    const Run first = run(args);
    const Run again = run(args);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(again.out, first.out);
}

void TestWheelCommand::refused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("no guarantee") << QStringList{"--wheel", "01,02,03,04,05,06,07"} << 2 << "--guarantee";
    QTest::newRow("guarantee alone") << QStringList{"--guarantee", "3/3"} << 2 << "--wheel";
    QTest::newRow("6/6") << QStringList{"--wheel", "01,02,03,04,05,06,07", "--guarantee", "6/6"} << 2
                         << "t/m";
    QTest::newRow("number 43") << QStringList{"--wheel", "01,02,03,04,05,06,43", "--guarantee", "2/2"} << 2
                               << "43";
    QTest::newRow("a number twice") << QStringList{"--wheel", "01,02,03,04,05,06,06", "--guarantee", "2/2"}
                                    << 2 << "重複";
    QTest::newRow("six numbers") << QStringList{"--wheel", "01,02,03,04,05,06", "--guarantee", "2/2"} << 1
                                 << "7 到 42";
    QTest::newRow("seconds not a number")
        << QStringList{"--wheel", "01,02,03,04,05,06,07", "--guarantee", "2/2", "--seconds", "x"} << 2
        << "--seconds";
    QTest::newRow("seed not a number")
        << QStringList{"--wheel", "01,02,03,04,05,06,07", "--guarantee", "2/2", "--seed", "-1"} << 2
        << "--seed";
}

void TestWheelCommand::refused() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
}

void TestWheelCommand::ticketOdds() {
    QTemporaryDir dir;
    const QString path = dir.filePath("tickets.csv");
    // One ticket: each tier's published count of the 5,245,786 draws (the special number
    // weighed by its chance), cumulated from the top.
    kavri::test::writeFile(path, "01,02,03,04,05,06\n");
    const Run one = run({"--ticket-odds", path});
    QCOMPARE(one.exitCode, 0);
    const QList<QByteArray> lines = one.out.split('\n');
    QCOMPARE(lines.size(), 11); // header, 9 rows, the last LF
    QCOMPARE(lines[0], QByteArray("TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING"));
    const char *const keys[] = {"6", "5+S", "5", "4+S", "4", "3+S", "3", "ANY", "TWO_OR_MORE"};
    const double ways[] = {1, 6, 210, 525, 8925, 11900, 130900};
    double reached = 0;
    for (int i = 0; i < 9; ++i) {
        const QList<QByteArray> f = lines[i + 1].split(',');
        QCOMPARE(f.size(), 4);
        QCOMPARE(f[0], QByteArray(keys[i]));
        if (i < 7)
            reached += ways[i];
        const double expected = i == 8 ? 0 : reached / 5245786.0;
        QVERIFY2(std::fabs(f[1].toDouble() - expected) <= 1e-11 * qMax(expected, 1e-300),
                 lines[i + 1].constData());
        QCOMPARE(f[1], f[2]); // one random ticket is any one ticket
        if (i < 7) {
            QVERIFY(std::fabs(f[3].toDouble() / (ways[i] / 5245786.0) - 1) < 1e-11);
            // At least ten significant digits.
            QVERIFY(f[1].size() >= 12);
        } else
            QVERIFY(f[3].isEmpty());
    }
    // The same tickets from standard input, with a CRLF and a blank line.
    QProcess process;
    process.setProcessEnvironment(kavri::test::environmentWithoutDisplay());
    process.start(QStringLiteral(KAVRI_PROGRAM), {"--ticket-odds", "-"});
    process.write("01,02,03,04,05,06\r\n\n");
    process.closeWriteChannel();
    const Run piped = kavri::test::finishRun(process);
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.out, one.out);
}

void TestWheelCommand::ticketOddsRefusesBadLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath("tickets.csv");
    kavri::test::writeFile(path, "01,02,03,04,05,06\n01,02,03,04,05\n");
    Run r = run({"--ticket-odds", path});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("第 2 行")), qPrintable(r.err));
    r = run({"--ticket-odds", dir.filePath("missing.csv")});
    QCOMPARE(r.exitCode, 3);
    QVERIFY(r.out.isEmpty());
}

void TestWheelCommand::helpListsThem() {
    const Run r = run({"--help"});
    QCOMPARE(r.exitCode, 0);
    const QString help = QString::fromUtf8(r.out);
    for (const char *word : {"--wheel", "--guarantee", "--seed", "--seconds", "--ticket-odds",
                             "TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING"})
        QVERIFY2(help.contains(QLatin1String(word)), word);
}

QTEST_GUILESS_MAIN(TestWheelCommand)
#include "tst_wheel_command.moc"
