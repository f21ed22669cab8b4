// SPDX-License-Identifier: GPL-3.0-or-later
// One table of histories, each read four ways that must agree: the 幾期未開 window's cells,
// the CSV it saves, `Kavri --overdue` run on the same draws, and the GAP of the fairness
// tests (core and window). Every figure is checked against counts made here the plain way:
// the draws whose seven numbers are seven different "01".."42", in draw-number order, over the
// range when one is applied. The histories hold repeated numbers, blank and malformed ones,
// records stored out of draw order and a range.

#include "FakeServices.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/chance/Fairness.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"

#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::FakeServices;
using kavri::test::TableFixture;

namespace {

// A number's figures, counted here.
struct Plain {
    int drawsSince = 0;
    bool never = true;
    QString lastDraw;
    int count = 0;
    int specialCount = 0;
    int specialDrawsSince = 0;
};

struct PlainCounts {
    QVector<Plain> numbers = QVector<Plain>(43);
    int draws = 0;
    int leftOut = 0;
    QString newest;
};

int numberIn(const QString &t) {
    const bool digits = t.size() == 2 && t[0].isDigit() && t[1].isDigit();
    const int n = digits ? t.toInt() : 0;
    return n >= 1 && n <= 42 ? n : 0;
}

bool inRange(const DrawRow &r, const RangeFilter &range) {
    if (range.isEmpty())
        return true;
    const qint64 n = r[0].toLongLong();
    return n >= range.lower.toLongLong() && n <= range.upper.toLongLong();
}

PlainCounts plainCounts(const QVector<DrawRow> &rows, const RangeFilter &range) {
    PlainCounts c;
    QVector<DrawRow> valid;
    for (const DrawRow &r : rows) {
        if (!inRange(r, range))
            continue;
        QSet<int> seen;
        for (int k = 0; k < 7; ++k)
            if (const int n = numberIn(r[3 + k]))
                seen << n;
        if (seen.size() == 7)
            valid << r;
        else
            ++c.leftOut;
    }
    std::stable_sort(valid.begin(), valid.end(), [](const DrawRow &a, const DrawRow &b) {
        return a[0].toLongLong() < b[0].toLongLong();
    });
    c.draws = valid.size();
    if (!valid.isEmpty())
        c.newest = valid.last()[0];
    for (int n = 1; n <= 42; ++n) {
        Plain &p = c.numbers[n];
        int last = -1, lastSpecial = -1;
        for (int i = 0; i < valid.size(); ++i) {
            for (int k = 0; k < 6; ++k)
                if (numberIn(valid[i][3 + k]) == n) {
                    ++p.count;
                    last = i;
                }
            if (numberIn(valid[i][9]) == n) {
                ++p.specialCount;
                lastSpecial = i;
            }
        }
        p.never = last < 0;
        p.drawsSince = last < 0 ? c.draws : c.draws - 1 - last;
        p.lastDraw = last < 0 ? QString() : valid[last][0];
        p.specialDrawsSince = lastSpecial < 0 ? c.draws : c.draws - 1 - lastSpecial;
    }
    return c;
}

QString number2(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A CSV line of plain or fully quoted fields without commas inside them.
QStringList fields(const QByteArray &line) {
    QStringList out;
    for (QString f : QString::fromUtf8(line).split(QLatin1Char(','))) {
        if (f.startsWith(QLatin1Char('"')) && f.endsWith(QLatin1Char('"')))
            f = f.mid(1, f.size() - 2);
        out << f;
    }
    return out;
}

QList<QByteArray> csvLines(QByteArray csv, const QByteArray &lineEnd) {
    if (csv.startsWith("\xEF\xBB\xBF"))
        csv = csv.mid(3);
    QList<QByteArray> lines = csv.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lineEnd == "\r\n")
        for (QByteArray &l : lines)
            l.chop(1);
    return lines;
}

QStringList numbers(std::initializer_list<const char *> texts) {
    QStringList out;
    for (const char *t : texts)
        out << QString::fromLatin1(t);
    return out;
}

// 70 whole draws with numbers spread by a rule, for the longer histories.
QVector<DrawRow> spread(int first, int count) {
    QVector<DrawRow> rows;
    for (int i = 0; i < count; ++i) {
        QStringList six;
        for (int k = 0; k < 7; ++k)
            six << number2((i * 13 + k * 5) % 41 + 1);
        rows << draw(QString::number(first + i), "二", six);
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(QVector<DrawRow>)
Q_DECLARE_METATYPE(RangeFilter)

class TestFiguresAgree : public QObject {
    Q_OBJECT
private slots:
    void histories_data();
    void histories();
};

void TestFiguresAgree::histories_data() {
    QTest::addColumn<QVector<DrawRow>>("rows");
    QTest::addColumn<RangeFilter>("range"); // applied when not empty

    const QVector<DrawRow> mixed{
        draw("113003", "二", numbers({"01", "02", "03", "04", "05", "06", "07"})),
        draw("113001", "五", numbers({"01", "12", "13", "14", "15", "16", "02"})),
        draw("113004", "五", numbers({"21", "21", "23", "24", "25", "26", "27"})), // repeated
        draw("113002", "二", numbers({"31", "32", "33", "34", "35", "36", "01"})),
        draw("113005", "二", numbers({"01", "", "03", "04", "05", "06", "42"})), // blank
        draw("113006", "五", numbers({"40", "41", "42", "02", "03", "09", "10"})),
        draw("113007", "二", numbers({"11", "12", "13", "14", "15", "16", "11"})), // special among six
        draw("113008", "五", numbers({"11", "7", "13", "14", "15", "16", "17"})),  // no leading zero
    };
    QTest::newRow("repeated, blank and malformed numbers, out of order") << mixed << RangeFilter{};

    // The newest records stored out of order, as typed in late: the newest valid draw by
    // number is 122060, two records before the end.
    QVector<DrawRow> late = spread(122001, 57);
    late << draw("122058", "二", numbers({"01", "02", "03", "04", "05", "06", "07"}))
         << draw("122057", "五", numbers({"10", "20", "30", "40", "41", "42", "09"}))
         << draw("122060", "二", numbers({"26", "27", "28", "29", "30", "31", "32"}))
         << draw("122059", "五", numbers({"26", "26", "28", "29", "30", "31", "32"}));
    QTest::newRow("newest records out of order, the last one repeated") << late << RangeFilter{};
    QTest::newRow("a range over them") << late << RangeFilter{"122040", "122059"};
    QTest::newRow("a range with no whole draw") << mixed << RangeFilter{"113007", "113008"};
    QTest::newRow("empty table") << QVector<DrawRow>{} << RangeFilter{};
}

void TestFiguresAgree::histories() {
    QFETCH(QVector<DrawRow>, rows);
    QFETCH(RangeFilter, range);
    const PlainCounts plain = plainCounts(rows, range);

    TableFixture fx;
    fx.write(rows);
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.setTableName("LT.DBF");
    table.open();
    if (!range.isEmpty()) {
        table.setRangeFilter(range);
        table.setFiltered(true);
    }
    QCOMPARE(table.recordCount(), plain.draws + plain.leftOut);

    // The window's cells and caption.
    FakeServices fake;
    OverdueWindow window(&table, fake.services());
    const auto cell = [&](int n, int column) {
        return window.model()->index(n - 1, column).data().toString();
    };
    for (int n = 1; n <= 42; ++n) {
        const Plain &p = plain.numbers[n];
        const QByteArray where = "number " + QByteArray::number(n);
        QVERIFY2(cell(n, OverdueModel::DrawsSince) == QString::number(p.drawsSince) + (p.never ? "+" : ""),
                 where.constData());
        QVERIFY2(cell(n, OverdueModel::LastYearNo) == (p.never ? QStringLiteral("從未開出") : p.lastDraw),
                 where.constData());
        QVERIFY2(cell(n, OverdueModel::MainCount).toInt() == p.count, where.constData());
        QVERIFY2(cell(n, OverdueModel::SpecialCount).toInt() == p.specialCount, where.constData());
        QVERIFY2(cell(n, OverdueModel::SpecialDrawsSince).remove('+').toInt() == p.specialDrawsSince,
                 where.constData());
    }
    const QString caption = window.findChild<QLabel *>("RangeLabel")->text();
    if (plain.draws > 0)
        QVERIFY2(caption.contains(QStringLiteral(" %1 期").arg(plain.draws)) &&
                     caption.contains(QStringLiteral("至 %1）").arg(plain.newest)),
                 qPrintable(caption));
    QCOMPARE(caption.contains(QStringLiteral("另有 %1 期號碼空白、不是 01 到 42 或重複").arg(plain.leftOut)),
             plain.leftOut > 0);

    // The CSV the window saves.
    QTemporaryDir out;
    fake.files.answer = out.filePath("counts.csv");
    window.saveCsv();
    const QList<QByteArray> saved = csvLines(kavri::test::readFile(fake.files.answer), "\r\n");
    QCOMPARE(saved.size(), 43);

    // --overdue on a table of the same draws: the range's records alone when one is applied.
    TableFixture same;
    QVector<DrawRow> kept;
    for (const DrawRow &r : rows)
        if (inRange(r, range))
            kept << r;
    same.write(kept);
    const kavri::test::ProgramRun run = kavri::test::runWithoutDisplay(
        QStringLiteral(KAVRI_PROGRAM), {"--overdue", "--data-dir", same.directory()});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> printed = csvLines(run.out, "\n");
    QCOMPARE(printed.size(), 43);
    for (int n = 1; n <= 42; ++n) {
        const Plain &p = plain.numbers[n];
        // 號碼, 幾期未開, 從未開出, 最後開出期數, …, 開出次數, 特別號次數, 特別號幾期未開
        const QStringList w = fields(saved[n]);
        // NUMBER, DRAWS_SINCE, LAST_DRAW, COUNT, …, SPECIAL_COUNT, …, SPECIAL_DRAWS_SINCE
        const QStringList c = fields(printed[n]);
        const QByteArray where = "number " + QByteArray::number(n);
        QVERIFY2(w[0] == number2(n) && c[0] == number2(n), where.constData());
        QVERIFY2(w[1].toInt() == p.drawsSince && c[1].toInt() == p.drawsSince, where.constData());
        QVERIFY2(w[2] == (p.never ? "是" : "否"), where.constData());
        QVERIFY2(w[3] == p.lastDraw && c[2] == p.lastDraw, where.constData());
        QVERIFY2(w[5].toInt() == p.count && c[3].toInt() == p.count, where.constData());
        QVERIFY2(w[6].toInt() == p.specialCount && c[8].toInt() == p.specialCount, where.constData());
        QVERIFY2(w[7].toInt() == p.specialDrawsSince && c[12].toInt() == p.specialDrawsSince,
                 where.constData());
        // What chance gives beside them, the same in both.
        QVERIFY2(w[9] == c[4] && w[10] == c[5] && w[11] == c[6] && w[12] == c[7], where.constData());
        QVERIFY2(w[13] == c[9] && w[14] == c[10] && w[15] == c[11] && w[16] == c[13], where.constData());
    }

    // GAP: the longest of the waits, in the core and in the window.
    int longest = 0;
    for (int n = 1; n <= 42; ++n)
        longest = std::max(longest, plain.numbers[n].drawsSince);
    const FairnessReport fairness = Fairness::compute(table);
    QCOMPARE(fairness.draws, plain.draws);
    QCOMPARE(fairness.leftOut(), plain.leftOut);
    const FairnessResult &gap = fairness.results[size_t(FairnessTest::Gap)];
    QCOMPARE(gap.enoughDraws, plain.draws > 0);
    FairnessWindow fairnessWindow(&table);
    if (plain.draws > 0) {
        QCOMPARE(int(gap.statistic), longest);
        QCOMPARE(fairnessWindow.cellText(FairnessTest::Gap, FairnessWindow::Statistic),
                 QString::number(longest));
    }
}

QTEST_MAIN(TestFiguresAgree)
#include "tst_figures_agree.moc"
