// SPDX-License-Identifier: GPL-3.0-or-later
// What the program takes from its command line, and Qt's own texts in Traditional Chinese.

#include "core/app/DisplayCheck.h"
#include "core/app/QtTranslation.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void dataDirectoryOption_data();
    void dataDirectoryOption();
    void commandLine_data();
    void commandLine();
    void usageErrors_data();
    void usageErrors();
    void standardButtonsSpeakChinese();
    void displayFoundBeforeQtStarts_data();
    void displayFoundBeforeQtStarts();
};

void TestStartup::dataDirectoryOption_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for an existing folder
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("named");

    QTest::newRow("no option: the program decides") << QStringList{} << true << false;
    QTest::newRow("folder as the next argument") << QStringList{"--data-dir", "@"} << true << true;
    QTest::newRow("folder after an equals sign") << QStringList{"--data-dir=@"} << true << true;
    QTest::newRow("folder that is not there") << QStringList{"--data-dir", "@/missing"} << false << false;
    QTest::newRow("empty folder name") << QStringList{"--data-dir="} << false << false;
    QTest::newRow("a file, not a folder") << QStringList{"--data-dir", "@/LT.DBF"} << false << false;
}

void TestStartup::dataDirectoryOption() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, accepted);
    QFETCH(bool, named);

    QTemporaryDir folder;
    QFile file(folder.filePath("LT.DBF"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (QString &argument : arguments)
        argument.replace('@', folder.path());

    kavri::StartOptions options;
    const QString problem = kavri::parseStartOptions(QStringList{"Kavri"} + arguments, options);
    QCOMPARE(problem.isEmpty(), accepted);
    if (!accepted)
        QVERIFY(problem.contains("--data-dir"));
    else
        QCOMPARE(options.dataDirectory, named ? folder.path() : QString());
    QVERIFY(options.isWindow());
}

void TestStartup::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command"); // "" for the window
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("dryRun");

    QTest::newRow("nothing: the window") << QStringList{} << "" << "" << false;
    QTest::newRow("Qt's window options pass")
        << QStringList{"-platform", "offscreen", "--style=fusion"} << "" << "" << false;
    QTest::newRow("export") << QStringList{"--export", "out.csv"} << "--export" << "out.csv" << false;
    QTest::newRow("export after an equals sign")
        << QStringList{"--export=-odd.csv"} << "--export" << "-odd.csv" << false;
    QTest::newRow("import of standard input")
        << QStringList{"--import", "-"} << "--import" << "-" << false;
    QTest::newRow("dry run before the import")
        << QStringList{"--dry-run", "--import", "in.csv"} << "--import" << "in.csv" << true;
    QTest::newRow("help wins over a command")
        << QStringList{"--import", "in.csv", "--help"} << "--help" << "in.csv" << false;
    QTest::newRow("short help") << QStringList{"-h"} << "--help" << "" << false;
    QTest::newRow("short version") << QStringList{"-v"} << "--version" << "" << false;
    QTest::newRow("export to standard output")
        << QStringList{"--export", "-"} << "--export" << "-" << false;
    QTest::newRow("-- before a file that starts with a dash")
        << QStringList{"--import", "--", "-x.csv"} << "--import" << "-x.csv" << false;
    QTest::newRow("replace") << QStringList{"--import", "in.csv", "--replace"} << "--import" << "in.csv"
                             << false;
}

void TestStartup::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(bool, dryRun);

    kavri::StartOptions options;
    QCOMPARE(kavri::parseStartOptions(QStringList{"Kavri"} + arguments, options), QString());
    QCOMPARE(options.commandName(), command);
    QCOMPARE(options.command, kavri::findCommand(command));
    QCOMPARE(options.value, file);
    QCOMPARE(options.has("--dry-run"), dryRun);
    QCOMPARE(options.has("--replace"), arguments.contains("--replace"));
}

// Each wrong command line has its own message, naming what is wrong.
void TestStartup::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--bogus"} << "不認得的選項：--bogus";
    QTest::newRow("unknown option after a command")
        << QStringList{"--version", "--bogus"} << "不認得的選項：--bogus";
    QTest::newRow("unknown short option") << QStringList{"-x"} << "不認得的選項：-x";
    QTest::newRow("missing value at the end") << QStringList{"--import"} << "--import 後面要接一個檔案";
    QTest::newRow("an option where the value should be")
        << QStringList{"--export", "--dry-run"} << "--export 後面要接一個檔案";
    QTest::newRow("missing folder") << QStringList{"--data-dir"} << "--data-dir 後面要接一個資料夾";
    QTest::newRow("empty log after an equals sign")
        << QStringList{"--check-bets", "--log="} << "--log 後面要接一個檔案";
    QTest::newRow("empty log as the next argument")
        << QStringList{"--check-bets", "--log", ""} << "--log 後面要接一個檔案";
    QTest::newRow("empty picks") << QStringList{"--backtest="} << "--backtest 後面要接號碼，例如 \"03 11 17 25 33 40\"";
    QTest::newRow("missing numbers: a set of them, with an example")
        << QStringList{"--backtest"} << "--backtest 後面要接號碼，例如 \"03 11 17 25 33 40\"";
    QTest::newRow("an option where the numbers should be")
        << QStringList{"--backtest", "--data-dir", "/tmp"} << "--backtest 後面要接號碼，例如 \"03 11 17 25 33 40\"";
    QTest::newRow("folder that is not there")
        << QStringList{"--data-dir", "/nonexistent/kavri"} << "找不到資料夾 /nonexistent/kavri";
    QTest::newRow("a value for a switch")
        << QStringList{"--dry-run=yes", "--import", "x"} << "--dry-run 後面不接值";
    QTest::newRow("stray argument") << QStringList{"draws.csv"} << "不明的參數：draws.csv";
    QTest::newRow("two commands") << QStringList{"--export", "a.csv", "--import", "b.csv"}
                                  << "一次只能執行一個命令：--export 與 --import";
    QTest::newRow("option given twice")
        << QStringList{"--import", "a.csv", "--import", "b.csv"} << "選項 --import 重複了";
    QTest::newRow("dry run alone") << QStringList{"--dry-run"} << "--dry-run 只能配合 --import 使用";
    QTest::newRow("dry run with the export")
        << QStringList{"--export", "a.csv", "--dry-run"} << "--dry-run 只能配合 --import 使用";
    QTest::newRow("replace alone") << QStringList{"--replace"} << "--replace 只能配合 --import 使用";
    QTest::newRow("nothing after --") << QStringList{"--import", "--"} << "--import 後面要接一個檔案";
    QTest::newRow("more after the file that follows --")
        << QStringList{"--import", "--", "-x.csv", "b.csv"} << "不明的參數：b.csv";
    QTest::newRow("a window option with a command")
        << QStringList{"-platform", "offscreen", "--export", "a.csv"} << "-platform 是視窗的選項";
}

void TestStartup::usageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    kavri::StartOptions options;
    const QString problem = kavri::parseStartOptions(QStringList{"Kavri"} + arguments, options);
    QVERIFY2(problem.contains(message), qPrintable(problem));
}

void TestStartup::standardButtonsSpeakChinese() {
    QVERIFY(kavri::installQtTranslation(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Warning, "警告", "?", QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QString("否(&N)"));
    QMessageBox ok(QMessageBox::NoIcon, "Kavri", "?", QMessageBox::Ok);
    QCOMPARE(ok.button(QMessageBox::Ok)->text(), QString("確定"));
}

// Which starts the window can try without Qt's abort: a display named, Qt told where to go,
// or an X server that answers. Nothing here answers on display 97.
void TestStartup::displayFoundBeforeQtStarts_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("missing");

    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << true;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << QStringList{} << false;
    QTest::newRow("--platform=offscreen") << QStringList{"--platform=offscreen"} << QStringList{} << false;
    QTest::newRow("-display") << QStringList{"-display", ":0"} << QStringList{} << false;
    QTest::newRow("QT_QPA_PLATFORM") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("WAYLAND_DISPLAY") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
    QTest::newRow("DISPLAY with no server") << QStringList{} << QStringList{"DISPLAY=:97"} << true;
    QTest::newRow("DISPLAY that is not one") << QStringList{} << QStringList{"DISPLAY=nonsense"} << true;
}

void TestStartup::displayFoundBeforeQtStarts() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, missing);
    if (QFile::exists("/tmp/.X11-unix/X97"))
        QSKIP("an X server runs on display 97");
    const auto lookup = [&environment](const char *name) {
        for (const QString &pair : environment)
            if (pair.section('=', 0, 0) == QLatin1String(name))
                return pair.section('=', 1);
        return QString();
    };
    const QString text = kavri::missingDisplayText(QStringList{"Kavri"} + arguments, lookup);
    QCOMPARE(!text.isEmpty(), missing);
    if (missing)
        QVERIFY2(text.contains("xvfb-run -a Kavri"), qPrintable(text));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
