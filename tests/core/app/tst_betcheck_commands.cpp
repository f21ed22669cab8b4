// SPDX-License-Identifier: GPL-3.0-or-later
// The 對獎 commands run as a script would run them: the built program in a process with no
// display at all, a table and a bet log in a temporary folder, and the exit code and the
// exact bytes it prints checked; the log is never written.

#include "ProgramRun.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "core/statistics/BetEntry.h"
#include "core/table/Big5.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::ProgramRun;
using kavri::test::savedEntry;
using kavri::test::TableFixture;

namespace {

// Starts the built program on known draws and a fixed bet log, then compares its exit code, output
// and messages with prepared answers. The log built here, the two expected CSV texts and the draws
// written in commands() belong together: changing a number in one changes the answers in the
// others. All four tests go through run(), which takes arguments and a data folder and returns
// what the process left. The data slots use placeholder words in the arguments, and the tests put
// temporary paths in their place before the start.
QByteArray logBytes() {
    return savedEntry(113104, {10, 11, 12, 16, 20, 21}) +   // meets 113104
           savedEntry(113105, {1, 2, 3, 10, 11, 12, 13}) +  // the year's end: 114001
           big5::encode(QStringLiteral("手改的一行\r\n")) + // skipped
           savedEntry(114002, {5, 6, 7, 8, 9});             // not drawn yet
}

// The M columns count six-number tickets formed from the picks. Bet 113105 finds no draw of that
// number in the table and is answered by the next, 114001: seven picks make 7 tickets, 1 with all
// six numbers and 6 with five plus the special number 13, and 7 times 50 is 350. Bet 113104 is one
// ticket hitting 10 11 12 and the special 16, so M3S is 1. Five picks form no ticket, so 114002
// costs 0, and its empty fields mean no draw yet.
const QByteArray kCheckBetsOut = "BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE\n"
                                 "113104,113104,10 11 12 16 20 21,10 11 12,1,0,0,0,0,0,1,0,50\n"
                                 "113105,114001,01 02 03 10 11 12 13,01 02 03 10 11 12,1,1,6,0,0,0,0,0,350\n"
                                 "114002,,05 06 07 08 09,,,,,,,,,,0\n";

// Rows follow the record order of the table, so 114001 stands before 113103. With the seven picks,
// draw 113104 hits 10 11 12 13: 3 tickets hold all four plus two of the three misses, and 4 hold
// three hits plus all three misses. Draw 113103 hits 01 02 03, and three of the four misses can be
// chosen in 4 ways.
const QByteArray kBacktestOut = "DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3\n"
                                "114001,01 02 03 10 11 12,1,1,6,0,0,0,0,0\n"
                                "113103,01 02 03,0,0,0,0,0,0,0,4\n"
                                "113104,10 11 12 13,0,0,0,0,0,3,0,4\n";

} // namespace

class TestBetCheckCommands : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void logOverTheBound();
    void helpListsThem();
    void backtestSaysOfOneDigitNumbers();
    void causesInChinese_data();
    void causesInChinese();

private:
    // input: written to the program's standard input, which is then closed; none when null.
    ProgramRun run(const QStringList &arguments, const QString &dataDir, const QStringList &asOtherUser = {},
                   const QByteArray *input = nullptr);
};

// asOtherUser: a command that starts the program under another user (setpriv ...), empty
// to start it as this one.
ProgramRun TestBetCheckCommands::run(const QStringList &arguments, const QString &dataDir,
                                     const QStringList &asOtherUser, const QByteArray *input) {
    QProcess process;
    process.setProcessEnvironment(kavri::test::environmentWithoutDisplay());
    const QStringList programArguments =
        arguments.contains("--data-dir") ? arguments : QStringList{"--data-dir", dataDir} + arguments;
    if (asOtherUser.isEmpty())
        process.start(QStringLiteral(KAVRI_PROGRAM), programArguments);
    else
        process.start(asOtherUser.first(),
                      asOtherUser.mid(1) + QStringList{QStringLiteral(KAVRI_PROGRAM)} + programArguments);
    if (input) {
        process.waitForStarted();
        process.write(*input);
        process.closeWriteChannel();
    }
    return kavri::test::finishRun(process);
}

void TestBetCheckCommands::commands_data() {
    QTest::addColumn<QStringList>("arguments"); // "LOG" stands for a log outside the data folder
    QTest::addColumn<bool>("withTable");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // exactly
    QTest::addColumn<QString>("err");    // contained

    const QString skipped = QStringLiteral("有 1 行不是下注記錄的格式，已略過：第 7 行");
    QTest::newRow("check the data folder's log")
        << QStringList{"--check-bets"} << true << 0 << kCheckBetsOut << skipped;
    QTest::newRow("check another log")
        << QStringList{"--check-bets", "--log", "LOG"} << true << 0 << kCheckBetsOut << skipped;
    // The same log given on standard input (STDIN: the log's bytes are written to it).
    QTest::newRow("check a log from standard input")
        << QStringList{"--check-bets", "--log", "-", "STDIN"} << true << 0 << kCheckBetsOut
        << QStringLiteral("下注記錄 （標準輸入） 有 1 行不是下注記錄的格式，已略過：第 7 行");
    QTest::newRow("check an empty standard input")
        << QStringList{"--check-bets", "--log=-", "EMPTY"} << true << 0
        << QByteArray("BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE\n") << "";
    QTest::newRow("log missing") << QStringList{"--check-bets", "--log", "/nonexistent/Kavri.Txt"} << true
                                 << 3 << QByteArray() << "無法開啟檔案 /nonexistent/Kavri.Txt";
    QTest::newRow("check without a table")
        << QStringList{"--check-bets"} << false << 3 << QByteArray() << "LT.DBF";

    QTest::newRow("backtest") << QStringList{"--backtest", "1,2 3, 10 11 12 13"} << true << 0 << kBacktestOut
                              << "";
    QTest::newRow("backtest without a table")
        << QStringList{"--backtest", "1 2 3"} << false << 3 << QByteArray() << "LT.DBF";
    QTest::newRow("no picks") << QStringList{"--backtest", " "} << true << 2 << QByteArray()
                              << "請輸入 1 到 25 個號碼";
    QTest::newRow("43") << QStringList{"--backtest", "1 43"} << true << 2 << QByteArray()
                        << "「43」不是 1 到 42";
    QTest::newRow("a number twice") << QStringList{"--backtest", "7 07"} << true << 2 << QByteArray()
                                    << "號碼 07 重複了";
    QTest::newRow("26 numbers") << QStringList{"--backtest",
                                               "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "
                                               "21 22 23 24 25 26"}
                                << true << 2 << QByteArray() << "最多 25 個號碼";
    QTest::newRow("bad picks before a missing table")
        << QStringList{"--backtest", "0"} << false << 2 << QByteArray() << "「0」不是 1 到 42";

    const QString oneCommand = QStringLiteral("一次只能執行一個命令");
    const QString logOnly = QStringLiteral("--log 只能配合 --check-bets 使用");
    QTest::newRow("both commands") << QStringList{"--check-bets", "--backtest", "1"} << true << 2
                                   << QByteArray() << oneCommand;
    QTest::newRow("with export") << QStringList{"--check-bets", "--export", "x.csv"} << true << 2
                                 << QByteArray() << oneCommand;
    QTest::newRow("log alone") << QStringList{"--log", "LOG"} << true << 2 << QByteArray() << logOnly;
    QTest::newRow("log with backtest")
        << QStringList{"--backtest", "1", "--log", "LOG"} << true << 2 << QByteArray() << logOnly;
    QTest::newRow("backtest without picks")
        << QStringList{"--backtest"} << true << 2 << QByteArray() << "backtest";
    QTest::newRow("a stray argument")
        << QStringList{"--check-bets", "more"} << true << 2 << QByteArray() << "不明的參數：more";
}

void TestBetCheckCommands::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, withTable);

    TableFixture fx;
    if (withTable) // not in number order: the bets find their draws by number
        fx.write({draw("114001", "二", {"01", "02", "03", "10", "11", "12", "13"}),
                  draw("113103", "五", {"01", "02", "03", "04", "05", "06", "07"}),
                  draw("113104", "二", {"10", "11", "12", "13", "14", "15", "16"})});
    const QString dataLog = fx.directory() + "/Kavri.Txt";
    QTemporaryDir elsewhere;
    const QString otherLog = elsewhere.filePath("bets.txt");
    for (const QString &path : {dataLog, otherLog}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(logBytes());
    }
    arguments.replaceInStrings(QRegularExpression("^LOG$"), otherLog);

    QByteArray input;
    if (arguments.removeOne("STDIN"))
        input = logBytes();
    const bool withInput = arguments.removeOne("EMPTY") || !input.isEmpty();
    const ProgramRun result = withInput ? run(arguments, fx.directory(), {}, &input) : run(arguments, fx.directory());
    QTEST(result.out, "out");
    QFETCH(QString, err);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QTEST(result.exitCode, "exitCode");
    // Every refusal of the command line is said as the program's own: "Kavri：" first.
    if (result.exitCode == 2)
        QVERIFY2(result.err.startsWith(QStringLiteral("Kavri：")), qPrintable(result.err));

    for (const QString &path : {dataLog, otherLog}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), logBytes());
    }
}

// A draw whose numbers a spreadsheet wrote with one digit ("5 ") is checked with numbers that
// match no pick: said on standard error with the mend, the results as they are.
void TestBetCheckCommands::backtestSaysOfOneDigitNumbers() {
    TableFixture fx;
    fx.write({draw("113103", "五", {"01", "02", "03", "04", "05", "06", "07"}),
              draw("113104", "二", {"1 ", " 2", "03", "04", "05", "06", "07"})});
    const ProgramRun result = run({"--backtest", "1 2 3"}, fx.directory());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3\n"
                                    "113103,01 02 03,0,0,0,0,0,0,0,0\n"
                                    "113104,03,0,0,0,0,0,0,0,0\n"));
    QVERIFY2(result.err.contains(QStringLiteral("1 期的號碼不是兩位數字（例如 5 應為 05），這些號碼對不上任何選號："
                                                "Kavri --repair numbers")),
             qPrintable(result.err));
}

// A log larger than an import's input may be is refused before it is read: a sparse file of
// 64 GB, which the program could never hold, ends in the message and exit 3, not in a
// failed allocation, and stays as it was.
void TestBetCheckCommands::logOverTheBound() {
    TableFixture fx;
    fx.write({draw("113104", "二", {"10", "11", "12", "13", "14", "15", "16"})});
    const QString log = fx.directory() + "/Kavri.Txt";
    const qint64 size = qint64(64) * 1024 * 1024 * 1024;
    {
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (!f.resize(size))
            QSKIP("the temporary folder takes no sparse file this large");
    }
    const ProgramRun result = run({"--check-bets"}, fx.directory());
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QStringLiteral("超過 256 MB，無法讀取")), qPrintable(result.err));
    QVERIFY2(result.err.contains(log), qPrintable(result.err));
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(QFileInfo(log).size(), size);
}

void TestBetCheckCommands::helpListsThem() {
    TableFixture fx;
    const ProgramRun result = run({"--help"}, fx.directory());
    QCOMPARE(result.exitCode, 0);
    const QString help = QString::fromUtf8(result.out);
    for (const char *option : {"--check-bets", "--log 檔案", "--backtest 號碼"})
        QVERIFY2(help.contains(QString::fromUtf8(option)), option);
}

// Why a log cannot be read, in the program's one vocabulary of causes: a folder on the way
// that may not be entered is unreachable, never a missing log. Root passes every permission,
// so as root the program runs as nobody.
void TestBetCheckCommands::causesInChinese_data() {
    QTest::addColumn<QStringList>(
        "arguments"); // LOCKED: a folder the user may not enter; DIR: the data folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    // Text that would name the wrong cause, such as "not found" for a folder that exists but is
    // closed; it must not appear in the message.
    QTest::addColumn<QString>("notSaid");

    QTest::newRow("log behind a folder that cannot be entered")
        << QStringList{"--check-bets", "--log", "LOCKED/Kavri.Txt"} << 3
        << "無法開啟檔案 LOCKED/Kavri.Txt：路徑上有資料夾無法進入（沒有權限）"
        << "不存在";
    QTest::newRow("log that may not be read") << QStringList{"--check-bets", "--log", "DIR/secret.txt"} << 3
                                              << "無法開啟檔案 DIR/secret.txt：沒有讀取這個檔案的權限"
                                              << "唯讀";
    QTest::newRow("log not there") << QStringList{"--check-bets", "--log", "DIR/none.txt"} << 3
                                   << "無法開啟檔案 DIR/none.txt：找不到這個檔案或資料夾"
                                   << "權限";
    // An unusable --data-dir counts as a usage error, hence exit 2 where an unreadable log gives
    // 3.
    QTest::newRow("data folder that cannot be entered")
        << QStringList{"--check-bets", "--data-dir", "LOCKED/data"} << 2
        << "--data-dir：無法進入資料夾 LOCKED/data：路徑上有資料夾無法進入"
        << "找不到";
}

void TestBetCheckCommands::causesInChinese() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QFETCH(QString, notSaid);

    const bool root = ::geteuid() == 0;
    const QStringList asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (root && QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("needs setpriv to run the program as another user");
    TableFixture fx;
    fx.write({draw("114001", "二", {"01", "02", "03", "10", "11", "12", "13"})});
    QTemporaryDir other;
    const QString locked = other.filePath("locked");
    QVERIFY(QDir().mkpath(locked + "/data"));
    QFile secret(fx.directory() + "/secret.txt");
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(logBytes());
    secret.close();
    // Everything open to every user but the locked folder and the secret log.
    for (const QString &path : {fx.directory(), other.path()})
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(fx.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(locked, root ? QFile::ReadOwner | QFile::ExeOwner : QFile::Permissions()));
    QVERIFY(QFile::setPermissions(secret.fileName(), root ? QFile::ReadOwner : QFile::Permissions()));

    arguments.replaceInStrings("LOCKED", locked);
    arguments.replaceInStrings("DIR", fx.directory());
    err.replace("LOCKED", locked).replace("DIR", fx.directory());
    const ProgramRun result = run(arguments, fx.directory(), root ? asNobody : QStringList());
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QTEST(result.exitCode, "exitCode");
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QVERIFY2(!result.err.contains(notSaid), qPrintable(result.err));
    QCOMPARE(result.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestBetCheckCommands)
#include "tst_betcheck_commands.moc"
