// SPDX-License-Identifier: GPL-3.0-or-later
// --print-bets and --report run as a script runs them, without a display: the same pages as
// the windows print, the targets --export refuses refused too, and a write that fails or is
// killed leaving the old file as it was and nothing else behind.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "core/app/DataFolder.h"
#include "core/app/StartOptions.h"
#include "gui/print/PrintCommands.h"
#include "gui/widgets/Fonts.h"

#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using namespace kavri;
using kavri::test::ProgramRun;

namespace {

ProgramRun kavriRun(const QStringList &arguments) {
    return test::runWithoutDisplay(QStringLiteral(KAVRI_PROGRAM), arguments);
}

QString pdfText(const QString &path) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    run.waitForFinished(20000);
    return QString::fromUtf8(run.readAllStandardOutput()).simplified();
}

QString pdfFonts(const QString &path) {
    QProcess run;
    run.start(QStringLiteral("pdffonts"), {path});
    run.waitForFinished(20000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

// A data folder with a table of 40 draws and a log of three bets.
struct Folder {
    Folder() {
        fx.write(test::numberedDraws(30));
        logPath = QDir(fx.directory()).filePath(QStringLiteral("Kavri.Txt"));
        log = test::savedEntry(91031, test::range(1, 6)) + test::savedEntry(91030, test::range(5, 12)) +
              test::savedEntry(91031, test::range(20, 26));
        test::writeFile(logPath, log);
        table = fx.bytes();
    }
    QString dir() const { return fx.directory(); }
    QString file(const QString &name) const { return QDir(fx.directory()).filePath(name); }
    // The table and the log as they were.
    bool untouched() const { return fx.bytes() == table && test::readFile(logPath) == log; }

    test::TableFixture fx;
    QString logPath;
    QByteArray log;
    QByteArray table;
};

} // namespace

class TestPrintCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void pagesWithoutADisplay_data();
    void pagesWithoutADisplay();
    void replacesARegularFileWhole();
    void targetsRefused_data();
    void targetsRefused();
    void unwritableFolderSaid();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void killedWriteLeavesOneWholeFile_data();
    void killedWriteLeavesOneWholeFile();
};

void TestPrintCommands::pagesWithoutADisplay_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("texts"); // in order
    QTest::newRow("--print-bets") << QStringList{"--print-bets"} << "已把「下注記錄」1 頁寫到"
                                  << QStringList{
                                         "下注記錄",          "最新一期 91030",          "共 3 筆下注，2 期",
                                         "第 91030 期",       "05 06 07 08 09 10 11 12", "第 91031 期",
                                         "01 02 03 04 05 06", "20 21 22 23 24 25 26",    "合計 3 筆",
                                         "第 1 頁／共 1 頁"};
    QTest::newRow("--report fairness") << QStringList{"--report", "fairness"} << "已把「公平性檢定」1 頁寫到"
                                       << QStringList{"公平性檢定", "期，依期數順序",  "MAIN", "SUM", "GAP",
                                                      "在純隨機下", "第 1 頁／共 1 頁"};
    QTest::newRow("--report overdue")
        << QStringList{"--report", "overdue"} << "已把「幾期未開」"
        << QStringList{"幾期未開", "最新一期 91030", "全部",        "最久未開",    "01",
                       "42",       "號碼",           "第 1 頁／共", "只算六個號碼"};
}

void TestPrintCommands::pagesWithoutADisplay() {
    QFETCH(QStringList, command);
    QFETCH(QString, said);
    QFETCH(QStringList, texts);
    Folder folder;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("報表.pdf"));
    const ProgramRun run =
        kavriRun(QStringList{QStringLiteral("--data-dir"), folder.dir()} << command << target);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(said + QLatin1Char(' ')) ||
                 QString::fromUtf8(run.out).contains(said),
             run.out.constData());
    QVERIFY2(!run.err.contains(QStringLiteral("無法")), qPrintable(run.err));
    const QString text = pdfText(target);
    qsizetype at = 0;
    for (const QString &t : std::as_const(texts)) {
        const qsizetype found = text.indexOf(t, at);
        QVERIFY2(found >= 0, qPrintable(t + QStringLiteral(" not after ") + text.left(at)));
        at = found + t.size();
    }
    QVERIFY2(pdfFonts(target).contains(QStringLiteral("UMing")), qPrintable(pdfFonts(target)));
    QVERIFY(folder.untouched());
    QCOMPARE(test::folderNames(out.path()), QStringList{QStringLiteral("報表.pdf")});
}

// An existing regular file is replaced whole and keeps its permissions, as --export keeps them.
void TestPrintCommands::replacesARegularFileWhole() {
    Folder folder;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("old.pdf"));
    test::writeFile(target, QByteArray(100000, 'x'));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const ProgramRun run =
        kavriRun({QStringLiteral("--print-bets"), target, QStringLiteral("--data-dir"), folder.dir()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(test::readFile(target).startsWith("%PDF-"));
    QVERIFY(!test::readFile(target).contains(QByteArray(100, 'x')));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(target) & mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

void TestPrintCommands::targetsRefused_data() {
    QTest::addColumn<QString>("target"); // DATA/ the data folder, OUT/ another folder
    QTest::addColumn<QString>("cause");
    QTest::newRow("the table") << "DATA/LT.DBF"
                               << "這是 Kavri 自己的開獎資料庫";
    QTest::newRow("the log") << "DATA/Kavri.Txt"
                             << "這是 Kavri 自己的下注記錄";
    QTest::newRow("a link to the table") << "OUT/link.pdf>DATA/LT.DBF"
                                         << "這是 Kavri 自己的開獎資料庫";
    QTest::newRow("a hard link to the log") << "OUT/hard.pdf=DATA/Kavri.Txt"
                                            << "這是 Kavri 自己的下注記錄";
    QTest::newRow("a device") << "/dev/null"
                              << "無法寫入 /dev/null";
    QTest::newRow("a folder") << "OUT/"
                              << "無法寫入";
    QTest::newRow("a link to nothing") << "OUT/dangling.pdf>OUT/nowhere/x.pdf"
                                       << "指向的";
    QTest::newRow("a missing folder") << "OUT/none/x.pdf"
                                      << "無法寫入";
}

void TestPrintCommands::targetsRefused() {
    QFETCH(QString, target);
    QFETCH(QString, cause);
    Folder folder;
    QTemporaryDir out;
    const auto place = [&](QString path) {
        return path.replace(QStringLiteral("DATA/"), folder.dir() + QLatin1Char('/'))
            .replace(QStringLiteral("OUT/"), out.path() + QLatin1Char('/'));
    };
    QString path = place(target);
    if (const int arrow = int(path.indexOf(QLatin1Char('>'))); arrow > 0) {
        QVERIFY(QFile::link(path.mid(arrow + 1), path.left(arrow)));
        path = path.left(arrow);
    } else if (const int equals = int(path.indexOf(QLatin1Char('='))); equals > 0) {
        QCOMPARE(::link(QFile::encodeName(path.mid(equals + 1)).constData(),
                        QFile::encodeName(path.left(equals)).constData()),
                 0);
        path = path.left(equals);
    }
    const QStringList before = test::folderNames(out.path());
    for (const QStringList &command : {QStringList{QStringLiteral("--print-bets")},
                                       QStringList{QStringLiteral("--report"), QStringLiteral("overdue")}}) {
        const ProgramRun run =
            kavriRun(QStringList{QStringLiteral("--data-dir"), folder.dir()} << command << path);
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.err.contains(cause), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(folder.untouched());
        QCOMPARE(test::folderNames(out.path()), before);
        QCOMPARE(test::folderNames(folder.dir()),
                 (QStringList{QStringLiteral("Kavri.Txt"), QStringLiteral("LT.DBF")}));
    }
}

// A folder the user may not write in: what is wrong is said, and nothing is left there.
void TestPrintCommands::unwritableFolderSaid() {
    if (::geteuid() == 0)
        QSKIP("root writes in any folder");
    Folder folder;
    QTemporaryDir out;
    QVERIFY(QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString target = out.filePath(QStringLiteral("bets.pdf"));
    const ProgramRun run =
        kavriRun({QStringLiteral("--print-bets"), target, QStringLiteral("--data-dir"), folder.dir()});
    QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains(QStringLiteral("無法寫入 %1").arg(target)), qPrintable(run.err));
    QCOMPARE(test::folderNames(out.path()), QStringList());
}

void TestPrintCommands::wrongCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("--print-bets alone") << QStringList{"--print-bets"} << "--print-bets 後面要接一個PDF 檔案";
    QTest::newRow("--report alone") << QStringList{"--report"} << "--report 後面要接報表";
    QTest::newRow("--report without a file")
        << QStringList{"--report", "fairness"} << "例如 fairness 報表.pdf";
    QTest::newRow("--report of another kind")
        << QStringList{"--report", "pie", "x.pdf"} << "--report 要接 fairness 或 overdue";
    QTest::newRow("standard output") << QStringList{"--print-bets", "-"} << "不寫到標準輸出";
    QTest::newRow("with a window option")
        << QStringList{"--print-bets", "x.pdf", "-platform", "xcb"} << "是視窗的選項";
    QTest::newRow("with another command")
        << QStringList{"--report", "overdue", "x.pdf", "--fairness"} << "一次只能執行一個命令";
}

void TestPrintCommands::wrongCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const ProgramRun run = kavriRun(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(test::folderNames(dir.path()), QStringList());
}

void TestPrintCommands::failedWriteLeavesTheOldFile_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("existing");
    QTest::newRow("disk full while writing, new file") << QByteArray("save:write") << ENOSPC << false;
    QTest::newRow("disk full while writing, old file") << QByteArray("save:write") << ENOSPC << true;
    QTest::newRow("sync fails") << QByteArray("save:sync") << EIO << true;
    QTest::newRow("no room for the new file") << QByteArray("save:create") << ENOSPC << true;
    QTest::newRow("rename fails") << QByteArray("save:rename") << EACCES << true;
}

// In this process: the command says what failed and returns, and the target is as it was.
void TestPrintCommands::failedWriteLeavesTheOldFile() {
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(bool, existing);
    Folder folder;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("bets.pdf"));
    if (existing)
        test::writeFile(target, "old report");
    const StartOptions options = commandOptions(QStringLiteral("--print-bets"), target);
    const DataFolder data = dataFolderAt(folder.dir());
    QString said, problems;
    QTextStream out1(&said), err(&problems);
    int exitCode = 0;
    {
        test::FailureAt failure(point, error);
        exitCode = runPrintBets(options, data, out1, err);
    }
    QCOMPARE(exitCode, 3);
    err.flush();
    QVERIFY2(problems.contains(QStringLiteral("無法寫入 %1").arg(target)), qPrintable(problems));
    QVERIFY(said.isEmpty());
    QCOMPARE(test::folderNames(out.path()),
             existing ? QStringList{QStringLiteral("bets.pdf")} : QStringList());
    if (existing)
        QCOMPARE(test::readFile(target), QByteArray("old report"));
    QVERIFY(folder.untouched());
    // Still alive and able: the next try writes the pages.
    QCOMPARE(runPrintBets(options, data, out1, err), 0);
    QVERIFY(test::readFile(target).startsWith("%PDF-"));
}

void TestPrintCommands::killedWriteLeavesOneWholeFile_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("killed after the write") << QByteArray("save:written") << false;
    QTest::newRow("killed after the sync") << QByteArray("save:synced") << false;
    QTest::newRow("killed after the rename") << QByteArray("save:renamed") << true;
}

// Killed anywhere, the target is the old file or the whole new one, never a part.
void TestPrintCommands::killedWriteLeavesOneWholeFile() {
    QFETCH(QByteArray, point);
    QFETCH(bool, replaced);
    Folder folder;
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("bets.pdf"));
    test::writeFile(target, "old report");
    StartOptions options = commandOptions(QStringLiteral("--report"), QStringLiteral("fairness"));
    options.secondValue = target;
    const DataFolder data = dataFolderAt(folder.dir());
    QVERIFY(test::killedInChild([&] {
        test::killAt(point);
        QString said, problems;
        QTextStream o(&said), e(&problems);
        runReport(options, data, o, e);
    }));
    const QByteArray now = test::readFile(target);
    if (replaced) {
        QVERIFY(now.startsWith("%PDF-"));
        QVERIFY(pdfText(target).contains(QStringLiteral("公平性檢定")));
    } else {
        QCOMPARE(now, QByteArray("old report"));
    }
    QVERIFY(folder.untouched());
}

QTEST_MAIN(TestPrintCommands)
#include "tst_print_commands.moc"
