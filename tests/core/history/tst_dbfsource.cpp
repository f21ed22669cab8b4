// SPDX-License-Identifier: GPL-3.0-or-later
// Other programs' dBASE tables as an import's records: the character set by a .cpg beside
// the table, a table without the draw's fields refused naming them, and such a table put in
// LT.DBF's place refused by the table itself with the way to import it.

#include "TableFixture.h"
#include "core/history/DbfSource.h"
#include "core/history/DrawImport.h"
#include "core/history/ImportFormats.h"
#include "core/table/Big5.h"
#include "core/table/DrawTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavri;
using kavri::test::TableFixture;

namespace {

struct DbfField {
    QByteArray name;
    char type;
    int width;
};

// A dBASE III file of these fields and records (each value as its bytes, padded).
QByteArray dbfOf(const QVector<DbfField> &fields, const QVector<QVector<QByteArray>> &records, uchar driver = 0) {
    int recordLength = 1;
    for (const DbfField &f : fields)
        recordLength += f.width;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[4] = char(records.size());
    out[8] = char(headerLength & 0xFF);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength & 0xFF);
    out[11] = char(recordLength >> 8);
    out[29] = char(driver);
    for (const DbfField &f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.width);
        out += d;
    }
    out += '\r';
    for (const QVector<QByteArray> &r : records) {
        out += ' ';
        for (int i = 0; i < fields.size(); ++i)
            out += r.value(i).leftJustified(fields[i].width, ' ', true);
    }
    return out + '\x1a';
}

QVector<DbfField> dbfDrawFields(int dateWidth = 10) {
    QVector<DbfField> fields{{"YEARNO", 'C', 6}, {"DATENO", 'C', dateWidth}, {"WEEK", 'C', 4}};
    for (int i = 1; i <= 7; ++i)
        fields.append({"L" + QByteArray::number(i), 'C', 2});
    return fields;
}

QVector<QByteArray> drawRecord(const QByteArray &week) {
    return {"91004", "  91.1.11", week, "01", "02", "03", "04", "05", "06", "07"};
}

} // namespace

class TestDbfSource : public QObject {
    Q_OBJECT
private slots:
    void characterSetOfTheText_data();
    void characterSetOfTheText();
    void aTableWithoutTheDrawsFieldsIsRefused();
    void anotherLayoutInTheTablesPlaceSaysHowToImportIt();
};

void TestDbfSource::characterSetOfTheText_data() {
    QTest::addColumn<QByteArray>("week");   // as stored
    QTest::addColumn<QString>("codePage"); // the .cpg beside it, "" for none
    QTest::addColumn<QString>("read");     // "" for a refusal
    QTest::newRow("Big5 without a .cpg") << big5::encode(QStringLiteral("五")) << "" << "文字以 Big5 讀取";
    QTest::newRow("a .cpg of 950") << big5::encode(QStringLiteral("五")) << "950" << "文字以 Big5 讀取";
    QTest::newRow("a .cpg of UTF-8") << QStringLiteral("五").toUtf8() << "UTF-8" << "文字以 UTF-8 讀取";
    QTest::newRow("a .cpg of another set") << QByteArray("\xCE\xE5") << "1252" << "";
}

void TestDbfSource::characterSetOfTheText() {
    QFETCH(QByteArray, week);
    QFETCH(QString, codePage);
    QFETCH(QString, read);
    QTemporaryDir dir;
    const QString path = dir.filePath("other.DBF");
    QFile table(path);
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write(dbfOf(dbfDrawFields(9), {drawRecord(week)}));
    table.close();
    if (!codePage.isEmpty()) {
        QFile cpg(dir.filePath("other.cpg"));
        QVERIFY(cpg.open(QIODevice::WriteOnly));
        cpg.write(codePage.toLatin1() + "\n");
    }
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    const std::unique_ptr<RecordSource> source = openRecordSource(path, again.readAll());
    const ImportPlan plan = planImport(*source, KnownDraws(), ImportLanes::Quick);
    if (read.isEmpty()) {
        QVERIFY(!plan.readable);
        QVERIFY2(importSummary(plan).contains(QStringLiteral(".cpg 檔說它的文字是 1252")), qPrintable(importSummary(plan)));
        return;
    }
    QVERIFY2(importSummary(plan).contains(read), qPrintable(importSummary(plan)));
    QCOMPARE(plan.newDraws.size(), 1);
    QCOMPARE(plan.newDraws.fields(0).value(2), QStringLiteral("五"));
    QCOMPARE(plan.newDraws.fields(0).value(10), QStringLiteral("28"));
}

void TestDbfSource::aTableWithoutTheDrawsFieldsIsRefused() {
    QVector<DbfField> fields = dbfDrawFields();
    fields[2].name = "WEEKDAY";
    fields.removeLast();
    const DbfRecordSource source(dbfOf(fields, {drawRecord("x")}), QString());
    QVERIFY(!source.read().readable);
    QVERIFY2(source.read().unreadableReason.startsWith(QStringLiteral("這個 dBASE 資料表沒有 WEEK、L7 欄位（它的欄位是 "
                                                                      "YEARNO、DATENO、WEEKDAY")),
             qPrintable(source.read().unreadableReason));
    const DbfRecordSource damaged(QByteArray("\x03 not a table"), QString());
    QVERIFY(!damaged.read().readable);
    QVERIFY2(damaged.read().unreadableReason.startsWith(QStringLiteral("這個 dBASE 資料表 已損毀")),
             qPrintable(damaged.read().unreadableReason));
}

void TestDbfSource::anotherLayoutInTheTablesPlaceSaysHowToImportIt() {
    TableFixture fx;
    fx.setBytes(dbfOf(dbfDrawFields(9) << DbfField{"TOTAL", 'C', 3}, {drawRecord(big5::encode(QStringLiteral("五")))}));
    DrawTable t;
    t.setDatabaseName(fx.directory());
    QString message;
    try {
        t.open();
    } catch (const TableOpenError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("欄位 DATENO 應為寬度 10 的字元欄位（檔案中為 C 型、寬度 9）")) &&
                 message.contains(QStringLiteral("Kavri --import other.dbf")) && !message.contains(QStringLiteral("已損毀")),
             qPrintable(message));
}

QTEST_GUILESS_MAIN(TestDbfSource)
#include "tst_dbfsource.moc"
