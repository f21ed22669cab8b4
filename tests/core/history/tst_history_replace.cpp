// SPDX-License-Identifier: GPL-3.0-or-later
// The whole history replaced by an import's draws (--replace, the preview's choice): the old
// table kept byte for byte under the time's name beside it, never over a file that has the
// name, then the table written anew with the new draws alone through the in-order rewrite.
// A failure at any step leaves the table as it was with no copy; a kill leaves the old
// table until the new one has taken its name, the new one after.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/table/DrawTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace kavri;
using kavri::test::firstThreeDraws;
using kavri::test::readFile;
using kavri::test::TableFixture;

namespace {

// 91002 conflicts with the table's, so only a replacement takes these draws.
const QByteArray kImport = "91009,  91.1.29,二,01,02,03,04,05,06,07,\n"
                           "91002,  91.1.4,五,01,02,03,04,05,06,08,\n";
const QDateTime kWhen(QDate(2026, 1, 2), QTime(3, 4, 5));

void writeTable(TableFixture &fx) {
    fx.write(firstThreeDraws(), {1});
}

QStringList leftBeside(const TableFixture &fx) {
    return QDir(fx.directory()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QString replaceIn(const TableFixture &fx) {
    DrawTable t;
    t.setDatabaseName(fx.directory());
    t.setExclusive(true);
    t.open();
    return replaceHistory(t, planReplacement(readDrawText(kImport), Replacing::History, KnownDraws::fromTable(t)),
                          kWhen);
}

// The table a replacement makes from before: found by running it without faults.
QByteArray replaced(const QByteArray &before) {
    TableFixture fx;
    fx.setBytes(before);
    replaceIn(fx);
    return fx.bytes();
}

} // namespace

class TestHistoryReplace : public QObject {
    Q_OBJECT
private slots:
    void replacementKeepsTheOldTable();
    void keptNameIsNeverWrittenOver();
    void linkAtTheCopysWorkingNameIsNotFollowed();
    void replacementOfOtherDrawsIsRefused();
    void failureLeavesTheTable_data();
    void failureLeavesTheTable();
    void killLeavesOldOrNew_data();
    void killLeavesOldOrNew();
};

void TestHistoryReplace::replacementKeepsTheOldTable() {
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    const QString kept = replaceIn(fx);
    QCOMPARE(kept, fx.directory() + "/LT-20260102-030405.DBF");
    QCOMPARE(readFile(kept), before);
    QCOMPARE(leftBeside(fx), (QStringList{"LT-20260102-030405.DBF", "LT.DBF"}));
    DrawTable t;
    t.setDatabaseName(fx.directory());
    t.open();
    QCOMPARE(t.recordCount(), 2);
    QCOMPARE(t.displayText(0, 0), QStringLiteral("91002"));
    QCOMPARE(t.displayText(1, 0), QStringLiteral("91009"));
    QCOMPARE(t.displayText(0, 9), QStringLiteral("08")); // L7
}

// A file, or a link, that has the name already stays as it is: the next free name is taken.
void TestHistoryReplace::keptNameIsNeverWrittenOver() {
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    QTemporaryDir elsewhere;
    {
        QFile f(fx.directory() + "/LT-20260102-030405.DBF");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier");
        QFile target(elsewhere.filePath("target"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("someone's file");
    }
    QVERIFY(QFile::link(elsewhere.filePath("target"), fx.directory() + "/LT-20260102-030405-2.DBF"));
    QCOMPARE(replaceIn(fx), fx.directory() + "/LT-20260102-030405-3.DBF");
    QCOMPARE(readFile(fx.directory() + "/LT-20260102-030405.DBF"), QByteArray("earlier"));
    QCOMPARE(readFile(elsewhere.filePath("target")), QByteArray("someone's file"));
    QCOMPARE(readFile(fx.directory() + "/LT-20260102-030405-3.DBF"), before);
}

// The copy is written under a working name of the table's folder before it takes its own:
// a link planted there beforehand is neither written through nor left to stand for the copy.
void TestHistoryReplace::linkAtTheCopysWorkingNameIsNotFollowed() {
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    QTemporaryDir elsewhere;
    {
        QFile target(elsewhere.filePath("target"));
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write("someone's file");
    }
    const QString working = fx.directory() + QStringLiteral("/.LT.DBF.%1.new").arg(QCoreApplication::applicationPid());
    QVERIFY(QFile::link(elsewhere.filePath("target"), working));

    const QString kept = replaceIn(fx);
    QCOMPARE(readFile(elsewhere.filePath("target")), QByteArray("someone's file"));
    QCOMPARE(readFile(kept), before);
    QVERIFY(!QFileInfo(kept).isSymLink());
    QCOMPARE(leftBeside(fx), (QStringList{"LT-20260102-030405.DBF", "LT.DBF"}));
}

// Planned against the draws the table had: when another window or program changed them
// before the replacement runs (the sample edited meanwhile is the user's own), it is
// refused, the table as the other one left it and no copy made.
void TestHistoryReplace::replacementOfOtherDrawsIsRefused() {
    TableFixture fx;
    writeTable(fx);
    ImportPlan plan;
    {
        DrawTable t;
        t.setDatabaseName(fx.directory());
        t.open();
        plan = planReplacement(readDrawText(kImport), Replacing::Sample, KnownDraws::fromTable(t));
    }
    {
        DrawTable other;
        other.setDatabaseName(fx.directory());
        other.open();
        other.appendRecords({{"91004", "  91.1.11", "五", "01", "02", "03", "04", "05", "06", "07", "28"}});
    }
    const QByteArray changed = fx.bytes();
    DrawTable t;
    t.setDatabaseName(fx.directory());
    t.setExclusive(true);
    t.open();
    QVERIFY_THROWS_EXCEPTION(OutdatedImportPlan, replaceHistory(t, std::move(plan), kWhen));
    t.close();
    QCOMPARE(fx.bytes(), changed);
    QCOMPARE(leftBeside(fx), QStringList{"LT.DBF"});
}

void TestHistoryReplace::failureLeavesTheTable_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    // The old table read for the copy: every read's error and length count.
    QTest::newRow("the table cannot be opened for the copy")
        << QByteArray("keep:open") << int(EACCES) << "權限";
    QTest::newRow("the table's size cannot be read") << QByteArray("keep:stat") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("I/O error reading the table") << QByteArray("keep:read") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("the copy cannot be made") << QByteArray("keep:create") << int(EACCES) << "唯讀";
    QTest::newRow("disk full while copying") << QByteArray("keep:write") << int(ENOSPC) << "磁碟已滿";
    QTest::newRow("I/O error on the copy's sync") << QByteArray("keep:sync") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("the synced copy cannot be read back")
        << QByteArray("keep:verify") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("I/O error on the folder's sync")
        << QByteArray("keep:dirsync") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("the new table cannot be made") << QByteArray("rewrite:create") << int(EACCES) << "唯讀";
    QTest::newRow("disk full while writing") << QByteArray("rewrite:write") << int(ENOSPC) << "磁碟已滿";
    QTest::newRow("I/O error on the sync") << QByteArray("rewrite:sync") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("the rename fails") << QByteArray("rewrite:rename") << int(EIO) << "磁碟讀寫錯誤";
}

// The process goes on with the error; the table is the old one byte for byte with no copy
// and nothing else left beside it; the same replacement done again succeeds.
void TestHistoryReplace::failureLeavesTheTable() {
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(QString, cause);
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    const QByteArray after = replaced(before);

    QString message;
    {
        const kavri::test::FailureAt failure(point, error);
        try {
            replaceIn(fx);
        } catch (const TableError &e) {
            message = e.message();
        }
    }
    QVERIFY2(message.contains(cause) && message.contains(QStringLiteral("開獎資料庫沒有改變")),
             qPrintable(message));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(leftBeside(fx), QStringList{"LT.DBF"});

    const QString kept = replaceIn(fx);
    QCOMPARE(fx.bytes(), after);
    QCOMPARE(readFile(kept), before);
}

void TestHistoryReplace::killLeavesOldOrNew_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<bool>("copied"); // the copy has its name
    QTest::newRow("killed at keep:write") << QByteArray("keep:write") << false << false;
    for (const char *step :
         {"keep:written", "keep:synced", "rewrite:before-write", "rewrite:written", "rewrite:synced"})
        QTest::addRow("killed at %s", step) << QByteArray(step) << false << true;
    QTest::newRow("killed at rewrite:renamed") << QByteArray("rewrite:renamed") << true << true;
}

// A child process replaces and is killed at a point: the table is the old file byte for byte
// until the new one has its name, the new one after; a copy left beside it is the old table
// whole; a later replacement works and never writes over that copy.
void TestHistoryReplace::killLeavesOldOrNew() {
    QFETCH(QByteArray, point);
    QFETCH(bool, renamed);
    QFETCH(bool, copied);
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    const QByteArray after = replaced(before);

    QVERIFY2(kavri::test::killedInChild([&] {
                 kavri::test::killAt(point);
                 replaceIn(fx);
             }),
             "the replacement never reached its point");

    QCOMPARE(fx.bytes(), renamed ? after : before);
    const QString copy = fx.directory() + "/LT-20260102-030405.DBF";
    // Named only once it is whole; never named, no copy at all.
    if (copied)
        QCOMPARE(readFile(copy), before);
    else
        QVERIFY(!QFileInfo::exists(copy));
    if (!renamed) {
        const QString kept = replaceIn(fx);
        QCOMPARE(fx.bytes(), after);
        QCOMPARE(readFile(kept), before);
        QVERIFY(!QFileInfo::exists(fx.path() + ".sorted"));
    }
    // What the killed replacement left under its own names is gone once a write has run:
    // the table and whole copies of the old one only.
    {
        DrawTable t;
        kavri::test::openTable(t, fx.directory());
        t.append();
        t.setFieldText("YEARNO", "99001");
        t.setFieldText("WEEK", "二");
        for (int i = 1; i <= 7; ++i)
            t.setFieldText(QStringLiteral("L%1").arg(i),
                           QStringLiteral("%1").arg(i * 4, 2, 10, QLatin1Char('0')));
        t.post();
    }
    for (const QString &name : kavri::test::folderNames(fx.directory())) {
        QVERIFY2(name == "LT.DBF" ||
                     (name.startsWith("LT-") && readFile(fx.directory() + '/' + name) == before),
                 qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestHistoryReplace)
#include "tst_history_replace.moc"
