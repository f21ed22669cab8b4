// SPDX-License-Identifier: GPL-3.0-or-later
// The import's record source: the table of formats the file dialogs offer and the format a
// file name picks, and a reader of another format planned through the same planner, which
// must take its records, line numbers and refusals as it takes the CSV reader's.

#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/history/ImportFormats.h"
#include "core/history/RecordSource.h"

#include <QtTest>

using namespace kavri;

namespace {

// Lines of fields in fixed columns, the form some printed draw lists take: each field the
// width of its column, blanks around it dropped. Enough of a second format to plan from.
class FixedColumnsSource final : public RecordSource {
public:
    FixedColumnsSource(QByteArray text, QVector<int> widths)
        : m_text(std::move(text)), m_widths(std::move(widths)) {
        m_read.separator = Separator::Blanks;
    }
    const SourceRead &read() const override { return m_read; }
    qsizetype textSize() const override { return m_text.size(); }
    void forEachRecord(const std::function<void(const RawRecord &)> &take, ImportLanes) const override {
        RawRecord record;
        int line = 0;
        for (const QByteArray &text : m_text.split('\n')) {
            ++line;
            if (text.trimmed().isEmpty())
                continue;
            record.startAt(line);
            qsizetype at = 0;
            for (const int width : m_widths) {
                const QByteArray field = text.mid(at, width).trimmed();
                record.addField(field.constData(), size_t(field.size()), true);
                at += width;
            }
            take(record);
            record.clear();
        }
    }

private:
    QByteArray m_text;
    QVector<int> m_widths;
    SourceRead m_read;
};

const QVector<int> kWidths{7, 11, 4, 3, 3, 3, 3, 3, 3, 3, 4};

// The CSV lines' fields, each right-aligned in its column.
QByteArray inFixedColumns(const QByteArray &csv) {
    QByteArray out;
    for (const QByteArray &line : csv.split('\n')) {
        const QByteArrayList fields = line.isEmpty() ? QByteArrayList() : line.split(',');
        for (int i = 0; i < fields.size(); ++i)
            out += QByteArray(kWidths[i] - fields[i].size(), ' ') + fields[i];
        out += '\n';
    }
    out.chop(1);
    return out;
}

} // namespace

class TestRecordSource : public QObject {
    Q_OBJECT
private slots:
    void fileFilterListsTheFormats();
    void formatByFileName_data();
    void formatByFileName();
    void anotherReaderIsPlannedAsCsvIs_data();
    void anotherReaderIsPlannedAsCsvIs();
};

// The file dialogs show every format, the texts first, then any file.
void TestRecordSource::fileFilterListsTheFormats() {
    QCOMPARE(drawTextFileFilter(), QStringLiteral("CSV 檔案 (*.csv);;文字檔 (*.txt);;Excel 活頁簿 (*.xlsx);;"
                                                  "OpenDocument 試算表 (*.ods);;dBASE 資料表 (*.dbf);;所有檔案 (*)"));
}

void TestRecordSource::formatByFileName_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("format");
    QTest::newRow("csv") << "/home/u/draws.csv"
                         << "CSV 檔案";
    QTest::newRow("upper-case extension") << "DRAWS.CSV"
                                          << "CSV 檔案";
    QTest::newRow("text file") << "draws.txt"
                               << "文字檔";
    QTest::newRow("a folder named like a format") << "/tmp/x.txt/draws"
                                                  << "CSV 檔案";
    QTest::newRow("no extension") << "draws"
                                  << "CSV 檔案";
    QTest::newRow("standard input") << "-"
                                    << "CSV 檔案";
}

// Any file not named for a format is read as the first one: every text is tried as CSV.
void TestRecordSource::formatByFileName() {
    QFETCH(QString, fileName);
    QFETCH(QString, format);
    QCOMPARE(importFormatFor(fileName).name, format);
    const std::unique_ptr<RecordSource> source =
        openRecordSource(fileName, "91004,91.1.11,五,01,02,03,04,05,06,07,28\n");
    QVERIFY(source);
    QCOMPARE(planImport(*source, KnownDraws(), ImportLanes::Quick).newDraws.size(), 1);
}

void TestRecordSource::anotherReaderIsPlannedAsCsvIs_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("newDraws");
    QTest::addColumn<int>("refusedLine"); // 0: none
    QTest::newRow("good draws, a blank line between")
        << QByteArray("91004,91.1.11,五,1,2,3,4,5,6,7,28\n\n91005,2002-1-15,二,1,2,3,4,5,6,8,\n") << 2 << 0;
    QTest::newRow("a refused line keeps its line number")
        << QByteArray("91004,91.1.11,五,1,2,3,4,5,6,7,28\n91005,91.1.15,五,1,2,43,4,5,6,8,29\n") << 1 << 2;
}

// The planner settles a record from its fields whatever read them: the same lines in fixed
// columns and as CSV give the same draws and the same refusals on the same lines, either way.
void TestRecordSource::anotherReaderIsPlannedAsCsvIs() {
    QFETCH(QByteArray, csv);
    QFETCH(int, newDraws);
    QFETCH(int, refusedLine);
    const FixedColumnsSource source(inFixedColumns(csv), kWidths);
    const CsvRecordSource asCsv(readDrawText(csv));
    for (const ImportLanes lanes : {ImportLanes::Quick, ImportLanes::Whole}) {
        const ImportPlan p = planImport(source, KnownDraws(), lanes);
        const ImportPlan q = planImport(asCsv, KnownDraws(), lanes);
        QCOMPARE(p.drawLines, q.drawLines);
        QCOMPARE(p.newDraws.bytes(), q.newDraws.bytes());
        QCOMPARE(p.rejected.listed(), q.rejected.listed());
    }
    const ImportPlan p = planImport(source, KnownDraws(), ImportLanes::Quick);
    QCOMPARE(p.newDraws.size(), newDraws);
    QCOMPARE(p.rejected.isEmpty() ? 0 : p.rejected.listed().value(0).line, refusedLine);
}

QTEST_GUILESS_MAIN(TestRecordSource)
#include "tst_recordsource.moc"
