// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers a spreadsheet wrote with one digit ("5 ", " 5") mended as two: exactly those fields
// change, in every draw not marked deleted and in the table's own order; the old table is kept
// byte for byte beside it first. A failure at any step leaves the table as it was with no
// copy; a kill leaves the old table until the mended one has taken its name.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/history/NumberRepair.h"
#include "core/draws/CountedDraws.h"
#include "core/table/DrawTable.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <cerrno>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::readFile;
using kavri::test::TableFixture;

namespace {

const QDateTime kWhen(QDate(2026, 1, 2), QTime(3, 4, 5));

// Out of draw order on purpose, with a deleted draw written with one digit too.
QVector<DrawRow> spreadsheetDraws() {
    return {draw("91003", "二", {"5 ", "12", " 7", "25", "33", "41", "9 "}),
            draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"}),
            draw("91002", "五", {"1 ", "02", "03", "04", "05", "06", "43"}), // 43 stays as it is
            draw("91004", "五", {"8 ", "10", "11", "12", "13", "14", "15"})};
}

void writeTable(TableFixture &fx) {
    fx.write(spreadsheetDraws(), {3});
}

QStringList leftBeside(const TableFixture &fx) {
    return QDir(fx.directory()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

NumberRepairOutcome repairIn(const TableFixture &fx) {
    DrawTable t;
    t.setDatabaseName(fx.directory());
    t.setExclusive(true);
    t.open();
    return repairNumbers(t, kWhen);
}

// The bytes the mend must give: every one-digit number field of a live record as two digits,
// found by the field's offset in the file itself.
QByteArray mendedByHand(QByteArray bytes) {
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    const int records = quint8(bytes[4]) | quint8(bytes[5]) << 8;
    // YEARNO 6, DATENO 10, WEEK 2, then L1..L7: the fixture's layout.
    for (int r = 0; r < records; ++r) {
        char *record = bytes.data() + headerLength + qsizetype(r) * recordLength;
        if (record[0] == '*')
            continue;
        for (int k = 0; k < 7; ++k) {
            char *n = record + 1 + 6 + 10 + 2 + 2 * k;
            if (n[0] >= '1' && n[0] <= '9' && n[1] == ' ')
                n[1] = n[0], n[0] = '0';
            else if (n[0] == ' ' && n[1] >= '1' && n[1] <= '9')
                n[0] = '0';
        }
    }
    return bytes;
}

} // namespace

class TestNumberRepair : public QObject {
    Q_OBJECT
private slots:
    void mendsOnlyTheOneDigitFields();
    void aSoundTableIsLeftAlone();
    void failureLeavesTheTable_data();
    void failureLeavesTheTable();
    void killLeavesOldOrNew_data();
    void killLeavesOldOrNew();
};

void TestNumberRepair::mendsOnlyTheOneDigitFields() {
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    {
        DrawTable t;
        t.setDatabaseName(fx.directory());
        t.open();
        QCOMPARE(oneDigitNumbers(t).draws, 2); // the deleted draw is not counted
        QCOMPARE(oneDigitNumbers(t).fields, 4);
        QCOMPARE(countedDraws(t, RecordScope::Whole).oneDigit, 1); // 91002 keeps its 43
    }
    const NumberRepairOutcome outcome = repairIn(fx);
    QCOMPARE(outcome.kept, fx.directory() + "/LT-20260102-030405.DBF");
    QCOMPARE(readFile(outcome.kept), before);
    QCOMPARE(outcome.mended.draws, 2);
    QCOMPARE(outcome.mended.fields, 4);
    QCOMPARE(outcome.message, QStringLiteral("已把 2 期的 4 個號碼改成兩位數字（例如 5 改為 05）；原來的開獎資料庫另存為 ") +
                                  outcome.kept);
    QCOMPARE(fx.bytes(), mendedByHand(before));
    QVERIFY(fx.bytes() != before);
    QCOMPARE(leftBeside(fx), (QStringList{"LT-20260102-030405.DBF", "LT.DBF"}));
    DrawTable t;
    t.setDatabaseName(fx.directory());
    t.open();
    QCOMPARE(t.displayText(0, 0), QStringLiteral("91003")); // the table's order kept
    QCOMPARE(countedDraws(t, RecordScope::Whole).oneDigit, 0);
    QCOMPARE(countedDraws(t, RecordScope::Whole).draws.size(), size_t(2));
}

void TestNumberRepair::aSoundTableIsLeftAlone() {
    TableFixture fx;
    fx.write({draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"})});
    const QByteArray before = fx.bytes();
    const NumberRepairOutcome outcome = repairIn(fx);
    QCOMPARE(outcome.mended.fields, 0);
    QVERIFY(outcome.kept.isEmpty());
    QCOMPARE(outcome.message, QStringLiteral("開獎資料庫裡沒有只寫一位數字的號碼，沒有改變。"));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(leftBeside(fx), QStringList{"LT.DBF"});
}

void TestNumberRepair::failureLeavesTheTable_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("the copy cannot be made") << QByteArray("keep:create") << int(EACCES) << "唯讀";
    QTest::newRow("disk full while copying") << QByteArray("keep:write") << int(ENOSPC) << "磁碟已滿";
    QTest::newRow("I/O error on the copy's sync") << QByteArray("keep:sync") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("I/O error on the folder's sync") << QByteArray("keep:dirsync") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("the new table cannot be made") << QByteArray("rewrite:create") << int(EACCES) << "唯讀";
    QTest::newRow("disk full while writing") << QByteArray("rewrite:write") << int(ENOSPC) << "磁碟已滿";
    QTest::newRow("I/O error on the sync") << QByteArray("rewrite:sync") << int(EIO) << "磁碟讀寫錯誤";
    QTest::newRow("the rename fails") << QByteArray("rewrite:rename") << int(EIO) << "磁碟讀寫錯誤";
}

// The process goes on with the error; the table is the old one byte for byte with nothing left
// beside it; the same mend done again succeeds.
void TestNumberRepair::failureLeavesTheTable() {
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(QString, cause);
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    QString message;
    {
        const kavri::test::FailureAt failure(point, error);
        try {
            repairIn(fx);
        } catch (const WriteError &e) {
            message = e.message();
        }
    }
    QVERIFY2(message.contains(cause) && message.contains(QStringLiteral("開獎資料庫沒有改變")), qPrintable(message));
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(leftBeside(fx), QStringList{"LT.DBF"});
    const NumberRepairOutcome again = repairIn(fx);
    QCOMPARE(fx.bytes(), mendedByHand(before));
    QCOMPARE(readFile(again.kept), before);
}

void TestNumberRepair::killLeavesOldOrNew_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("renamed");
    for (const char *step : {"keep:written", "keep:synced", "rewrite:before-write", "rewrite:written", "rewrite:synced"})
        QTest::addRow("killed at %s", step) << QByteArray(step) << false;
    QTest::newRow("killed at rewrite:renamed") << QByteArray("rewrite:renamed") << true;
}

// A child process mends and is killed at a point: the table is the old file byte for byte
// until the mended one has its name, the mended one after; the copy beside it is the old
// table whole; a later mend works and never writes over that copy.
void TestNumberRepair::killLeavesOldOrNew() {
    QFETCH(QByteArray, point);
    QFETCH(bool, renamed);
    TableFixture fx;
    writeTable(fx);
    const QByteArray before = fx.bytes();
    QVERIFY2(kavri::test::killedInChild([&] {
                 kavri::test::killAt(point);
                 repairIn(fx);
             }),
             "the mend never reached its point");
    QCOMPARE(fx.bytes(), renamed ? mendedByHand(before) : before);
    QCOMPARE(readFile(fx.directory() + "/LT-20260102-030405.DBF"), before);
    if (!renamed) {
        const NumberRepairOutcome again = repairIn(fx);
        QCOMPARE(again.kept, fx.directory() + "/LT-20260102-030405-2.DBF");
        QCOMPARE(fx.bytes(), mendedByHand(before));
        QCOMPARE(readFile(again.kept), before);
    }
}

QTEST_GUILESS_MAIN(TestNumberRepair)
#include "tst_number_repair.moc"
