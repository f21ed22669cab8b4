// SPDX-License-Identifier: GPL-3.0-or-later
// The sample tool run as the build runs it: every draw number unique and six digits long for
// every count it accepts, dates the program's own export writes and its import reads back
// (the benchmarks' 100,000 draws among them), the table dated by its newest draw, and a
// count it cannot number or date refused with nothing written.

#include "core/history/SampleHistory.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawTable.h"

#include <QProcess>
#include <QtTest>

using kavri::DrawTable;

class TestSampleTable : public QObject {
    Q_OBJECT
private slots:
    void drawNumbers_data();
    void drawNumbers();
    void datedByItsNewestDraw();
    void exportImportsAgain_data();
    void exportImportsAgain();
    void refusedCounts_data();
    void refusedCounts();
    void theBuildsSampleIsKnownByItsBytes_data();
    void theBuildsSampleIsKnownByItsBytes();

private:
    int runTool(const QStringList &arguments);
    // Runs Kavri on the data folder dataDir; returns its exit code, output in *output.
    int runProgram(const QStringList &arguments, const QString &dataDir, QString *output);
};

int TestSampleTable::runTool(const QStringList &arguments) {
    QProcess tool;
    tool.start(QStringLiteral(KAVRI_SAMPLE), arguments);
    if (!tool.waitForFinished(120000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

int TestSampleTable::runProgram(const QStringList &arguments, const QString &dataDir, QString *output) {
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(KAVRI_PROGRAM), arguments + QStringList{"--data-dir", dataDir});
    const bool finished = program.waitForFinished(240000);
    *output = QString::fromUtf8(program.readAll());
    if (!finished)
        return -1;
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

void TestSampleTable::drawNumbers_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("consecutive"); // each number the one before plus one
    QTest::newRow("the build's sample: by year") << 200 << "113001"
                                                 << "114095" << false;
    QTest::newRow("100000 draws: too many for year numbers") << 100000 << "100001"
                                                             << "200000" << true;
}

void TestSampleTable::drawNumbers() {
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, consecutive);

    QTemporaryDir dir;
    QCOMPARE(runTool({"--draws", QString::number(count), dir.filePath("LT.DBF")}), 0);
    DrawTable table;
    table.setDatabaseName(dir.path());
    table.open();
    QCOMPARE(table.recordCount(), count);
    QSet<QString> seen;
    qint64 previous = 0;
    for (int r = 0; r < count; ++r) {
        const QString number = table.displayText(r, 0);
        QVERIFY2(number.size() == 6, qPrintable(number));
        QVERIFY2(!seen.contains(number), qPrintable(number));
        seen.insert(number);
        // In ascending order, as the history's newest draw is its last record.
        QVERIFY2(number.toLongLong() > previous, qPrintable(number));
        if (consecutive && r > 0)
            QCOMPARE(number.toLongLong(), previous + 1);
        previous = number.toLongLong();
    }
    QCOMPARE(table.displayText(0, 0), first);
    QCOMPARE(table.displayText(count - 1, 0), last);
}

void TestSampleTable::datedByItsNewestDraw() {
    // The build's sample: its newest draw is 114.11.28, and so is its header's date, however
    // often and on whatever day it is made.
    QTemporaryDir dir;
    QCOMPARE(runTool({dir.filePath("LT.DBF")}), 0);
    QFile file(dir.filePath("LT.DBF"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(kavri::dbf::lastUpdateDate(bytes), QDate(2025, 11, 28));
    DrawTable table;
    table.setDatabaseName(dir.path());
    table.open();
    table.last();
    QCOMPARE(table.displayText("DATENO"), QStringLiteral(" 114.11.28"));
}

void TestSampleTable::exportImportsAgain_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("newestDate");
    QTest::newRow("the build's sample") << 200 << " 114.11.28";
    QTest::newRow("the most that ROC years date") << 92563 << " 999.12.30";
    QTest::newRow("one more: Gregorian dates") << 92564 << "2911-01-02";
    QTest::newRow("the benchmarks' 100000 draws") << 100000 << "2982-04-05";
    QTest::newRow("the most it makes") << 832336 << "9999-12-31";
}

void TestSampleTable::exportImportsAgain() {
    QFETCH(int, count);
    QFETCH(QString, newestDate);
    QTemporaryDir made, imported;
    QCOMPARE(runTool({"--draws", QString::number(count), made.filePath("LT.DBF")}), 0);
    const QString csv = made.filePath("draws.csv");
    QString output;
    QVERIFY2(runProgram({"--export", csv}, made.path(), &output) == 0, qPrintable(output));
    QVERIFY2(runProgram({"--import", csv}, imported.path(), &output) == 0, qPrintable(output));

    DrawTable original, again;
    original.setDatabaseName(made.path());
    original.open();
    again.setDatabaseName(imported.path());
    again.open();
    QCOMPARE(again.recordCount(), count);
    original.last();
    QCOMPARE(original.displayText("DATENO"), newestDate);
    for (int r = 0; r < count; ++r)
        if (again.rawRecord(r) != original.rawRecord(r))
            QFAIL(qPrintable(QStringLiteral("draw %1 came back as %2, not %3")
                                 .arg(r + 1)
                                 .arg(QString::fromLatin1(again.rawRecord(r)),
                                      QString::fromLatin1(original.rawRecord(r)))));
}

void TestSampleTable::refusedCounts_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("one more than the year 9999 holds") << "832337";
    QTest::newRow("one more than six digits can number") << "900000";
    QTest::newRow("not a number") << "many";
    QTest::newRow("negative") << "-1";
}

void TestSampleTable::refusedCounts() {
    QFETCH(QString, count);
    QTemporaryDir dir;
    QVERIFY(runTool({"--draws", count, dir.filePath("LT.DBF")}) != 0);
    QVERIFY(QDir(dir.path()).isEmpty());
}

// The program tells the untouched sample by its bytes: what the tool makes by default is it,
// the same table with one draw changed (or one more draw) is the user's own.
void TestSampleTable::theBuildsSampleIsKnownByItsBytes_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("sample");
    QTest::newRow("as made") << "" << true;
    QTest::newRow("one total edited") << "edit" << false;
    QTest::newRow("one draw added") << "append" << false;
    QTest::newRow("one draw deleted") << "delete" << false;
}

void TestSampleTable::theBuildsSampleIsKnownByItsBytes() {
    QFETCH(QString, change);
    QFETCH(bool, sample);
    QTemporaryDir dir;
    const QString path = dir.filePath("LT.DBF");
    QCOMPARE(runTool({path}), 0);
    {
        DrawTable table;
        table.setDatabaseName(dir.path());
        table.open();
        if (change == "edit") {
            table.first();
            table.edit();
            table.setFieldText(QStringLiteral("TOTAL"), QStringLiteral("999"));
            table.post();
        } else if (change == "append") {
            table.appendRecords(
                {{"114096", "  114.12.30", "二", "01", "02", "03", "04", "05", "06", "07", "28"}});
        } else if (change == "delete") {
            table.last();
            table.deleteRecord();
        }
    }
    QCOMPARE(kavri::isUntouchedSample(path), sample);
    QVERIFY(!kavri::isUntouchedSample(dir.filePath("missing.DBF")));
}

QTEST_GUILESS_MAIN(TestSampleTable)
#include "tst_sample_table.moc"
