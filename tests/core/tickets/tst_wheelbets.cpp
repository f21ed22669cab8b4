// SPDX-License-Identifier: GPL-3.0-or-later
// A wheel saved as bet entries: read back by 對獎 (the log parsed and checked against the
// table) as one bet per ticket for the draw after the newest; appended after what the log
// held; a missing log not created; a failing write or a kill leaving the old log or every
// entry, never a part.

#include "InjectedFaults.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/statistics/BetCheck.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"
#include "core/table/TableError.h"
#include "core/tickets/WheelBets.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace kavri;
using kavri::test::regularFileBytes;
using kavri::test::writeFile;

namespace {

const QVector<TicketMask> kWheel = {ticketMask({1, 2, 3, 4, 5, 6}), ticketMask({1, 2, 3, 7, 8, 9}),
                                    ticketMask({4, 5, 6, 7, 8, 9})};

// 91001 .. 91003; then 91004 drawn with 01 02 03 07 08 09 and 04 as the special number.
QVector<kavri::test::DrawRow> draws(bool withNext) {
    QVector<kavri::test::DrawRow> rows = kavri::test::firstThreeDraws();
    if (withNext)
        rows << kavri::test::draw("91004", "五", {"01", "02", "03", "07", "08", "09", "04"});
    return rows;
}

} // namespace

class TestWheelBets : public QObject {
    Q_OBJECT
private slots:
    void savedTicketsAreCheckedBets();
    void missingLogIsNotCreated();
    void failedWriteLeavesTheLog();
    void killedSaveLeavesOldOrAll();
};

void TestWheelBets::savedTicketsAreCheckedBets() {
    kavri::test::TableFixture fx;
    fx.write(draws(false));
    const QString log = QDir(fx.directory()).filePath("Kavri.Txt");
    const QByteArray before = "91.12.31 old entry\r\n";
    writeFile(log, before);
    QString dateNo;
    {
        const auto table = kavri::test::openTable(fx);
        dateNo = table->newestDisplayText(QStringLiteral("DATENO"));
        QCOMPARE(saveWheelBets(log, kWheel, *table, QStringLiteral("20.5.1")), qint64(91004));
    }
    // One append of every entry after the old bytes.
    QCOMPARE(regularFileBytes(log), before + wheelBetBytes(kWheel, 91004, dateNo, QStringLiteral("20.5.1")));

    // The draw comes in; 對獎 reads every ticket back as its own bet and checks it.
    fx.write(draws(true));
    const auto table = kavri::test::openTable(fx);
    const BetCheckReport report = checkBets(readBetLog(log), *table);
    QCOMPARE(report.bets.size(), kWheel.size());
    for (int i = 0; i < kWheel.size(); ++i) {
        QCOMPARE(report.bets[i].entry.drawNo, qint64(91004));
        QCOMPARE(quint64(report.bets[i].entry.picks), quint64(kWheel[i]));
        QVERIFY(report.bets[i].entry.header.contains(wheelBetMode()));
        QVERIFY(report.bets[i].draw.has_value());
        QCOMPARE(report.bets[i].stake, qint64(50));
    }
    QCOMPARE(report.drawnBets, 3);
    // 01 02 03 07 08 09 drawn, 04 special: the second ticket hits all six, the others three
    // with the special number on the first and the third.
    QCOMPARE(report.bets[1].result.hits,
             numberBit(1) | numberBit(2) | numberBit(3) | numberBit(7) | numberBit(8) | numberBit(9));
    QCOMPARE(numberCount(report.bets[0].result.hits), 3);
    QVERIFY(report.bets[0].result.specialPicked);
    QCOMPARE(numberCount(report.bets[2].result.hits), 3);
}

void TestWheelBets::missingLogIsNotCreated() {
    kavri::test::TableFixture fx;
    fx.write(draws(false));
    const QString log = QDir(fx.directory()).filePath("Kavri.Txt");
    const auto table = kavri::test::openTable(fx);
    QVERIFY_THROWS_EXCEPTION(BetLogError, saveWheelBets(log, kWheel, *table, QStringLiteral("20.5.1")));
    QVERIFY(!QFileInfo::exists(log));
    // No numbered draw: no draw to save for, and nothing written.
    kavri::test::TableFixture empty;
    empty.write({});
    const QString emptyLog = QDir(empty.directory()).filePath("Kavri.Txt");
    writeFile(emptyLog, "");
    const auto none = kavri::test::openTable(empty);
    QVERIFY_THROWS_EXCEPTION(TableError, saveWheelBets(emptyLog, kWheel, *none, QStringLiteral("20.5.1")));
    QCOMPARE(regularFileBytes(emptyLog), QByteArray());
}

void TestWheelBets::failedWriteLeavesTheLog() {
    kavri::test::TableFixture fx;
    fx.write(draws(false));
    const QString log = QDir(fx.directory()).filePath("Kavri.Txt");
    writeFile(log, "old\r\n");
    const auto table = kavri::test::openTable(fx);
    for (const auto &[point, error] : {std::pair{"betlog:write", ENOSPC}, std::pair{"betlog:sync", EIO}}) {
        kavri::test::FailureAt failure(point, error);
        QVERIFY_THROWS_EXCEPTION(BetLogError, saveWheelBets(log, kWheel, *table, QStringLiteral("20.5.1")));
        QCOMPARE(regularFileBytes(log), QByteArray("old\r\n"));
    }
}

void TestWheelBets::killedSaveLeavesOldOrAll() {
    kavri::test::TableFixture fx;
    fx.write(draws(false));
    const QString log = QDir(fx.directory()).filePath("Kavri.Txt");
    const QByteArray all = "old\r\n" + wheelBetBytes(kWheel, 91004, QString(), QStringLiteral("20.5.1"));
    for (const char *point : {"betlog:before-write", "betlog:written"}) {
        writeFile(log, "old\r\n");
        QVERIFY2(kavri::test::killedInChild([&] {
                     const auto table = kavri::test::openTable(fx);
                     kavri::test::killAt(point);
                     saveWheelBets(log, kWheel, *table, QStringLiteral("20.5.1"));
                 }),
                 point);
        const QByteArray left = regularFileBytes(log);
        QVERIFY2(left == "old\r\n" || left.size() == all.size(), point);
        QCOMPARE(QDir(fx.directory()).entryList({"Kavri*"}, QDir::Files | QDir::Hidden),
                 QStringList{"Kavri.Txt"});
    }
}

QTEST_GUILESS_MAIN(TestWheelBets)
#include "tst_wheelbets.moc"
