// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' saves go through the program's one safe save: the grid's export and the
// 幾期未開 window's CSV and PNG refuse the program's own table and bet log with an error box,
// say a full disk in words, and leave the files as they were.

#include "FakeServices.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/history/DrawTextTransfer.h"

#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace kavri;
using kavri::test::FakeServices;
using kavri::test::readFile;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

namespace {

// Fails just the point named "save:write" with ENOSPC; 0 at the other points leaves the remaining
// steps of a save alone.
int diskFullOnWrite(const char *point) {
    return std::strcmp(point, "save:write") == 0 ? ENOSPC : 0;
}

} // namespace

class TestWindowSaves : public QObject {
    Q_OBJECT
private slots:
    void refusedOrFailed_data();
    void refusedOrFailed();
};

void TestWindowSaves::refusedOrFailed_data() {
    QTest::addColumn<QString>("save");   // "export", "csv" or "png"
    QTest::addColumn<QString>("target"); // a file of the data folder
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("cause");

    for (const char *save : {"export", "csv", "png"}) {
        QTest::addRow("%s over the table", save)
            << save << "LT.DBF" << false << "這是 Kavri 自己的開獎資料庫";
        // The first two rows of each save are refused for the file they name; old.csv is an
        // ordinary file, so its failure has to come from the hook.
        QTest::addRow("%s over the bet log", save)
            << save << "Kavri.Txt" << false << "這是 Kavri 自己的下注記錄";
        QTest::addRow("%s on a full disk", save) << save << "old.csv" << true << "磁碟已滿";
    }
}

void TestWindowSaves::refusedOrFailed() {
    QFETCH(QString, save);
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    QFETCH(QString, cause);

    TableFixture fx;
    fx.write(kavri::test::numberedDraws(3));
    for (const char *name : {"Kavri.Txt", "old.csv"}) {
        QFile file(fx.directory() + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\r\n");
    }
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    const QString path = fx.directory() + '/' + target;
    // Read after the table is open, so whatever opening does to the folder is already part of the
    // state to keep.
    const QByteArray before = readFile(path);
    // Hidden entries are listed too, so a temporary file left behind by a failed save shows up as
    // a difference.
    const QStringList entries =
        QDir(fx.directory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    FakeServices fakes;
    if (diskFull)
        setFailureHook(diskFullOnWrite);
    fakes.files.answer = path;
    if (save == "export") {
        DrawTextTransfer transfer(&table, nullptr, fakes.services());
        transfer.ExportDrawsClick();
    } else {
        OverdueWindow window(&table, fakes.services());
        if (save == "csv")
            window.saveCsv();
        else
            window.savePng();
    }
    // Cleared before the checks: a failing QCOMPARE returns at once and would leave the hook set
    // for the next row.
    setFailureHook(nullptr);

    QCOMPARE(fakes.messages.count(ShownMessage::Error), 1);
    // One error and one message in total: the failed save shows no other box beside the error.
    QCOMPARE(fakes.messages.shown().size(), 1);
    const QString shown = fakes.messages.shown().constFirst().text;
    // The box names the full path first, then the cause.
    QVERIFY2(shown.startsWith(QStringLiteral("無法寫入 %1：").arg(path)) && shown.contains(cause),
             qPrintable(shown));
    QCOMPARE(readFile(path), before);
    QCOMPARE(QDir(fx.directory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
}

QTEST_MAIN(TestWindowSaves)
#include "tst_window_saves.moc"
