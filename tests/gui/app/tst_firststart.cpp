// SPDX-License-Identifier: GPL-3.0-or-later
// The first starts of an installed program: the sample history goes into a new user's
// folder only (neither a table nor a bet log there); a folder that lost its table gets an
// empty one and a note saying so. While the table is the untouched sample, wherever it
// lies, the main window's hint panel says that its draws are invented whenever no other
// hint is showing; once the user changes the table it no longer does.

#include "core/app/DataFolder.h"
#include "core/history/SampleHistory.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "gui/app/AppWindows.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TLTForm.h"

#include "FakeServices.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include <QtTest>

using namespace kavri;

using namespace kavri::test;

namespace {

const QString kNote = QStringLiteral("範例資料（隨機產生，不是真實開獎）");

void copyTable(const QString &from, const QString &to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QVERIFY(QFile::copy(from, to));
}

QString hintPanelText(const AppWindows &windows) {
    const TLTForm *main = windows.mainForm();
    return statusBar(main)->panelText(3); // the hint feed's panel
}

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void sampleSeededOnceAndNoted_data();
    void sampleSeededOnceAndNoted();
    void noteGoesOnceTheTableIsTheUsers();
};

void TestFirstStart::sampleSeededOnceAndNoted_data() {
    QTest::addColumn<QStringList>("before"); // files in the per-user folder before the first start
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("seeded");     // the first start puts the sample in
    QTest::addColumn<bool>("emptyTable"); // the first start makes an empty table, and says so
    QTest::addColumn<bool>("noted");      // the hint panel shows the sample note

    QTest::newRow("new user's folder") << QStringList{} << false << true << false << true;
    QTest::newRow("folder with only a bet log")
        << QStringList{"Kavri.Txt"} << false << false << true << false;
    QTest::newRow("folder whose LT.DBF was deleted")
        << QStringList{"Kavri.Txt", "LT-20260101-120000.DBF"} << false << false << true << false;
    QTest::newRow("folder with the user's own table")
        << QStringList{"LT.DBF"} << false << false << false << false;
    QTest::newRow("named folder holding the sample") << QStringList{} << true << false << false << true;
}

void TestFirstStart::sampleSeededOnceAndNoted() {
    QFETCH(QStringList, before);
    QFETCH(bool, named);
    QFETCH(bool, seeded);
    QFETCH(bool, emptyTable);
    QFETCH(bool, noted);

    test::TableFixture own;
    own.write(test::numberedDraws(5));

    // An installed program: <root>/usr/bin/Kavri with the sample in <root>/usr/share/quendra.
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("usr/bin")));
    DataFolderFacts facts;
    facts.programDirectory = root.filePath("usr/bin/");
    facts.installedSampleTable = root.filePath("usr/share/quendra/LT.DBF");
    facts.perUserDirectory = root.filePath("home/.local/share/Kavri/");
    QVERIFY(QDir().mkpath(root.filePath("usr/share/quendra")));
    createSampleTable(facts.installedSampleTable, sampleHistoryDraws());
    for (const QString &file : before) {
        if (file == "Kavri.Txt")
            writeFile(facts.perUserDirectory + file, "");
        else
            copyTable(own.path(), facts.perUserDirectory + file);
    }
    if (named) {
        facts.namedDirectory = root.filePath("mine/");
        copyTable(facts.installedSampleTable, facts.namedDirectory + "LT.DBF");
    }

    // Two starts in a row: only the first can have seeded the folder or made its table.
    for (int start = 1; start <= 2; ++start) {
        test::FakeServices services;
        const DataFolder data = settleDataFolder(facts, services.messages);
        QCOMPARE(data.seededWithSample, seeded && start == 1);
        QCOMPARE(data.madeEmptyTable, emptyTable && start == 1);
        if (data.madeEmptyTable) {
            QCOMPARE(services.messages.count(test::ShownMessage::Inform), 1);
            QVERIFY(services.messages.texts().first().contains("已建立空的開獎資料庫"));
            QVERIFY(services.messages.texts().first().contains("不會再放入"));
        } else {
            QVERIFY2(services.messages.shown().isEmpty(), qPrintable(services.messages.texts().join('\n')));
        }

        AppWindows windows(services.services(), data);
        QCOMPARE(hintPanelText(windows), noted ? kNote : QString());
        QCOMPARE(windows.mainForm()->table()->recordCount(), noted ? kSampleDraws : emptyTable ? 0 : 5);
        if (noted) {
            // Another hint takes the panel over; none showing brings the note back.
            const QString next = QStringLiteral("下一個提示 %1").arg(QTest::currentDataTag());
            ApplicationHint::instance().setHint(next);
            QCOMPARE(hintPanelText(windows), next);
            ApplicationHint::instance().setHint(QString());
            QCOMPARE(hintPanelText(windows), kNote);
        }
    }
}

// Editing one draw of the sample makes the table the user's: the note goes at once.
void TestFirstStart::noteGoesOnceTheTableIsTheUsers() {
    QTemporaryDir folder;
    createSampleTable(folder.filePath("LT.DBF"), sampleHistoryDraws());
    test::FakeServices services;
    ApplicationHint::instance().setHint(QString());
    AppWindows windows(services.services(), dataFolderAt(folder.path() + '/'));
    QCOMPARE(hintPanelText(windows), kNote);

    DrawTable *table = windows.mainForm()->table();
    table->last();
    table->edit();
    table->setFieldText(QStringLiteral("TOTAL"), QStringLiteral("999"));
    table->post();
    QCOMPARE(hintPanelText(windows), QString());
}

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
