// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the fuzz targets' seed corpora, one folder each:
//   DIR/drawtable  small tables made by the project's own writer, damaged copies of them like
//                  those the table tests reject or recover, and layouts of other dBASE tools;
//   DIR/drawtext   texts of draws as the export writes them and as users bring them: CSV in
//                  UTF-8 with and without the byte-order mark and in Big5, pasted columns
//                  separated by tabs or blanks, lines the import must reject, and workbooks
//                  (.xlsx, .ods) stored unpacked so that changes reach their XML.
// Seeds left from an earlier run are removed first.
//   make_fuzz_seeds DIR

#include "ImportExercise.h"
#include "core/history/DrawText.h"
#include "core/table/Big5.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

using namespace kavri;

namespace {

QVector<QStringList> draws(int count) {
    QVector<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList{QString::number(91001 + i),
                            QStringLiteral("  91.1.%1").arg(22 + i),
                            i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                            QStringLiteral("01"),
                            QStringLiteral("02"),
                            QStringLiteral("03"),
                            QStringLiteral("04"),
                            QStringLiteral("05"),
                            QStringLiteral("06"),
                            QStringLiteral("%1").arg(10 + i),
                            QStringLiteral("31")};
    return rows;
}

QByteArray tableBytes(const QString &dir, const QVector<QStringList> &rows, const QVector<int> &deleted = {},
                      const DrawFileOptions &options = {}) {
    const QString path = dir + QStringLiteral("/scratch.dbf");
    createDrawFile(path, rows, deleted, options);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

QByteArray patched(QByteArray b, int at, const QByteArray &with) {
    b.replace(at, with.size(), with);
    return b;
}

// Tables as other dBASE tools lay them out, which the project's writer never does: fields
// in another order or with extra ones, padding after the field list, another version byte,
// no field terminator. Byte mutations alone rarely build such a header.
struct Layout {
    QVector<dbf::Field> fields;
    int headerPadding = 0;
    unsigned char version = 0x03;
    bool terminator = true;
};

QByteArray layoutBytes(const Layout &layout, const QVector<QStringList> &rows) {
    dbf::Header h = dbf::makeHeader(layout.fields, quint32(rows.size()), 0x78);
    h.version = layout.version;
    QByteArray bytes = dbf::serializeHeader(h);
    if (!layout.terminator)
        bytes.chop(1);
    bytes.append(QByteArray(layout.headerPadding, '\0'));
    bytes[8] = char(bytes.size() & 0xFF);
    bytes[9] = char(bytes.size() >> 8);
    const auto &draw = DrawTable::layout();
    for (const QStringList &row : rows) {
        QByteArray record(1, ' ');
        for (const dbf::Field &f : h.fields) {
            QString text;
            for (int i = 0; i < draw.size(); ++i)
                if (f.name.compare(draw[i].name, Qt::CaseInsensitive) == 0 && i < row.size())
                    text = row[i];
            if (f.type == 'N')
                text = QStringLiteral("7");
            record += DrawTable::encodeField(text, f.width);
        }
        bytes += record;
    }
    bytes += dbf::kEndOfFile;
    return bytes;
}

QVector<dbf::Field> drawFields() {
    QVector<dbf::Field> fields;
    for (const FieldDef &f : DrawTable::layout())
        fields.append({QByteArray(f.name), 'C', f.width, 0});
    return fields;
}

using Seed = std::function<void(const char *, const QByteArray &)>;

void tableSeeds(const QString &dir, const Seed &seed) {
    const QByteArray three = tableBytes(dir, draws(3));
    const int headerLength = quint8(three[8]) | quint8(three[9]) << 8;

    seed("empty-table", tableBytes(dir, {}));
    seed("one-draw", tableBytes(dir, draws(1)));
    seed("three-draws", three);
    seed("deleted-marks", tableBytes(dir, draws(5), {1, 3}));
    seed("all-deleted", tableBytes(dir, draws(2), {0, 1}));
    QVector<QStringList> blanks = draws(2);
    blanks[0][5] = QString(); // L3
    blanks[1] = QStringList{QString()};
    seed("blank-fields", tableBytes(dir, blanks));
    DrawFileOptions other;
    other.languageDriver = 0x4F;
    other.endOfFileMark = false;
    seed("other-driver-no-end-mark", tableBytes(dir, draws(2), {}, other));

    QByteArray badBig5 = three;
    const int week = int(badBig5.indexOf("91001")) + 6 + 10;
    badBig5[week] = char(0xFF);
    badBig5[week + 1] = char(0x80);
    seed("invalid-big5", badBig5);
    QByteArray behind = three;
    behind[4] = 2; // the header missed the last append
    seed("count-behind-records", behind);
    QByteArray partial = three;
    partial.chop(1);
    partial.append(" 0910", 5);
    seed("partial-record-at-end", partial);
    QByteArray lower = three;
    for (const char *name : {"YEARNO", "TOTAL"}) {
        const int at = int(lower.indexOf(name));
        lower.replace(at, int(qstrlen(name)), QByteArray(name).toLower());
    }
    seed("lower-case-names", lower);

    Layout reversed;
    for (const dbf::Field &f : drawFields())
        reversed.fields.prepend(f);
    seed("fields-in-reverse-order", layoutBytes(reversed, draws(3)));
    Layout extra;
    extra.fields = drawFields();
    extra.fields.insert(3, {QByteArray("MEMO"), 'C', 5, 0});
    extra.fields.append({QByteArray("AMOUNT"), 'N', 4, 0});
    seed("extra-fields", layoutBytes(extra, draws(3)));
    Layout padded;
    padded.fields = drawFields();
    padded.headerPadding = 263; // room some tools keep after the field list
    seed("header-padding", layoutBytes(padded, draws(2)));
    Layout version;
    version.fields = drawFields();
    version.version = 0x83;
    seed("version-0x83", layoutBytes(version, draws(2)));
    Layout unterminated;
    unterminated.fields = drawFields();
    unterminated.terminator = false;
    seed("no-field-terminator", layoutBytes(unterminated, draws(2)));
    Layout twice;
    twice.fields = drawFields();
    twice.fields.prepend({QByteArray("yearno"), 'C', 4, 0});
    seed("field-name-twice", layoutBytes(twice, draws(2)));
    seed("forty-draws", tableBytes(dir, draws(40), {5, 17, 39}));

    seed("damaged-empty-file", QByteArray());
    seed("damaged-header-too-short", three.left(20));
    seed("damaged-not-dbase", patched(three, 0, "\x07"));
    seed("damaged-header-length-beyond-file", patched(three, 8, QByteArray("\xff\x7f", 2)));
    seed("damaged-header-length-too-small", patched(three, 8, QByteArray("\x21\x00", 2)));
    seed("damaged-record-length", patched(three, 10, QByteArray("\x30\x00", 2)));
    seed("damaged-count-beyond-file", patched(three, 4, QByteArray("\x10\x00\x00\x00", 4)));
    seed("damaged-huge-count", patched(three, 4, QByteArray("\xff\xff\xff\xff", 4)));
    seed("damaged-deletion-flag", patched(three, headerLength, "X"));
    seed("damaged-missing-field", patched(three, 32 + 2 * 32, QByteArray("WEEX", 4)));
    seed("damaged-field-type", patched(three, 32 + 11, "N"));
    seed("damaged-field-width", patched(three, 32 + 16, "\x07"));
    seed("damaged-truncated-header", three.left(100));
}

// The visible draws of a table holding these rows, as the export writes them.
QByteArray exported(const QString &dir, const QVector<QStringList> &rows) {
    const QString sub = dir + QStringLiteral("/export");
    QDir().mkpath(sub);
    createDrawFile(tablePathIn(sub), rows);
    QByteArray csv;
    {
        DrawTable table;
        table.setDatabaseName(sub);
        table.open();
        csv = drawsToCsv(table);
    }
    QDir(sub).removeRecursively();
    return csv;
}

void textSeeds(const QString &dir, const Seed &seed) {
    // Draws of the fuzzers' table, and new ones after them.
    const QVector<QStringList> &known = exercise::importTableDraws();
    QVector<QStringList> rows{known[0], known[1]};
    rows << QStringList{"113005", "  113.1.16", "二", "02", "09", "17", "22", "31", "40", "11", "132"}
         << QStringList{"113006", "  113.1.19", "五", "04", "08", "15", "16", "23", "42", "01", "109"}
         << known[3];
    const QByteArray csv = exported(dir, rows);
    seed("export-utf8-bom", csv);
    QByteArray plain = csv.mid(3); // no mark, no header, LF line ends
    plain = plain.mid(plain.indexOf('\n') + 1).replace("\r\n", "\n");
    seed("csv-no-header-lf", plain);
    QByteArray lone = plain;
    seed("csv-cr-line-ends", lone.replace('\n', '\r'));
    seed("csv-big5", big5::encode(QString::fromUtf8(csv.mid(3))));
    seed("csv-blank-totals", "113005,  113.1.16,二,02,09,17,22,31,40,11,\n"
                             "113006,\"  113.1.19\",五,04,08,15,16,23,42,01,\n"
                             "113001,  113.1.2,二,41,33,25,12,07,03,18,\n");

    // As copied from a grid or a web page: tabs between the cells, or runs of blanks.
    seed("pasted-tabs", "113005\t  113.1.16\t二\t02\t09\t17\t22\t31\t40\t11\t132\r\n"
                        "113006\t113.1.19\t五\t04\t08\t15\t16\t23\t42\t01\n");
    seed("pasted-blanks", "  113005   113.1.16  二  02 09 17 22 31 40   11 132\n"
                          "\n"
                          "113006 113.1.19 五 04 08 15 16 23 42 01\n"
                          "113002 113.1.5 五 01 02 03 04 05 06 42 63\n");
    seed("pasted-big5-columns", big5::encode(QStringLiteral("113005 113.1.16 二 02 09 17 22 31 40 11\r\n")));

    // One line for each reason a draw is refused, and the table's own conflicts.
    seed("bad-lines", "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n"
                      "113005,113.1.16,二,02,09,17,22,31,40,11\r\n"           // a field short
                      "113005,113.1.16,二,02,09,17,22,31,40,11,132,9\r\n"     // a field too many
                      ",113.1.16,二,02,09,17,22,31,40,11,132\r\n"             // no draw number
                      "11300A,113.1.16,二,02,09,17,22,31,40,11,132\r\n"       // not digits
                      "1130050,113.1.16,二,02,09,17,22,31,40,11,132\r\n"      // seven digits
                      "113007,113.1.16.12345,二,02,09,17,22,31,40,11,132\r\n" // date too long
                      "113008,113.1.16,星期二,02,09,17,22,31,40,11,132\r\n"   // weekday too long
                      "113009,113.1.16,é,02,09,17,22,31,40,11,132\r\n"        // not in Big5
                      "113010,113.1.16,二,02,09,17,22,31,43,11,134\r\n"       // beyond 42
                      "113011,113.1.16,二,2,09,17,22,31,40,11,132\r\n"        // one digit
                      "113012,113.1.16,二,02,02,17,22,31,40,11,125\r\n"       // twice among six
                      "113013,113.1.16,二,02,09,17,22,31,40,09,130\r\n"       // special among six
                      "113014,113.1.16,二,02,09,17,22,31,40,11,133\r\n"       // wrong total
                      "113015,113.1.16,二,02,09,17,22,31,40,11,x\r\n"         // total not digits
                      "113016,113.1\x01.16,二,02,09,17,22,31,40,11,132\r\n"   // control character
                      "113001,  113.1.2,二,03,07,12,25,33,41,19,140\r\n"      // in the table, other numbers
                      "113003,  113.1.9,二,10,20,30,40,41,42,04,187\r\n"      // the table's is typed wrongly
                      "113017,113.1.16,二,02,09,17,22,31,40,11,132\r\n"
                      "113017,113.1.16,二,02,09,17,22,31,40,12,133\r\n" // twice, other numbers
                      "113018,113.1.16,二,02,09,17,22,31,40,11,132\r\n"
                      "113018,113.1.17,二,40,31,22,17,09,02,11,132\r\n" // twice, same numbers
                      "\r\n"
                      "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n"); // a header not at the top
    seed("quoted-fields",
         "\"113019\",\"  113.1.20\",\"五\",\"01\",\"02\",\"03\",\"04\",\"05\",\"06\",\"07\",\"28\"\n"
         "113020,\"113,1\n20\",五,01,02,03,04,05,06,08,29\n"
         "113021,\"say \"\"hi\"\"\",五,01,02,03,04,05,06,09,30\n"
         "113022,\"never closed,五,01,02,03,04,05,06,10,31\n");
    seed("empty", QByteArray());
    seed("only-byte-order-mark", "\xEF\xBB\xBF");
    seed("only-header", "\xEF\xBB\xBFYEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n");
    seed("blank-lines", " \r\n\t\n\r\n");
    seed("not-text", "113005,\xFF\x80\xFE,\x81\n");

    // As LibreOffice Calc writes them: a dBASE table's header cells with type and width, and
    // UTF-8 opened as Latin-1 and saved again (every byte of the UTF-8 a character of its
    // own; 二 is E4 BA 8C), undone when every run undoes, refused when a run does not.
    seed("libreoffice-dbase-header",
         "\"YEARNO,C,6\",\"DATENO,C,10\",\"WEEK,C,2\",\"L1,C,2\",\"L2,C,2\",\"L3,C,2\",\"L4,C,2\",\"L5,C,2\","
         "\"L6,C,2\",\"L7,C,2\",\"TOTAL,N,3,0\"\r\n113005,  113.1.16,二,02,09,17,22,31,40,11,132\r\n");
    const QByteArray garbledMark = "\xC3\xAF\xC2\xBB\xC2\xBF";
    const QByteArray garbledTuesday = "\xC3\xA4\xC2\xBA\xC2\x8C";
    seed("double-encoded", garbledMark + "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n113005,  113.1.16," +
                               garbledTuesday + ",02,09,17,22,31,40,11,132\r\n");
    seed("double-encoded-in-part", garbledMark + "113005,  113.1.16," + garbledTuesday +
                                       ",02,09,17,22,31,40,11,132\r\n113006,  113.1.19,五,04,08,15,16,23,42,01,\r\n");
}

// A zip of parts, stored without packing so that the fuzzer's changes reach the XML.
QByteArray storedZip(const QVector<QPair<QString, QByteArray>> &parts) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const auto &part : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.first), nullptr, 0, 0, 0))
            return {};
        file.write(part.second);
        file.close();
    }
    zip.close();
    return bytes;
}

// Workbooks as spreadsheets write them: an .xlsx with shared strings, a date style and
// number cells, and an .ods with repeated cells and rows.
void workbookSeeds(const Seed &seed) {
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    seed("workbook-xlsx",
         storedZip({{"_rels/.rels", rels + "<Relationship Id=\"rId1\" Type=\"" + rel +
                                        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
                    {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns:r=\"" + rel +
                                            "\"><workbookPr date1904=\"0\"/><sheets><sheet name=\"開獎\" sheetId=\"1\" "
                                            "r:id=\"rId1\"/><sheet name=\"二\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
                    {"xl/_rels/workbook.xml.rels",
                     rels + "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
                         "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>" +
                         "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>" +
                         "<Relationship Id=\"rId4\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
                    {"xl/sharedStrings.xml", "<sst><si><t>YEARNO</t></si><si><r><t>DATE</t></r><r><t>NO</t></r>"
                                             "<rPh><t>x</t></rPh></si><si><t>二</t></si></sst>"},
                    {"xl/styles.xml", "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"e/m/d\"/></numFmts>"
                                      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
                    {"xl/worksheets/sheet1.xml",
                     "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                     "<c t=\"inlineStr\"><is><t>WEEK</t></is></c><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c>"
                     "<c><v>4</v></c><c><v>5</v></c><c><v>6</v></c><c t=\"str\"><v>L7</v></c></row>"
                     "<row r=\"3\"><c r=\"A3\"><v>113005</v></c><c r=\"B3\" s=\"1\"><v>45307</v></c>"
                     "<c r=\"C3\" t=\"s\"><v>2</v></c><c r=\"D3\"><v>2</v></c><c r=\"E3\"><v>9</v></c>"
                     "<c r=\"F3\"><v>17</v></c><c r=\"G3\"><v>22</v></c><c r=\"H3\"><v>31</v></c>"
                     "<c r=\"I3\"><v>40</v></c><c r=\"J3\"><f>1+10</f><v>11.0</v></c></row></sheetData></worksheet>"}}));
    seed("workbook-ods",
         storedZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml",
                     "<?xml version=\"1.0\"?><office:document-content "
                     "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                     "<table:table table:name=\"開獎\"><table:table-row><table:table-cell office:value-type=\"float\" "
                     "office:value=\"113005\"/><table:table-cell office:value-type=\"date\" "
                     "office:date-value=\"2024-01-16\"/><table:table-cell><text:p>二<text:s text:c=\"2\"/></text:p>"
                     "<office:annotation><text:p>x</text:p></office:annotation></table:table-cell>"
                     "<table:table-cell office:value-type=\"float\" office:value=\"2\" table:number-columns-repeated=\"1\"/>"
                     "<table:table-cell office:value-type=\"string\"><text:p>9</text:p></table:table-cell>"
                     "<table:table-cell office:value-type=\"float\" office:value=\"17\"/>"
                     "<table:table-cell office:value-type=\"float\" office:value=\"22\"/>"
                     "<table:covered-table-cell office:value-type=\"float\" office:value=\"31\"/>"
                     "<table:table-cell office:value-type=\"float\" office:value=\"40\"/>"
                     "<table:table-cell office:value-type=\"float\" office:value=\"11\"/>"
                     "<table:table-cell table:number-columns-repeated=\"1013\"/></table:table-row>"
                     "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell "
                     "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>"
                     "<table:table table:name=\"Sheet2\"/></office:spreadsheet></office:body></office:document-content>"}}));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 64;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    int written = 0;
    bool failed = false;
    for (const char *target : {"drawtable", "drawtext"}) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(target);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        const Seed seed = [&](const char *name, const QByteArray &bytes) {
            QFile f(dir + QStringLiteral("/seed-") + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size())
                ++written;
            else
                failed = true;
        };
        if (QLatin1String(target) == QLatin1String("drawtable"))
            tableSeeds(dir, seed);
        else {
            textSeeds(dir, seed);
            workbookSeeds(seed);
            // A table of the program's own, as another program's table is imported.
            const QString table = dir + QStringLiteral("/table.dbf");
            createDrawFile(table, draws(3));
            QFile file(table);
            if (file.open(QIODevice::ReadOnly))
                seed("dbase-table", file.readAll());
            QFile::remove(table);
        }
    }
    std::printf("%d seeds in %s\n", written, qPrintable(root));
    return failed || written == 0 ? 1 : 0;
}
