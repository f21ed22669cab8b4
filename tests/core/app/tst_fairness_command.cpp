// SPDX-License-Identifier: GPL-3.0-or-later
// --fairness run as a script would run it: the built program with no display at all, a table
// in a temporary folder, the exit code and the exact bytes it prints checked, the table left
// as it was.

#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/chance/Chance.h"

#include <QFileInfo>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;
using Run = kavri::test::ProgramRun;

namespace {

Run run(const QStringList &arguments, const QString &dataDir) {
    return kavri::test::runWithoutDisplay(QStringLiteral(KAVRI_PROGRAM),
                                          QStringList{"--data-dir", dataDir} + arguments);
}

// 35 draws of 01..06 with 07 as the special number, stored newest first, and two draws
// left out among them.
QVector<DrawRow> sameDraws() {
    QVector<DrawRow> rows;
    for (int i = 35; i >= 1; --i)
        rows << draw(QString::number(113000 + i), "二", {"01", "02", "03", "04", "05", "06", "07"});
    // Goes between 113033 and 113032. Its number is above those of the 35 good draws, so it would
    // count as a recent draw if it weren't left out for the repeated 06.
    rows.insert(3, draw("113900", "二", {"01", "02", "03", "04", "05", "06", "06"}));
    rows.insert(9, draw("113901", "五", {"01", "02", "03", "04", "05", "", "07"}));
    return rows;
}

// Twelve significant digits, as the program must print them, since the output is compared byte for
// byte.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', 12);
}

} // namespace

class TestFairnessCommand : public QObject {
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void helpListsIt();
};

void TestFairnessCommand::command_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("table"); // 0 none, 1 empty, 2 sameDraws()
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // exactly
    QTest::addColumn<QString>("err");    // contained

    // Worked by hand: MAIN 1260 * 41/36, SUM z = (21 - 129) / sqrt(774/35), GAP 35.
    const double z = (21 - 129) / std::sqrt(774.0 / 35);
    const QByteArray fullOut = "TEST,DRAWS,STATISTIC,DF,P\n"
                               "MAIN,35,1435,41," +
                               number(Chance::chiSquaredUpper(1435, 41)) +
                               "\n"
                               "SPECIAL,35,,41,\n"
                               "REPEATS,35,,3,\n"
                               "ODD,35,,4,\n"
                               "SUM,35," +
                               number(z) + ",," + number(Chance::normalTwoSided(z)) +
                               "\n"
                               "GAP,35,35,," +
                               number(Chance::mostAwayAtLeast(35)) + "\n";
    QTest::newRow("a history") << QStringList{"--fairness"} << 2 << 0 << fullOut
                               << QStringLiteral("有 2 期的號碼不是七個不同的 01 到 42");
    QTest::newRow("an empty table") << QStringList{"--fairness"} << 1 << 0
                                    << QByteArray("TEST,DRAWS,STATISTIC,DF,P\n"
                                                  "MAIN,0,,,\nSPECIAL,0,,,\nREPEATS,0,,,\n"
                                                  "ODD,0,,,\nSUM,0,,,\nGAP,0,,,\n")
                                    << QString();
    QTest::newRow("no table") << QStringList{"--fairness"} << 0 << 3 << QByteArray() << "LT.DBF";
    QTest::newRow("a stray argument")
        << QStringList{"--fairness", "more"} << 2 << 2 << QByteArray() << "不明的參數：more";
    QTest::newRow("with another command")
        << QStringList{"--fairness", "--check-bets"} << 2 << 2 << QByteArray() << "一次只能執行一個命令";
    QTest::newRow("with --log") << QStringList{"--fairness", "--log", "x"} << 2 << 2 << QByteArray()
                                << "--log 只能配合 --check-bets 使用";
}

void TestFairnessCommand::command() {
    QFETCH(QStringList, arguments);
    QFETCH(int, table);
    TableFixture fx;
    // Case 1 writes a table without rows; case 0 writes nothing, leaving the folder without one.
    if (table)
        fx.write(table == 2 ? sameDraws() : QVector<DrawRow>{});
    const QByteArray before = table ? fx.bytes() : QByteArray();
    const QDateTime modified = table ? QFileInfo(fx.path()).lastModified() : QDateTime();

    const Run result = run(arguments, fx.directory());
    QTEST(result.out, "out");
    QFETCH(QString, err);
    // Every string contains the empty one, so an expected empty message needs its own check that
    // stderr is empty.
    QVERIFY2(err.isEmpty() ? result.err.isEmpty() : result.err.contains(err), qPrintable(result.err));
    QTEST(result.exitCode, "exitCode");
    // A read never writes.
    if (table) {
        QCOMPARE(fx.bytes(), before);
        // The time also catches a rewrite with identical bytes, which the comparison above would
        // miss.
        QCOMPARE(QFileInfo(fx.path()).lastModified(), modified);
    } else {
        QVERIFY(!QFileInfo::exists(fx.path()));
    }
}

void TestFairnessCommand::helpListsIt() {
    TableFixture fx;
    const Run result = run({"--help"}, fx.directory());
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QString::fromUtf8(result.out).contains(QStringLiteral("Kavri --fairness [--data-dir 資料夾]")));
    QVERIFY(QString::fromUtf8(result.out).contains(QStringLiteral("TEST,DRAWS,STATISTIC,DF,P")));
}

QTEST_GUILESS_MAIN(TestFairnessCommand)
#include "tst_fairness_command.moc"
