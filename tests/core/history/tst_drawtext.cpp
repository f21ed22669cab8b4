// Draws as text without windows: the CSV written from a table and read back, the checks
// every imported draw goes through, duplicates and conflicts, the encodings and forms a
// text may come in, and the all-or-nothing append.

#include "TableFixture.h"
#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/history/DrawImport.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawText.h"

#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;

namespace {

const QByteArray kHeader = "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n";

DrawRow fullDraw(const QString &yearNo, const QString &date, const QString &week, const QStringList &numbers,
                 const QString &total) {
    DrawRow row{yearNo, date, week};
    row << numbers << total;
    return row;
}

// Three draws in the table: 91001..91003, numbers 03 07 12 25 33 41 and specials 18, 19, 20.
QVector<DrawRow> threeDraws() {
    return {fullDraw("91001", "  91.1.1", "二", {"03", "07", "12", "25", "33", "41", "18"}, "139"),
            fullDraw("91002", "  91.1.4", "五", {"03", "07", "12", "25", "33", "41", "19"}, "140"),
            fullDraw("91003", "  91.1.8", "二", {"03", "07", "12", "25", "33", "41", "20"}, "141")};
}

struct OpenTable {
    explicit OpenTable(const QVector<DrawRow> &rows) {
        fx.write(rows);
        table.setDatabaseName(fx.directory());
        table.open();
    }
    QVector<QByteArray> records() const {
        QVector<QByteArray> out;
        for (int r = 0; r < table.recordCount(); ++r)
            out << table.rawRecord(r);
        return out;
    }
    QStringList yearNos() const {
        QStringList out;
        for (int r = 0; r < table.recordCount(); ++r)
            out << table.displayText(r, 0);
        return out;
    }
    TableFixture fx;
    DrawTable table;
};

ImportPlan plan(const QByteArray &text, const DrawTable &table) {
    return planImport(readDrawText(text), KnownDraws::fromTable(table));
}

} // namespace

class TestDrawText : public QObject {
    Q_OBJECT
private slots:
    void exportThenImportGivesTheSameRecords();
    void rejectedLines_data();
    void rejectedLines();
    void duplicatesAreSkippedAndCounted();
    void conflictsAreRejected();
    void newDrawsGoInAscendingOrder();
    void encodings_data();
    void encodings();
    void pastedColumns();
    void failedWriteLeavesTableAsItWas();
};

void TestDrawText::exportThenImportGivesTheSameRecords() {
    // Quotes, commas and a Big5 date in the free-text field; the draws in ascending order.
    QVector<DrawRow> rows = threeDraws();
    rows << fullDraw("91004", "九一,\"春\"", "五", {"01", "42", "09", "10", "30", "02", "05"}, "99");
    rows << fullDraw("91005", "", "", {"11", "22", "33", "41", "40", "39", "01"}, "187");
    OpenTable source(rows);
    const QByteArray csv = drawsToCsv(source.table);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF" + kHeader));

    OpenTable target({});
    const ImportPlan p = plan(csv, target.table);
    QVERIFY2(p.canApply(), qPrintable(importSummary(p)));
    QCOMPARE(p.newDraws.size(), rows.size());
    applyImport(target.table, p);

    DrawTable reopened;
    reopened.setDatabaseName(target.fx.directory());
    reopened.open();
    QVector<QByteArray> back;
    for (int r = 0; r < reopened.recordCount(); ++r)
        back << reopened.rawRecord(r);
    QCOMPARE(back, source.records());
}

void TestDrawText::rejectedLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("too few columns")
        << QByteArray("91010,  91.2.1,二,03,07,12,25,33,41,18")
        << "應有 11 欄（開獎期數、開獎日期、星期、七個號碼、總和），這一行有 10 欄";
    QTest::newRow("blank draw number")
        << QByteArray(",  91.2.1,二,03,07,12,25,33,41,18,") << "開獎期數是空白的";
    QTest::newRow("draw number with a letter")
        << QByteArray("9101A,  91.2.1,二,03,07,12,25,33,41,18,") << "開獎期數「9101A」只能有數字";
    QTest::newRow("draw number of 7 digits")
        << QByteArray("9101000,  91.2.1,二,03,07,12,25,33,41,18,") << "開獎期數「9101000」超過 6 位數";
    QTest::newRow("date of 11 bytes")
        << QByteArray("91010,九十一年二月一,二,03,07,12,25,33,41,18,")
        << "開獎日期「九十一年二月一」太長，最多 10 個位元組（一個中文字占 2 個）";
    QTest::newRow("date outside Big5") << QByteArray("91010,91.2.1 😀,二,03,07,12,25,33,41,18,")
                                       << "開獎日期「91.2.1 😀」含有 Big5 沒有的字，無法存入資料庫";
    QTest::newRow("date with a control character")
        << QByteArray("91010,\"91.2\n.1\",二,03,07,12,25,33,41,18,")
        << "開獎日期含有控制字元，無法存入資料庫";
    QTest::newRow("weekday of two characters")
        << QByteArray("91010,  91.2.1,週二,03,07,12,25,33,41,18,") << "星期「週二」太長，只能是一個中文字";
    QTest::newRow("blank number") << QByteArray("91010,  91.2.1,二,03,,12,25,33,41,18,")
                                  << "第 2 個號碼是空白的";
    QTest::newRow("number not digits")
        << QByteArray("91010,  91.2.1,二,03,07,1x,25,33,41,18,") << "第 3 個號碼「1x」不是數字";
    QTest::newRow("one-digit number without its zero")
        << QByteArray("91010,  91.2.1,二,03,07,12,5,33,41,18,")
        << "第 4 個號碼「5」要寫成兩位數字，個位數前面補 0（例如 05）";
    QTest::newRow("number above 42") << QByteArray("91010,  91.2.1,二,03,07,12,25,43,41,18,")
                                     << "第 5 個號碼「43」不在 01 到 42 之間";
    QTest::newRow("number 00") << QByteArray("91010,  91.2.1,二,03,07,12,25,33,41,00,")
                               << "特別號「00」不在 01 到 42 之間";
    QTest::newRow("a number twice") << QByteArray("91010,  91.2.1,二,03,07,12,25,33,07,18,")
                                    << "號碼「07」在前六個號碼中出現兩次";
    QTest::newRow("special among the six")
        << QByteArray("91010,  91.2.1,二,03,07,12,25,33,41,25,") << "特別號「25」與前六個號碼之一相同";
    QTest::newRow("total not a number")
        << QByteArray("91010,  91.2.1,二,03,07,12,25,33,41,18,1三9") << "總和「1三9」不是數字";
    QTest::newRow("total not the sum")
        << QByteArray("91010,  91.2.1,二,03,07,12,25,33,41,18,138") << "總和「138」與七個號碼相加的 139 不符";
}

// Each bad line is reported with its own line number, the good lines around it are
// counted, and nothing at all can be appended.
void TestDrawText::rejectedLines() {
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    OpenTable t(threeDraws());
    const QByteArray text = kHeader + "91004,  91.1.11,五,01,02,03,04,05,06,07,28\r\n\r\n" + line +
                            "\r\n91005,  91.1.15,二,01,02,03,04,05,06,08,\r\n";
    const ImportPlan p = plan(text, t.table);
    QCOMPARE(p.rejected, (QVector<RejectedLine>{{4, reason}}));
    QCOMPARE(p.newDraws.size(), 2);
    QVERIFY(!p.canApply());
    QVERIFY_THROWS_EXCEPTION(TableError, applyImport(t.table, p));
    QCOMPARE(t.table.recordCount(), 3);
    QVERIFY(importSummary(p).endsWith(QStringLiteral("第 4 行：") + reason));
}

void TestDrawText::duplicatesAreSkippedAndCounted() {
    OpenTable t(threeDraws());
    // 91002 with its six numbers in another order, 91003 as it is, 91004 new and then
    // repeated: three skipped, one appended, its blank TOTAL filled in.
    const QByteArray text = kHeader + "91002,  91.1.4,五,41,33,25,12,07,03,19,140\r\n"
                                      "91003,  91.1.8,二,03,07,12,25,33,41,20,\r\n"
                                      "91004,  91.1.11,五,01,02,03,04,05,06,07,\r\n"
                                      "91004,  91.1.11,五,01,02,03,04,05,06,07,28\r\n";
    const ImportPlan p = plan(text, t.table);
    QVERIFY(p.canApply());
    QCOMPARE(p.existing, 3);
    QCOMPARE(p.newDraws, (QVector<QStringList>{
                             {"91004", "  91.1.11", "五", "01", "02", "03", "04", "05", "06", "07", "28"}}));
    applyImport(t.table, p);
    QCOMPARE(t.yearNos(), (QStringList{"91001", "91002", "91003", "91004"}));
    QCOMPARE(t.table.displayText(3, 10), QStringLiteral("28"));
}

void TestDrawText::conflictsAreRejected() {
    OpenTable t(threeDraws());
    const QByteArray text = kHeader + "91002,  91.1.4,五,03,07,12,25,33,41,20,141\r\n"
                                      "91005,  91.1.15,二,01,02,03,04,05,06,07,\r\n"
                                      "91005,  91.1.15,二,01,02,03,04,05,06,08,\r\n";
    const ImportPlan p = plan(text, t.table);
    QCOMPARE(p.rejected,
             (QVector<RejectedLine>{{2, QStringLiteral("開獎期數 91002 已在資料庫中，但號碼不同")},
                                    {4, QStringLiteral("開獎期數 91005 在第 3 行已出現，但號碼不同")}}));
    QVERIFY(!p.canApply());
}

void TestDrawText::newDrawsGoInAscendingOrder() {
    OpenTable t(threeDraws());
    // Numerically ascending: 91010 after 91009 although "91010" < "9109" as texts is no
    // concern here, and a draw number with a leading zero counts by its value.
    const QByteArray text = "91010,,,01,02,03,04,05,06,07,\n"
                            "91004,,,01,02,03,04,05,06,07,\n"
                            "091009,,,01,02,03,04,05,06,07,\n"
                            "\"91005\",,,01,02,03,04,05,06,07,\n";
    const ImportPlan p = plan(text, t.table);
    QVERIFY2(p.canApply(), qPrintable(importSummary(p)));
    applyImport(t.table, p);
    QCOMPARE(t.yearNos(), (QStringList{"91001", "91002", "91003", "91004", "91005", "091009", "91010"}));
}

void TestDrawText::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");

    const QString text = QStringLiteral("YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                                        "91004,九一年一月,五,01,02,03,04,05,06,07,28\n");
    QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8() << true;
    QTest::newRow("UTF-8 without mark") << text.toUtf8() << true;
    QTest::newRow("Big5") << big5::encode(text) << true;
    QTest::newRow("Big5 without header") << big5::encode(text.section(QLatin1Char('\n'), 1)) << true;
    QTest::newRow("neither") << QByteArray("91004,\xFF\xFF,\x80,01,02,03,04,05,06,07,28\n") << false;
}

void TestDrawText::encodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    OpenTable t(threeDraws());
    const ImportPlan p = plan(bytes, t.table);
    QCOMPARE(p.readable, readable);
    QCOMPARE(p.canApply(), readable);
    if (!readable) {
        QCOMPARE(importSummary(p), QStringLiteral("這份資料不是 UTF-8 或 Big5 文字，無法讀取。"));
        return;
    }
    QVERIFY(p.rejected.isEmpty());
    QCOMPARE(p.newDraws.size(), 1);
    applyImport(t.table, p);
    QCOMPARE(t.table.displayText(3, 1), QStringLiteral("九一年一月"));
    QCOMPARE(t.table.displayText(3, 2), QStringLiteral("五"));
}

// Lines pasted from a spreadsheet or typed: blanks and tabs between columns, a blank
// TOTAL left off the end, no header; line numbers count the blank lines.
void TestDrawText::pastedColumns() {
    OpenTable t(threeDraws());
    const QString text = QStringLiteral("\n91004  91.1.11 五 01 02 03 04 05 06 07\n"
                                        "91005\t91.1.15\t二\t01\t02\t03\t04\t05\t06\t08\t29\r\n"
                                        "\n"
                                        "91006 91.1.18 五 01 02 03 04 05 06 5\n");
    const DrawTextRead read = readDrawText(text);
    QVERIFY(!read.commaSeparated);
    const ImportPlan p = planImport(read, KnownDraws::fromTable(t.table));
    QCOMPARE(p.rejected, (QVector<RejectedLine>{
                             {5, QStringLiteral("特別號「5」要寫成兩位數字，個位數前面補 0（例如 05）")}}));
    QCOMPARE(p.newDraws, (QVector<QStringList>{
                             {"91004", "91.1.11", "五", "01", "02", "03", "04", "05", "06", "07", "28"},
                             {"91005", "91.1.15", "二", "01", "02", "03", "04", "05", "06", "08", "29"}}));
}

// A write that fails part way (the file may not grow past the third new record) leaves
// the file and the table as they were.
void TestDrawText::failedWriteLeavesTableAsItWas() {
    OpenTable t(threeDraws());
    const QByteArray before = t.fx.bytes();
    QVector<QStringList> draws;
    for (int i = 0; i < 5; ++i)
        draws << fullDraw(QString::number(91004 + i), "", "",
                          {"01", "02", "03", "04", "05", "06", QStringLiteral("%1").arg(10 + i)}, "");

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(before.size() + 2 * DrawTable::kRecordLength + 5);
    const bool limitSet = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    bool threw = false;
    try {
        t.table.appendRecords(draws);
    } catch (const TableError &) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    QVERIFY(limitSet);
    QVERIFY(threw);
    QCOMPARE(t.table.recordCount(), 3);
    QCOMPARE(t.fx.bytes(), before);
    DrawTable reopened;
    reopened.setDatabaseName(t.fx.directory());
    reopened.open();
    QCOMPARE(reopened.recordCount(), 3);
}

QTEST_GUILESS_MAIN(TestDrawText)
#include "tst_drawtext.moc"
