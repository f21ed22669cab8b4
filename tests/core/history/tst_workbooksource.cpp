// SPDX-License-Identifier: GPL-3.0-or-later
// Workbooks as record sources: which sheet is read, and what a hostile or damaged workbook
// gets (a refusal naming the bound or the damage, within the bounds, and no records).

#include "core/history/DrawImport.h"
#include "core/history/ImportFormats.h"
#include "core/history/WorkbookSource.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QtTest>

using namespace kavri;

namespace {

using Parts = QVector<QPair<QString, QByteArray>>;

QByteArray zipOf(const Parts &parts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        qFatal("zip not made");
    for (const auto &[name, content] : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(content) != content.size())
            qFatal("zip part not written");
        file.close();
    }
    zip.close();
    return bytes;
}

const QByteArray kRels = "<?xml version=\"1.0\"?><Relationships "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// An .xlsx of sheets (name, the XML inside <sheetData>) and shared strings (the XML inside <sst>).
QByteArray xlsx(const QVector<QPair<QString, QByteArray>> &sheets, const QByteArray &shared = {}) {
    QByteArray workbook = "<?xml version=\"1.0\"?><workbook xmlns:r=\"" + kRel + "\"><sheets>";
    QByteArray rels = kRels;
    Parts parts;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"" + sheets[i].first.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        parts.append({"xl/worksheets/sheet" + n + ".xml", "<?xml version=\"1.0\"?><worksheet><sheetData>" +
                                                              sheets[i].second + "</sheetData></worksheet>"});
    }
    rels += "<Relationship Id=\"rIdS\" Type=\"" + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    workbook += "</sheets></workbook>";
    rels += "</Relationships>";
    parts.append({"_rels/.rels", kRels + "<Relationship Id=\"rId1\" Type=\"" + kRel +
                                     "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    parts.append({"xl/workbook.xml", workbook});
    parts.append({"xl/_rels/workbook.xml.rels", rels});
    parts.append({"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>" + shared + "</sst>"});
    return zipOf(parts);
}

// An .ods of one sheet, its rows as given.
QByteArray ods(const QByteArray &rows) {
    return zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"content.xml",
                   "<?xml version=\"1.0\"?><office:document-content "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                   "<table:table table:name=\"開獎\">" +
                       rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// A row of a draw as number cells in the fixed order, on row r.
QByteArray drawRow(int r, int draw) {
    const QByteArray n = QByteArray::number(r);
    QByteArray row = "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + QByteArray::number(draw) + "</v></c><c r=\"B" + n +
                     "\" t=\"inlineStr\"><is><t>91.1.11</t></is></c><c r=\"C" + n +
                     "\" t=\"inlineStr\"><is><t>五</t></is></c>";
    for (int i = 0; i < 7; ++i)
        row += "<c r=\"" + QByteArray(1, char('D' + i)) + n + "\"><v>" + QByteArray::number(i + 1) + "</v></c>";
    return row + "</row>";
}

QByteArray odsDrawRow(const QByteArray &repeat = {}) {
    QByteArray row = "<table:table-row" + (repeat.isEmpty() ? QByteArray() : " table:number-rows-repeated=\"" + repeat + "\"") + ">";
    row += "<table:table-cell office:value-type=\"float\" office:value=\"91004\"/>"
           "<table:table-cell office:value-type=\"string\"><text:p>91.1.11</text:p></table:table-cell>"
           "<table:table-cell office:value-type=\"string\"><text:p>五</text:p></table:table-cell>";
    for (int i = 1; i <= 7; ++i)
        row += "<table:table-cell office:value-type=\"float\" office:value=\"" + QByteArray::number(i) + "\"/>";
    return row + "</table:table-row>";
}

int recordCount(const RecordSource &source) {
    int count = 0;
    source.forEachRecord([&count](const RawRecord &) { ++count; }, ImportLanes::Whole);
    return count;
}

// 0: the real bounds; 1: small ones; 2: small ones and less kept than unpacked.
WorkbookLimits limitsOf(int which) {
    WorkbookLimits limits;
    if (which == 0)
        return limits;
    limits.unpackedBytes = 1 << 20;
    limits.keptBytes = which == 2 ? 1 << 16 : 1 << 20;
    limits.rows = 10;
    limits.columns = 64;
    return limits;
}

} // namespace

class TestWorkbookSource : public QObject {
    Q_OBJECT
private slots:
    void theFirstSheetOrTheOneNamed_data();
    void theFirstSheetOrTheOneNamed();
    void hostileWorkbooksAreRefusedWithinTheirBounds_data();
    void hostileWorkbooksAreRefusedWithinTheirBounds();
    void damagedWorkbooksAreRefused_data();
    void damagedWorkbooksAreRefused();
    void aWorkbookIsKnownByItsNameOrItsParts();
};

void TestWorkbookSource::theFirstSheetOrTheOneNamed_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("read"); // the sheet read, or a part of the refusal
    QTest::addColumn<int>("records");
    QTest::newRow("none named: the first") << QString() << "說明" << 1;
    QTest::newRow("by name") << "開獎" << "開獎" << 2;
    QTest::newRow("by name in other case") << "draws" << "Draws" << 1;
    QTest::newRow("by place") << "2" << "開獎" << 2;
    QTest::newRow("a place past the last") << "4" << "沒有工作表「4」；它的工作表是「說明」「開獎」「Draws」" << 0;
    QTest::newRow("a name not there") << "開獎2" << "沒有工作表「開獎2」" << 0;
}

void TestWorkbookSource::theFirstSheetOrTheOneNamed() {
    QFETCH(QString, sheet);
    QFETCH(QString, read);
    QFETCH(int, records);
    // The first sheet's first row reads as a header (no number in it), its second as a record.
    const QByteArray book = xlsx({{"說明", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                          "<row r=\"2\"><c r=\"A2\"><v>5</v></c></row>"},
                                  {"開獎", drawRow(1, 91004) + drawRow(2, 91005)},
                                  {"Draws", drawRow(7, 91006)}},
                                 "<si><t>這是說明</t></si>");
    QCOMPARE(workbookSheets(book, WorkbookKind::Xlsx).names, QStringList({"說明", "開獎", "Draws"}));
    const WorkbookRecordSource source(book, WorkbookKind::Xlsx, sheet);
    QCOMPARE(recordCount(source), records);
    if (records > 0) {
        QVERIFY(source.read().readable);
        QCOMPARE(source.read().sheet, read);
    } else {
        QVERIFY(!source.read().readable);
        QVERIFY2(source.read().unreadableReason.contains(read), qPrintable(source.read().unreadableReason));
        const ImportPlan plan = planImport(source, KnownDraws(), ImportLanes::Quick);
        QVERIFY(!plan.canApply());
        QVERIFY(importRefusal(plan).endsWith(QStringLiteral("沒有寫入任何開獎資料。")));
    }
}

void TestWorkbookSource::hostileWorkbooksAreRefusedWithinTheirBounds_data() {
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limits");
    QTest::addColumn<QString>("refusal");
    const int x = int(WorkbookKind::Xlsx);
    const int o = int(WorkbookKind::Ods);
    // Unpacked past the bound: blanks pack to almost nothing.
    QTest::newRow("zip bomb") << xlsx({{"開獎", drawRow(1, 91004) + QByteArray(3 << 20, ' ')}}) << x << 1
                              << "這個活頁簿解開後超過 1 MB，無法匯入（匯入的資料最多 1 MB）";
    QTest::newRow("shared strings past the bound")
        << xlsx({{"開獎", drawRow(1, 91004)}}, "<si><t>" + QByteArray(2 << 20, 'x') + "</t></si>") << x << 1
        << "解開後超過 1 MB";
    QByteArray many;
    for (int i = 0; i < 2000; ++i)
        many += "<si><t>" + QByteArray::number(i) + "abcdefghijklmnopqrstuvwxyzabcdefghij</t></si>";
    QTest::newRow("shared strings past what is kept") << xlsx({{"開獎", drawRow(1, 91004)}}, many) << x << 2
                                                     << "儲存格文字超過 65536 位元組";
    QByteArray rows;
    for (int r = 1; r <= 11; ++r)
        rows += drawRow(r, 91000 + r);
    QTest::newRow("one row more than the bound") << xlsx({{"開獎", rows}}) << x << 1 << "有內容的列超過 10 列";
    // A row repeated 10^7 times is refused before any of it is made.
    QTest::newRow("10^7 rows repeated") << ods(odsDrawRow("10000000")) << o << 0
                                        << "有內容的列超過 1048576 列，無法匯入（試算表最多 1048576 列）";
    QTest::newRow("a cell repeated past the columns")
        << ods("<table:table-row><table:table-cell table:number-columns-repeated=\"1000000000\" "
               "office:value-type=\"float\" office:value=\"5\"/></table:table-row>")
        << o << 0 << "工作表第 1 列超過 16384 欄";
    QTest::newRow("a cell past the columns")
        << xlsx({{"開獎", "<row r=\"1\"><c r=\"ZZZZ1\"><v>5</v></c></row>"}}) << x << 0
        << "工作表第 1 列超過 16384 欄";
}

void TestWorkbookSource::hostileWorkbooksAreRefusedWithinTheirBounds() {
    QFETCH(QByteArray, book);
    QFETCH(int, kind);
    QFETCH(int, limits);
    QFETCH(QString, refusal);
    const WorkbookRecordSource source(book, WorkbookKind(kind), QString(), limitsOf(limits));
    QVERIFY(!source.read().readable);
    QVERIFY2(source.read().unreadableReason.contains(refusal), qPrintable(source.read().unreadableReason));
    QCOMPARE(recordCount(source), 0);
    QCOMPARE(source.textSize(), 0);
    const ImportPlan plan = planImport(source, KnownDraws(), ImportLanes::Quick);
    QVERIFY(importSummary(plan).startsWith(source.read().unreadableReason));
    QVERIFY(!plan.canApply());
}

void TestWorkbookSource::damagedWorkbooksAreRefused_data() {
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("inTheBook"); // in the parts that list the sheets, not in a sheet
    const QByteArray good = xlsx({{"開獎", drawRow(1, 91004)}});
    QTest::newRow("not a zip") << QByteArray("YEARNO,DATENO\n") << "不是可以讀取的 Excel 活頁簿（.xlsx）" << true;
    QTest::newRow("cut short") << good.left(good.size() / 2) << "不是可以讀取的 Excel 活頁簿（.xlsx）" << true;
    QTest::newRow("a zip without a workbook") << zipOf({{"a.txt", "x"}}) << "不是可以讀取的 Excel 活頁簿" << true;
    QTest::newRow("a sheet not well-formed") << xlsx({{"開獎", "<row r=\"1\"><c><v>5</c></row>"}})
                                             << "已損毀：其中的 xl/worksheets/sheet1.xml 無法讀取" << false;
    QTest::newRow("a shared string not there")
        << xlsx({{"開獎", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"}}) << "已損毀" << false;
    // A byte of the packed sheet changed: its check sum no longer holds, or it no longer unpacks.
    QByteArray flipped = xlsx({{"開獎", drawRow(1, 91004) + drawRow(2, 91005)}});
    const qsizetype at = flipped.indexOf("xl/worksheets/sheet1.xml") + 40;
    flipped[at] = char(flipped[at] ^ 0x55);
    QTest::newRow("packed bytes changed") << flipped << "已損毀" << false;
}

void TestWorkbookSource::damagedWorkbooksAreRefused() {
    QFETCH(QByteArray, book);
    QFETCH(QString, refusal);
    QFETCH(bool, inTheBook);
    const WorkbookRecordSource source(book, WorkbookKind::Xlsx, QString());
    QVERIFY(!source.read().readable);
    QVERIFY2(source.read().unreadableReason.contains(refusal), qPrintable(source.read().unreadableReason));
    QCOMPARE(recordCount(source), 0);
    QCOMPARE(!workbookSheets(book, WorkbookKind::Xlsx).error.isEmpty(), inTheBook);
}

void TestWorkbookSource::aWorkbookIsKnownByItsNameOrItsParts() {
    const QByteArray book = ods(odsDrawRow());
    QVERIFY(drawTextFileFilter().contains(QStringLiteral("(*.xlsx)")));
    QVERIFY(drawTextFileFilter().contains(QStringLiteral("(*.ods)")));
    // Standard input, or a name without its suffix: known by its parts.
    for (const QString &name : {QStringLiteral("-"), QStringLiteral("開獎"), QStringLiteral("DRAWS.ODS")}) {
        const std::unique_ptr<RecordSource> source = openRecordSource(name, book);
        QVERIFY2(source->read().readable, qPrintable(name));
        QCOMPARE(source->read().sheet, QStringLiteral("開獎"));
        const ImportPlan plan = planImport(*source, KnownDraws(), ImportLanes::Quick);
        QCOMPARE(plan.newDraws.size(), 1);
        QCOMPARE(plan.newDraws.fields(0),
                 QStringList({"91004", "  91.1.11", "五", "01", "02", "03", "04", "05", "06", "07", "28"}));
    }
    QCOMPARE(sheetsOf(QStringLiteral("-"), book).names, QStringList({"開獎"}));
    QVERIFY(sheetsOf(QStringLiteral("a.csv"), book).names.isEmpty());
}

QTEST_GUILESS_MAIN(TestWorkbookSource)
#include "tst_workbooksource.moc"
