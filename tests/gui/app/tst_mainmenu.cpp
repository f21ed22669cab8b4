// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar as a new user meets it: a region above the board and the grid,
// which keep their places; every entry opens what its popup entry opens, the ones whose
// windows are not connected are disabled, 離開 is Ctrl+Q and 使用說明 F1; the guide goes to
// the desktop, or into a window of ours when the desktop cannot open it; 關於 Quendra tells
// the version, the licence, the data folder and the draw count, and opens the folder.

#include "gui/app/AppWindows.h"
#include "core/app/DataFolder.h"
#include "gui/app/HelpWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/tickets/FilterWindow.h"
#include "gui/tickets/WheelWindow.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/analysis/BetCheckWindow.h"

#include "FakeServices.h"
#include "ProgramRun.h"
#include "TableFixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace kavri;
using namespace kavri::test;

namespace {

struct Windows {
    explicit Windows(const QString &programDirectory = {}) {
        fixture.write(numberedDraws(4));
        writeFile(fixture.directory() + "/Kavri.Txt", "");
        windows = std::make_unique<AppWindows>(fakes.services(), kavri::dataFolderAt(fixture.directory() + QLatin1Char('/')));
        windows->setProgramDirectory(programDirectory.isEmpty() ? fixture.directory() : programDirectory);
        main()->show();
        exposed = QTest::qWaitForWindowExposed(main());
    }
    TLTForm *main() const { return windows->mainForm(); }
    QAction *entry(const char *name) const { return main()->menuBar()->findChild<QAction *>(QLatin1String(name)); }

    TableFixture fixture;
    FakeServices fakes;
    std::unique_ptr<AppWindows> windows;
    bool exposed = false;
};

} // namespace

class TestMainMenu : public QObject {
    Q_OBJECT
private slots:
    void menusInOrder();
    void menuBarAboveTheRegions();
    void entriesOpenTheirWindows();
    void wheelAndFilterOpenTheirWindows();
    void shortcuts();
    void guideGoesToTheDesktop();
    void guideInAWindowOfOursWhenTheDesktopCannot();
    void aboutTellsAndOpensTheFolder();
};

void TestMainMenu::menusInOrder() {
    Windows w;
    QStringList titles;
    for (QAction *menu : w.main()->menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, (QStringList{"檔案", "分析", "說明"}));
    const auto captions = [&](const char *name) {
        QStringList texts;
        for (QAction *a : w.main()->menuBar()->findChild<QMenu *>(QLatin1String(name))->actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    };
    QCOMPARE(captions("FileMenu"), (QStringList{"匯入開獎資料…", "匯出開獎資料…", "列印下注…", "離開"}));
    QCOMPARE(captions("AnalysisMenu"), (QStringList{"幾期未開", "對獎", "公平性檢定", "縮水包牌", "條件選號"}));
    QCOMPARE(captions("HelpMenu"), (QStringList{"使用說明", "關於 Quendra"}));
}

void TestMainMenu::menuBarAboveTheRegions() {
    Windows w;
    QVERIFY(w.exposed);
    const QMenuBar *bar = w.main()->menuBar();
    QVERIFY(bar->isVisible());
    for (const char *region : {"Panel111", "Panel112"}) {
        const QWidget *panel = w.main()->findChild<QWidget *>(QLatin1String(region));
        QVERIFY2(panel->geometry().top() >= bar->geometry().bottom() + 1, region);
    }
    QCOMPARE(w.main()->findChild<QWidget *>("Panel112")->width(), 300);
}

void TestMainMenu::entriesOpenTheirWindows() {
    Windows w;
    w.entry("MenuOverdue")->trigger();
    QVERIFY(w.windows->overdueWindow() && w.windows->overdueWindow()->isVisible());
    w.entry("MenuBetCheck")->trigger();
    QVERIFY(w.windows->betCheckWindow() && w.windows->betCheckWindow()->isVisible());
    w.entry("MenuFairness")->trigger();
    QVERIFY(w.windows->fairnessWindow() && w.windows->fairnessWindow()->isVisible());
    // Export asks where to save, as the popup's entry does; the user gives up.
    w.entry("MenuExportDraws")->trigger();
    QCOMPARE(w.fakes.files.asked.size(), 1);
    QCOMPARE(w.fakes.files.asked.first().kind, FakeFileDialogs::Question::Save);
    w.entry("MenuImportDraws")->trigger();
    QCOMPARE(w.fakes.files.asked.size(), 2);
    QCOMPARE(w.fakes.files.asked.last().kind, FakeFileDialogs::Question::Open);
    w.entry("MenuQuit")->trigger();
    QVERIFY(!w.main()->isVisible());
}

void TestMainMenu::wheelAndFilterOpenTheirWindows() {
    // Every entry of 分析 is connected: 縮水包牌 and 條件選號 open their windows as the grid's
    // popup does.
    Windows w;
    for (const char *name : {"MenuPrintBets", "MenuWheel", "MenuFilter"})
        QVERIFY2(w.entry(name)->isEnabled(), name);
    w.entry("MenuWheel")->trigger();
    QVERIFY(w.windows->wheelWindow() && w.windows->wheelWindow()->isVisible());
    w.entry("MenuFilter")->trigger();
    QVERIFY(w.windows->filterWindow() && w.windows->filterWindow()->isVisible());
}

void TestMainMenu::shortcuts() {
    Windows w;
    QCOMPARE(w.entry("MenuQuit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(w.entry("MenuGuide")->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(w.exposed);
    w.main()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.main()));
    QSignalSpy guide(w.main(), &TLTForm::guideRequested);
    QTest::keyClick(w.main(), Qt::Key_F1);
    QCOMPARE(guide.size(), 1);
    QTest::keyClick(w.main(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w.main()->isVisible());
}

void TestMainMenu::guideGoesToTheDesktop() {
    QTemporaryDir program;
    writeFile(program.filePath("docs/guide.md"), "# 使用說明\n");
    Windows w(program.path() + '/');
    w.entry("MenuGuide")->trigger();
    QCOMPARE(w.fakes.shell.opened, QStringList{program.filePath("docs/guide.md")});
    QVERIFY(!w.windows->guideWindow());
}

void TestMainMenu::guideInAWindowOfOursWhenTheDesktopCannot() {
    QTemporaryDir program;
    writeFile(program.filePath("docs/guide.md"), "# 使用說明\n\n第一次使用時…\n");
    Windows w(program.path() + '/');
    w.fakes.shell.result = false;
    w.entry("MenuGuide")->trigger();
    QVERIFY(w.windows->guideWindow() && w.windows->guideWindow()->isVisible());
    QVERIFY2(w.windows->guideWindow()->browser()->toPlainText().contains("第一次使用時"),
             qPrintable(w.windows->guideWindow()->browser()->toPlainText()));

    // No guide anywhere: the window says where it looked.
    QTemporaryDir bare;
    Windows none(bare.path() + '/');
    none.entry("MenuGuide")->trigger();
    QVERIFY(none.fakes.shell.opened.isEmpty());
    QVERIFY(none.windows->guideWindow());
    QVERIFY(none.windows->guideWindow()->browser()->toPlainText().contains(bare.filePath("docs/guide.md")));
}

void TestMainMenu::aboutTellsAndOpensTheFolder() {
    Windows w;
    w.entry("MenuAbout")->trigger();
    AboutWindow *about = w.windows->aboutWindow();
    QVERIFY(about && about->isVisible());
    const QString text = about->findChild<QLabel *>("AboutText")->text();
    for (const QString &said : {QStringLiteral("Quendra " KAVRI_VERSION), QStringLiteral("GPL-3.0-or-later"),
                                w.fixture.directory() + '/', QStringLiteral("開獎資料：4 期")})
        QVERIFY2(text.contains(said), qPrintable(said + " not in " + text));
    about->findChild<QPushButton *>("OpenDataFolder")->click();
    QCOMPARE(w.fakes.shell.opened, QStringList{w.fixture.directory() + '/'});
}

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
