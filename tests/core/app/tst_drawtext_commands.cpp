// Kavri's export and import commands, run as a script would run them: the built program
// in a process with no display at all, a table in a temporary folder, and the exit code,
// what it prints and what the table holds afterwards checked.

#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawText.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;

namespace {

const QByteArray kGood = "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                         "91003,,二,41,33,25,12,07,03,20,\n" // already there
                         "91005,  91.1.15,二,01,02,03,04,05,06,08,29\n"
                         "91004,  91.1.11,五,01,02,03,04,05,06,07,\n";
const QByteArray kBad = "91004,  91.1.11,五,01,02,03,04,05,06,07,\n"
                        "91005,  91.1.15,二,01,02,03,04,05,43,08,\n";

QVector<DrawRow> threeDraws() {
    return {draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"}),
            draw("91002", "五", {"03", "07", "12", "25", "33", "41", "19"}),
            draw("91003", "二", {"03", "07", "12", "25", "33", "41", "20"})};
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestDrawTextCommands : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void exportWritesTheTableAsCsv();
    void importWaitsForTheTableToBeFree();

private:
    Run run(const QStringList &arguments, const QString &dataDir);
};

Run TestDrawTextCommands::run(const QStringList &arguments, const QString &dataDir) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KAVRI_PROGRAM), arguments + QStringList{"--data-dir", dataDir});
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void TestDrawTextCommands::commands_data() {
    QTest::addColumn<QStringList>("arguments"); // "IN" stands for the input file
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("drawsAfter");

    const QStringList three{"91001", "91002", "91003"};
    const QStringList five{"91001", "91002", "91003", "91004", "91005"};
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << "--import <FILE>"
                          << "" << three;
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0 << "Kavri 1.00"
                             << "" << three;
    QTest::newRow("import appends the new draws in order")
        << QStringList{"--import", "IN"} << kGood << 0
        << "新的開獎資料：2 筆\n已在資料庫中：1 筆\n無法匯入：0 行\n已加入 2 筆開獎資料到"
        << "" << five;
    QTest::newRow("dry run writes nothing")
        << QStringList{"--import", "IN", "--dry-run"} << kGood << 0
        << "新的開獎資料：2 筆\n已在資料庫中：1 筆\n無法匯入：0 行\n只是試算，沒有寫入任何開獎資料。"
        << "" << three;
    QTest::newRow("a rejected line writes nothing")
        << QStringList{"--import", "IN"} << kBad << 1
        << "無法匯入：1 行\n第 2 行：第 6 個號碼「43」不在 01 到 42 之間"
        << "有 1 行無法匯入，沒有寫入任何開獎資料。" << three;
    QTest::newRow("not text") << QStringList{"--import", "IN"} << QByteArray("\xFF\xFE\x80,") << 1
                              << "這份資料不是 UTF-8 或 Big5 文字，無法讀取。"
                              << "沒有寫入任何開獎資料。" << three;
    QTest::newRow("missing file") << QStringList{"--import", "/nonexistent/draws.csv"} << QByteArray() << 3
                                  << ""
                                  << "無法讀取 /nonexistent/draws.csv" << three;
    QTest::newRow("dry run alone") << QStringList{"--dry-run"} << QByteArray() << 2 << ""
                                   << "請指定 --export FILE 或 --import FILE 其中之一" << three;
    QTest::newRow("export and import together")
        << QStringList{"--export", "x.csv", "--import", "IN"} << kGood << 2 << ""
        << "請指定 --export FILE 或 --import FILE 其中之一" << three;
    QTest::newRow("unknown option") << QStringList{"--import", "IN", "--frobnicate"} << kGood << 2 << ""
                                    << "frobnicate" << three;
}

void TestDrawTextCommands::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, drawsAfter);

    TableFixture fx;
    fx.write(threeDraws());
    const QString inputPath = fx.directory() + "/in.csv";
    QFile in(inputPath);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(input);
    in.close();
    arguments.replaceInStrings(QRegularExpression("^IN$"), inputPath);

    const Run result = run(arguments, fx.directory());
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(result.exitCode, exitCode);

    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    QStringList draws;
    for (int r = 0; r < table.recordCount(); ++r)
        draws << table.displayText(r, 0);
    QCOMPARE(draws, drawsAfter);
}

void TestDrawTextCommands::exportWritesTheTableAsCsv() {
    TableFixture fx;
    fx.write(threeDraws());
    const QString file = fx.directory() + "/out.csv";
    const Run result = run({"--export", file}, fx.directory());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("已匯出 3 筆開獎資料到 %1\n").arg(file));

    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), drawsToCsv(table));
}

// A running window holds the draws in memory and would write its next draw over appended
// ones: the import refuses while another program has the table open; a dry run reads.
void TestDrawTextCommands::importWaitsForTheTableToBeFree() {
    TableFixture fx;
    fx.write(threeDraws());
    const QString inputPath = fx.directory() + "/in.csv";
    QFile in(inputPath);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(kGood);
    in.close();

    DrawTable window;
    window.setDatabaseName(fx.directory());
    window.open();
    const QByteArray before = fx.bytes();
    const Run refused = run({"--import", inputPath}, fx.directory());
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.err.contains("另一個程式"), qPrintable(refused.err));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(run({"--import", inputPath, "--dry-run"}, fx.directory()).exitCode, 0);

    window.close();
    QCOMPARE(run({"--import", inputPath}, fx.directory()).exitCode, 0);
}

QTEST_GUILESS_MAIN(TestDrawTextCommands)
#include "tst_drawtext_commands.moc"
