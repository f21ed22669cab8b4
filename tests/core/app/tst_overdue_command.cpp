// SPDX-License-Identifier: GPL-3.0-or-later
// Kavri --overdue run as a script would run it: the built program with no display, a small
// table in a temporary folder, every row checked against counts made here from the same draws
// (valid draws only, in draw-number order), the exit codes, and the table left untouched.

#include "ProgramRun.h"
#include "TableFixture.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;
using Run = kavri::test::ProgramRun;

namespace {

Run run(const QStringList &arguments) {
    return kavri::test::runWithoutDisplay(QStringLiteral(KAVRI_PROGRAM), arguments);
}

// The binomial's 95% range by summing its terms from k = 0: the smallest k with F(k) >= q.
int smallestAtLeast(int n, double p, double q) {
    double f = 0;
    for (int k = 0; k <= n; ++k) {
        // Each term is built from logarithms, because the factorials for 300 draws would overflow
        // a double.
        f += std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                      k * std::log(p) + (n - k) * std::log1p(-p));
        // The small allowance keeps rounding in the sum from pushing the answer one k too high.
        if (f >= q - 1e-12)
            return k;
    }
    return n;
}

// The expected CSV, counted the plain way from the rows.
QByteArray expectedCsv(QVector<DrawRow> rows) {
    // Only seven different numbers "01".."42" count; then in draw-number order.
    QVector<DrawRow> valid;
    for (const DrawRow &r : rows) {
        QSet<int> seen;
        for (int k = 0; k < 7; ++k) {
            // Fields 3 to 8 hold the six main numbers and field 9 the special one.
            const QString t = r[3 + k];
            // A field that isn't exactly two digits becomes 0 and stays out of the set. A blank or
            // a repeat therefore leaves fewer than seven entries, and the draw is dropped.
            const int n = t.size() == 2 && t[0].isDigit() && t[1].isDigit() ? t.toInt() : 0;
            if (n >= 1 && n <= 42)
                seen << n;
        }
        if (seen.size() == 7)
            valid << r;
    }
    // Compares draw numbers as integers, since as text 99999 would sort after 100001. The gaps
    // below are counted in this order, not in the stored one.
    std::stable_sort(valid.begin(), valid.end(), [](const DrawRow &a, const DrawRow &b) {
        return a[0].toLongLong() < b[0].toLongLong();
    });
    const int d = valid.size();
    QByteArray out =
        "NUMBER,DRAWS_SINCE,LAST_DRAW,COUNT,EXPECTED,LOW,HIGH,P_AWAY,SPECIAL_COUNT,SPECIAL_EXPECTED,"
        "SPECIAL_LOW,SPECIAL_HIGH,SPECIAL_DRAWS_SINCE,SPECIAL_P_AWAY\n";
    const auto range = [d](double p) {
        return d == 0 ? QByteArray("0,0")
                      : QByteArray::number(smallestAtLeast(d, p, 0.025)) + ',' +
                            QByteArray::number(smallestAtLeast(d, p, 0.975));
    };
    for (int n = 1; n <= 42; ++n) {
        int count = 0, special = 0, last = -1, lastSpecial = -1;
        for (int i = 0; i < d; ++i) {
            // The special number is counted apart: drawing n as the special doesn't end its gap
            // among the main numbers.
            for (int k = 0; k < 6; ++k)
                if (valid[i][3 + k].toInt() == n) {
                    ++count;
                    last = i;
                }
            if (valid[i][9].toInt() == n) {
                ++special;
                lastSpecial = i;
            }
        }
        // Draws since the last hit, 0 if it was in the latest draw and d if there was none. In the
        // second data row four draws are valid, and 01 is a main number at indexes 0 and 2, so g =
        // 4 - 1 - 2 = 1, LAST_DRAW is 113003 and P_AWAY is 6/7. Its special hit at index 1 gives
        // gs = 2.
        const int g = last < 0 ? d : d - 1 - last, gs = lastSpecial < 0 ? d : d - 1 - lastSpecial;
        out += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1() + ',' + QByteArray::number(g) +
               ',' + (last < 0 ? QByteArray() : valid[last][0].toLatin1()) + ',' + QByteArray::number(count) +
               ',' + QByteArray::number(d / 7.0, 'f', 4) + ',' + range(1.0 / 7) + ',' +
               QByteArray::number(std::pow(6.0 / 7.0, g), 'g', 12) + ',' + QByteArray::number(special) + ',' +
               QByteArray::number(d / 42.0, 'f', 4) + ',' + range(1.0 / 42) + ',' + QByteArray::number(gs) +
               ',' + QByteArray::number(std::pow(41.0 / 42.0, gs), 'g', 12) + '\n';
    }
    return out;
}

} // namespace

class TestOverdueCommand : public QObject {
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void failures();
};

void TestOverdueCommand::rows_data() {
    QTest::addColumn<QVector<DrawRow>>("rows");
    QTest::addColumn<int>("leftOut");
    QTest::newRow("empty table") << QVector<DrawRow>{} << 0;
    // Stored out of draw order; one draw repeats a number, one has a blank: both left out.
    QTest::newRow("out of order, two left out")
        << QVector<DrawRow>{draw("113003", "二", {"01", "02", "03", "04", "05", "06", "07"}),
                            draw("113001", "五", {"01", "12", "13", "14", "15", "16", "02"}),
                            draw("113004", "五", {"21", "21", "23", "24", "25", "26", "27"}),
                            draw("113002", "二", {"31", "32", "33", "34", "35", "36", "01"}),
                            draw("113005", "二", {"01", "", "03", "04", "05", "06", "42"}),
                            draw("113006", "五", {"40", "41", "42", "02", "03", "09", "10"})}
        << 2;
    QVector<DrawRow> many;
    // The remainder plus 1 stays within 1 to 41, so 42 never appears. The steps 0, 6, ..., 36
    // differ modulo 41, which makes every draw seven different numbers; the first is 01, 07, 13,
    // 19, 25, 31 and special 37.
    for (int i = 0; i < 300; ++i) {
        QStringList numbers;
        for (int k = 0; k < 7; ++k)
            numbers << QStringLiteral("%1").arg((i * 11 + k * 6) % 41 + 1, 2, 10, QLatin1Char('0'));
        many << draw(QString::number(100001 + i), "二", numbers);
    }
    // For 42 the gap is all 300 draws, LAST_DRAW is blank and P_AWAY is (6/7)^300, about 8e-21,
    // which checks the exponent form too.
    QTest::newRow("300 draws, 42 never drawn") << many << 0;
}

void TestOverdueCommand::rows() {
    QFETCH(QVector<DrawRow>, rows);
    TableFixture fx;
    fx.write(rows);
    const QByteArray before = fx.bytes();
    const Run result = run({"--overdue", "--data-dir", fx.directory()});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectedCsv(rows));
    QFETCH(int, leftOut);
    // The left-out message must appear with the right count, and "有 0 期" must not be printed when
    // all draws are valid.
    QCOMPARE(result.err.contains(QStringLiteral("有 %1 期").arg(leftOut)), leftOut > 0);
    QCOMPARE(fx.bytes(), before); // a read never writes
}

void TestOverdueCommand::failures() {
    QTemporaryDir empty;
    const Run missing = run({"--overdue", "--data-dir", empty.path()});
    QCOMPARE(missing.exitCode, 3);
    QVERIFY(missing.out.isEmpty());
    // Looking for a missing table must not create one.
    QVERIFY(!QFile::exists(empty.filePath("LT.DBF")));
    // A refused combination exits with 2, not with the 3 of a missing table.
    QCOMPARE(run({"--overdue", "--backtest", "1"}).exitCode, 2);
    QCOMPARE(run({"--overdue", "--log", "x"}).exitCode, 2);
    const QString help = QString::fromUtf8(run({"--help"}).out);
    QVERIFY(help.contains("Kavri --overdue [--data-dir"));
    QVERIFY(help.contains("SPECIAL_P_AWAY"));
}

QTEST_GUILESS_MAIN(TestOverdueCommand)
#include "tst_overdue_command.moc"
