// SPDX-License-Identifier: GPL-3.0-or-later
// The first start of an installed program: the start that fills a fresh per-user data folder
// with the sample history says in the main window's hint panel that the sample's draws are
// invented, without a message box, until the next hint replaces the note; no other start
// says it.

#include "core/app/DataLocation.h"
#include "gui/app/AppWindows.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TLTForm.h"
#include "gui/app/TUCStatusbarAutofeed.h"

#include "FakeServices.h"
#include "TableFixture.h"

#include <QtTest>

using namespace kavri;

namespace {

const QString kNote = QStringLiteral("範例資料：這些開獎號碼是隨機產生的，不是真實開獎");

void copyTable(const QString &from, const QString &to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    QVERIFY(QFile::copy(from, to));
}

QString hintPanelText(const AppWindows &windows) {
    const TLTForm *main = windows.mainForm();
    return main->statusBar()->panelText(3); // the hint feed's panel
}

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void sampleNoteOnlyOnTheStartThatSeeds_data();
    void sampleNoteOnlyOnTheStartThatSeeds();
};

void TestFirstStart::sampleNoteOnlyOnTheStartThatSeeds_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("noted");
    QTest::newRow("fresh per-user folder") << QString() << false << true;
    QTest::newRow("per-user folder with only a bet log") << "Kavri.Txt" << false << true;
    QTest::newRow("per-user folder with the user's own table") << "LT.DBF" << false << false;
    QTest::newRow("folder named with --data-dir") << QString() << true << false;
}

void TestFirstStart::sampleNoteOnlyOnTheStartThatSeeds() {
    QFETCH(QString, before);
    QFETCH(bool, named);
    QFETCH(bool, noted);

    test::TableFixture sample;
    sample.write(test::numberedDraws(3));
    test::TableFixture own;
    own.write(test::numberedDraws(5));

    // An installed program: <root>/usr/bin/Kavri with the sample in <root>/usr/share/quendra.
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath("usr/bin")));
    DataLocationFacts facts;
    facts.programDirectory = root.filePath("usr/bin/");
    facts.installedSampleTable = root.filePath("usr/share/quendra/LT.DBF");
    facts.perUserDirectory = root.filePath("home/.local/share/Kavri/");
    copyTable(sample.path(), facts.installedSampleTable);
    if (before == "LT.DBF")
        copyTable(own.path(), facts.perUserDirectory + before);
    if (before == "Kavri.Txt") {
        QVERIFY(QDir().mkpath(facts.perUserDirectory));
        QFile log(facts.perUserDirectory + before);
        QVERIFY(log.open(QIODevice::WriteOnly));
    }
    if (named) {
        facts.namedDirectory = root.filePath("mine/");
        copyTable(own.path(), facts.namedDirectory + "LT.DBF");
    }

    // Two starts in a row: only the first can have seeded the folder.
    for (int start = 1; start <= 2; ++start) {
        test::FakeServices services;
        const DataLocation data = settleDataLocation(facts, services.messages);
        QCOMPARE(data.seededWithSample, noted && start == 1);

        AppWindows windows(services.services(), data);
        QCOMPARE(hintPanelText(windows), data.seededWithSample ? kNote : QString());
        QVERIFY2(services.messages.shown().isEmpty(), qPrintable(services.messages.texts().join('\n')));
        if (data.seededWithSample) {
            // The hint feed's next text takes the panel over.
            const QString next = QStringLiteral("下一個提示 %1").arg(QTest::currentDataTag());
            ApplicationHint::instance().setHint(next);
            QCOMPARE(hintPanelText(windows), next);
        }
    }
}

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
