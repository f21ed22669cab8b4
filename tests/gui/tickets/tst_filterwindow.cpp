// SPDX-License-Identifier: GPL-3.0-or-later
// The "條件選號" window: both popups' last entry opens it; the count follows the controls
// (in the background, after a pause) and the history; tickets come from the seed shown,
// the same seed giving the same tickets; every ticket when fewer are kept; the exact-chance
// panel beside them; "儲存下注" appends one entry a ticket for the draw after the newest and
// never creates the log; "匯出" refuses the program's own files; the wheel's request carries
// the pool; it fits a 1024×768 screen.

#include "FakeServices.h"
#include "InjectedFaults.h"
#include "PopupEntry.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "WindowParts.h"
#include "core/statistics/BetLog.h"
#include "core/statistics/BetLogFormat.h"
#include "core/table/DrawTable.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/tickets/FilterWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

using namespace kavri;
using namespace kavri::test;

namespace {

// Longer than the window's pause before a count, with the count's own time.
constexpr int kPauseForTest = 1500;

QVector<DrawRow> fourDraws() {
    return {dated("113001", "  113.1.2", {"01", "02", "03", "04", "05", "06", "07"}),
            dated("113002", "  113.1.5", {"11", "12", "13", "14", "15", "16", "17"}),
            dated("113003", "  113.1.9", {"03", "08", "15", "22", "30", "41", "42"}),
            dated("113004", "  113.1.12", {"05", "12", "19", "26", "33", "40", "01"})};
}

struct Harness {
    explicit Harness(const QVector<DrawRow> &rows = fourDraws()) {
        fx.write(rows);
        writeFile(logPath(), QByteArray());
        table.setDatabaseName(fx.directory());
        table.setTableName("LT.DBF");
        table.open();
        TicketWindowContext context;
        context.table = &table;
        context.services = fake.services();
        context.data = kavri::dataFolderAt(fx.directory());
        context.timeText = [] { return QStringLiteral("10:20:30"); };
        window = std::make_unique<FilterWindow>(context);
    }
    QString logPath() const { return fx.directory() + "/Kavri.Txt"; }
    template <class T> T *part(const char *name) const { return kavri::test::part<T>(window.get(), name); }
    QCheckBox *check(const char *name) const { return kavri::test::part<QCheckBox>(window.get(), name); }
    QSpinBox *spin(const QString &name) const { return kavri::test::part<QSpinBox>(window.get(), name); }
    QLineEdit *edit(const QString &name) const { return kavri::test::part<QLineEdit>(window.get(), name); }
    QPushButton *button(const char *name) const { return kavri::test::part<QPushButton>(window.get(), name); }
    QString label(const char *name) const { return kavri::test::part<QLabel>(window.get(), name)->text(); }
    // Only the given filters checked.
    void only(std::initializer_list<const char *> names) {
        for (QCheckBox *box : window->findChildren<QCheckBox *>())
            box->setChecked(false);
        for (const char *name : names)
            check(name)->setChecked(true);
    }
    // Tickets drawn, and their chances waited for.
    void drawTickets(int n, const QString &seed) {
        spin("TicketCount")->setValue(n);
        edit("SeedEdit")->setText(seed);
        QSignalSpy odds(window.get(), &FilterWindow::oddsShown);
        button("DrawButton")->click();
        if (!window->tickets().tickets.isEmpty())
            QVERIFY(odds.wait(20000));
    }
    TableFixture fx;
    FakeServices fake;
    DrawTable table;
    std::unique_ptr<FilterWindow> window;
};

} // namespace

class TestFilterWindow : public QObject {
    Q_OBJECT
private slots:
    void countFollowsControls();
    void historyLine();
    void followsTheHistory();
    void ticketsFromSeed();
    void fewerKeptThanAsked();
    void narrowPoolBunchesWins();
    void saveBets();
    void saveBetsFailures();
    void exportTickets();
    void wheelRequest();
    void popupEntriesOpenIt();
    void fitsTheScreen();
};

// The four of the example start checked and give the figure and sentence; a change
// counts again after the pause, off this thread; a wrong bound says what is wrong.
void TestFilterWindow::countFollowsControls() {
    Harness h;
    QSignalSpy shown(h.window.get(), &FilterWindow::countShown);
    QVERIFY(shown.wait(5000));
    QCOMPARE(h.window->count().kept, quint64(1309666));
    QCOMPARE(h.label("KeptSentence"),
             QStringLiteral("這些條件留下 1,309,666 組（24.97%）：下一期開出的號碼有 24.97% "
                            "的機率符合；每一組的中獎機率仍然都是 1/5,245,786"));
    QCOMPARE(h.label("CountLabel"), QStringLiteral("留下 1,309,666 / 5,245,786 組（24.97%）"));

    // Typed digit by digit: one count after the last, not one a digit.
    h.only({"SumFilter"});
    h.spin("SumFilterLow")->setValue(1);
    h.spin("SumFilterLow")->setValue(10);
    h.spin("SumFilterLow")->setValue(100);
    shown.clear();
    QVERIFY(shown.wait(5000));
    QCOMPARE(h.window->count().kept, quint64(3686808));
    QVERIFY(!shown.wait(kPauseForTest));

    h.only({"LastFilter"});
    h.spin("LastFilterLow")->setValue(0);
    h.spin("LastFilterHigh")->setValue(0);
    h.window->countNow();
    QCOMPARE(h.window->count().kept, quint64(1947792)); // none of 05 12 19 26 33 40
    QVERIFY(h.label("NewestLabel").contains(QStringLiteral("113004：05 12 19 26 33 40")));

    h.only({"InFilter"});
    h.edit("InFilterNumbers")->setText("07, 43");
    h.window->countNow();
    QVERIFY(h.label("FilterProblem").startsWith(QStringLiteral("「必含」：")));
    QVERIFY(h.label("FilterProblem").contains("01 到 42"));
    QCOMPARE(h.label("CountLabel"), QStringLiteral("條件有誤"));
    h.edit("InFilterNumbers")->clear();
    h.window->countNow();
    QCOMPARE(h.label("FilterProblem"), QStringLiteral("「必含」：要列出 01 到 42 的號碼"));
    h.edit("InFilterNumbers")->setText("07 42");
    h.window->countNow();
    QVERIFY(h.label("FilterProblem").isEmpty());
    QCOMPARE(h.window->count().kept, quint64(91390)); // C(40,4)
}

void TestFilterWindow::historyLine() {
    Harness h;
    h.only({"SumFilter"});
    h.spin("SumFilterLow")->setValue(100);
    h.spin("SumFilterHigh")->setValue(158);
    h.window->countNow();
    // Sums 21, 84, 119, 135: two of four pass.
    QCOMPARE(h.window->historyPass().draws, 4);
    QCOMPARE(h.window->historyPass().passed, 2);
    QVERIFY2(h.label("HistoryLine")
                 .startsWith(QStringLiteral("歷史上 4 期中有 2 期（50.00%）符合；純屬機率時期望 2.8 期")),
             qPrintable(h.label("HistoryLine")));
    // A range search narrows the history line to its draws.
    h.table.setRangeFilter({"113003", QString()});
    h.table.setFiltered(true);
    h.window->countNow();
    QCOMPARE(h.window->historyPass().draws, 2);
    QCOMPARE(h.window->historyPass().passed, 2);
    QVERIFY(h.label("HistoryLine").startsWith(QStringLiteral("搜尋範圍內：")));
}

// A draw stored counts again, a pending edit does not; the newest draw moves with it.
void TestFilterWindow::followsTheHistory() {
    Harness h;
    h.only({"NewFilter"});
    h.window->show();
    h.window->countNow();
    QCOMPARE(h.window->count().kept, quint64(5245786 - 4));
    QSignalSpy shown(h.window.get(), &FilterWindow::countShown);
    h.table.append();
    const QStringList fields{"113005", "", "二", "07", "14", "21", "28", "35", "42", "01"};
    for (int f = 0; f < fields.size(); ++f)
        h.table.setFieldText(f, fields[f]);
    shown.wait(kPauseForTest);
    QCOMPARE(h.window->count().kept, quint64(5245786 - 4)); // typed, not yet stored
    shown.clear();
    h.table.post();
    QVERIFY(shown.wait(5000));
    QCOMPARE(h.window->count().kept, quint64(5245786 - 5));
    QVERIFY(h.label("NewestLabel").contains(QStringLiteral("113005：07 14 21 28 35 42")));
    // Tickets drawn now come from the new reading: never the draw just stored.
    h.only({"NewFilter", "PoolFilter"});
    h.edit("PoolFilterNumbers")->setText("07 14 21 28 35 42");
    h.drawTickets(5, "1");
    QVERIFY(h.window->tickets().tickets.isEmpty());
    QCOMPARE(h.label("TicketNote"), QStringLiteral("沒有任何組合符合這些條件。"));
}

void TestFilterWindow::ticketsFromSeed() {
    Harness h;
    h.window->countNow();
    h.drawTickets(12, "20270103");
    const QVector<TicketMask> first = h.window->tickets().tickets;
    QCOMPARE(first.size(), 12);
    QCOMPARE(h.part<QPlainTextEdit>("TicketList")->toPlainText().count('\n'), 11);
    QVERIFY(h.label("TicketNote").startsWith(QStringLiteral("12 注，金額 600 元（種子 20270103）")));
    h.drawTickets(12, "20270103");
    QCOMPARE(h.window->tickets().tickets, first);
    h.button("NewSeedButton")->click();
    QVERIFY(h.edit("SeedEdit")->text() != "20270103");
    QSignalSpy oddsShown(h.window.get(), &FilterWindow::oddsShown);
    h.button("DrawButton")->click();
    QVERIFY(h.window->tickets().tickets != first);
    QVERIFY(h.window->odds().tickets.tickets == 0); // on their way
    QVERIFY(oddsShown.wait(20000));
    // The panel: the tickets' exact chances beside as many random tickets, the same expected
    // winnings.
    const TicketOddsReport &odds = h.window->odds();
    QCOMPARE(odds.tickets.tickets, qint64(12));
    QCOMPARE(odds.random.tickets, qint64(12));
    QVERIFY(qAbs(odds.tickets.expectedWinning - odds.random.expectedWinning) < 1e-12);
    auto *table = h.part<QTableWidget>("OddsTable");
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("隨機 12 注"));
    QCOMPARE(table->item(6, 1)->text(), QString::number(odds.random.anyChance * 100, 'g', 4) + '%');
    QCOMPARE(table->item(8, 0)->text(), QString::number(odds.tickets.expectedWinning, 'f', 4));
    QVERIFY(h.label("OddsSentence").startsWith(QStringLiteral("這 12 注每期期望中獎")));
    // A changed filter takes the tickets away: they were drawn for the old ones.
    h.spin("SumFilterHigh")->setValue(150);
    QVERIFY(h.window->tickets().tickets.isEmpty());
    QVERIFY(!h.button("SaveBetsButton")->isEnabled());
    h.edit("SeedEdit")->setText("x");
    h.button("DrawButton")->click();
    QVERIFY(h.fake.messages.texts().last().contains(QStringLiteral("種子")));
}

// A pool of 7 numbers keeps seven sixes; 01 02 03 04 05 06 was drawn, so "new" leaves six.
void TestFilterWindow::fewerKeptThanAsked() {
    Harness h;
    h.only({"PoolFilter", "NewFilter"});
    h.edit("PoolFilterNumbers")->setText("1 2 3 4 5 6 7");
    h.drawTickets(10, "1");
    QCOMPARE(h.window->tickets().tickets.size(), 6);
    QVERIFY(!h.window->tickets().tickets.contains(ticketMask({1, 2, 3, 4, 5, 6})));
    QVERIFY(h.label("TicketNote").contains(QStringLiteral("只有 6 組，少於要選的 10 注，已全部列出")));
    QVERIFY(h.label("TicketNote").startsWith(QStringLiteral("6 注，金額 300 元")));
}

// Tickets of a 10-number pool win on the same draws together: the same winnings to expect as
// random tickets, fewer draws with any prize, more with two or more.
void TestFilterWindow::narrowPoolBunchesWins() {
    Harness h;
    h.only({"PoolFilter"});
    h.edit("PoolFilterNumbers")->setText("01 03 05 08 13 21 22 30 34 41");
    h.drawTickets(10, "4");
    const TicketOddsReport &odds = h.window->odds();
    QCOMPARE(odds.tickets.tickets, qint64(10));
    QVERIFY(qAbs(odds.tickets.expectedWinning - odds.random.expectedWinning) < 1e-12);
    QVERIFY(odds.tickets.anyChance < odds.random.anyChance);
    QVERIFY(odds.tickets.twoOrMoreChance > odds.random.twoOrMoreChance);
    QVERIFY(h.label("OddsSentence").contains(QStringLiteral("（隨機 10 注 25.54%）")));
}

void TestFilterWindow::saveBets() {
    Harness h;
    h.drawTickets(3, "5");
    h.button("SaveBetsButton")->click();
    QVERIFY(h.fake.messages.texts().first().contains(QStringLiteral("第 113005 期")));
    const BetLogContents log = BetLogFormat::parse(loadBetLog(h.logPath()));
    QCOMPARE(log.entries.size(), 3);
    QVERIFY(log.skippedLines.isEmpty());
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(log.entries[i].drawNo, qint64(113005));
        QCOMPARE(TicketMask(log.entries[i].picks), h.window->tickets().tickets[i]);
        QVERIFY2(log.entries[i].header.startsWith(QStringLiteral("113.1.12 時間10:20:30")),
                 qPrintable(log.entries[i].header));
    }
    // Appended: a second save adds three more after them.
    h.button("SaveBetsButton")->click();
    QCOMPARE(BetLogFormat::parse(loadBetLog(h.logPath())).entries.size(), 6);
    // Declined: nothing written.
    const QByteArray before = readFile(h.logPath());
    h.fake.messages.answerNext(false);
    h.button("SaveBetsButton")->click();
    QCOMPARE(readFile(h.logPath()), before);
}

// The log is never created; a log that cannot be written is told and left as it was.
void TestFilterWindow::saveBetsFailures() {
    Harness h;
    QFile::remove(h.logPath());
    h.drawTickets(2, "9");
    h.button("SaveBetsButton")->click();
    QVERIFY(!QFile::exists(h.logPath()));
    QCOMPARE(h.fake.messages.count(ShownMessage::Error), 1);

    // A full disk or an I/O error on the way: told, the log as it was, the window goes on.
    writeFile(h.logPath(), "old\r\n");
    for (const auto &[point, error] :
         {std::pair<const char *, int>{"betlog:write", ENOSPC}, {"betlog:sync", EIO}}) {
        h.fake.messages.clear();
        {
            FailureAt failure(point, error);
            h.button("SaveBetsButton")->click();
        }
        QCOMPARE(h.fake.messages.count(ShownMessage::Error), 1);
        QCOMPARE(readFile(h.logPath()), QByteArray("old\r\n"));
    }
    h.fake.messages.clear();
    h.button("SaveBetsButton")->click();
    QCOMPARE(h.fake.messages.count(ShownMessage::Error), 0);
    QCOMPARE(BetLogFormat::parse(loadBetLog(h.logPath())).entries.size(), 2);

    writeFile(h.logPath(), "old\r\n");
    QFile::setPermissions(h.logPath(), QFile::ReadOwner);
    h.fake.messages.clear();
    h.button("SaveBetsButton")->click();
    QFile::setPermissions(h.logPath(), QFile::ReadOwner | QFile::WriteOwner);
    if (::geteuid() != 0) { // root writes whatever the mode says
        QCOMPARE(h.fake.messages.count(ShownMessage::Error), 1);
        QCOMPARE(readFile(h.logPath()), QByteArray("old\r\n"));
    }
}

void TestFilterWindow::exportTickets() {
    Harness h;
    h.drawTickets(4, "77");
    const QString path = h.fx.directory() + "/tickets.csv";
    h.fake.files.answer = path;
    h.button("ExportButton")->click();
    const QByteArray csv = readFile(path);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "FILTERS,KEPT,SHARE,SEED\n\"sum=100-158,odd=2-4,low=2-4,nocons\",1309666,"));
    QCOMPARE(csv.count('\n'), 2 + 1 + 4);
    // A full disk or a failed rename on the way: told, the old file whole.
    for (const auto &[point, error] :
         {std::pair<const char *, int>{"save:write", ENOSPC}, {"save:rename", EIO}}) {
        h.fake.messages.clear();
        h.drawTickets(2, "2");
        {
            FailureAt failure(point, error);
            h.button("ExportButton")->click();
        }
        QCOMPARE(h.fake.messages.count(ShownMessage::Error), 1);
        QCOMPARE(readFile(path), csv);
    }
    // Never over the program's own table or bet log.
    h.drawTickets(4, "77");
    h.fake.messages.clear();
    const QByteArray table = h.fx.bytes();
    const QByteArray log = readFile(h.logPath());
    for (const QString &own : {h.fx.directory() + "/LT.DBF", h.logPath()}) {
        h.fake.files.answer = own;
        h.button("ExportButton")->click();
    }
    QCOMPARE(h.fx.bytes(), table);
    QCOMPARE(readFile(h.logPath()), log);
    QCOMPARE(h.fake.messages.count(ShownMessage::Error), 2);
}

void TestFilterWindow::wheelRequest() {
    Harness h;
    QSignalSpy asked(h.window.get(), &FilterWindow::wheelWindowRequested);
    h.only({"PoolFilter", "OutFilter"});
    h.edit("PoolFilterNumbers")->setText("01 03 05 08 13 21 22 30 34 41 42");
    h.edit("OutFilterNumbers")->setText("42");
    h.button("WheelButton")->click();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().value<QList<int>>(), (QList<int>{1, 3, 5, 8, 13, 21, 22, 30, 34, 41}));
    // Without a pool: the numbers the tickets use; without tickets either, it is told.
    h.only({"SumFilter"});
    h.button("WheelButton")->click();
    QCOMPARE(asked.count(), 1);
    QCOMPARE(h.fake.messages.count(ShownMessage::Error), 1);
    h.drawTickets(3, "3");
    h.button("WheelButton")->click();
    QCOMPARE(asked.count(), 2);
    QCOMPARE(ticketMask(QVector<int>(asked.last().first().value<QList<int>>())),
             poolOf(h.window->tickets().tickets));
}

void TestFilterWindow::popupEntriesOpenIt() {
    TableFixture fx;
    fx.write(fourDraws());
    FakeServices fake;
    AppWindows windows(fake.services(), kavri::dataFolderAt(fx.directory()));
    QMenu *menu = gridMenu(windows.mainForm());
    checkPopupKeepsItsOwnEntries(menu);
    QCOMPARE(menu->actions().last()->objectName(), QStringLiteral("FilterItem"));
    checkEntryOpensOneWindow<FilterWindow>(windows, fake, menu->actions().last(), &AppWindows::filterWindow,
                                           QStringLiteral("條件選號"), [](const FilterWindow &) {});
    QAction *memoEntry = betMenuAction(windows.totalForm(), QStringLiteral("FilterItem"));
    QCOMPARE(memoEntry->text(), QStringLiteral("條件選號"));
    windows.filterWindow()->close();
    memoEntry->trigger();
    QVERIFY(windows.filterWindow()->isVisible());
}

void TestFilterWindow::fitsTheScreen() {
    Harness h;
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    QVERIFY(h.window->frameGeometry().width() <= 1024 && h.window->frameGeometry().height() <= 768);
    QVERIFY(h.window->minimumSizeHint().width() <= 1024 && h.window->minimumSizeHint().height() <= 740);
    // Every label's text fits its label: a wrapped one has the height of its lines.
    h.window->countNow();
    h.drawTickets(10, "1");
    QCoreApplication::processEvents(); // the layout's answer to the new texts
    for (QLabel *label : h.window->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        if (label->wordWrap())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->objectName() + label->text()));
        else
            QVERIFY2(label->width() >= label->sizeHint().width(),
                     qPrintable(label->objectName() + label->text()));
    }
}

QTEST_MAIN(TestFilterWindow)
#include "tst_filterwindow.moc"
