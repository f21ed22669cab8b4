// SPDX-License-Identifier: GPL-3.0-or-later
// The commands started with their standard descriptors closed, sent to a full device or
// into the program's own files, as a careless script or an attacker would start them: the
// built program under /bin/sh, which closes or redirects the descriptors before it becomes
// Kavri. The draw table and the bet log keep their bytes unless the command is an import
// that may be done, and output that is lost is a failure (exit code 3), never a success.

#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/app/StandardStreams.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::drawNumbers;
using kavri::test::firstThreeDraws;
using kavri::test::readFile;
using kavri::test::TableFixture;
using kavri::test::writeFile;
using Run = kavri::test::ProgramRun;

namespace {

const QByteArray kGood = "91004,  91.1.11,五,01,02,03,04,05,06,07,\n"
                         "91005,  91.1.15,二,01,02,03,04,05,06,08,\n";
const QByteArray kBad = "91004,  91.1.11,五,01,02,03,04,05,43,07,\n";
const QByteArray kLog = "bets\r\n";

// Kavri with the shell's redirections (in the data folder, so "LT.DBF" names the table).
Run runRedirected(const QString &redirections, const QStringList &arguments, const QString &folder) {
    QProcess process;
    process.setProcessEnvironment(kavri::test::environmentWithoutDisplay());
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{"-c", QStringLiteral("exec \"$0\" \"$@\" %1").arg(redirections),
                              QStringLiteral(KAVRI_PROGRAM), "--data-dir", folder} +
                      arguments);
    process.closeWriteChannel();
    return kavri::test::finishRun(process);
}

} // namespace

class TestStandardStreams : public QObject {
    Q_OBJECT
private slots:
    void closedDescriptors_data();
    void closedDescriptors();
    void lostOutput_data();
    void lostOutput();
    void outputIntoOwnFiles_data();
    void outputIntoOwnFiles();
    void reportBeforeTheChange_data();
    void reportBeforeTheChange();
    void newFolderReportBeforeTheTable();
    void importWhoseReportIsCutShort();
    void brokenPipeEndsQuietly();
    void deviceRemembersTheFirstFailure();
};

// Every command × descriptor 0, 1, 2 or all three closed. A closed 0 is an input that ends at
// once; a closed 1 is output that cannot be written, found before anything is changed.
void TestStandardStreams::closedDescriptors_data() {
    QTest::addColumn<QStringList>("arguments"); // IN, BAD and OUT stand for files outside the folder
    QTest::addColumn<QString>("redirections");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("imported"); // the table holds the two new draws afterwards
    QTest::addColumn<bool>("exported"); // OUT holds the draws afterwards

    const struct {
        const char *name;
        QStringList arguments;
        int exitCode; // with every descriptor open
        bool writesTable;
        bool writesOut;
    } commands[] = {
        {"backtest", {"--backtest", "1 2 3"}, 0, false, false},
        {"check-bets", {"--check-bets"}, 0, false, false},
        {"export", {"--export", "OUT"}, 0, false, true},
        {"import", {"--import", "IN"}, 0, true, false},
        {"import from standard input", {"--import", "-"}, 1, false, false},
        {"dry run", {"--import", "IN", "--dry-run"}, 0, false, false},
        {"refused import", {"--import", "BAD"}, 1, false, false},
        {"help", {"--help"}, 0, false, false},
        {"version", {"--version"}, 0, false, false},
    };
    const struct {
        const char *name;
        const char *redirections;
        bool outputLost;
    } closings[] = {
        {"0 closed", "<&-", false},
        {"1 closed", ">&-", true},
        {"2 closed", "2>&-", false},
        {"all closed", "<&- >&- 2>&-", true},
    };
    for (const auto &command : commands) {
        for (const auto &closing : closings) {
            const bool done = !closing.outputLost && command.exitCode == 0;
            QTest::addRow("%s, %s", command.name, closing.name)
                << command.arguments << QString::fromLatin1(closing.redirections)
                << (closing.outputLost ? 3 : command.exitCode) << (done && command.writesTable)
                << (done && command.writesOut);
        }
    }
}

void TestStandardStreams::closedDescriptors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, redirections);
    QFETCH(bool, imported);
    QFETCH(bool, exported);

    TableFixture fx;
    fx.write(firstThreeDraws());
    const QString log = fx.directory() + "/Kavri.Txt";
    writeFile(log, kLog);
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), kGood);
    writeFile(files.filePath("bad.csv"), kBad);
    arguments.replaceInStrings(QRegularExpression("^IN$"), files.filePath("in.csv"));
    arguments.replaceInStrings(QRegularExpression("^BAD$"), files.filePath("bad.csv"));
    arguments.replaceInStrings(QRegularExpression("^OUT$"), files.filePath("out.csv"));
    const QByteArray before = fx.bytes();

    const Run result = runRedirected(redirections, arguments, fx.directory());
    QTEST(result.exitCode, "exitCode");
    if (imported)
        QCOMPARE(drawNumbers(fx.directory()), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
    else
        QCOMPARE(fx.bytes(), before);
    QCOMPARE(readFile(log), kLog);
    QCOMPARE(QFile::exists(files.filePath("out.csv")), exported);
    QCOMPARE(QDir(fx.directory()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Kavri.Txt", "LT.DBF"}));
}

// Output to a full device: the same refusal with its cause, and an import stops before the
// table changes.
void TestStandardStreams::lostOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exported");
    QTest::newRow("backtest") << QStringList{"--backtest", "1 2 3"} << false;
    QTest::newRow("check-bets") << QStringList{"--check-bets"} << false;
    QTest::newRow("help") << QStringList{"--help"} << false;
    QTest::newRow("version") << QStringList{"--version"} << false;
    QTest::newRow("import") << QStringList{"--import", "IN"} << false;
    QTest::newRow("export, its file written before the report") << QStringList{"--export", "OUT"} << true;
}

void TestStandardStreams::lostOutput() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, exported);
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");

    TableFixture fx;
    fx.write(kavri::test::numberedDraws(3));
    writeFile(fx.directory() + "/Kavri.Txt", kLog);
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), kGood);
    arguments.replaceInStrings(QRegularExpression("^IN$"), files.filePath("in.csv"));
    arguments.replaceInStrings(QRegularExpression("^OUT$"), files.filePath("out.csv"));
    const QByteArray before = fx.bytes();

    const Run result = runRedirected(">/dev/full", arguments, fx.directory());
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains("無法把結果寫到標準輸出：磁碟已滿"), qPrintable(result.err));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(QFile::exists(files.filePath("out.csv")), exported);
}

// Standard output or error that is the table or the log itself, by any name: refused before
// a byte is written.
void TestStandardStreams::outputIntoOwnFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("redirections");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("exitCode");

    const QString intoOwn = QStringLiteral("是 Kavri 自己的開獎資料庫或下注記錄");
    QTest::newRow("backtest appended to the table") << QStringList{"--backtest", "1 2 3"} << ">> LT.DBF"
                                                    << "標準輸出" + intoOwn << 3;
    QTest::newRow("check-bets over the table, read and write") << QStringList{"--check-bets"} << "1<> LT.DBF"
                                                               << "標準輸出" + intoOwn << 3;
    QTest::newRow("help into the bet log") << QStringList{"--help"} << ">> Kavri.Txt"
                                           << "標準輸出" + intoOwn << 3;
    QTest::newRow("help into the table") << QStringList{"--help"} << ">> LT.DBF"
                                         << "標準輸出" + intoOwn << 3;
    QTest::newRow("help through a hard link to the table") << QStringList{"--help"} << ">> link.dbf"
                                                           << "標準輸出" + intoOwn << 3;
    QTest::newRow("check-bets into the log it checks")
        << QStringList{"--check-bets", "--log", "other.txt"} << ">> other.txt"
        << "標準輸出" + intoOwn << 3;
    QTest::newRow("messages appended to the table")
        << QStringList{"--import", "IN"} << "2>> LT.DBF" << QString() << 3;
    // What is printed before any command runs: the message goes nowhere, the exit code
    // still tells what happened.
    QTest::newRow("a usage error appended to the table")
        << QStringList{"--bogus"} << "2>> LT.DBF" << QString() << 2;
    QTest::newRow("a usage error appended to the bet log")
        << QStringList{"--bogus"} << "2>> Kavri.Txt" << QString() << 2;
    QTest::newRow("a usage error into the --log file")
        << QStringList{"--log", "other.txt", "--bogus"} << "2>> other.txt" << QString() << 2;
    QTest::newRow("a usage error through a hard link to the table")
        << QStringList{"--export"} << "2>> link.dbf" << QString() << 2;
    QTest::newRow("the no-display message appended to the table")
        << QStringList{} << "2>> LT.DBF" << QString() << 2;
    // Qt's own lines when its platform cannot be loaded (it then ends the program itself).
    QTest::newRow("Qt's start-up warnings appended to the table")
        << QStringList{"-platform", "no-such-platform"} << "2>> LT.DBF" << QString() << -1;
}

void TestStandardStreams::outputIntoOwnFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, redirections);
    QFETCH(QString, err);

    TableFixture fx;
    fx.write(kavri::test::numberedDraws(3));
    const QString log = fx.directory() + "/Kavri.Txt";
    writeFile(log, kLog);
    writeFile(fx.directory() + "/other.txt", kLog);
    QCOMPARE(::link(QFile::encodeName(fx.path()).constData(),
                    QFile::encodeName(fx.directory() + "/link.dbf").constData()),
             0);
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), kGood);
    arguments.replaceInStrings(QRegularExpression("^IN$"), files.filePath("in.csv"));
    arguments.replaceInStrings("other.txt", fx.directory() + "/other.txt");
    const QByteArray before = fx.bytes();

    const Run result = runRedirected(redirections, arguments, fx.directory());
    QTEST(result.exitCode, "exitCode");
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(readFile(log), kLog);
    QCOMPARE(readFile(fx.directory() + "/other.txt"), kLog);
}

void TestStandardStreams::reportBeforeTheChange_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("redirections");
    // "damaged": a record past the count; "odd": a draw left out; "one digit": a number
    // written "5 " as a spreadsheet writes it
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("err");   // words standard error must hold
    QTest::addColumn<int>("copies");    // LT-*.DBF kept afterwards
    QTest::newRow("repair cut, its report lost") << QStringList{"--repair", "cut"} << ">/dev/full"
                                                 << "damaged"
                                                 << "磁碟已滿" << 1;
    QTest::newRow("repair keep, its report lost") << QStringList{"--repair", "keep"} << ">/dev/full"
                                                  << "damaged"
                                                  << "磁碟已滿" << 1;
    QTest::newRow("repair numbers, its report lost") << QStringList{"--repair", "numbers"} << ">/dev/full"
                                                     << "one digit"
                                                     << "磁碟已滿" << 0;
    QTest::newRow("replace, its report lost") << QStringList{"--import", "IN", "--replace"} << ">/dev/full"
                                              << ""
                                              << "磁碟已滿" << 0;
    QTest::newRow("import, its report lost") << QStringList{"--import", "IN"} << ">/dev/full"
                                             << ""
                                             << "磁碟已滿" << 0;
    QTest::newRow("export to standard output, lost") << QStringList{"--export", "-"} << ">/dev/full"
                                                     << ""
                                                     << "無法把結果寫到標準輸出：磁碟已滿" << 0;
    QTest::newRow("check-bets, its note lost") << QStringList{"--check-bets"} << "2>/dev/full"
                                               << ""
                                               << "" << 0;
    QTest::newRow("fairness, its note lost") << QStringList{"--fairness"} << ">/dev/null 2>/dev/full"
                                             << "odd"
                                             << "" << 0;
}

// A command that changes the table writes its whole report before the change: when that
// fails, nothing changes, the exit code is 3 and a backup already made stays, named on
// standard error. A message lost on standard error is a failure too.
void TestStandardStreams::reportBeforeTheChange() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, redirections);
    QFETCH(QString, table);
    QFETCH(QString, err);
    QFETCH(int, copies);
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    TableFixture fx;
    QVector<kavri::test::DrawRow> rows = firstThreeDraws();
    if (table == "odd")
        rows << kavri::test::draw("91004", "五", {"01", "01", "02", "03", "04", "05", "06"});
    if (table == "one digit")
        rows << kavri::test::draw("91004", "五", {"5 ", "11", "12", "13", "14", "15", "16"});
    fx.write(rows);
    if (table == "damaged") {
        QByteArray bytes = fx.bytes();
        bytes[4] = 2;
        fx.setBytes(bytes);
    }
    writeFile(fx.directory() + "/Kavri.Txt", kLog);
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), kGood);
    arguments.replaceInStrings(QRegularExpression("^IN$"), files.filePath("in.csv"));
    const QByteArray before = fx.bytes();

    const Run result = runRedirected(redirections, arguments, fx.directory());
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(readFile(fx.directory() + "/Kavri.Txt"), kLog);
    const QStringList kept = QDir(fx.directory()).entryList({"LT-*.DBF"}, QDir::Files);
    QCOMPARE(kept.size(), copies);
    for (const QString &name : kept) {
        QCOMPARE(readFile(fx.directory() + '/' + name), before);
        QVERIFY2(result.err.contains(name), qPrintable(result.err));
    }
    QCOMPARE(QDir(fx.directory()).entryList(QDir::Files | QDir::Hidden).size(), 2 + copies);
}

// The import into a folder without a table, its report lost: no table and no bet log are
// left, nor any part of them.
void TestStandardStreams::newFolderReportBeforeTheTable() {
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    QTemporaryDir folder;
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), kGood);
    const Run result = runRedirected(">/dev/full", {"--import", files.filePath("in.csv")}, folder.path());
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains("磁碟已滿"), qPrintable(result.err));
    QVERIFY2(result.err.contains("沒有寫入任何開獎資料"), qPrintable(result.err));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

namespace {

// Kavri --import path in folder with standard output appended to out, every file it writes
// limited to limit bytes (as a full disk would stop them; SIGXFSZ is ignored by the
// program). Returns the exit code, -1 when it did not exit.
int importWithOutputLimit(const QString &folder, const QString &path, const QString &out, qint64 limit) {
    const QByteArray program = QByteArrayLiteral(KAVRI_PROGRAM);
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray input = QFile::encodeName(path);
    const QByteArray output = QFile::encodeName(out);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(output.constData(), O_WRONLY | O_APPEND);
        if (fd < 0 || ::dup2(fd, 1) != 1)
            ::_exit(126);
        const rlimit fsize{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &fsize);
        ::unsetenv("DISPLAY");
        ::execl(program.constData(), program.constData(), "--data-dir", dir.constData(), "--import",
                input.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Standard output that takes the import's summary but not one line more (the reader of a
// pipe gone, a disk filling up): the report is not whole before the change, so nothing is
// added and the exit is 3; given room, the same import adds its draws and exits 0.
void TestStandardStreams::importWhoseReportIsCutShort() {
    QTemporaryDir files;
    writeFile(files.filePath("in.csv"), kGood);
    const qint64 limit = 64 * 1024;
    // The summary alone, as this import writes it (the last line says what was added).
    QByteArray summary;
    {
        TableFixture fx;
        fx.write(firstThreeDraws());
        writeFile(files.filePath("whole.txt"), {});
        QCOMPARE(importWithOutputLimit(fx.directory(), files.filePath("in.csv"), files.filePath("whole.txt"),
                                       limit),
                 0);
        summary = readFile(files.filePath("whole.txt"));
        summary.chop(1);
        summary.truncate(summary.lastIndexOf('\n') + 1);
        QVERIFY(!summary.isEmpty());
    }
    for (const bool room : {false, true}) {
        TableFixture fx;
        fx.write(firstThreeDraws());
        const QByteArray before = fx.bytes();
        const QString out = files.filePath(room ? "roomy.txt" : "full.txt");
        writeFile(out, QByteArray(limit - summary.size() - (room ? 200 : 0), '.'));
        const int exitCode = importWithOutputLimit(fx.directory(), files.filePath("in.csv"), out, limit);
        QCOMPARE(readFile(out).endsWith(summary), !room);
        if (room) {
            QCOMPARE(exitCode, 0);
            QCOMPARE(drawNumbers(fx.directory()), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
        } else {
            QCOMPARE(exitCode, 3);
            QCOMPARE(fx.bytes(), before);
        }
    }
}

// A reader that goes away (| head -1) ends the program as it always has, quietly.
void TestStandardStreams::brokenPipeEndsQuietly() {
    TableFixture fx;
    fx.write(kavri::test::numberedDraws(3000));
    const Run result = runRedirected("| head -1", {"--backtest", "1 2 3"}, fx.directory());
    QCOMPARE(result.out, QByteArray("DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3\n"));
}

void TestStandardStreams::deviceRemembersTheFirstFailure() {
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    {
        StandardOutput fine(ends[1]);
        QTextStream out(&fine);
        out << "line\n";
        QCOMPARE(outputProblem(out), QString());
    }
    char buffer[8] = {};
    QCOMPARE(::read(ends[0], buffer, sizeof buffer), ssize_t(5));
    ::close(ends[1]);

    // Read-only, as a closed descriptor is after settleStandardDescriptors.
    StandardOutput closed(ends[0]);
    QTextStream out(&closed);
    out << "lost\n";
    QCOMPARE(closed.error(), EBADF);
    QVERIFY(outputProblem(out).contains("標準輸出已關閉"));
    ::close(ends[0]);
}

QTEST_GUILESS_MAIN(TestStandardStreams)
#include "tst_standard_streams.moc"
