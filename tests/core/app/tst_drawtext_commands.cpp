// SPDX-License-Identifier: GPL-3.0-or-later
// Kavri's export and import commands, run as a script would run them: the built program
// in a process with no display at all, a table in a temporary folder, and the exit code,
// what it prints and what the table holds afterwards checked.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/app/DataFolder.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRunner.h"
#include "core/history/DrawText.h"
#include "core/history/SampleHistory.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::drawNumbers;
using kavri::test::DrawRow;
using kavri::test::firstThreeDraws;
using kavri::test::folderNames;
using kavri::test::modifiedNs;
using kavri::test::readFile;
using kavri::test::TableFixture;
using kavri::test::writeFile;

namespace {

// Checks the commands on real tables from both ends: the exit code and messages, and then the
// bytes, draws and folder entries left behind. Most tests build a table or an empty folder, call
// run() to start the program and reopen the files afterwards. Two tests call runCommand() inside
// the test process instead, because they need to hand over a chosen data location or set a fault
// hook. Across the rows, exit 0 means done, 1 rejected data, 2 wrong usage and 3 a file or table
// that could not be used.
const QByteArray kGood = "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                         "91003,  91.1.8,二,41,33,25,12,07,03,20,\n" // already there
                         "91005,  91.1.15,二,01,02,03,04,05,06,08,29\n"
                         "91004,  91.1.11,五,01,02,03,04,05,06,07,\n";
// The first line is good and the second has 43 as its sixth number, above the limit of 42. An
// import that wrote lines as it read them would leave 91004 in the table.
const QByteArray kBad = "91004,  91.1.11,五,01,02,03,04,05,06,07,\n"
                        "91005,  91.1.15,二,01,02,03,04,05,43,08,\n";

// outBytes holds the output before decoding, for comparisons where each byte counts, such as the
// mark at the start of the CSV. An exit code of -1 means a crash, a timeout or a failed start.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes;
};

// An import of file run in this process as the command line runs it, what it prints kept.
struct InProcessImport {
    explicit InProcessImport(const QString &file) : options(commandOptions(QStringLiteral("--import"), file)) {}
    int run(const DataFolder &location) { return runCommand(options, location, out, err); }

    StartOptions options;
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
};

} // namespace

class TestDrawTextCommands : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void exportWritesTheTableAsCsv();
    void importWaitsForTheTableToBeFree();
    void exportTargets_data();
    void exportTargets();
    void importInputs_data();
    void importInputs();
    void usageErrorsWithoutDisplay_data();
    void usageErrorsWithoutDisplay();
    void helpDescribesWindowCommandsAndData();
    void freshDataFolder_data();
    void freshDataFolder();
    void importIntoNewUsersFolderBeforeTheFirstStart();
    void newTableFailsOrDiesWhole_data();
    void newTableFailsOrDiesWhole();
    void newTableNeverTakesAnotherPlace();
    void firstImports_data();
    void firstImports();
    void exportToStandardOutput();
    void endOfOptions();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void readCommandsNeverWrite_data();
    void readCommandsNeverWrite();
    void tableUnderAnotherCaseIsNamed();
    void repairCommand_data();
    void repairCommand();

private:
    // dataDir empty: no --data-dir added. environment: NAME=value pairs added to one
    // without any display.
    Run run(const QStringList &arguments, const QString &dataDir, const QByteArray &standardInput = {},
            const QStringList &environment = {}, const QString &workingDirectory = {});
};

Run TestDrawTextCommands::run(const QStringList &arguments, const QString &dataDir,
                              const QByteArray &standardInput, const QStringList &environment,
                              const QString &workingDirectory) {
    QProcess process;
    QProcessEnvironment env = kavri::test::environmentWithoutDisplay();
    for (const QString &pair : environment)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(KAVRI_PROGRAM),
                  dataDir.isEmpty() ? arguments : arguments + QStringList{"--data-dir", dataDir});
    process.write(standardInput);
    process.closeWriteChannel();
    const kavri::test::ProgramRun r = kavri::test::finishRun(process);
    return {r.exitCode, QString::fromUtf8(r.out), r.err, r.out};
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
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << "Kavri --import 檔案"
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
                                  << "無法讀取 /nonexistent/draws.csv：找不到這個檔案或資料夾" << three;
    QTest::newRow("dry run alone") << QStringList{"--dry-run"} << QByteArray() << 2 << ""
                                   << "--dry-run 只能配合 --import 使用" << three;
    QTest::newRow("export and import together")
        << QStringList{"--export", "x.csv", "--import", "IN"} << kGood << 2 << ""
        << "一次只能執行一個命令：--export 與 --import" << three;
    QTest::newRow("unknown option") << QStringList{"--import", "IN", "--frobnicate"} << kGood << 2 << ""
                                    << "frobnicate" << three;
    // A workbook: its first sheet, or the one --sheet names, through the same plan.
    QFile book(QFINDTESTDATA("../history/import-cases/xlsx-number-and-date-cells/input.xlsx"));
    QVERIFY(book.open(QIODevice::ReadOnly));
    const QByteArray xlsx = book.readAll();
    const QStringList six{"91001", "91002", "91003", "91004", "91005", "91006"};
    QTest::newRow("a workbook's first sheet")
        << QStringList{"--import", "IN.xlsx"} << xlsx << 0
        << "讀取方式：工作表「開獎」，第 1 行是標題列\n新的開獎資料：3 筆" << "" << six;
    QTest::newRow("a workbook's sheet by its name")
        << QStringList{"--import", "IN.xlsx", "--sheet", "開獎"} << xlsx << 0 << "已加入 3 筆開獎資料" << "" << six;
    QTest::newRow("a workbook's sheet that is not there")
        << QStringList{"--import", "IN.xlsx", "--sheet", "2"} << xlsx << 1
        << "活頁簿裡沒有工作表「2」；它的工作表是「開獎」" << "沒有寫入任何開獎資料。" << three;
    QTest::newRow("a sheet of a text") << QStringList{"--import", "IN", "--sheet", "1"} << kGood << 2 << ""
                                       << "--sheet 只能配合活頁簿（.xlsx、.ods）使用" << three;
    QTest::newRow("a sheet without an import") << QStringList{"--sheet", "1"} << kGood << 2 << ""
                                               << "--sheet 只能配合 --import 使用" << three;
}

void TestDrawTextCommands::commands() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, drawsAfter);

    TableFixture fx;
    fx.write(firstThreeDraws());
    // "IN.xlsx" stands for an input file of that suffix.
    QString inputPath = fx.directory() + "/in.csv";
    for (QString &argument : arguments)
        if (argument == "IN" || argument.startsWith("IN."))
            argument = inputPath = fx.directory() + "/in" + (argument == "IN" ? ".csv" : argument.mid(2));
    writeFile(inputPath, input);

    const Run result = run(arguments, fx.directory());
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(result.exitCode, exitCode);

    QCOMPARE(drawNumbers(fx.directory()), drawsAfter);
}

void TestDrawTextCommands::exportWritesTheTableAsCsv() {
    TableFixture fx;
    fx.write(firstThreeDraws());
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
    fx.write(firstThreeDraws());
    const QString inputPath = fx.directory() + "/in.csv";
    writeFile(inputPath, kGood);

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

// Export writes only a regular file: a new one or one it replaces whole. Everything else is
// refused with exit code 3, the file behind the path left byte for byte, and no temporary
// file left in either folder.
void TestDrawTextCommands::exportTargets_data() {
    QTest::addColumn<QString>("target"); // what the test makes at the export's path
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written"); // the file behind the path holds the CSV afterwards

    QTest::newRow("own table") << "table" << 3 << "這是 Kavri 自己的開獎資料庫" << false;
    QTest::newRow("own table through a link in another folder")
        << "link to the table" << 3 << "這是 Kavri 自己的開獎資料庫" << false;
    // A hard link has a path of its own and nothing to resolve, so the table can be recognised by
    // the identity of the file alone.
    QTest::newRow("own table through a hard link")
        << "hard link to the table" << 3 << "這是 Kavri 自己的開獎資料庫" << false;
    QTest::newRow("own bet log") << "bet log" << 3 << "這是 Kavri 自己的下注記錄" << false;
    QTest::newRow("FIFO") << "fifo" << 3 << "這是具名管道（FIFO），不是一般檔案" << false;
    QTest::newRow("device node") << "/dev/null" << 3 << "這是裝置，不是一般檔案" << false;
    QTest::newRow("folder") << "folder" << 3 << "這是資料夾，不是檔案" << false;
    QTest::newRow("link planted in a sticky folder")
        << "planted link" << 3 << "是其他使用者放在共用資料夾裡的符號連結" << false;
    QTest::newRow("dangling link") << "dangling link" << 3 << "不存在" << false;
    // Being owned by someone else is no reason to refuse, but owner and mode have to be the same
    // afterwards.
    QTest::newRow("another user's file, given back to its owner") << "another user's file" << 0 << "" << true;
    QTest::newRow("new file") << "new file" << 0 << "" << true;
}

void TestDrawTextCommands::exportTargets() {
    QFETCH(QString, target);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(bool, written);

    TableFixture fx;
    fx.write(firstThreeDraws());
    const QString log = fx.directory() + "/Kavri.Txt";
    writeFile(log, "bets\r\n");
    QTemporaryDir other;
    const auto make = [&other](const QString &name) { return other.filePath(name); };
    const bool root = ::geteuid() == 0;

    QString path;   // what the export is given
    QString behind; // the regular file that path leads to, if any
    if (target == "table") {
        path = behind = fx.path();
    } else if (target == "link to the table") {
        path = make("draws.csv");
        behind = fx.path();
        QVERIFY(QFile::link(fx.path(), path));
    } else if (target == "hard link to the table") {
        path = make("draws.csv");
        behind = fx.path();
        QCOMPARE(::link(QFile::encodeName(fx.path()).constData(), QFile::encodeName(path).constData()), 0);
    } else if (target == "bet log") {
        path = behind = log;
    } else if (target == "fifo") {
        path = make("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (target == "/dev/null") {
        path = target;
    } else if (target == "folder") {
        path = other.path();
    } else if (target == "planted link") {
        if (!root)
            QSKIP("needs root to plant a link owned by another user");
        // Another user's link in a shared folder like /tmp, aimed at a file of the victim's.
        QVERIFY(QDir(other.path()).mkdir("shared"));
        QVERIFY(QDir(other.path()).mkdir("home"));
        QCOMPARE(::chmod(QFile::encodeName(make("shared")).constData(), 01777), 0);
        behind = make("home/notes.txt");
        writeFile(behind, "the victim's own notes\n");
        path = make("shared/draws.csv");
        QVERIFY(QFile::link(behind, path));
        QCOMPARE(::lchown(QFile::encodeName(path).constData(), 12345, 12345), 0);
    } else if (target == "dangling link") {
        path = make("draws.csv");
        QVERIFY(QFile::link(make("nowhere.csv"), path));
    } else if (target == "another user's file") {
        if (!root)
            QSKIP("needs root to give a file to another user");
        path = behind = make("theirs.csv");
        writeFile(path, "theirs\n");
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 12345, 12345), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    } else if (target == "new file") {
        path = behind = make("new.csv");
    }
    const QByteArray tableBefore = fx.bytes();
    const QByteArray behindBefore = behind.isEmpty() ? QByteArray() : readFile(behind);
    const QStringList dataEntries = folderNames(fx.directory());
    const QStringList otherEntries = folderNames(other.path());

    const Run result = run({"--export", path}, fx.directory());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(fx.bytes(), tableBefore);
    QCOMPARE(readFile(log), QByteArray("bets\r\n"));
    QCOMPARE(folderNames(fx.directory()), dataEntries);
    if (!written) {
        QVERIFY2(result.err.startsWith(QStringLiteral("無法寫入 %1：").arg(path)), qPrintable(result.err));
        QCOMPARE(folderNames(other.path()), otherEntries);
        if (!behind.isEmpty())
            QCOMPARE(readFile(behind), behindBefore);
        QVERIFY(!QFile::exists(make("nowhere.csv")));
        return;
    }
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    QCOMPARE(readFile(behind), drawsToCsv(table));
    if (target == "another user's file") {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(12345));
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
    }
}

// An import reads a regular file or standard input, never a FIFO or a device that would
// block or never end: those are refused at once.
void TestDrawTextCommands::importInputs_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("standardInput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("drawsAfter");

    const QStringList three{"91001", "91002", "91003"};
    // Opening a FIFO for reading waits for a writer, and there is none; a hang would come back
    // from run() as -1 instead of 3.
    QTest::newRow("FIFO without a writer") << "fifo" << QByteArray() << 3 << "這是具名管道（FIFO）" << three;
    QTest::newRow("endless device") << "/dev/zero" << QByteArray() << 3 << "無法讀取 /dev/zero：這是裝置"
                                    << three;
    QTest::newRow("folder") << "folder" << QByteArray() << 3 << "這是資料夾" << three;
    // "-" reads kGood from standard input, and the draws must end up the same as when it is read
    // from a file.
    QTest::newRow("standard input") << "-" << kGood << 0 << ""
                                    << QStringList{"91001", "91002", "91003", "91004", "91005"};
}

void TestDrawTextCommands::importInputs() {
    QFETCH(QString, input);
    QFETCH(QByteArray, standardInput);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QStringList, drawsAfter);

    TableFixture fx;
    fx.write(firstThreeDraws());
    QTemporaryDir other;
    QString path = input;
    if (input == "fifo") {
        path = other.filePath("pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (input == "folder") {
        path = other.path();
    }
    const Run result = run({"--import", path}, fx.directory(), standardInput);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(drawNumbers(fx.directory()), drawsAfter);
}

// The command line is read before anything needs a display: every usage error has its own
// Chinese message and exit code 2, the window's options included.
void TestDrawTextCommands::usageErrorsWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "不認得的選項：--bogus";
    QTest::newRow("folder that is not there")
        << QStringList{"--data-dir", "/nonexistent/kavri"} << "--data-dir：找不到資料夾 /nonexistent/kavri";
    // --version does not hide the mistake beside it: the whole line is checked before any option
    // is carried out.
    QTest::newRow("version with an unknown option")
        << QStringList{"--version", "--bogus"} << "不認得的選項：--bogus";
    QTest::newRow("missing value") << QStringList{"--import"} << "--import 後面要接一個檔案";
}

void TestDrawTextCommands::usageErrorsWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // No data folder is added, because behind a bare --import it would be taken for the missing
    // file name.
    const Run result = run(arguments, QString());
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY2(result.err.contains("Kavri --help"), qPrintable(result.err));
    // Standard output stays empty on an error, so a script that pipes it on passes no message
    // along as data.
    QCOMPARE(result.out, QString());
}

void TestDrawTextCommands::helpDescribesWindowCommandsAndData() {
    const Run result = run({"--help"}, QString());
    QCOMPARE(result.exitCode, 0);
    for (const char *text :
         {"用法：", "只打 Kavri（不加命令）就開啟主視窗", "命令（不開視窗", "--export 檔案", "--import 檔案",
          "「-」代表標準輸入", "檔案最大 256 MB", "--dry-run", "選項：", "--data-dir 資料夾",
          "資料放在哪裡：", "~/.local/share/Kavri/", "程式所在的資料夾", "結束代碼：",
          "--replace", "LT-年月日-時分秒.DBF", "「-」代表標準輸出", "Kavri --import -- -x.csv",
          "既沒有 LT.DBF 也沒有 Kavri.Txt"})
        QVERIFY2(result.out.contains(QString::fromUtf8(text)), text);
    // These are the English headings and the phrase that Qt's own command line parser prints;
    // finding one would mean that part of its built-in help got through.
    for (const char *english : {"Usage:", "Options:", "Arguments:", "Displays"})
        QVERIFY2(!result.out.contains(QLatin1String(english)), english);
    // The program's name, not where it happens to be.
    QVERIFY(!result.out.contains(QFileInfo(QStringLiteral(KAVRI_PROGRAM)).absolutePath()));
}

// A data folder without a table: the import makes an empty table and bet log there first
// (never the sample), the commands that only read say where they looked.
void TestDrawTextCommands::freshDataFolder_data() {
    QTest::addColumn<QStringList>("arguments"); // "IN" and "OUT" stand for files outside the folder
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // "DIR" stands for the folder
    QTest::addColumn<QStringList>("entriesAfter");

    // The message names the folder searched and the option that points elsewhere, since a wrong
    // folder looks the same as a missing table.
    const QString looked = "在 DIR/ 找不到開獎資料庫 LT.DBF。\n資料在其他資料夾時，請加上 --data-dir 資料夾";
    QTest::newRow("export says where it looked")
        << QStringList{"--export", "OUT"} << QByteArray() << 3 << "" << looked << QStringList{};
    QTest::newRow("dry run says where it looked")
        << QStringList{"--import", "IN", "--dry-run"} << kGood << 3 << "" << looked << QStringList{};
    // The table starts empty, so all 3 draws of kGood are new here, 91003 included, where a table
    // with the three test draws gives 2 new and 1 known.
    QTest::newRow("import makes an empty table and bet log first")
        << QStringList{"--import", "IN"} << kGood << 0
        << "資料夾 DIR/ 還沒有開獎資料庫：已建立空的開獎資料庫 LT.DBF 與空的下注記錄 "
           "Kavri.Txt（沒有放入範例資料）。\n"
           "讀取方式：欄位以逗號分隔，第 1 行是標題列\n"
           "新的開獎資料：3 筆"
        << "" << QStringList{"Kavri.Txt", "LT.DBF"};
    // The input is judged before the files are made, so a bad line does not leave an empty table
    // and log behind.
    QTest::newRow("a rejected import leaves the folder as it was")
        << QStringList{"--import", "IN"} << kBad << 1 << "無法匯入：1 行"
        << "" << QStringList{};
}

void TestDrawTextCommands::freshDataFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, entriesAfter);

    QTemporaryDir folder;
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), input);
    arguments.replaceInStrings(QRegularExpression("^IN$"), files.filePath("in.csv"));
    arguments.replaceInStrings(QRegularExpression("^OUT$"), files.filePath("out.csv"));
    out.replace("DIR", folder.path());
    err.replace("DIR", folder.path());

    const Run result = run(arguments, folder.path());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(folderNames(folder.path()), entriesAfter);
    QVERIFY(!QFile::exists(files.filePath("out.csv")));
    if (entriesAfter.contains("LT.DBF")) {
        QCOMPARE(drawNumbers(folder.path()), (QStringList{"91003", "91004", "91005"}));
        QCOMPARE(readFile(folder.filePath("Kavri.Txt")), QByteArray());
    }
}

// A new user of the installed program imports their history before ever opening the window:
// the per-user folder is made with their draws only, and the window's first start then
// takes that folder as it is, seeding nothing.
void TestDrawTextCommands::importIntoNewUsersFolderBeforeTheFirstStart() {
    QTemporaryDir root;
    const QString bin = root.filePath("usr/bin/");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(root.filePath("usr/share/quendra")));
    createDrawFile(root.filePath("usr/share/quendra/LT.DBF"), kavri::test::numberedDraws(5));
    DataFolderFacts facts;
    facts.programDirectory = bin;
    facts.perUserDirectory = root.filePath("home/.local/share/Kavri");
    facts.installedSampleTable = installedSampleTableFor(bin);
    const DataFolder location = chooseDataFolder(facts);
    QCOMPARE(location.place, DataPlace::PerUser);

    writeFile(root.filePath("in.csv"), kGood);
    InProcessImport import(root.filePath("in.csv"));
    QCOMPARE(import.run(location), 0);
    QVERIFY2(import.outText.contains("已建立空的開獎資料庫"), qPrintable(import.outText));
    QCOMPARE(drawNumbers(location.directory), (QStringList{"91003", "91004", "91005"}));
    const QByteArray table = readFile(location.directory + "LT.DBF");

    // The window's first start.
    QCOMPARE(chooseDataFolder(facts).directory, location.directory);
    QCOMPARE(prepareDataFolder(location, facts.installedSampleTable), QString());
    QCOMPARE(readFile(location.directory + "LT.DBF"), table);
    QCOMPARE(readFile(location.directory + "Kavri.Txt"), QByteArray());
    QCOMPARE(folderNames(location.directory), (QStringList{"Kavri.Txt", "LT.DBF"}));
}

// Making the new table fails (a full disk, a failed sync) or dies with the process at each
// step: the folder never holds a part of a table as LT.DBF, nor a bet log made for it, and a
// later import starts afresh, with what a kill left gone. Killed once the table has its name,
// the table is whole.
void TestDrawTextCommands::newTableFailsOrDiesWhole_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("error"); // 0: killed there
    QTest::addColumn<bool>("tableWhole");
    QTest::addColumn<QString>("message");
    QTest::newRow("header, disk full") << QByteArray("shp:write") << ENOSPC << false << "磁碟已滿";
    QTest::newRow("header, killed") << QByteArray("shp:write") << 0 << false << "";
    QTest::newRow("draws, disk full") << QByteArray("new:write") << ENOSPC << false << "磁碟已滿";
    QTest::newRow("draws, killed") << QByteArray("new:write") << 0 << false << "";
    QTest::newRow("sync fails") << QByteArray("new:sync") << EIO << false << "無法寫入開獎資料庫";
    QTest::newRow("killed once synced") << QByteArray("new:synced") << 0 << false << "";
    QTest::newRow("killed once in place") << QByteArray("new:placed") << 0 << true << "";
    QTest::newRow("folder sync fails") << QByteArray("new:dirsync") << EIO << false << "無法寫入開獎資料庫";
}

void TestDrawTextCommands::newTableFailsOrDiesWhole() {
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(bool, tableWhole);
    QFETCH(QString, message);

    QTemporaryDir home;
    const DataFolder location{DataPlace::PerUser, home.filePath("data/")};
    writeFile(home.filePath("in.csv"), kGood);
    InProcessImport import(home.filePath("in.csv"));

    if (error == 0) {
        QVERIFY(kavri::test::killedInChild([&] {
            kavri::test::killAt(point);
            import.run(location);
        }));
    } else {
        int exitCode = 0;
        {
            kavri::test::FailureAt failure(point, error);
            exitCode = import.run(location);
        }
        QCOMPARE(exitCode, 3);
        QVERIFY2(import.errText.contains(message), qPrintable(import.errText));
        QVERIFY2(import.errText.contains("沒有寫入任何開獎資料"), qPrintable(import.errText));
        QCOMPARE(folderNames(location.directory), QStringList{});
    }
    if (tableWhole) {
        QCOMPARE(drawNumbers(location.directory), (QStringList{"91003", "91004", "91005"}));
    } else {
        QVERIFY(!QFile::exists(location.directory + "LT.DBF"));
        QVERIFY(!QFile::exists(location.directory + "Kavri.Txt"));
    }

    InProcessImport again(home.filePath("in.csv"));
    QCOMPARE(again.run(location), 0);
    QCOMPARE(drawNumbers(location.directory), (QStringList{"91003", "91004", "91005"}));
    QCOMPARE(folderNames(location.directory), (QStringList{"Kavri.Txt", "LT.DBF"}));
}

// A table another program puts in the new table's place meanwhile is never written over:
// the import stops with nothing written, and nothing of it is left.
void TestDrawTextCommands::newTableNeverTakesAnotherPlace() {
    QTemporaryDir home;
    const DataFolder location{DataPlace::PerUser, home.filePath("data/")};
    writeFile(home.filePath("in.csv"), kGood);
    static QString g_table; // where the other program puts its table, once ours is synced
    g_table = location.directory + "LT.DBF";
    setFaultHook([](const char *point) {
        if (std::strcmp(point, "new:synced") == 0)
            writeFile(g_table, "another program's table");
    });
    InProcessImport import(home.filePath("in.csv"));
    const int exitCode = import.run(location);
    setFaultHook(nullptr);
    QCOMPARE(exitCode, 3);
    QVERIFY2(import.errText.contains("另一個程式剛在同一個位置建立了開獎資料庫"), qPrintable(import.errText));
    QVERIFY2(import.errText.contains("沒有寫入任何開獎資料"), qPrintable(import.errText));
    QCOMPARE(readFile(g_table), QByteArray("another program's table"));
    QCOMPARE(folderNames(location.directory), QStringList{"LT.DBF"});
}

// The first import into the sample and later ones: the untouched sample goes whole,
// conflicts or not, with no copy; once a draw of it is edited it is the user's, and a
// conflicting import is refused with the way to replace on purpose; --replace keeps the old
// table beside the new one; a dry run writes nothing.
void TestDrawTextCommands::firstImports_data() {
    QTest::addColumn<bool>("edited"); // one draw of the sample edited before
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("replaced"); // the table holds the file's draws afterwards
    QTest::addColumn<bool>("kept");     // the old table is kept as LT-<time>.DBF

    // The text announces a replacement and not an addition: 200 sample draws go and the 2 of the
    // file take their place. The count of draws already present gives way to the count of repeats
    // within the file.
    const QString sampleSummary = "範例資料（隨機產生，不是真實開獎）\n讀取方式：欄位以逗號分隔，沒有標題列，"
                                  "欄位依序是 開獎期數、開獎日期、星期、七個號碼、總和\n"
                                  "新的開獎資料：2 筆\n同一期重複出現：0 筆\n無法匯入：0 行\n"
                                  "取代範例資料：資料庫中 200 筆隨機產生的範例開獎資料，整個換成這份資料的 2 "
                                  "筆（依開獎期數的順序）。\n";
    const QString wholeSummary =
        "新的開獎資料：2 筆\n同一期重複出現：0 筆\n無法匯入：0 行\n"
        "取代整個開獎資料：資料庫中的 200 筆開獎資料，整個換成這份資料的 2 筆（依開獎期數的順序）；"
        "原來的開獎資料庫另存為 LT-年月日-時分秒.DBF。\n";
    QTest::newRow("into the untouched sample: replaced")
        << false << QStringList{} << 0
        << sampleSummary + "已取代範例資料：DIR/LT.DBF 現在是這份資料的 2 筆開獎資料"
        << "" << true << false;
    // With --replace the old table is usually kept as a copy, but generated draws are not worth
    // one, so the result is the same as without the option.
    QTest::newRow("into the untouched sample with --replace: replaced, no copy")
        << false << QStringList{"--replace"} << 0 << sampleSummary + "已取代範例資料"
        << "" << true << false;
    QTest::newRow("into the untouched sample, dry run")
        << false << QStringList{"--dry-run"} << 0 << sampleSummary + "只是試算，沒有寫入任何開獎資料。"
        << "" << false << false;
    QTest::newRow("into an edited sample: refused, the way to replace said")
        << true << QStringList{} << 1 << "第 2 行：開獎期數 113001 已在資料庫中，但號碼不同"
        << "的開獎期數已在資料庫中但號碼不同；要用這份資料取代整個開獎資料，請加上 --replace" << false
        << false;
    QTest::newRow("into an edited sample with --replace: replaced, old table kept")
        << true << QStringList{"--replace"} << 0
        << wholeSummary +
               "已取代整個開獎資料：DIR/LT.DBF 現在是這份資料的 2 筆開獎資料；原來的開獎資料庫另存為 DIR/LT-"
        << "" << true << true;
    QTest::newRow("into an edited sample with --replace, dry run")
        << true << QStringList{"--replace", "--dry-run"} << 0
        << wholeSummary + "只是試算，沒有寫入任何開獎資料。"
        << "" << false << false;
}

void TestDrawTextCommands::firstImports() {
    QFETCH(bool, edited);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(bool, replaced);
    QFETCH(bool, kept);

    QTemporaryDir folder;
    QVector<QStringList> sample = sampleHistoryDraws();
    if (edited)
        sample[5][10] = "999";
    createSampleTable(folder.filePath("LT.DBF"), sample);
    const QByteArray before = readFile(folder.filePath("LT.DBF"));
    QCOMPARE(isSampleTableBytes(before), !edited);
    // 113001 has other numbers in the sample.
    const QVector<QStringList> mine{
        {"113001", "  113.1.2", "二", "01", "02", "03", "04", "05", "06", "07", "28"},
        {"113002", "  113.1.5", "五", "01", "02", "03", "04", "05", "06", "08", "29"}};
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), "113002,  113.1.5,五,01,02,03,04,05,06,08,\n"
                                        "113001,  113.1.2,二,01,02,03,04,05,06,07,\n");
    createDrawFile(files.filePath("LT.DBF"), mine);
    out.replace("DIR", folder.path());

    const Run result = run(QStringList{"--import", files.filePath("in.csv")} + options, folder.path());
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(readFile(folder.filePath("LT.DBF")), replaced ? readFile(files.filePath("LT.DBF")) : before);
    const QStringList copies = QDir(folder.path()).entryList({"LT-*.DBF"});
    QCOMPARE(copies.size(), kept ? 1 : 0);
    if (kept) {
        QVERIFY2(QRegularExpression("^LT-\\d{8}-\\d{6}\\.DBF$").match(copies[0]).hasMatch(),
                 qPrintable(copies[0]));
        QVERIFY2(result.out.contains(copies[0]), qPrintable(result.out));
        QCOMPARE(readFile(folder.filePath(copies[0])), before);
    }
    QCOMPARE(folderNames(folder.path()).size(), 1 + copies.size());
}

// "--export -" writes the very bytes the file would hold to standard output, and nothing else.
void TestDrawTextCommands::exportToStandardOutput() {
    TableFixture fx;
    fx.write(firstThreeDraws());
    const QString file = fx.directory() + "/out.csv";
    QCOMPARE(run({"--export", file}, fx.directory()).exitCode, 0);
    const Run result = run({"--export", "-"}, fx.directory());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    QVERIFY(result.outBytes.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(result.outBytes, readFile(file));
}

// "--" ends the options: a file whose name starts with "-" is imported, and nothing may
// follow it.
void TestDrawTextCommands::endOfOptions() {
    TableFixture fx;
    fx.write(firstThreeDraws());
    writeFile(fx.directory() + "/-x.csv", kGood);
    const Run imported =
        run({"--data-dir", fx.directory(), "--import", "--", "-x.csv"}, QString(), {}, {}, fx.directory());
    QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
    QCOMPARE(drawNumbers(fx.directory()), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
    const Run extra = run({"--import", "--", "-x.csv", "--dry-run"}, QString(), {}, {}, fx.directory());
    QCOMPARE(extra.exitCode, 2);
    QVERIFY2(extra.err.contains("不明的參數：--dry-run"), qPrintable(extra.err));
}

// The window without a display to open on: a Chinese message with the way to a virtual
// display and exit code 2, never Qt's abort.
void TestDrawTextCommands::windowWithoutDisplay_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("why");
    QTest::newRow("no display at all") << QStringList{} << "沒有設定 DISPLAY 或 WAYLAND_DISPLAY";
    QTest::newRow("an X server that is not there")
        << QStringList{"DISPLAY=:97"} << "DISPLAY=:97 所指的 X 顯示伺服器無法連線";
    // With a host in front of the colon the connection goes over the network and not through the
    // local socket, so it can fail in a different way.
    QTest::newRow("a remote X server that does not answer")
        << QStringList{"DISPLAY=127.0.0.1:97"} << "DISPLAY=127.0.0.1:97 所指的 X 顯示伺服器無法連線";
}

void TestDrawTextCommands::windowWithoutDisplay() {
    QFETCH(QStringList, environment);
    QFETCH(QString, why);
    if (QFile::exists("/tmp/.X11-unix/X97"))
        QSKIP("an X server runs on display 97");
    TableFixture fx;
    fx.write(firstThreeDraws());
    const QByteArray before = fx.bytes();
    const Run result = run({}, fx.directory(), {}, environment);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("Kavri：主視窗需要桌面或虛擬顯示器才能開啟：" + why),
             qPrintable(result.err));
    QVERIFY2(result.err.contains("xvfb-run -a Kavri"), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    QCOMPARE(fx.bytes(), before);
}

namespace {

// The table as another program may leave it (a record past a count set too low), or as an
// import of ours cut short by a kill leaves it (its intent beside the table).
void prepareTable(TableFixture &fx, const QString &state) {
    if (state == "interrupted" || state == "uncounted") {
        fx.write(firstThreeDraws());
        QVERIFY(fx.interruptAppend({draw("91004", "五", {"01", "02", "03", "04", "05", "06", "07"})},
                                   state == "interrupted" ? "append:tail-written" : "append:record-written"));
    } else {
        fx.write(firstThreeDraws());
        QByteArray bytes = fx.bytes();
        bytes[4] = 2;
        fx.setBytes(bytes);
    }
}

} // namespace

void TestDrawTextCommands::readCommandsNeverWrite_data() {
    QTest::addColumn<QStringList>("arguments"); // "IN" the input file, "OUT" the export's target
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QList<QStringList> commands = {{"--export", "OUT"},
                                         {"--check-bets"},
                                         {"--backtest", "1 2 3 4 5 6"},
                                         {"--import", "IN", "--dry-run"}};
    for (const QStringList &command : commands) {
        QTest::addRow("%s, damaged", qPrintable(command.first()))
            << command << "damaged" << 3 << QStringLiteral("1 筆完整的記錄");
        QTest::addRow("%s, an import of ours cut short", qPrintable(command.first()))
            << command << "interrupted" << 0 << QStringLiteral("下一次寫入");
        QTest::addRow("%s, an import of ours lacking only its count", qPrintable(command.first()))
            << command << "uncounted" << 0 << QStringLiteral("下一次寫入開獎資料庫時會補上檔頭的期數");
    }
}

// A command that only reads opens the table read-only, whatever it finds: a damaged table is
// refused (exit 3), an import of ours cut short is read as its count says, with a word that
// the next write finishes undoing it; the table's bytes and time and the folder stay as they
// are.
void TestDrawTextCommands::readCommandsNeverWrite() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, state);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    TableFixture fx;
    prepareTable(fx, state);
    writeFile(fx.directory() + "/Kavri.Txt", QByteArray());
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("in.csv"), kGood);
    arguments.replaceInStrings(QRegularExpression("^IN$"), elsewhere.filePath("in.csv"));
    arguments.replaceInStrings(QRegularExpression("^OUT$"), elsewhere.filePath("out.csv"));
    {
        QFile table(fx.path());
        QVERIFY(table.open(QIODevice::ReadWrite));
        QVERIFY(table.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)),
                                  QFileDevice::FileModificationTime));
    }
    const QByteArray before = fx.bytes();
    const qint64 mtime = modifiedNs(fx.path());
    const QStringList names = folderNames(fx.directory());

    const Run result = run(arguments, fx.directory());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(modifiedNs(fx.path()), mtime);
    QCOMPARE(folderNames(fx.directory()), names);
    if (exitCode == 0 && arguments.first() == "--backtest")
        QCOMPARE(result.out.count('\n'), 1 + 3); // the header and the three counted draws
}

// A folder with lt.dbf but no LT.DBF: every command names the file and how to bring it in
// instead of "找不到開獎資料庫"; an import of another file leaves the folder as it was, one
// of lt.dbf itself makes LT.DBF of its draws.
void TestDrawTextCommands::tableUnderAnotherCaseIsNamed() {
    TableFixture fx;
    fx.write({DrawRow{"91001", "  91.1.1", "二", "03", "07", "12", "25", "33", "41", "18", "139"},
              DrawRow{"91002", "  91.1.4", "五", "03", "07", "12", "25", "33", "41", "19", "140"}});
    const QString lower = fx.directory() + "/lt.dbf";
    QVERIFY(QFile::rename(fx.path(), lower));
    const QString said = QStringLiteral("裡沒有 LT.DBF，但有 lt.dbf");
    for (const QStringList &arguments :
         {QStringList{"--overdue"}, QStringList{"--fairness"}, QStringList{"--export", "-"},
          QStringList{"--repair", "numbers"}, QStringList{"--import", fx.directory() + "/in.csv"}}) {
        writeFile(fx.directory() + "/in.csv", kGood);
        const Run result = run(arguments, fx.directory());
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(said) && result.err.contains(QStringLiteral("Kavri --import lt.dbf")),
                 qPrintable(arguments.join(' ') + ": " + result.err));
        QCOMPARE(folderNames(fx.directory()), (QStringList{"in.csv", "lt.dbf"}));
    }
    const Run imported = run({"--import", lower}, fx.directory());
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(drawNumbers(fx.directory()), (QStringList{"91001", "91002"}));
}

void TestDrawTextCommands::repairCommand_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("state"); // damaged, sound, missing
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("drawsAfter");
    const QStringList three{"91001", "91002", "91003"};
    QTest::newRow("keep") << "keep"
                          << "damaged" << 0 << "備份" << three;
    QTest::newRow("cut") << "cut"
                         << "damaged" << 0 << "備份" << QStringList{"91001", "91002"};
    QTest::newRow("a sound table") << "cut"
                                   << "sound" << 0 << "不需要修復" << three;
    QTest::newRow("no table") << "keep"
                              << "missing" << 3 << "找不到開獎資料庫" << QStringList();
    QTest::newRow("numbers written with one digit")
        << "numbers"
        << "spreadsheet" << 0 << "已把 1 期的 2 個號碼改成兩位數字（例如 5 改為 05）；原來的開獎資料庫另存為" << three;
    QTest::newRow("numbers of a sound table") << "numbers"
                                              << "sound" << 0 << "沒有只寫一位數字的號碼，沒有改變" << three;
    QTest::newRow("numbers without a table") << "numbers"
                                             << "missing" << 3 << "找不到開獎資料庫" << QStringList();
    QTest::newRow("neither keep nor cut") << "both"
                                          << "damaged" << 2 << "--repair 要接 keep、cut 或 numbers" << QStringList();
}

// --repair keep|cut: a copy first, then the chosen mend; nothing to do on a sound table.
void TestDrawTextCommands::repairCommand() {
    QFETCH(QString, choice);
    QFETCH(QString, state);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(QStringList, drawsAfter);
    TableFixture fx;
    if (state == "damaged")
        prepareTable(fx, state);
    else if (state == "sound")
        fx.write(firstThreeDraws());
    else if (state == "spreadsheet")
        fx.write({draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"}),
                  draw("91002", "五", {"3 ", " 7", "12", "25", "33", "41", "19"}),
                  draw("91003", "二", {"03", "07", "12", "25", "33", "41", "20"})});
    const QByteArray before = fx.bytes();
    const Run result = run({"--repair", choice}, fx.directory());
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2((result.out + result.err).contains(said), qPrintable(result.out + result.err));
    if (exitCode != 0)
        return;
    QCOMPARE(drawNumbers(fx.directory()), drawsAfter);
    const QStringList backups = QDir(fx.directory()).entryList({"LT-*.DBF"});
    QCOMPARE(backups.size(), state == "damaged" || state == "spreadsheet" ? 1 : 0);
    if (!backups.isEmpty())
        QCOMPARE(readFile(fx.directory() + '/' + backups.first()), before);
}

QTEST_GUILESS_MAIN(TestDrawTextCommands)
#include "tst_drawtext_commands.moc"
