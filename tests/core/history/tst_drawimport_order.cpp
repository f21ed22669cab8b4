// SPDX-License-Identifier: GPL-3.0-or-later
// Older draws put in their place, through the plan and apply functions the window and the
// command line call: the plan finds them and says so, the table is written anew in
// draw-number order with every record kept byte for byte (deleted ones too) and the newest
// draw last, only when the table is held alone; a failure at each step of the rewrite and a
// kill at each of its points leave the table as it was (or, once the new file has its name,
// as it is after).

#include "InjectedFaults.h"
#include "TableFixture.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/table/Big5.h"
#include "core/table/DrawTable.h"
#include "core/table/ShapelibIo.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::TableFixture;

namespace {

// The table as a user may have it: 91005 deleted, a row left without a draw number, and
// 91004 at the end, where an import before this one appended it. Its newest draw is 91004.
QVector<DrawRow> tableRows() {
    return {draw("91002", "五", {"03", "07", "12", "25", "33", "41", "18"}),
            draw("91005", "二", {"03", "07", "12", "25", "33", "41", "19"}),
            draw("91006", "五", {"03", "07", "12", "25", "33", "41", "20"}), draw("", "", {}),
            draw("91004", "二", {"03", "07", "12", "25", "33", "41", "21"})};
}
const QVector<int> kDeleted{1};

// 91001 and 91003 are older than 91004, 91007 newer.
const QByteArray kImport = "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                           "91007,  91.1.22,二,01,02,03,04,05,06,07,\n"
                           "91001,  91.1.1,二,01,02,03,04,05,06,08,\n"
                           "91003,  91.1.8,二,01,02,03,04,05,06,09,\n";

// The file's records as read from its bytes, flags included.
QVector<QByteArray> recordsOf(const QByteArray &file) {
    const int headerLength = quint8(file[8]) | quint8(file[9]) << 8;
    const int recordLength = quint8(file[10]) | quint8(file[11]) << 8;
    const quint32 count = quint8(file[4]) | quint8(file[5]) << 8 | quint8(file[6]) << 16;
    QVector<QByteArray> out;
    for (quint32 r = 0; r < count; ++r)
        out << file.mid(headerLength + qsizetype(r) * recordLength, recordLength);
    return out;
}

// A table whose fields lie in the reverse order, with a field of another program after them.
void writeReversedTable(const QString &path, const QVector<DrawRow> &rows, const QVector<int> &deleted) {
    QFile::remove(path);
    DBFHandle h = shp::create(path, 0x78);
    QVERIFY(h);
    const auto &fields = DrawTable::layout();
    for (int i = fields.size() - 1; i >= 0; --i)
        DBFAddNativeFieldType(h, fields[i].name, 'C', fields[i].width, 0);
    DBFAddNativeFieldType(h, "NOTE", 'C', 4, 0);
    for (int r = 0; r < rows.size(); ++r) {
        QByteArray raw(1, ' ');
        for (int i = fields.size() - 1; i >= 0; --i)
            raw += DrawTable::encodeField(rows[r].value(i), fields[i].width);
        raw += "memo";
        QVERIFY(DBFWriteTuple(h, r, raw.data()));
        if (deleted.contains(r))
            DBFMarkRecordDeleted(h, r, 1);
    }
    QVERIFY(shp::sync(h));
    shp::close(h);
}

void openTable(DrawTable &t, const TableFixture &fx, bool exclusive) {
    t.setDatabaseName(fx.directory());
    t.setExclusive(exclusive);
    t.open();
}

QStringList yearNos(DrawTable &t) {
    QStringList out;
    for (int r = 0; r < t.recordCount(); ++r)
        out << t.displayText(r, 0);
    return out;
}

ImportPlan planFor(DrawTable &t) {
    return planImport(readDrawText(kImport), KnownDraws::fromTable(t));
}

// The file the rewrite makes from before: found by running it without faults.
QByteArray rewritten(const QByteArray &before) {
    TableFixture fx;
    fx.setBytes(before);
    DrawTable t;
    openTable(t, fx, true);
    applyImport(t, planFor(t));
    t.close();
    return fx.bytes();
}

} // namespace

class TestDrawImportOrder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void planSaysOlderDrawsRewriteTheTable();
    void newerDrawsAreAppended();
    void rewriteKeepsEveryRecordInDrawOrder_data();
    void rewriteKeepsEveryRecordInDrawOrder();
    void rewriteNeedsTheTableAlone();
    void rewriteRefusesADrawTheTableHasMeanwhile();
    void planAppliedOnlyToTheTableItWasMadeFor_data();
    void planAppliedOnlyToTheTableItWasMadeFor();
    void failureLeavesTheTable_data();
    void failureLeavesTheTable();
    void killLeavesOldOrNew_data();
    void killLeavesOldOrNew();
};

void TestDrawImportOrder::initTestCase() {
    // Many small tables are written and synced here: in memory when there is room.
    if (qEnvironmentVariableIsEmpty("KAVRI_FAULTS_ON_DISK") &&
        QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

void TestDrawImportOrder::planSaysOlderDrawsRewriteTheTable() {
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    DrawTable t;
    openTable(t, fx, false);
    const ImportPlan p = planFor(t);
    QVERIFY(p.canApply());
    QCOMPARE(p.newDraws.size(), 3);
    QCOMPARE(p.older, 2);
    QVERIFY(p.rewritesInOrder());
    QCOMPARE(p.newest, QStringLiteral("91004"));
    QVERIFY2(importSummary(p).contains(QStringLiteral(
                 "其中 2 筆比資料庫中最新的一期（91004）舊：加入時會依開獎期數的順序重寫整個開獎資料庫")),
             qPrintable(importSummary(p)));
}

// Draws newer than the newest only are appended, the table otherwise left as it is.
void TestDrawImportOrder::newerDrawsAreAppended() {
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    const QByteArray before = fx.bytes();
    DrawTable t;
    openTable(t, fx, false);
    const ImportPlan p = planImport(readDrawText(QByteArray("91007,  91.1.22,二,01,02,03,04,05,06,07,\n")),
                                    KnownDraws::fromTable(t));
    QVERIFY(p.canApply());
    QVERIFY(!p.rewritesInOrder());
    QVERIFY(!importSummary(p).contains(QStringLiteral("重寫")));
    applyImport(t, p);
    const QVector<QByteArray> old = recordsOf(before);
    const QVector<QByteArray> now = recordsOf(fx.bytes());
    QCOMPARE(now.mid(0, old.size()), old);
    QCOMPARE(now.size(), old.size() + 1);
}

void TestDrawImportOrder::rewriteKeepsEveryRecordInDrawOrder_data() {
    QTest::addColumn<bool>("reversedLayout");
    QTest::newRow("the table's own layout") << false;
    QTest::newRow("fields in reverse order and one of another program") << true;
}

void TestDrawImportOrder::rewriteKeepsEveryRecordInDrawOrder() {
    QFETCH(bool, reversedLayout);
    TableFixture fx;
    if (reversedLayout)
        writeReversedTable(fx.path(), tableRows(), kDeleted);
    else
        fx.write(tableRows(), kDeleted);
    const QByteArray before = fx.bytes();
    const QVector<QByteArray> old = recordsOf(before);

    DrawTable t;
    openTable(t, fx, true);
    const ImportPlan p = planFor(t);
    applyImport(t, p);
    QCOMPARE(yearNos(t), (QStringList{"91001", "91002", "91003", "91004", "91006", "", "91007"}));
    QCOMPARE(t.position(), t.recordCount() - 1);
    t.close();

    // The header as it was but for the count; the old records byte for byte, the deleted one
    // with its mark, the one without a number after the record it followed; the new ones
    // where their numbers put them; the newest draw last.
    const QByteArray after = fx.bytes();
    const int headerLength = quint8(before[8]) | quint8(before[9]) << 8;
    QByteArray header = before.left(headerLength);
    header[4] = char(old.size() + 3);
    QCOMPARE(after.left(headerLength), header);
    const QVector<QByteArray> now = recordsOf(after);
    QCOMPARE(now.size(), 8);
    QCOMPARE(now[1], old[0]);
    QCOMPARE(now[3], old[4]);
    QCOMPARE(now[4], old[1]);
    QVERIFY(now[4].startsWith('*'));
    QCOMPARE(now[5], old[2]);
    QCOMPARE(now[6], old[3]);
    QVERIFY(after.endsWith('\x1A'));
    QCOMPARE(after.size(), headerLength + 8 * now[0].size() + 1);

    DrawTable reopened;
    openTable(reopened, fx, false);
    QCOMPARE(yearNos(reopened), (QStringList{"91001", "91002", "91003", "91004", "91006", "", "91007"}));
    QCOMPARE(reopened.newestDisplayText("YEARNO"), QStringLiteral("91007"));
    for (int row : {0, 2, 6}) {
        QStringList fields;
        for (int f = 0; f < DrawTable::layout().size(); ++f)
            fields << reopened.displayText(row, f);
        QCOMPARE(fields, p.newDraws.fields(row == 0 ? 0 : row == 2 ? 1 : 2));
    }
    if (reversedLayout) {
        QCOMPARE(QByteArray(now[0].right(4)), QByteArray("    ")); // the other program's field of a new draw
        QCOMPARE(QByteArray(now[1].right(4)), QByteArray("memo"));
    }
}

// Like the consolidation, the rewrite needs the table to itself: opened shared it refuses
// before anything is written, and another instance that holds the table keeps it from
// being opened alone.
void TestDrawImportOrder::rewriteNeedsTheTableAlone() {
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    const QByteArray before = fx.bytes();
    DrawTable shared;
    openTable(shared, fx, false);
    try {
        applyImport(shared, planFor(shared));
        QFAIL("a shared table was rewritten");
    } catch (const TableError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("需要獨佔使用它")), qPrintable(e.message()));
    }
    QCOMPARE(fx.bytes(), before);
    QCOMPARE(shared.recordCount(), 4);

    DrawTable alone;
    try {
        openTable(alone, fx, true);
        QFAIL("opened alone while another instance holds it");
    } catch (const TableOpenError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("另一個程式正在使用它")), qPrintable(e.message()));
    }
}

// Between the preview and the rewrite another program may have added one of the draws: it
// is not added twice.
void TestDrawImportOrder::rewriteRefusesADrawTheTableHasMeanwhile() {
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    ImportPlan p;
    {
        DrawTable t;
        openTable(t, fx, false);
        p = planFor(t);
        t.appendRecords({{"91003", "  91.1.8", "二", "01", "02", "03", "04", "05", "06", "09", "30"}});
    }
    const QByteArray before = fx.bytes();
    DrawTable t;
    openTable(t, fx, true);
    try {
        applyImport(t, p);
        QFAIL("a draw was added twice");
    } catch (const OutdatedImportPlan &e) {
        QVERIFY2(e.message().contains(QStringLiteral("已被另一個視窗或程式改過")), qPrintable(e.message()));
    }
    QCOMPARE(fx.bytes(), before);
}

// Two windows on one folder: one plans an append, the other writes before it is applied.
// The plan is applied only to the draws it was made against; any change of the other's
// refuses it under the write lock, nothing written, and the plan made again holds.
void TestDrawImportOrder::planAppliedOnlyToTheTableItWasMadeFor_data() {
    QTest::addColumn<QString>("other"); // what the other window does meanwhile
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QStringList>("drawsAfter"); // once planned again and applied
    const QStringList before{"91002", "91006", "", "91004"};
    QTest::newRow("nothing") << "nothing" << true << before + QStringList{"91007", "91008"};
    QTest::newRow("appends a draw of the import")
        << "append 91007" << false << before + QStringList{"91007", "91008"};
    QTest::newRow("appends a newer draw: the import is older now")
        << "append 91009" << false << QStringList{"91002", "91004", "91006", "", "91007", "91008", "91009"};
    QTest::newRow("changes a draw's numbers") << "edit" << false << before + QStringList{"91007", "91008"};
    QTest::newRow("deletes a draw") << "delete" << false
                                    << QStringList{"91002", "91006", "", "91007", "91008"};
}

void TestDrawImportOrder::planAppliedOnlyToTheTableItWasMadeFor() {
    QFETCH(QString, other);
    QFETCH(bool, applied);
    QFETCH(QStringList, drawsAfter);

    const QByteArray newer = "91007,  91.1.22,二,01,02,03,04,05,06,07,\n"
                             "91008,  91.1.25,五,01,02,03,04,05,06,08,\n";
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    DrawTable mine;
    openTable(mine, fx, false);
    DrawTable theirs;
    openTable(theirs, fx, false);
    const ImportPlan p = planImport(readDrawText(newer), KnownDraws::fromTable(mine));
    QVERIFY(p.canApply() && !p.rewritesInOrder());

    if (other.startsWith("append")) {
        theirs.appendRecords({{other.mid(7), "", "二", "01", "02", "03", "04", "05", "06", "07", ""}});
    } else if (other == "edit") {
        theirs.last();
        theirs.edit();
        theirs.setFieldText("L7", "42");
        theirs.post();
    } else if (other == "delete") {
        theirs.last();
        theirs.deleteRecord();
    }
    const QByteArray written = fx.bytes();
    try {
        applyImport(mine, p);
        QVERIFY(applied);
    } catch (const OutdatedImportPlan &) {
        QVERIFY(!applied);
        QCOMPARE(fx.bytes(), written);
        // Planned again against what the other wrote, which the table now shows.
        const ImportPlan again = planImport(readDrawText(newer), KnownDraws::fromTable(mine));
        QVERIFY(again.canApply());
        if (again.rewritesInOrder()) {
            theirs.close();
            mine.close();
            openTable(mine, fx, true);
        }
        applyImport(mine, again);
    }
    mine.close();
    theirs.close();
    DrawTable check;
    openTable(check, fx, false);
    QCOMPARE(yearNos(check), drawsAfter);
}

void TestDrawImportOrder::failureLeavesTheTable_data() {
    QTest::addColumn<QByteArray>("point"); // empty: a file-size limit instead
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("the new file cannot be made")
        << QByteArray("rewrite:create") << int(EACCES) << QStringLiteral("唯讀");
    QTest::newRow("disk full while writing")
        << QByteArray("rewrite:write") << int(ENOSPC) << QStringLiteral("磁碟已滿");
    QTest::newRow("I/O error on the sync")
        << QByteArray("rewrite:sync") << int(EIO) << QStringLiteral("磁碟讀寫錯誤");
    QTest::newRow("the rename fails")
        << QByteArray("rewrite:rename") << int(EIO) << QStringLiteral("磁碟讀寫錯誤");
    QTest::newRow("a file-size limit") << QByteArray() << 0 << QStringLiteral("檔案超過系統允許的大小");
}

// A rewrite that fails at any step: the process goes on, the error names the file and the
// cause, the table file is the old one byte for byte with nothing left beside it, the open
// table still shows the old draws, and the same import done again gives the rewritten table.
void TestDrawImportOrder::failureLeavesTheTable() {
    QFETCH(QByteArray, point);
    QFETCH(int, error);
    QFETCH(QString, cause);
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    const QByteArray before = fx.bytes();
    const QByteArray after = rewritten(before);

    DrawTable t;
    openTable(t, fx, true);
    const ImportPlan p = planFor(t);
    QString message;
    {
        rlimit saved{};
        void (*oldHandler)(int) = nullptr;
        std::optional<kavri::test::FailureAt> failure;
        if (point.isEmpty()) {
            ::getrlimit(RLIMIT_FSIZE, &saved);
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(before.size()), saved.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        } else {
            failure.emplace(point, error);
        }
        try {
            applyImport(t, p);
        } catch (const WriteError &e) {
            message = e.message();
        }
        if (point.isEmpty()) {
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
    }
    QVERIFY2(message.contains(cause) && message.contains(QStringLiteral("LT.DBF")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("開獎資料庫沒有改變")));
    QCOMPARE(fx.bytes(), before);
    QVERIFY(!QFileInfo::exists(fx.path() + ".sorted"));
    QCOMPARE(yearNos(t), (QStringList{"91002", "91006", "", "91004"}));

    applyImport(t, p);
    t.close();
    QCOMPARE(fx.bytes(), after);
}

void TestDrawImportOrder::killLeavesOldOrNew_data() {
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<bool>("renamed");
    for (const char *step : {"before-write", "written", "synced"})
        QTest::addRow("killed at rewrite:%s", step) << QByteArray("rewrite:") + step << false;
    QTest::newRow("killed at rewrite:renamed") << QByteArray("rewrite:renamed") << true;
}

// A child process applies the import and is killed at a point of the rewrite: the table
// opens and is the old file byte for byte until the new one has taken its name, the new one
// after; a leftover new file beside it never becomes the table and goes at the next rewrite.
void TestDrawImportOrder::killLeavesOldOrNew() {
    QFETCH(QByteArray, point);
    QFETCH(bool, renamed);
    TableFixture fx;
    fx.write(tableRows(), kDeleted);
    const QByteArray before = fx.bytes();
    const QByteArray after = rewritten(before);

    QVERIFY2(kavri::test::killedInChild([&] {
                 DrawTable t;
                 openTable(t, fx, true);
                 const ImportPlan p = planFor(t);
                 kavri::test::killAt(point);
                 applyImport(t, p);
             }),
             "the rewrite never reached its point");

    QCOMPARE(fx.bytes(), renamed ? after : before);
    DrawTable t;
    openTable(t, fx, true);
    QVERIFY(t.recoveryNote().isEmpty());
    QCOMPARE(t.recordCount(), renamed ? 7 : 4);
    if (!renamed) {
        applyImport(t, planFor(t));
        QVERIFY(!QFileInfo::exists(fx.path() + ".sorted"));
    }
    t.close();
    QCOMPARE(fx.bytes(), after);
}

QTEST_GUILESS_MAIN(TestDrawImportOrder)
#include "tst_drawimport_order.moc"
