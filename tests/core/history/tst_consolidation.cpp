// SPDX-License-Identifier: GPL-3.0-or-later
// "資料庫整合": deleted draws leave the file, the outcome messages by result code, and every
// failure (another program holding the file, a pack stopped half-way) leaving LT.DBF whole
// and the table open in shared mode again.

#include "FakeServices.h"
#include "TableFixture.h"
#include "core/history/Consolidation.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"

#include <QFile>
#include <QtTest>

#include <stdexcept>

using namespace kavri;
using kavri::test::alikeDraws;
using kavri::test::FakeServices;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

namespace {

const QString kSuccess = QStringLiteral("蓮位資籵庫整合成功");

QStringList drawNumbers(DrawTable &table) {
    QStringList numbers;
    for (table.first(); !table.eof(); table.next())
        numbers << table.asString("YEARNO");
    return numbers;
}

// Fault hooks: the point where one throws, and the path of the new file being written for
// the one that removes it.
QByteArray g_throwAt;
QString g_packTemp;
void throwAtPoint(const char *point) {
    if (g_throwAt == point)
        throw std::runtime_error("磁碟已滿");
}
void removeWhenWritten(const char *point) {
    if (qstrcmp(point, "pack:written") == 0)
        QFile::remove(g_packTemp);
}

// The command as the window runs it: the pack, then its outcome told.
ConsolidationOutcome consolidate(DrawTable &table, FakeServices &fakes, const PackStep &pack = {}) {
    const ConsolidationOutcome outcome = consolidateTable(table, pack);
    tellConsolidation(outcome, fakes.messages);
    return outcome;
}

struct HookGuard {
    explicit HookGuard(FaultHook hook) { setFaultHook(hook); }
    ~HookGuard() { setFaultHook(nullptr); }
};

} // namespace

class TestConsolidation : public QObject {
    Q_OBJECT
private slots:
    void removesDeletedDraws();
    void storesPendingEditFirst();
    void messages_data();
    void messages();
    void resultCodeOutsideTable();
    void heldByAnotherProgram();
    void fileGone();
    void failureWhileWriting_data();
    void failureWhileWriting();
};

void TestConsolidation::removesDeletedDraws() {
    TableFixture fx;
    fx.write(alikeDraws(5));
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.setRangeFilter({"91002", ""});
    table.setFiltered(true);
    table.moveBy(1); // 91003
    table.deleteRecord();
    table.last(); // 91005
    table.deleteRecord();
    FakeServices fakes;

    const ConsolidationOutcome outcome = consolidate(table, fakes);

    QCOMPARE(outcome.resultCode, 0);
    QCOMPARE(fakes.messages.shown().size(), 1);
    QCOMPARE(fakes.messages.shown().first().kind, ShownMessage::Inform);
    QCOMPARE(fakes.messages.shown().first().text, kSuccess);
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QCOMPARE(table.position(), 0);
    QVERIFY(table.isFiltered()); // the range search stays set
    QCOMPARE(table.asString("YEARNO"), QString("91002"));

    const QByteArray bytes = fx.bytes();
    QCOMPARE(quint8(bytes[4]), quint8(3));
    QVERIFY(!bytes.contains('*'));
    QVERIFY(!bytes.contains("91003"));
    QVERIFY(!bytes.contains("91005"));
    QVERIFY(!QFile::exists(fx.path() + ".pack"));
    table.setFiltered(false);
    QCOMPARE(drawNumbers(table), (QStringList{"91001", "91002", "91004"}));

    // The shared open really is shared again: a second reader gets in.
    DrawTable reader;
    reader.setDatabaseName(fx.directory());
    reader.open();
    QCOMPARE(reader.recordCount(), 3);
}

void TestConsolidation::storesPendingEditFirst() {
    TableFixture fx;
    fx.write(alikeDraws(5), {0});
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.append(); // a draw being typed into the grid
    table.setFieldText("YEARNO", "91006");
    FakeServices fakes;

    consolidate(table, fakes);

    QCOMPARE(fakes.messages.texts(), QStringList{kSuccess});
    QCOMPARE(drawNumbers(table), (QStringList{"91002", "91003", "91004", "91005", "91006"}));
}

void TestConsolidation::messages_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("0 success") << 0 << "" << kSuccess;
    QTest::newRow("9986 no table name")
        << 9986 << "x" << "The specified table name or the pointer to the tablename is NULL";
    QTest::newRow("9990 invalid handle")
        << 9990 << "x" << "The specified database handle or cursor handle isinvalid or NULL";
    QTest::newRow("9991 unknown table type") << 9991 << "x" << "Table type is unknown";
    QTest::newRow("10024 no such table") << 10024 << "x" << "Table name does not exist";
    QTest::newRow("10253 not exclusive") << 10253 << "x" << "The table is not open in exclusive mode";
    QTest::newRow("11010 write failed") << 11010 << "無法寫入整合檔：磁碟已滿" << "[11010]: 無法寫入整合檔：磁碟已滿";
    QTest::newRow("negative code") << -5 << "壞了" << "[-5]: 壞了";
    QTest::newRow("description cut to 128 characters")
        << 42 << QString(130, QChar(u'錯')) << "[42]: " + QString(128, QChar(u'錯'));
    // clang-format on
}

void TestConsolidation::messages() {
    QFETCH(int, code);
    QFETCH(QString, description);
    QTEST(consolidationMessage(code, description), "message");
}

void TestConsolidation::resultCodeOutsideTable() {
    TableFixture fx;
    fx.write(alikeDraws(5), {1});
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.last();
    FakeServices fakes;
    bool exclusiveDuringPack = false;

    const ConsolidationOutcome outcome = consolidate(table, fakes, [&](DrawTable &t, QString *description) {
        exclusiveDuringPack = t.isActive() && t.isExclusive();
        *description = "索引檔已損毀";
        return 12345;
    });

    QVERIFY(exclusiveDuringPack);
    QCOMPARE(outcome.resultCode, 12345);
    QCOMPARE(fakes.messages.shown().size(), 1);
    QCOMPARE(fakes.messages.shown().first().kind, ShownMessage::Inform);
    QCOMPARE(fakes.messages.shown().first().text, QString("[12345]: 索引檔已損毀"));
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QCOMPARE(table.position(), 0);
}

void TestConsolidation::heldByAnotherProgram() {
    TableFixture fx;
    fx.write(alikeDraws(5), {1, 3});
    const QByteArray before = fx.bytes();
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.last();
    DrawTable other; // another copy of the program, open in the normal shared way
    other.setDatabaseName(fx.directory());
    other.open();
    FakeServices fakes;

    const ConsolidationOutcome outcome = consolidate(table, fakes);

    QVERIFY(!outcome.packed);
    QCOMPARE(fakes.messages.shown().size(), 1);
    QCOMPARE(fakes.messages.shown().first().kind, ShownMessage::Error);
    QVERIFY2(fakes.messages.texts().first().contains("另一個程式"),
             qPrintable(fakes.messages.texts().first()));
    QCOMPARE(fx.bytes(), before);
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QCOMPARE(table.displayText("YEARNO"), QStringLiteral("91005")); // where it stood
    QCOMPARE(drawNumbers(table), (QStringList{"91001", "91003", "91005"}));
    table.edit(); // usable for writing again
    table.setFieldText("TOTAL", "139");
    table.post();

    other.close();
    fakes.messages.clear();
    consolidate(table, fakes);
    QCOMPARE(fakes.messages.texts(), QStringList{kSuccess});
    QCOMPARE(quint8(fx.bytes()[4]), quint8(3));
}

void TestConsolidation::fileGone() {
    TableFixture fx;
    fx.write(alikeDraws(5), {1});
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    QVERIFY(QFile::remove(fx.path()));
    FakeServices fakes;

    const ConsolidationOutcome outcome = consolidate(table, fakes);

    QVERIFY(!outcome.packed && !outcome.reopened);
    QCOMPARE(fakes.messages.shown().size(), 1); // one error, not the same one twice
    QCOMPARE(fakes.messages.shown().first().kind, ShownMessage::Error);
    QVERIFY(!table.isExclusive());
}

void TestConsolidation::failureWhileWriting_data() {
    QTest::addColumn<FaultHook>("hook");
    QTest::addColumn<QByteArray>("point"); // where throwAtPoint throws
    QTest::addColumn<QString>("reason");   // a piece of the message shown
    QTest::addColumn<bool>("replaced");    // the packed file already took the old one's place

    for (const char *point : {"pack:before-write", "pack:written", "pack:synced"})
        QTest::addRow("throws at %s", point)
            << FaultHook(&throwAtPoint) << QByteArray(point) << "磁碟已滿" << false;
    QTest::newRow("throws once the new file has replaced the old one")
        << FaultHook(&throwAtPoint) << QByteArray("pack:renamed") << "磁碟已滿" << true;
    QTest::newRow("the new file vanishes before it is renamed")
        << FaultHook(&removeWhenWritten) << QByteArray() << "取代" << false;
}

void TestConsolidation::failureWhileWriting() {
    QFETCH(FaultHook, hook);
    QFETCH(QByteArray, point);
    QFETCH(QString, reason);
    QFETCH(bool, replaced);
    g_throwAt = point;
    TableFixture fx;
    fx.write(alikeDraws(5), {1, 3});
    g_packTemp = fx.path() + ".pack";
    const QByteArray before = fx.bytes();
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    table.last();
    FakeServices fakes;

    {
        HookGuard guard(hook);
        const ConsolidationOutcome outcome = consolidate(table, fakes);
        QCOMPARE(outcome.resultCode, int(DrawTable::PackWriteFailed));
    }

    QCOMPARE(fakes.messages.shown().size(), 1);
    const QString shown = fakes.messages.texts().first();
    QVERIFY2(shown.startsWith("[11010]: ") && shown.contains(reason), qPrintable(shown));
    if (replaced)
        QCOMPARE(quint8(fx.bytes()[4]), quint8(3)); // whole, just not reported as done
    else
        QCOMPARE(fx.bytes(), before);
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QCOMPARE(drawNumbers(table), (QStringList{"91001", "91003", "91005"}));

    // Nothing is left behind that would stop the next consolidation.
    fakes.messages.clear();
    consolidate(table, fakes);
    QCOMPARE(fakes.messages.texts(), QStringList{kSuccess});
    QCOMPARE(drawNumbers(table), (QStringList{"91001", "91003", "91005"}));
    QVERIFY(!QFile::exists(g_packTemp));
}

QTEST_GUILESS_MAIN(TestConsolidation)
#include "tst_consolidation.moc"
