// SPDX-License-Identifier: GPL-3.0-or-later
// Draws as text without windows: the CSV written from a table and read back, the lines
// users really have (spreadsheet numbers, headers in either language and any column order,
// each separator, dates with and without their blanks) and what is stored from them, every
// reason a line is refused and the messages about the layout, duplicates and conflicts,
// the encodings, inputs without a draw, the capped list of refused lines, the memory a
// large input costs, and the all-or-nothing append.

#include "TableFixture.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/history/ImportFormats.h"
#include "core/history/NextDraw.h"
#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;

namespace {

const QByteArray kHeader = "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n";

// Puts the three leading fields, the numbers and the total into one row. The length of the list is
// not checked: it has to hold the six numbers and the special, seven in all, or the total does not
// land in field 10.
DrawRow fullDraw(const QString &yearNo, const QString &date, const QString &week, const QStringList &numbers,
                 const QString &total) {
    DrawRow row{yearNo, date, week};
    row << numbers << total;
    return row;
}

// Three draws in the table: 91001..91003, numbers 03 07 12 25 33 41 and specials 18, 19, 20,
// on Tuesday 1 January, Friday 4 January and Tuesday 8 January 2002 (ROC 91).
QVector<DrawRow> threeDraws() {
    // The six numbers add up to 121, so the totals are 121 + 18 = 139, 121 + 19 = 140 and 121 + 20
    // = 141. Tests of duplicates and conflicts depend on 91002 having the special 19 and 91003 the
    // special 20.
    return {fullDraw("91001", "  91.1.1", "二", {"03", "07", "12", "25", "33", "41", "18"}, "139"),
            fullDraw("91002", "  91.1.4", "五", {"03", "07", "12", "25", "33", "41", "19"}, "140"),
            fullDraw("91003", "  91.1.8", "二", {"03", "07", "12", "25", "33", "41", "20"}, "141")};
}

// Draw 114095 of Tuesday 2 December 2025 as it is stored from any of the lines below.
const QStringList kStored{"114095", "  114.12.2", "二", "07", "12", "03", "25", "33", "41", "09", "130"};

// A table on disk holding the given rows, opened and ready. The rows have to be written before the
// open, which reads them from the fixture's directory; an empty list gives a table in which each
// valid draw is new.
struct OpenTable {
    explicit OpenTable(const QVector<DrawRow> &rows) {
        fx.write(rows);
        table.setDatabaseName(fx.directory());
        table.open();
    }
    // Raw bytes instead of shown texts, so that two tables compare equal just when their stored
    // fields match in padding and encoding as well.
    QVector<QByteArray> records() const {
        QVector<QByteArray> out;
        for (int r = 0; r < table.recordCount(); ++r)
            out << table.rawRecord(r);
        return out;
    }
    // Field 0 of each record in table order, which shows both what was added and where it went.
    QStringList yearNos() const {
        QStringList out;
        for (int r = 0; r < table.recordCount(); ++r)
            out << table.displayText(r, 0);
        return out;
    }
    // The shown texts of one record in layout order, the same order as kStored, so the two lists
    // can be compared directly.
    QStringList fields(int row) const {
        QStringList out;
        for (int f = 0; f < DrawTable::layout().size(); ++f)
            out << table.displayText(row, f);
        return out;
    }
    // Declared before the table, so it is built first and destroyed last: the table goes away
    // while the fixture it was opened from still exists.
    TableFixture fx;
    DrawTable table;
};

// Goes the way of a file: bytes are read into draws and then weighed against what the table has.
// Nothing is written here; a test that wants the draws stored has to call applyImport with the
// plan.
ImportPlan plan(const QByteArray &text, const DrawTable &table) {
    return planImport(readDrawText(text), KnownDraws::fromTable(table));
}

QString planText(const ImportPlan &p) {
    return importSummary(p);
}

// The record bytes (without the flag) the table stores for these field texts.
QByteArray recordOf(const QStringList &fields) {
    QByteArray out;
    // Encodes each text to its column's width and joins the results without anything between them.
    // The list needs an entry for each layout column, since it is indexed by the layout and not by
    // its own length.
    for (int f = 0; f < DrawTable::layout().size(); ++f)
        out += DrawTable::encodeField(fields[f], DrawTable::layout()[f].width);
    return out;
}

// Gives the refused lines kept with their reasons, which are capped at RejectedLines::kListed. For
// the number of refused lines use p.rejected.size(); the two differ once the cap is passed.
QVector<RejectedLine> listed(const ImportPlan &p) {
    return p.rejected.listed();
}

} // namespace

// Makes Separator usable as a column type in addColumn and QFETCH. The macro has to stand at
// global scope, outside the unnamed namespace, and before the first use of the type in a data
// table.
Q_DECLARE_METATYPE(kavri::Separator)

class TestDrawText : public QObject {
    Q_OBJECT
private slots:
    void exportThenImportGivesTheSameRecords();
    void spreadsheetLines_data();
    void spreadsheetLines();
    void sameDrawSameBytes_data();
    void sameDrawSameBytes();
    void headers_data();
    void headers();
    void headerNotRecognised_data();
    void headerNotRecognised();
    void separators_data();
    void separators();
    void layoutMessages_data();
    void layoutMessages();
    void rejectedLines_data();
    void rejectedLines();
    void weekdaysAreStoredAsWritten_data();
    void weekdaysAreStoredAsWritten();
    void exportAfterAddingOnASundayImportsAgain();
    void duplicatesAreSkippedAndCounted();
    void conflictsAreRejected();
    void newDrawsGoInAscendingOrder();
    void encodings_data();
    void encodings();
    void spreadsheetForms_data();
    void spreadsheetForms();
    void pastedColumns();
    void inputWithoutADraw_data();
    void inputWithoutADraw();
    void drawsAllKnownIsASuccess();
    void rejectedListIsCapped();
    void memoryStaysNearTheInputSize_data();
    void memoryStaysNearTheInputSize();
    void failedWriteLeavesTableAsItWas();
    void quickLaneAgreesWithTheWholeWay_data();
    void quickLaneAgreesWithTheWholeWay();
    void partsPlanAsTheWholeText_data();
    void partsPlanAsTheWholeText();
};

// Goes the full circle: table to CSV, CSV to plan, plan to a second table, and that table read
// again from disk. The records are compared by position, and an import adds draws by ascending
// number, so the source rows have to ascend as well.
void TestDrawText::exportThenImportGivesTheSameRecords() {
    // Quotes, commas and Big5 in the free-text date (with the blank it was typed with); the
    // draws in ascending order.
    QVector<DrawRow> rows = threeDraws();
    // In Big5 this date takes 1 + 4 + 1 + 1 + 2 + 1 = 10 bytes and so fills its field exactly. Its
    // comma and quotes force the CSV writer to quote and escape, and since no weekday can be read
    // from it, the 五 has to survive by itself.
    rows << fullDraw("91004", " 九一,\"春\"", "五", {"01", "42", "09", "10", "30", "02", "05"}, "99");
    rows << fullDraw("91005", "  91.1.15", "二", {"11", "22", "33", "41", "40", "39", "01"}, "187");
    OpenTable source(rows);
    const QByteArray csv = drawsToCsv(source.table);
    // The export begins with the UTF-8 byte-order mark and then the header, with the column names
    // in table order.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF" + kHeader));

    // Starting from no records makes each exported draw a new one; against the source table they
    // would all count as already known.
    OpenTable target({});
    const ImportPlan p = plan(csv, target.table);
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    QCOMPARE(p.newDraws.size(), rows.size());
    applyImport(target.table, p);

    // A second table object reads the directory afresh, so the comparison is with what reached the
    // file and not with what the importing table holds in memory.
    DrawTable reopened;
    reopened.setDatabaseName(target.fx.directory());
    reopened.open();
    QVector<QByteArray> back;
    for (int r = 0; r < reopened.recordCount(); ++r)
        back << reopened.rawRecord(r);
    QCOMPARE(back, source.records());
}

void TestDrawText::spreadsheetLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("stored");

    // Copies kStored and replaces single fields by index: 0 is the draw number, 1 the date, 2 the
    // weekday. A row then names just what differs from the usual stored draw.
    auto with = [](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList fields = kStored;
        for (const auto &c : changes)
            fields[c.first] = c.second;
        return fields;
    };
    // The date 114.12.2 has 8 characters and gets two blanks in front to fill the ten of its
    // field, 7 becomes 07, and the empty TOTAL is filled with 7+12+3+25+33+41+9 = 130.
    QTest::newRow("numbers without their zero, date without blanks")
        << QByteArray("114095,114.12.2,二,7,12,3,25,33,41,9,") << kStored;
    QTest::newRow("extra zeros and blanks around numbers, total with a zero")
        << QByteArray("114095,114.12.2,二,007, 12 ,003,25,33,41,09,0130") << kStored;
    QTest::newRow("quoted date keeps its blanks")
        << QByteArray("114095,\"  114.12.2\",二,07,12,03,25,33,41,09,130") << kStored;
    // A date that already begins with a blank is not filled up further: these nine characters stay
    // nine although the field has room for ten.
    QTest::newRow("quoted date keeps the one blank it has")
        << QByteArray("114095,\" 114.12.2\",二,07,12,03,25,33,41,09,130") << with({{1, " 114.12.2"}});
    QTest::newRow("Gregorian date of ten characters gets no blank")
        << QByteArray("114095,2025-12-02,二,07,12,03,25,33,41,09,130") << with({{1, "2025-12-02"}});
    // 2025/12/2 has nine characters, so one blank goes in front, where the ten characters of
    // 2025-12-02 leave no room for any.
    QTest::newRow("Gregorian date with slashes gets the one blank that fits")
        << QByteArray("114095,2025/12/2,二,07,12,03,25,33,41,09,130") << with({{1, " 2025/12/2"}});
    // Five Chinese characters at two bytes each in Big5 make ten bytes, the full width. The date
    // cannot be read as a day, which is allowed here because the weekday is given.
    QTest::newRow("free-text date filling the field stays as written")
        << QByteArray("114095,十二月二日,二,07,12,03,25,33,41,09,130") << with({{1, "十二月二日"}});
    // The ROC year counts from 1911, so 114 is 2025, and 5 December 2025 is a Friday: the empty
    // weekday is stored as 五.
    QTest::newRow("blank weekday from a ROC date") << QByteArray("114096,114.12.5,,07,12,03,25,33,41,09,")
                                                   << with({{0, "114096"}, {1, "  114.12.5"}, {2, "五"}});
    QTest::newRow("blank weekday from a Gregorian date")
        << QByteArray("114095,2025/12/2,,07,12,03,25,33,41,09,130") << with({{1, " 2025/12/2"}});
    // Ten columns are enough when no header promises an eleventh. Under a header that names TOTAL
    // the same shortening is refused, as rejectedLines shows.
    QTest::newRow("TOTAL column left off")
        << QByteArray("114095,114.12.2,二,07,12,03,25,33,41,09") << kStored;
    // The row of ten commas has eleven empty fields. Spreadsheets leave such rows behind, so it is
    // passed over and not refused, otherwise canApply would be false.
    QTest::newRow("spreadsheet file: byte-order mark, CRLF, an empty row")
        << QByteArray("\xEF\xBB\xBF" + kHeader + "114095,114.12.2,二,7,12,3,25,33,41,9,130\r\n,,,,,,,,,,\r\n")
        << kStored;
    // Two tabs in a row keep the empty weekday as a column of its own, which a run of blanks could
    // not do. The weekday then comes from the date, and the tab at the end stands for an empty
    // TOTAL.
    QTest::newRow("tab-separated cells with the weekday left empty")
        << QByteArray("114095\t114.12.2\t\t7\t12\t3\t25\t33\t41\t9\t\r\n") << kStored;
}

// Lines as a spreadsheet writes them and the draw stored from each.
void TestDrawText::spreadsheetLines() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, stored);
    OpenTable t({});
    const ImportPlan p = plan(text, t.table);
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    // The plan already holds the texts in their stored form, padded and with the total filled in.
    // Comparing the plan and later the table with the same list shows that applying it changes
    // nothing more.
    QCOMPARE(p.newDraws.toList(), QVector<QStringList>{stored});
    applyImport(t.table, p);
    QCOMPARE(t.table.recordCount(), 1);
    QCOMPARE(t.fields(0), stored);
}

// The flag chooses between the two ways in: pasted text arrives as a QString, a file as bytes that
// still have to be decoded.
void TestDrawText::sameDrawSameBytes_data() {
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::newRow("file, date quoted with its blanks")
        << false << "114095,\"  114.12.2\",二,07,12,03,25,33,41,09,130";
    QTest::newRow("file, date without blanks") << false << "114095,114.12.2,二,07,12,03,25,33,41,09,130";
    QTest::newRow("file, semicolons, spreadsheet numbers")
        << false << "114095;114.12.2;二;7;12;3;25;33;41;9;130";
    QTest::newRow("pasted, blanks") << true << "114095 114.12.2 二 07 12 03 25 33 41 09";
    QTest::newRow("pasted, tabs") << true << "114095\t114.12.2\t二\t07\t12\t03\t25\t33\t41\t09\t130";
    QTest::newRow("pasted, commas with quoted blanks")
        << true << "114095,\"  114.12.2\",二,07,12,03,25,33,41,09,130";
}

// The same draw gives the same record bytes whichever way it came in.
void TestDrawText::sameDrawSameBytes() {
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    OpenTable t({});
    const ImportPlan p =
        planImport(pasted ? readDrawText(text) : readDrawText(text.toUtf8()), KnownDraws::fromTable(t.table));
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    applyImport(t.table, p);
    // Compares encoded bytes, so a date with one blank too few or a number without its zero would
    // fail even if it looked alike on screen.
    QCOMPARE(t.table.rawRecord(0), recordOf(kStored));
}

void TestDrawText::headers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Separator>("separator");

    QTest::newRow("English") << QByteArray("YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                                           "114095,114.12.2,二,07,12,03,25,33,41,09,130\n")
                             << Separator::Comma;
    // Names are matched without regard to case. With no TOTAL column at all, the total is worked
    // out from the seven numbers and still comes to the stored 130.
    QTest::newRow("English in any case and order, without TOTAL")
        << QByteArray("week,L7,YearNo,dateno,l1,L2,L3,L4,L5,L6\n二,09,114095,114.12.2,07,12,03,25,33,41\n")
        << Separator::Comma;
    // Full-width digits are accepted as column names, while in a draw's own number they are
    // refused (see the full-width row of rejectedLines). The date stands behind the special here,
    // so reading by position would go wrong.
    QTest::newRow("the grid's captions, full-width digits")
        << QByteArray("開獎期數,星,１,２,３,４,５,６,特,開獎日期,TOTAL\n114095,二,07,12,03,25,33,41,09,114."
                      "12.2,130\n")
        << Separator::Comma;
    // The header has eleven names and the draw ten values. With blanks as separator an empty last
    // column leaves no trace, so a line may fall one short when TOTAL is the last column.
    QTest::newRow("the grid's captions, digits, blank-separated and TOTAL left blank")
        << QByteArray("開獎期數 星 1 2 3 4 5 6 特 開獎日期 TOTAL\n114095 二 07 12 03 25 33 41 09 114.12.2\n")
        << Separator::Blanks;
    QTest::newRow("common words") << QByteArray("期數;日期;星期;1;2;3;4;5;6;特別號;總和\n"
                                                "114095;114.12.2;二;07;12;03;25;33;41;09;130\n")
                                  << Separator::Semicolon;
    // The columns 6 to 1 run backwards, so the draw reads 41 33 25 03 12 07. Mapped by name it is
    // still stored as 07 12 03 25 33 41, the order in which the numbers were drawn up in kStored.
    QTest::newRow("期別, tab-separated, columns of a spreadsheet reordered")
        << QByteArray("日期\t期別\t總和\t特別號\t6\t5\t4\t3\t2\t1\t星期\n"
                      "114.12.2\t114095\t130\t09\t41\t33\t25\t03\t12\t07\t二\n")
        << Separator::Tab;
    // The comma at the end of the header makes a twelfth column with an empty name. The x below it
    // belongs to no field and is dropped without refusing the line.
    QTest::newRow("an unnamed column is passed over")
        << QByteArray("YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL,\n114095,114.12.2,二,07,12,03,25,33,41,"
                      "09,130,x\n")
        << Separator::Comma;
}

// A header in either language maps the columns by name, whatever their order.
void TestDrawText::headers() {
    QFETCH(QByteArray, text);
    QFETCH(Separator, separator);
    OpenTable t({});
    const DrawTextRead read = readDrawText(text);
    QCOMPARE(read.separator, separator);
    // Line numbers count from 1; a headerLine of 0 means that no header was found, as the tests
    // without one expect.
    QCOMPARE(read.headerLine, 1);
    QVERIFY2(read.headerProblem.isEmpty(), qPrintable(read.headerProblem));
    const ImportPlan p = planImport(read, KnownDraws::fromTable(t.table));
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    QCOMPARE(p.newDraws.toList(), QVector<QStringList>{kStored});
    QVERIFY2(planText(p).startsWith(
                 QStringLiteral("讀取方式：欄位以%1分隔，第 1 行是標題列\n").arg(separatorName(separator))),
             qPrintable(planText(p)));
}

void TestDrawText::headerNotRecognised_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("problem");
    QTest::newRow("names not known") << QByteArray("Draw,Date,Day,N1,N2,N3,N4,N5,N6,Special,Sum")
                                     << QStringLiteral(
                                            "「Draw」「Date」「Day」「N1」「N2」「N3」「N4」「N5」「N6」"
                                            "「Special」「Sum」不是認得的欄名");
    // The header has ten names while the draw below has eleven columns. As the names cannot be
    // used, the draw is read in table order, and just the header is refused.
    QTest::newRow("a column missing")
        << QByteArray("YEARNO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL") << QStringLiteral("缺少 DATENO 欄");
    // 特 and 特別號 are two names for the same column, so the second one is reported as repeated,
    // under the name it was written with.
    QTest::newRow("a column twice") << QByteArray("期數,日期,星期,1,2,3,4,5,6,特,特別號")
                                    << QStringLiteral("「特別號」重複了");
    // One word without any separator is still taken as an attempt at a header, so a title above
    // the data is reported by its text and not as a draw with too few columns.
    QTest::newRow("a title line") << QByteArray("開獎資料") << QStringLiteral("「開獎資料」不是認得的欄名");
}

// A first line meant as a header that cannot be mapped is refused with what to write; the
// draws after it are read in the table's order and nothing can be added.
void TestDrawText::headerNotRecognised() {
    QFETCH(QByteArray, header);
    QFETCH(QString, problem);
    OpenTable t({});
    const ImportPlan p = plan(header + "\n114095,114.12.2,二,07,12,03,25,33,41,09,130\n", t.table);
    QVERIFY(!p.canApply());
    // The header itself counts as a refused line. That alone keeps canApply false, although the
    // draw below it was read and stands among the new draws.
    QCOMPARE(p.rejected.size(), 1);
    const RejectedLine line = listed(p).value(0);
    QCOMPARE(line.line, 1);
    QCOMPARE(line.reasons.size(), 1);
    QVERIFY2(line.reasons[0].contains(problem), qPrintable(line.reasons[0]));
    // It says what to write instead.
    QVERIFY(line.reasons[0].contains(QStringLiteral("開獎期數（期數、期別）")));
    QVERIFY(line.reasons[0].contains(QStringLiteral("YEARNO、DATENO、WEEK")));
    QCOMPARE(p.newDraws.size(), 1);
    QVERIFY(planText(p).contains(QStringLiteral("第 1 行的標題列無法使用")));
}

void TestDrawText::separators_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Separator>("separator");
    // Written with commas for the first row; the semicolon and tab rows replace them. Its numbers
    // 1 to 7 add up to the 28 given, and 5 December 2025 is the Friday it names, so nothing but
    // the separator is being tried.
    const QString second = QStringLiteral("114096,114.12.5,五,01,02,03,04,05,06,07,28\n");
    QTest::newRow("comma") << QStringLiteral("114095,114.12.2,二,07,12,03,25,33,41,09,130\n") + second
                           << Separator::Comma;
    // Semicolons within quotes are content and must not sway the choice of separator. The weekday
    // is given, so nothing has to be worked out from this odd date.
    QTest::newRow("comma, a semicolon only inside quotes")
        << QStringLiteral(
               "114095,114.12.2,二,07,12,03,25,33,41,09,130\n114096,\"114;12;5\",五,01,02,03,04,05,06,07,\n")
        << Separator::Comma;
    QTest::newRow("semicolon") << QString(QStringLiteral("114095;114.12.2;二;07;12;03;25;33;41;09;130\n") +
                                          second)
                                      .replace(QLatin1Char(','), QLatin1Char(';'))
                               << Separator::Semicolon;
    QTest::newRow("tab")
        << QString(QStringLiteral("114095\t114.12.2\t二\t07\t12\t03\t25\t33\t41\t09\t130\n") + second)
               .replace(QLatin1Char(','), QLatin1Char('\t'))
        << Separator::Tab;
    // The blanks before 114096 do not open an empty first column, and a run of several blanks
    // counts as one separator. The second line leaves TOTAL off.
    QTest::newRow("runs of blanks") << QStringLiteral("114095   114.12.2 二 07 12 03 25 33 41 09 130\n"
                                                      "  114096 114.12.5 五 01 02 03 04 05 06 07\n")
                                    << Separator::Blanks;
    // A single tab among blanks does not turn the text into a tab-separated one: under Blanks,
    // tabs and blanks both part the columns.
    QTest::newRow("blanks and a tab here and there")
        << QStringLiteral(
               "114095 114.12.2\t二 07 12 03 25 33 41 09 130\n114096 114.12.5 五 01 02 03 04 05 06 07\n")
        << Separator::Blanks;
}

// The separator is found from the first lines, for pasted text as for a file, and the
// preview names it.
void TestDrawText::separators() {
    QFETCH(QString, text);
    QFETCH(Separator, separator);
    OpenTable t({});
    // Both overloads of readDrawText have to agree. The plans are never applied, so the table is
    // still empty on the second pass and the two draws are new again.
    for (const bool pasted : {false, true}) {
        const DrawTextRead read = pasted ? readDrawText(text) : readDrawText(text.toUtf8());
        QCOMPARE(read.separator, separator);
        QCOMPARE(read.headerLine, 0);
        const ImportPlan p = planImport(read, KnownDraws::fromTable(t.table));
        QVERIFY2(p.canApply(), qPrintable(planText(p)));
        QCOMPARE(p.newDraws.size(), 2);
        QCOMPARE(p.newDraws.fields(0), kStored);
        QVERIFY2(planText(p).startsWith(
                     QStringLiteral("讀取方式：欄位以%1分隔，沒有標題列").arg(separatorName(separator))),
                 qPrintable(planText(p)));
    }
}

void TestDrawText::layoutMessages_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("says");

    // Two good comma lines settle the separator, so that the third line, with another one, is the
    // odd one out.
    const QByteArray two =
        "114095,114.12.2,二,07,12,03,25,33,41,09,130\n114096,114.12.5,五,01,02,03,04,05,06,07,28\n";
    // Weekday, numbers and total of this line are right (1+2+3+4+5+6+8 = 29), so the separator is
    // its one fault. The reason names both the separator found and the one this line uses.
    QTest::newRow("a line with semicolons among comma lines")
        << two + "114099;114.12.16;二;01;02;03;04;05;06;08;29\n"
        << 3
        << QStringList{QStringLiteral("從前幾行看來欄位是以逗號分隔，這一行卻用了分號"),
                       QStringLiteral("請整份資料都用同一種分隔符號")};
    QTest::newRow("a line with blanks among tab lines")
        << QByteArray(two).replace(',', '\t') + "114099 114.12.16 二 01 02 03 04 05 06 08\n"
        << 3 << QStringList{QStringLiteral("這一行卻用了空白")};
    // Eleven columns are what a draw should have, so the count gives nothing away. The date
    // turning up in column 10 does, and the advice is to add a header, which would map this very
    // order.
    QTest::newRow("the grid's column order without a header")
        << QByteArray("114095,二,07,12,03,25,33,41,09,114.12.2,130\n") << 1
        << QStringList{QStringLiteral("欄位的順序不對"), QStringLiteral("日期在第 10 欄"),
                       QStringLiteral("請在第一行加上標題列")};
    // The date 114. 12. 2 falls apart into three pieces, which gives 5 + 7 = 12 columns where ten
    // or eleven fit. The message therefore speaks of blanks inside a column.
    QTest::newRow("blanks inside a blank-separated date")
        << QByteArray("114095 114. 12. 2 二 07 12 03 25 33 41 09\n") << 1
        << QStringList{QStringLiteral("這一行有 12 欄"), QStringLiteral("欄位中間不能有空白")};
}

// A line whose columns do not fit is refused with one reason that says what to change.
void TestDrawText::layoutMessages() {
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QStringList, says);
    OpenTable t({});
    const ImportPlan p = plan(text, t.table);
    QCOMPARE(p.rejected.size(), 1);
    const RejectedLine r = listed(p).value(0);
    QCOMPARE(r.line, line);
    // One reason for the whole line: when the columns do not fit, the fields are not checked one
    // by one, which would bury the cause under complaints about misplaced values.
    QCOMPARE(r.reasons.size(), 1);
    for (const QString &s : says)
        QVERIFY2(r.reasons[0].contains(s), qPrintable(r.reasons[0]));
}

void TestDrawText::rejectedLines_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("reasons");

    QTest::newRow("too few columns") << QByteArray("91010,  91.2.1,五,03,07,12,25,33,41,18")
                                     << QStringList{"應有 11 欄（和第 1 行的標題列一樣），這一行有 10 欄"};
    QTest::newRow("blank draw number")
        << QByteArray(",  91.2.1,五,03,07,12,25,33,41,18,") << QStringList{"開獎期數是空白的"};
    QTest::newRow("draw number with a letter") << QByteArray("9101A,  91.2.1,五,03,07,12,25,33,41,18,")
                                               << QStringList{"開獎期數「9101A」只能有數字"};
    QTest::newRow("draw number of 7 digits") << QByteArray("9101000,  91.2.1,五,03,07,12,25,33,41,18,")
                                             << QStringList{"開獎期數「9101000」超過 6 位數"};
    QTest::newRow("blank date") << QByteArray("91010,,五,03,07,12,25,33,41,18,")
                                << QStringList{"開獎日期是空白的"};
    QTest::newRow("date of 11 bytes")
        << QByteArray("91010,九十一年二月一,五,03,07,12,25,33,41,18,")
        << QStringList{"開獎日期「九十一年二月一」太長，最多 10 個位元組（一個中文字占 2 個）"};
    QTest::newRow("date outside Big5")
        << QByteArray("91010,91.2.1 😀,五,03,07,12,25,33,41,18,")
        << QStringList{"開獎日期「91.2.1 😀」含有 Big5 沒有的字，無法存入資料庫"};
    QTest::newRow("date with a control character")
        << QByteArray("91010,\"91.2\n.1\",五,03,07,12,25,33,41,18,")
        << QStringList{"開獎日期含有控制字元，無法存入資料庫"};
    QTest::newRow("weekday of two characters")
        << QByteArray("91010,  91.2.1,週五,03,07,12,25,33,41,18,")
        << QStringList{"星期「週五」不對：星期要寫一個字，一、二、三、四、五、六或日（開獎日是二和五）"};
    QTest::newRow("weekday not a weekday")
        << QByteArray("91010,  91.2.1,X,03,07,12,25,33,41,18,")
        << QStringList{"星期「X」不對：星期要寫一個字，一、二、三、四、五、六或日（開獎日是二和五）"};
    QTest::newRow("blank weekday, date on a Wednesday")
        << QByteArray("91010,2002/2/6,,03,07,12,25,33,41,18,")
        << QStringList{"星期是空白的，而開獎日期「2002/2/6」是星期三，不是開獎日（星期二或星期五）"};
    QTest::newRow("blank weekday, date that cannot be read")
        << QByteArray("91010,九一年二月,,03,07,12,25,33,41,18,")
        << QStringList{"星期是空白的，從開獎日期「九一年二月」也看不出是星期幾：請填上「二」或「五」"};
    QTest::newRow("blank weekday, date that is no date")
        << QByteArray("91010,91.2.30,,03,07,12,25,33,41,18,")
        << QStringList{"星期是空白的，從開獎日期「91.2.30」也看不出是星期幾：請填上「二」或「五」"};
    QTest::newRow("blank number") << QByteArray("91010,  91.2.1,五,03,,12,25,33,41,18,")
                                  << QStringList{"第 2 個號碼是空白的"};
    QTest::newRow("number not digits")
        << QByteArray("91010,  91.2.1,五,03,07,1x,25,33,41,18,") << QStringList{"第 3 個號碼「1x」不是數字"};
    QTest::newRow("number with a fraction") << QByteArray("91010,  91.2.1,五,03,07,12,7.0,33,41,18,")
                                            << QStringList{"第 4 個號碼「7.0」不是整數"};
    QTest::newRow("full-width digits") << QByteArray("91010,  91.2.1,五,03,07,12,25,３３,41,18,")
                                       << QStringList{"第 5 個號碼「３３」要用半形數字（0～9）"};
    QTest::newRow("number above 42") << QByteArray("91010,  91.2.1,五,03,07,12,25,43,41,18,")
                                     << QStringList{"第 5 個號碼「43」不在 01 到 42 之間"};
    QTest::newRow("number 0") << QByteArray("91010,  91.2.1,五,0,07,12,25,33,41,18,")
                              << QStringList{"第 1 個號碼「0」不在 01 到 42 之間"};
    QTest::newRow("number 00") << QByteArray("91010,  91.2.1,五,03,07,12,25,33,41,00,")
                               << QStringList{"特別號「00」不在 01 到 42 之間"};
    QTest::newRow("a number twice, once written 7") << QByteArray("91010,  91.2.1,五,03,07,12,25,33,7,18,")
                                                    << QStringList{"號碼「07」在前六個號碼中出現兩次"};
    QTest::newRow("special among the six") << QByteArray("91010,  91.2.1,五,03,07,12,25,33,41,25,")
                                           << QStringList{"特別號「25」與前六個號碼之一相同"};
    QTest::newRow("total not a number")
        << QByteArray("91010,  91.2.1,五,03,07,12,25,33,41,18,1三9") << QStringList{"總和「1三9」不是數字"};
    QTest::newRow("total not the sum") << QByteArray("91010,  91.2.1,五,03,07,12,25,33,41,18,138")
                                       << QStringList{"總和「138」與七個號碼相加的 139 不符"};
    QTest::newRow("every reason of a line")
        << QByteArray("9101A,,三,03,7.0,12,12,43,41,41,1x")
        << QStringList{"開獎期數「9101A」只能有數字",
                       "開獎日期是空白的",
                       "第 2 個號碼「7.0」不是整數",
                       "第 5 個號碼「43」不在 01 到 42 之間",
                       "號碼「12」在前六個號碼中出現兩次",
                       "特別號「41」與前六個號碼之一相同",
                       "總和「1x」不是數字"};
    QTest::newRow("a conflict with the table among other reasons")
        << QByteArray("91002,  91.2.1,二,03,07,12,25,33,41,20,")
        << QStringList{"開獎期數 91002 已在資料庫中，但號碼不同"};
}

// Each bad line is reported with its own line number and all its reasons, the good lines
// around it are counted, and nothing at all can be added.
void TestDrawText::rejectedLines() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, reasons);
    OpenTable t(threeDraws());
    const QByteArray text = kHeader + "91004,  91.1.11,五,01,02,03,04,05,06,07,28\r\n\r\n" + line +
                            "\r\n91005,  91.1.15,二,01,02,03,04,05,06,08,\r\n";
    const ImportPlan p = plan(text, t.table);
    QCOMPARE(listed(p), (QVector<RejectedLine>{{4, reasons}}));
    QCOMPARE(p.rejected.size(), 1);
    QCOMPARE(p.newDraws.size(), 2);
    QVERIFY(!p.canApply());
    // applyImport itself turns down a plan that cannot be applied, so a caller that forgets to ask
    // canApply still stores nothing.
    QVERIFY_THROWS_EXCEPTION(TableError, applyImport(t.table, p));
    QCOMPARE(t.table.recordCount(), 3);
    QVERIFY(planText(p).endsWith(QStringLiteral("第 4 行：") + reasons.join(QStringLiteral("；"))));
}

// A weekday of 一..日 that is not the date's is stored as written and counted in the summary
// ("新增" stores the alternating weekday whatever the day, and its export must come back);
// one that cannot be read against a date is stored as written, uncounted.
void TestDrawText::weekdaysAreStoredAsWritten_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("disagreeing");
    QTest::newRow("contradicting the date") << QByteArray("91010,  91.2.1,二,03,07,12,25,33,41,18,") << "二" << 1;
    QTest::newRow("contradicting a Gregorian date")
        << QByteArray("91010,2002-02-05,五,03,07,12,25,33,41,18,") << "五" << 1;
    QTest::newRow("no drawing day, the date's") << QByteArray("91010,2002-02-06,三,03,07,12,25,33,41,18,") << "三" << 0;
    QTest::newRow("no drawing day, a date that cannot be read")
        << QByteArray("91010,九一年二月,三,03,07,12,25,33,41,18,") << "三" << 0;
    QTest::newRow("Sunday, as 新增 stored it on one")
        << QByteArray("91010,  91.2.3,日,03,07,12,25,33,41,18,") << "日" << 0;
}

void TestDrawText::weekdaysAreStoredAsWritten() {
    QFETCH(QByteArray, line);
    QFETCH(QString, stored);
    QFETCH(int, disagreeing);
    OpenTable t(threeDraws());
    const QByteArray text = kHeader + "91004,  91.1.11,五,01,02,03,04,05,06,07,28\r\n" + line + "\r\n";
    for (const ImportLanes lanes : {ImportLanes::Quick, ImportLanes::Whole}) {
        const ImportPlan p = planImport(readDrawText(text), KnownDraws::fromTable(t.table), lanes);
        QVERIFY2(p.canApply(), qPrintable(planText(p)));
        QCOMPARE(p.newDraws.size(), 2);
        QCOMPARE(p.newDraws.fields(1).value(2), stored);
        QCOMPARE(p.weekdayDisagrees, disagreeing);
        QCOMPARE(planText(p).contains(QStringLiteral("星期與日期不符：%1 期，照原樣匯入").arg(disagreeing)),
                 disagreeing > 0);
    }
}

// "新增" on a Sunday stores the alternating weekday (五 after 91003's 二) with Sunday's date;
// once its numbers are typed, the export of the table imports whole into an empty one, the
// disagreeing weekday counted and kept.
void TestDrawText::exportAfterAddingOnASundayImportsAgain() {
    OpenTable t(threeDraws());
    appendNextDraw(t.table, QStringLiteral("  116.1.3")); // Sunday 3 January 2027
    t.table.edit();
    const QStringList typed = {"20", "21", "22", "23", "24", "25", "26"};
    for (int k = 0; k < 7; ++k)
        t.table.setFieldText(QStringLiteral("L%1").arg(k + 1), typed[k]);
    t.table.post();
    QCOMPARE(t.fields(3).mid(0, 3), (QStringList{"91004", "  116.1.3", "五"}));

    const QByteArray csv = drawsToCsv(t.table);
    OpenTable empty({});
    const ImportPlan p = planImport(readDrawText(csv), KnownDraws::fromTable(empty.table));
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    QCOMPARE(p.newDraws.size(), 4);
    QCOMPARE(p.weekdayDisagrees, 1);
    QVERIFY(planText(p).contains(QStringLiteral("星期與日期不符：1 期，照原樣匯入")));
    applyImport(empty.table, p);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(empty.fields(row), t.fields(row));
    QCOMPARE(empty.fields(3).mid(0, 10), t.fields(3).mid(0, 10));
    QCOMPARE(empty.fields(3).value(10), QStringLiteral("161")); // the blank TOTAL filled in
}

// Two lines are the same draw when the draw number, the six numbers in any order and the special
// agree. So 41 33 25 12 07 03 with 19 matches the stored 91002, and such a line is skipped without
// being an error.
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
    // Counts the two lines the table already has and also the second 91004, which repeats a line
    // of the text itself.
    QCOMPARE(p.existing, 3);
    QCOMPARE(p.newDraws.toList(), (QVector<QStringList>{{"91004", "  91.1.11", "五", "01", "02", "03", "04",
                                                         "05", "06", "07", "28"}}));
    applyImport(t.table, p);
    QCOMPARE(t.yearNos(), (QStringList{"91001", "91002", "91003", "91004"}));
    QCOMPARE(t.table.displayText(3, 10), QStringLiteral("28"));
}

// The same draw number with other numbers is refused and never replaces what is there. Against the
// table the reason names the draw; within the text it names the earlier line, and the later one of
// the two is refused.
void TestDrawText::conflictsAreRejected() {
    OpenTable t(threeDraws());
    const QByteArray text = kHeader + "91002,  91.1.4,五,03,07,12,25,33,41,20,141\r\n"
                                      "91005,  91.1.15,二,01,02,03,04,05,06,07,\r\n"
                                      "91005,  91.1.15,二,01,02,03,04,05,06,08,\r\n";
    const ImportPlan p = plan(text, t.table);
    QCOMPARE(listed(p),
             (QVector<RejectedLine>{{2, {QStringLiteral("開獎期數 91002 已在資料庫中，但號碼不同")}},
                                    {4, {QStringLiteral("開獎期數 91005 在第 3 行已出現，但號碼不同")}}}));
    QVERIFY(!p.canApply());
}

void TestDrawText::newDrawsGoInAscendingOrder() {
    OpenTable t(threeDraws());
    // Numerically ascending: 91010 after 91009 although "91010" < "9109" as texts is no
    // concern here, and a draw number with a leading zero counts by its value.
    const QByteArray text = "91010,  91.1.22,二,01,02,03,04,05,06,07,\n"
                            "91004,  91.1.11,五,01,02,03,04,05,06,07,\n"
                            "091009,  91.1.18,五,01,02,03,04,05,06,07,\n"
                            "\"91005\",  91.1.15,二,01,02,03,04,05,06,07,\n";
    const ImportPlan p = plan(text, t.table);
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    // The new numbers all lie above 91003, the highest in the table, so adding them at the end
    // keeps the order and the existing records can stay where they are.
    QVERIFY(!p.rewritesInOrder());
    applyImport(t.table, p);
    // 091009 sorts by its value 91009, between 91005 and 91010, but is stored with the zero it was
    // written with.
    QCOMPARE(t.yearNos(), (QStringList{"91001", "91002", "91003", "91004", "91005", "091009", "91010"}));
}

void TestDrawText::encodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");

    // The date of five Chinese characters fills its ten bytes. Reading it back from the table
    // later shows that the text was decoded rightly, since a wrong guess of the encoding would
    // give other characters.
    const QString text = QStringLiteral("YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                                        "91004,九一年一月,五,01,02,03,04,05,06,07,28\n");
    QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + text.toUtf8() << true;
    QTest::newRow("UTF-8 without mark") << text.toUtf8() << true;
    QTest::newRow("Big5") << big5::encode(text) << true;
    // Without the header, the date and the weekday are the one evidence of Big5 that is left in
    // the text.
    QTest::newRow("Big5 without header") << big5::encode(text.section(QLatin1Char('\n'), 1)) << true;
    // FF and 80 cannot stand like this in UTF-8, nor do they form Big5 characters, so neither
    // reading is possible.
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
        // For unreadable input the summary is this one sentence, with no counts and no list of
        // lines.
        QCOMPARE(planText(p), QStringLiteral("這份資料不是 UTF-8 或 Big5 文字，無法讀取。"));
        return;
    }
    QVERIFY(p.rejected.isEmpty());
    QCOMPARE(p.newDraws.size(), 1);
    applyImport(t.table, p);
    QCOMPARE(t.table.displayText(3, 1), QStringLiteral("九一年一月"));
    QCOMPARE(t.table.displayText(3, 2), QStringLiteral("五"));
}

// What LibreOffice Calc 7.4 writes: a dBASE table's header cells with type and width, and a
// UTF-8 file opened as Latin-1 (or Windows-1252) and saved again as UTF-8, its byte-order
// mark become "ï»¿" and each byte of a Chinese character a character of its own. The bytes
// are written out here by hand: 五 is E4 BA 94, which Latin-1 shows as "ä", "º" and the
// control U+0094 (C3 A4 C2 BA C2 94 in UTF-8), Windows-1252 as "ä", "º" and "”" (E2 80 9D).
void TestDrawText::spreadsheetForms_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("undone"); // read as it was meant before the spreadsheet garbled it
    QTest::addColumn<int>("headerLine");

    // The three bytes of the mark, EF BB BF, each taken as a Latin-1 character and written as
    // UTF-8: EF becomes C3 AF, BB becomes C2 BB and BF becomes C2 BF.
    const QByteArray garbledMark = "\xC3\xAF\xC2\xBB\xC2\xBF";
    const QByteArray draw = "91004,91.1.11,WEEK,01,02,03,04,05,06,07,28\r\n";
    // Puts the given bytes in place of the word WEEK. It works on a copy, because
    // QByteArray::replace changes the array it is called on and the template is needed again for
    // the next row.
    auto with = [&draw](const QByteArray &week) { return QByteArray(draw).replace("WEEK", week); };
    // Each quoted cell holds a name, a type and a width, such as YEARNO,C,6. The name before the
    // first comma is what maps the column.
    QTest::newRow("LibreOffice's dBASE header") << "\"YEARNO,C,6\",\"DATENO,C,10\",\"WEEK,C,2\",\"L1,C,2\","
                                                   "\"L2,C,2\",\"L3,C,2\",\"L4,C,2\",\"L5,C,2\","
                                                   "\"L6,C,2\",\"L7,C,2\",\"TOTAL,N,3,0\"\r\n" +
                                                       with("\xE4\xBA\x94")
                                                << true << false << 1;
    QTest::newRow("opened as Latin-1, saved as UTF-8")
        << garbledMark + kHeader + with("\xC3\xA4\xC2\xBA\xC2\x94") << true << true << 1;
    QTest::newRow("opened as Windows-1252, saved as UTF-8")
        << garbledMark + kHeader + with("\xC3\xA4\xC2\xBA\xE2\x80\x9D") << true << true << 1;
    QTest::newRow("garbled without the mark")
        << kHeader + with("\xC3\xA4\xC2\xBA\xC2\x94") << true << true << 1;
    // The mark says the text was garbled, but the plain 五 shows that the Chinese was not. Undoing
    // the damage has to fit the text as a whole, so a mixture is refused and no half of it is
    // guessed at.
    QTest::newRow("garbled mark, Chinese left as it was: refused")
        << garbledMark + kHeader + with("\xE4\xBA\x94") << false << false << 0;
    QTest::newRow("garbled Chinese beside plain Chinese: refused")
        << kHeader + with("\xC3\xA4\xC2\xBA\xC2\x94") + with("\xE4\xBA\x94").replace("91004", "91005")
        << false << false << 0;
    QTest::newRow("plain UTF-8 with its mark")
        << "\xEF\xBB\xBF" + kHeader + with("\xE4\xBA\x94") << true << false << 1;
    QTest::newRow("plain UTF-8 without a mark") << with("\xE4\xBA\x94") << true << false << 0;
    QTest::newRow("plain Big5") << kHeader + with("\xA4\xAD") << true << false << 1;
}

void TestDrawText::spreadsheetForms() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(bool, undone);
    QFETCH(int, headerLine);
    OpenTable t(threeDraws());
    const DrawTextRead read = readDrawText(bytes);
    QCOMPARE(read.readable, readable);
    QCOMPARE(read.doubleEncodingUndone, undone);
    const ImportPlan p = planImport(read, KnownDraws::fromTable(t.table));
    if (!readable) {
        // Both messages share the same explanation. The refusal adds that nothing was written, the
        // summary just ends the sentence. The headerLine of an unreadable row is not checked, as
        // the test returns before it.
        QCOMPARE(importRefusal(p), wrongCharsetText() + QStringLiteral("；沒有寫入任何開獎資料。"));
        QCOMPARE(importSummary(p), wrongCharsetText() + QStringLiteral("。"));
        return;
    }
    QCOMPARE(read.headerLine, headerLine);
    QVERIFY2(p.canApply(), qPrintable(importSummary(p)));
    QCOMPARE(p.newDraws.toList(), (QVector<QStringList>{{"91004", "  91.1.11", "五", "01", "02", "03", "04",
                                                         "05", "06", "07", "28"}}));
    // The summary tells the user that the text was restored exactly when it was, so the note must
    // be missing for plain input.
    QCOMPARE(importSummary(p).contains(QStringLiteral("已還原成原來的中文字")), undone);
    // Pasted, the same text reads the same way.
    if (QByteArrayView(bytes).isValidUtf8())
        QCOMPARE(planImport(readDrawText(QString::fromUtf8(bytes)), KnownDraws::fromTable(t.table))
                     .newDraws.bytes(),
                 p.newDraws.bytes());
}

// Lines pasted from a spreadsheet or typed: blanks and tabs between columns, a blank
// TOTAL left off the end, no header; line numbers count the blank lines; the dates get the
// blanks a new draw's date has.
void TestDrawText::pastedColumns() {
    OpenTable t(threeDraws());
    const QString text = QStringLiteral("\n91004  91.1.11 五 01 02 03 04 05 06 07\n"
                                        "91005\t91.1.15\t二\t01\t02\t03\t04\t05\t06\t08\t29\r\n"
                                        "\n"
                                        "91006 91.1.18 五 01 02 03 04 05 06 6x\n");
    const DrawTextRead read = readDrawText(text);
    QCOMPARE(read.separator, Separator::Blanks);
    const ImportPlan p = planImport(read, KnownDraws::fromTable(t.table));
    QCOMPARE(listed(p), (QVector<RejectedLine>{{5, {QStringLiteral("特別號「6x」不是數字")}}}));
    QCOMPARE(
        p.newDraws.toList(),
        (QVector<QStringList>{{"91004", "  91.1.11", "五", "01", "02", "03", "04", "05", "06", "07", "28"},
                              {"91005", "  91.1.15", "二", "01", "02", "03", "04", "05", "06", "08", "29"}}));
}

void TestDrawText::inputWithoutADraw_data() {
    // These inputs are all readable text. That sets them apart from a wrong encoding, which has
    // its own message.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("only the header") << QByteArray("\xEF\xBB\xBF" + kHeader);
    QTest::newRow("only a Chinese header") << QByteArray("開獎期數,星,１,２,３,４,５,６,特,開獎日期,TOTAL\n");
    QTest::newRow("only blank lines") << QByteArray("\n  \r\n\t\n");
    QTest::newRow("the header and empty spreadsheet rows")
        << QByteArray(kHeader + ",,,,,,,,,,\r\n,,,,,,,,,,\r\n");
}

// A text without a single draw is no import: it cannot be applied and says why.
void TestDrawText::inputWithoutADraw() {
    QFETCH(QByteArray, bytes);
    OpenTable t(threeDraws());
    const QByteArray before = t.fx.bytes();
    const ImportPlan p = plan(bytes, t.table);
    QVERIFY(p.readable);
    QVERIFY(!p.hasDraws());
    // A header or an empty row is not a refused line. The plan is turned down for having no draws,
    // not for having bad ones.
    QVERIFY(p.rejected.isEmpty());
    QVERIFY(!p.canApply());
    QVERIFY2(planText(p).contains(QStringLiteral("這份資料裡沒有任何開獎資料")), qPrintable(planText(p)));
    QCOMPARE(importRefusal(p), QStringLiteral("這份資料裡沒有任何開獎資料，沒有寫入任何開獎資料。"));
    QVERIFY_THROWS_EXCEPTION(TableError, applyImport(t.table, p));
    QCOMPARE(t.fx.bytes(), before);
}

// Draws the table has already, even on lines whose date or weekday would not be taken for
// a new draw (a table typed without dates, exported and read back), are a success with
// nothing to add.
void TestDrawText::drawsAllKnownIsASuccess() {
    // Neither row has a date and the second has no weekday either. As new draws both would be
    // refused for that; as known ones they are matched by number and numbers alone.
    OpenTable t({draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"}),
                 draw("91002", "", {"03", "07", "12", "25", "33", "41", "19"})});
    const QByteArray before = t.fx.bytes();
    const ImportPlan p = plan(drawsToCsv(t.table), t.table);
    // A plan can be applied although it has nothing to add. That differs from a text without
    // draws, where canApply is false and importRefusal gives a reason.
    QVERIFY2(p.canApply(), qPrintable(planText(p)));
    QCOMPARE(p.existing, 2);
    QVERIFY(p.newDraws.isEmpty());
    QVERIFY(importRefusal(p).isEmpty());
    QVERIFY(planText(p).contains(QStringLiteral("新的開獎資料：0 筆\n已在資料庫中：2 筆\n無法匯入：0 行")));
    applyImport(t.table, p);
    // Applying such a plan leaves the file as it was, byte for byte.
    QCOMPARE(t.fx.bytes(), before);
}

// The first 50 refused lines (by line, a conflict found at the end among them) are listed
// with their reasons, the rest only counted.
void TestDrawText::rejectedListIsCapped() {
    OpenTable t({});
    QByteArray text = "114095,114.12.2,二,07,12,03,25,33,41,09,\n"
                      "114095,114.12.2,二,07,12,03,25,33,41,10,\n"; // line 2: a conflict with line 1
    for (int i = 0; i < 120; ++i)
        text += "114096,114.12.5,五,01,02,03,04,05,06,43,\n"; // lines 3..122
    text += "114097,114.12.9,二,01,02,03,04,05,06,08,\n";
    const ImportPlan p = plan(text, t.table);
    QCOMPARE(p.rejected.size(), 121);
    QCOMPARE(p.rejected.listed().size(), RejectedLines::kListed);
    QCOMPARE(listed(p).first(),
             (RejectedLine{2, {QStringLiteral("開獎期數 114095 在第 1 行已出現，但號碼不同")}}));
    for (int i = 1; i < RejectedLines::kListed; ++i)
        QCOMPARE(listed(p)[i], (RejectedLine{i + 2, {QStringLiteral("特別號「43」不在 01 到 42 之間")}}));
    const QString summary = planText(p);
    QVERIFY(summary.contains(QStringLiteral("無法匯入：121 行")));
    QVERIFY(summary.contains(QStringLiteral("第 51 行：")));
    QVERIFY(!summary.contains(QStringLiteral("第 52 行：")));
    QVERIFY2(summary.endsWith(QStringLiteral("另有 71 行無法匯入，沒有一一列出（只列出前 50 行）。")),
             qPrintable(summary));
    // The first 114095 and the 114097 on the last line. Good draws are still collected after the
    // list of refused lines is full.
    QCOMPARE(p.newDraws.size(), 2);
}

void TestDrawText::memoryStaysNearTheInputSize_data() {
    QTest::addColumn<bool>("bad");
    QTest::newRow("only bad lines") << true;
    QTest::newRow("only good lines") << false;
}

// The memory a plan takes beyond the text itself stays within a small multiple of the
// text's size: nothing is kept of a line but what a new draw needs, and refused lines only
// while they are listed. Measured in a child process, by its peak resident size.
void TestDrawText::memoryStaysNearTheInputSize() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer keeps freed memory aside; the peak says nothing here");
#endif
    QFETCH(bool, bad);
    // 300,000 lines, about 13 MB: distinct draw numbers, each line refused (weekday 週) or taken.
    constexpr int kLines = 300000;
    QByteArray text;
    text.reserve(qsizetype(kLines) * 48);
    const QByteArray week = QString(bad ? QStringLiteral("週") : QStringLiteral("二")).toUtf8();
    for (int i = 0; i < kLines; ++i)
        text += QByteArray::number(600000 + i) + ",114.12.2," + week + ",07,12,03,25,33,41,09,130\n";

    int pipeFds[2];
    QVERIFY(::pipe(pipeFds) == 0);
    const pid_t pid = ::fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        long pages = 0, resident = 0;
        FILE *statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            ::_exit(2);
        std::fclose(statm);
        const qint64 before = qint64(resident) * ::sysconf(_SC_PAGESIZE);
        const ImportPlan p = planImport(readDrawText(text), KnownDraws());
        if (p.drawLines != kLines || (bad ? p.rejected.size() : p.newDraws.size()) != kLines)
            ::_exit(3);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const qint64 growth = qint64(usage.ru_maxrss) * 1024 - before;
        if (::write(pipeFds[1], &growth, sizeof growth) != sizeof growth)
            ::_exit(4);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    qint64 growth = -1;
    const bool got = ::read(pipeFds[0], &growth, sizeof growth) == sizeof growth;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString::number(status)));
    QVERIFY(got);
    qInfo("input %lld bytes, peak growth %lld bytes (%.2f times the input)", qint64(text.size()), growth,
          double(growth) / double(text.size()));
    QVERIFY2(growth < 3 * text.size(), qPrintable(QString::number(growth)));
}

// A write that fails part way (the file may not grow past the third new record) leaves
// the file and the table as they were.
void TestDrawText::failedWriteLeavesTableAsItWas() {
    OpenTable t(threeDraws());
    const QByteArray before = t.fx.bytes();
    QVector<QStringList> draws;
    // Five draws, 91004 to 91008, with the specials 10 to 14. They go to appendRecords directly
    // and not through a plan, so their empty dates and weekdays are not objected to.
    for (int i = 0; i < 5; ++i)
        draws << fullDraw(QString::number(91004 + i), "", "",
                          {"01", "02", "03", "04", "05", "06", QStringLiteral("%1").arg(10 + i)}, "");

    struct sigaction ignore {};
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, the write
    // fails with an error instead, which is the case to be tried.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Leaves room for two whole new records and five bytes of the third, so the failure comes in
    // the middle of a record. Just the soft limit is lowered; the hard one stays, so the old value
    // can be set again without special rights.
    limited.rlim_cur = rlim_t(before.size() + 2 * DrawTable::kRecordLength + 5);
    const bool limitSet = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    bool threw = false;
    try {
        t.table.appendRecords(draws);
    } catch (const TableError &) {
        threw = true;
    }
    // The limit and the signal handler are put back before the first QVERIFY, because a failing
    // check returns from the function at once and the tests after it would run under the small
    // limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    QVERIFY(limitSet);
    QVERIFY(threw);
    QCOMPARE(t.table.recordCount(), 3);
    QCOMPARE(t.fx.bytes(), before);
    // The open table and the file's bytes have been checked; this also shows that the file opens
    // as a sound table with its three records.
    DrawTable reopened;
    reopened.setDatabaseName(t.fx.directory());
    reopened.open();
    QCOMPARE(reopened.recordCount(), 3);
}

// The quick lane's plan against the whole way's: the same stored bytes, counts and refusals.
void comparePlans(const ImportPlan &quick, const ImportPlan &whole) {
    QCOMPARE(quick.newDraws.bytes(), whole.newDraws.bytes());
    QCOMPARE(quick.existing, whole.existing);
    QCOMPARE(quick.conflicts, whole.conflicts);
    QCOMPARE(quick.older, whole.older);
    QCOMPARE(quick.drawLines, whole.drawLines);
    QCOMPARE(quick.rejected.size(), whole.rejected.size());
    QCOMPARE(quick.rejected.listed(), whole.rejected.listed());
    QCOMPARE(importSummary(quick), importSummary(whole));
}

// Lines written as the program writes them are split and settled from their bytes; every
// other line goes through libcsv and the field-by-field check. Lines at the edge of the
// quick lane, on either side of it, must read and plan exactly as the whole way does:
// the same records, the same stored bytes, counts and refusals. Each case is a folder of
// import-cases: the file's bytes (input) and the summary of importing it into the three
// draws 91001..91003 (expected).
void TestDrawText::quickLaneAgreesWithTheWholeWay_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("summary");
    const QString dir = QFINDTESTDATA("import-cases");
    QVERIFY2(!dir.isEmpty(), "import-cases not found beside the test's source");
    const QStringList cases = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY(!cases.isEmpty());
    for (const QString &name : cases) {
        // "input" is a text; "input.xlsx" and the like a file of that format.
        const QStringList inputs = QDir(dir + "/" + name).entryList({"input*"}, QDir::Files);
        QVERIFY2(inputs.size() == 1, qPrintable(name));
        QFile input(dir + "/" + name + "/" + inputs.front());
        QFile expected(dir + "/" + name + "/expected");
        QVERIFY2(input.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly), qPrintable(name));
        QString summary = QString::fromUtf8(expected.readAll());
        if (summary.endsWith(QLatin1Char('\n')))
            summary.chop(1);
        QTest::newRow(qPrintable(name)) << inputs.front() << input.readAll() << summary;
    }
}

void TestDrawText::quickLaneAgreesWithTheWholeWay() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, text);
    QFETCH(QString, summary);
    OpenTable t(threeDraws());
    if (fileName != QLatin1String("input")) {
        // Another format: its one reader gives the same plan both ways.
        const std::unique_ptr<RecordSource> source = openRecordSource(fileName, text);
        const KnownDraws known = KnownDraws::fromTable(t.table);
        const ImportPlan quick = planImport(*source, known, ImportLanes::Quick);
        const ImportPlan whole = planImport(*source, known, ImportLanes::Whole);
        QCOMPARE(importSummary(quick), summary);
        QCOMPARE(quick.newDraws.bytes(), whole.newDraws.bytes());
        QCOMPARE(importSummary(quick), importSummary(whole));
        return;
    }
    const DrawTextRead read = readDrawText(text);
    QVector<TextRecord> plain;
    forEachRecord(read, [&plain](const TextRecord &r) { plain << r; });
    QVector<TextRecord> libcsv;
    forEachRawRecord(
        read, [&libcsv](const RawRecord &r) { libcsv << r.text(); }, RecordSplitting::LibcsvOnly);
    QCOMPARE(plain.size(), libcsv.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        QCOMPARE(plain[i].line, libcsv[i].line);
        QCOMPARE(plain[i].fieldCount, libcsv[i].fieldCount);
        QCOMPARE(plain[i].fields, libcsv[i].fields);
    }
    const KnownDraws known = KnownDraws::fromTable(t.table);
    const ImportPlan quick = planImport(read, known);
    const ImportPlan whole = planImport(read, known, ImportLanes::Whole);
    QCOMPARE(importSummary(quick), summary);
    comparePlans(quick, whole);
}

namespace {

// A text of draws long enough to be planned in parts, with what a part boundary could
// break spread over it: refused lines (more than are listed), a draw given twice alike and
// once with other numbers far from its first line, two draws out of order across the
// middle, one already in the table. end is each line's end; header a first row or none.
// With plainUpTo the text is only draws, all lines alike long, those before line plainUpTo
// numbered above the others and each stretch in order.
QByteArray longDrawText(int draws, const QByteArray &end, bool header, int plainUpTo = -1) {
    QByteArray text;
    if (header)
        text += "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL" + end;
    const auto line = [](int number, int first) {
        QByteArray l = QByteArray::number(number) + ",  114.12.2,二";
        for (int k = 0; k < 6; ++k)
            l += ',' + QByteArray::number(first + k).rightJustified(2, '0');
        return l + ',' + QByteArray::number(first + 6).rightJustified(2, '0') + ',';
    };
    for (int i = 0; i < draws; ++i) {
        if (plainUpTo >= 0) {
            text += line((i < plainUpTo ? 300000 : 200000) + i, 1 + i % 36) + end;
            continue;
        }
        int number = 200000 + i;
        if (i == draws / 2)
            number = 200000 + draws / 2 + 1; // the next two swapped
        else if (i == draws / 2 + 1)
            number = 200000 + draws / 2;
        QByteArray l = line(number, 1 + i % 36);
        if (i % 401 == 200)
            l.replace(",  114.12.2,二,", ",  114.12.2,二,43,").chop(3); // a number out of range
        text += l + end;
    }
    if (plainUpTo >= 0)
        return text;
    text += line(200000 + 10, 1 + 10 % 36) + end; // the same draw again
    text += line(200000 + 20, 3 + 20 % 36) + end; // a draw number with other numbers
    text += line(91002, 2) + end;                // other numbers than the table's 91002
    return text;
}

} // namespace

// A long text is planned in parts at once; read one after another they must plan exactly
// as the whole way does, line numbers, refusals and order included. A text whose lines
// could span two parts (a quote, a lone CR) is not cut.
void TestDrawText::partsPlanAsTheWholeText_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("shape"); // "faults", "plain" or "" for neither
    QTest::newRow("LF") << longDrawText(40000, "\n", false) << true << "faults";
    QTest::newRow("CR LF with a header") << longDrawText(40000, "\r\n", true) << true << "faults";
    // In order within each part, the first part's draws above the second's: only the
    // parts' order tells that the text is out of order.
    const CsvRecordSource plain(readDrawText(longDrawText(40000, "\n", false, 0)));
    const auto parts = plain.quickParts(8);
    QVERIFY(parts.size() > 1);
    QTest::newRow("each part in order, the parts not")
        << longDrawText(40000, "\n", false, parts.front()->lineEndCount()) << true << "plain";
    QByteArray quoted = longDrawText(40000, "\n", true);
    quoted.replace(",  114.12.2,", ",\"  114.12.2\","); // quoted whole: plain lines still
    QTest::newRow("quoted dates") << quoted << true << "faults";
    // A line that is not plain (a quote inside a field; a quoted line end; a CR alone) may
    // leave a part's end inside a record: such texts are planned whole.
    QByteArray stray = longDrawText(40000, "\n", false);
    stray.replace(stray.indexOf("\n200100,") + 1, 6, "20\"0100");
    QTest::newRow("a quote inside a field") << stray << true << "faults";
    for (const double at : {0.3, 0.5, 0.7}) {
        QByteArray spanning = longDrawText(40000, "\n", false);
        const qsizetype line = spanning.indexOf('\n', qsizetype(spanning.size() * at));
        spanning.insert(line + 1, "\"200900\n200901,\"");
        QTest::addRow("a quoted line end at %.1f", at) << spanning << true << "";
    }
    QByteArray loneCr = longDrawText(40000, "\n", false);
    loneCr.replace(loneCr.indexOf("\n200200,"), 1, "\r");
    QTest::newRow("a lone CR") << loneCr << true << "faults";
}

void TestDrawText::partsPlanAsTheWholeText() {
    QFETCH(QByteArray, text);
    QFETCH(bool, cut);
    QFETCH(QString, shape);
    OpenTable t(threeDraws());
    const DrawTextRead read = readDrawText(text);
    QVERIFY(read.readable);
    QCOMPARE(CsvRecordSource(read).quickParts(8).size() > 1, cut);
    const KnownDraws known = KnownDraws::fromTable(t.table);
    const ImportPlan quick = planImport(read, known);
    const ImportPlan whole = planImport(read, known, ImportLanes::Whole);
    if (shape == "faults") {
        QVERIFY(quick.rejected.size() > RejectedLines::kListed);
        QVERIFY(quick.conflicts > 0 && quick.existing > 0);
    } else if (shape == "plain") {
        QVERIFY(quick.canApply());
        QVERIFY(quick.newDraws.fields(0).first().startsWith('2')); // put in draw-number order
    }
    comparePlans(quick, whole);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDrawText)
#include "tst_drawtext.moc"
