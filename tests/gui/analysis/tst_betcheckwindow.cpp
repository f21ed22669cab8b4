// SPDX-License-Identifier: GPL-3.0-or-later
// The 對獎 window with every window of the program around it: opened from the grid's and the
// bet memo's popups, the saved bets checked against the whole history while a range search
// hides part of it, the back-test over the draws the range leaves, the board's picks taken
// when asked, and the history and the log followed as they change. Nothing under test
// writes to the log or opens a message box.

#include "core/history/RangeSearch.h"
#include "core/statistics/BetEntry.h"
#include "core/statistics/BetLog.h"
#include "core/table/Big5.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/BetCheckWindow.h"
#include "core/app/DataFolder.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/history/TDBGridForm.h"
#include "gui/statistics/BetPanel.h"
#include "gui/statistics/TTotalForm.h"

#include "FakeServices.h"
#include "ProgramRun.h"
#include "RangeBarSteps.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace kavri;
using kavri::test::savedEntry;

using namespace kavri::test;

namespace {

// The window's controls, by their object names.
QTabWidget *tabs(const BetCheckWindow *w) {
    return part<QTabWidget>(w, QStringLiteral("BetCheckTabs"));
}
QTableView *betView(const BetCheckWindow *w) {
    return part<QTableView>(w, QStringLiteral("BetTable"));
}
QLabel *betCaption(const BetCheckWindow *w) {
    return part<QLabel>(w, QStringLiteral("BetCaption"));
}
QTableView *backtestView(const BetCheckWindow *w) {
    return part<QTableView>(w, QStringLiteral("BacktestTable"));
}
QLineEdit *picksEdit(const BetCheckWindow *w) {
    return part<QLineEdit>(w, QStringLiteral("PicksEdit"));
}
QLabel *backtestCaption(const BetCheckWindow *w) {
    return part<QLabel>(w, QStringLiteral("BacktestCaption"));
}
// "中3 以上：12 期 / 200 期", the tickets and what chance gives, of each tier.
QLabel *reachLabel(const BetCheckWindow *w, int tier) {
    return part<QLabel>(w, QStringLiteral("ReachLabel%1").arg(tier));
}
QLabel *ticketsLabel(const BetCheckWindow *w, int tier) {
    return part<QLabel>(w, QStringLiteral("TicketsLabel%1").arg(tier));
}
QLabel *chanceLabel(const BetCheckWindow *w, int tier) {
    return part<QLabel>(w, QStringLiteral("ChanceLabel%1").arg(tier));
}
QLabel *matchedLabel(const BetCheckWindow *w) {
    return part<QLabel>(w, QStringLiteral("MatchedLabel"));
}
QLabel *hindsightLabel(const BetCheckWindow *w) {
    return part<QLabel>(w, QStringLiteral("HindsightLabel"));
}
QSpinBox *seedBox(const BetCheckWindow *w) {
    return part<QSpinBox>(w, QStringLiteral("SeedBox"));
}

// Not in number order in the file: the year's last draw 113104 comes after 114001.
QVector<test::DrawRow> fourDraws() {
    return {test::draw("113103", "五", {"01", "02", "03", "04", "05", "06", "07"}),
            test::draw("114001", "二", {"01", "02", "03", "10", "11", "12", "13"}),
            test::draw("113104", "二", {"10", "11", "12", "13", "14", "15", "16"}),
            test::draw("114002", "五", {"20", "21", "22", "23", "24", "25", "26"})};
}

QByteArray threeBets() {
    return savedEntry(113104, {10, 11, 12, 16, 20, 21}) +   // meets 113104
           savedEntry(113105, {1, 2, 3, 10, 11, 12, 13}) +  // the year's end: 114001
           big5::encode(QStringLiteral("改過的一行\r\n")) + // skipped
           savedEntry(114003, {5, 6, 7, 8, 9, 10, 11});     // not drawn yet
}

QStringList rowTexts(const QAbstractItemModel *model, int row) {
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->index(row, c).data().toString();
    return texts;
}

QStringList actionNames(const QMenu *menu) {
    QStringList names;
    for (const QAction *a : menu->actions())
        names << a->objectName();
    return names;
}

struct Windows {
    explicit Windows(const QByteArray &log) {
        fixture.write(fourDraws());
        logPath = QDir(fixture.directory()).filePath(QStringLiteral("Kavri.Txt"));
        QFile f(logPath);
        f.open(QIODevice::WriteOnly);
        f.write(log);
        f.close();
        windows = std::make_unique<AppWindows>(fakes.services(), dataFolderAt(fixture.directory() + QLatin1Char('/')));
    }
    TLTForm *main() const { return windows->mainForm(); }
    DrawTable *table() const { return main()->table(); }
    BetCheckWindow *window() const { return windows->betCheckWindow(); }
    QAction *gridItem() const {
        return gridMenu(main())->findChild<QAction *>(QStringLiteral("BetCheckItem"));
    }
    QAction *memoItem() const { return betMenuAction(windows->totalForm(), QStringLiteral("BetCheckItem")); }
    void applyRange(const QString &start, const QString &end) {
        test::applyRange(*main(), *windows->rangeBar(), start, end);
    }
    QString reach(int tier) const { return reachLabel(window(), tier)->text(); }

    test::TableFixture fixture;
    test::FakeServices fakes;
    QString logPath;
    std::unique_ptr<AppWindows> windows;
};

} // namespace

class TestBetCheckWindow : public QObject {
    Q_OBJECT
private slots:
    void entriesEndBothPopups();
    void savedBetsAgainstTheWholeHistory();
    void followsTheHistoryAndTheLog();
    void unreadableLogIsSaidInTheWindow();
    void backtestOverTheVisibleDraws();
    void typedPicksThatAreNoPicks();
    void logReadWhileTheWindowStaysUsable();
    void totalRowShownInFull();
    void notDrawnReadsOnEveryRow();
    void newRowIsNotDrawn();
    void walkForwardBesideChanceAndHindsight();
};

void TestBetCheckWindow::entriesEndBothPopups() {
    Windows w(threeBets());
    const QStringList grid = actionNames(gridMenu(w.main()));
    const QStringList memo = actionNames(betMemoMenu(w.windows->totalForm()));
    // The existing entries keep their order: export, import and the numbers' mend stay last
    // before ours, and the memo's "清除" (N2); the grid's "公平性檢定", "縮水包牌" and
    // "條件選號", added after, end its popup, and the memo's "條件選號", "列印下注…" and
    // "以選號縮水包牌…" end the memo's.
    QCOMPARE(grid.mid(grid.size() - 7), (QStringList{"ImportDrawsItem", "RepairNumbersItem", "BetCheckSeparator",
                                                     "BetCheckItem", "FairnessItem", "WheelItem", "FilterItem"}));
    QCOMPARE(memo.mid(memo.size() - 6), (QStringList{"N2", "BetCheckSeparator", "BetCheckItem", "FilterItem",
                                                     "PrintBetsItem", "WheelItem"}));
    QVERIFY(gridMenu(w.main())->actions().at(grid.size() - 5)->isSeparator());
    QCOMPARE(w.gridItem()->text(), QString("對獎"));
    QCOMPARE(w.memoItem()->text(), QString("對獎"));

    QVERIFY(!w.window());
    w.memoItem()->trigger();
    QVERIFY(w.window() && w.window()->isVisible());
    BetCheckWindow *first = w.window();
    w.window()->close();
    w.gridItem()->trigger();
    QCOMPARE(w.window(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QString("對獎"));
}

void TestBetCheckWindow::savedBetsAgainstTheWholeHistory() {
    Windows w(threeBets());
    // The range search leaves only 114002; the cursor stands on it.
    w.applyRange("114002", "114002");
    QCOMPARE(w.table()->recordCount(), 1);
    const int position = w.table()->position();

    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    QCOMPARE(tabs(window)->currentIndex(), int(BetCheckWindow::BetsTab));
    QAbstractItemModelTester tester(window->betModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTRY_VERIFY(!window->isReadingLog());
    const QAbstractItemModel *m = window->betModel();
    QCOMPARE(m->rowCount(), 4);
    const QString header = QStringLiteral("113.12.31 時間20.5.1隨機次數");
    // BetFor, CheckedDraw, Header, Picks, DrawSix, Special, SpecialPicked, 7 tiers, Tickets, Stake,
    // then what chance gives per draw: some ticket at 中3 or better (7 picks: 250,642 of
    // C(42,6) draws; 6 picks: 152,467), and the winning tickets to expect (7 or 1 times
    // 152,467 / C(42,6)); the total row sets the drawn bets' prizes beside their sum.
    QCOMPARE(rowTexts(m, 0), (QStringList{"114003", "尚未開獎", header, "05 06 07 08 09 10 11", "", "", "",
                                          "", "", "", "", "", "", "", "7", "350", "4.8%", "0.203"}));
    QCOMPARE(rowTexts(m, 1),
             (QStringList{"113105", "114001", header, "01 02 03 10 11 12 13", "01 02 03 10 11 12", "13", "有",
                          "1", "6", "0", "0", "0", "0", "0", "7", "350", "4.8%", "0.203"}));
    QCOMPARE(rowTexts(m, 2),
             (QStringList{"113104", "113104", header, "10 11 12 16 20 21", "10 11 12 13 14 15", "16", "有",
                          "0", "0", "0", "0", "0", "1", "0", "1", "50", "2.9%", "0.029"}));
    QCOMPARE(rowTexts(m, 3),
             (QStringList{"合計", "已開獎 2 筆", "共 3 筆下注", "", "", "", "", "1", "6", "0", "0", "0", "1",
                          "0", "15", "750", "中獎 2 筆／期望 0.08 筆", "中獎 8 組／期望 0.23 組"}));
    // The matched picks are marked: the painter's roles hold them.
    const QModelIndex picks = m->index(2, BetCheckModel::Picks);
    QCOMPARE(numbersText(picks.data(HitsRole).toULongLong()), QString("10 11 12"));
    QCOMPARE(picks.data(SpecialPickedRole).toInt(), 16);
    QCOMPARE(m->index(0, BetCheckModel::Picks).data(SpecialPickedRole).toInt(), 0);
    QVERIFY(betCaption(window)->text().contains(QStringLiteral("共 3 筆下注，已開獎 2 筆，尚未開獎 1 筆")));
    QVERIFY(
        betCaption(window)->text().contains(QStringLiteral("有 1 行不是下注記錄的格式，已略過（第 7 行）")));

    // The history is as it was: the same filter, the same current draw.
    QVERIFY(w.table()->isFiltered());
    QCOMPARE(w.table()->recordCount(), 1);
    QCOMPARE(w.table()->position(), position);
    QCOMPARE(regularFileBytes(w.logPath), threeBets());
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

void TestBetCheckWindow::followsTheHistoryAndTheLog() {
    Windows w(threeBets());
    w.gridItem()->trigger();
    QTRY_VERIFY(!w.window()->isReadingLog());
    const QAbstractItemModel *m = w.window()->betModel();
    QCOMPARE(m->index(0, BetCheckModel::CheckedDraw).data().toString(), QString("尚未開獎"));

    // A new draw comes in: the bet for it is checked at once.
    w.table()->appendRecords({{"114003", "", "二", "05", "06", "07", "30", "31", "32", "08", ""}});
    QCOMPARE(m->index(0, BetCheckModel::CheckedDraw).data().toString(), QString("114003"));
    QCOMPARE(m->index(0, BetCheckModel::FirstTier + Match3Special).data().toLongLong(), 3);

    // A bet saved meanwhile is there after "重新讀取".
    appendToBetLog(w.logPath, savedEntry(114004, {1, 2, 3, 4, 5, 6}));
    QTest::mouseClick(w.window()->findChild<QPushButton *>(QStringLiteral("ReloadButton")), Qt::LeftButton);
    QTRY_VERIFY(!w.window()->isReadingLog());
    QCOMPARE(m->rowCount(), 5);
    QCOMPARE(m->index(0, BetCheckModel::BetFor).data().toString(), QString("114004"));
    QCOMPARE(m->index(0, BetCheckModel::CheckedDraw).data().toString(), QString("尚未開獎"));

    // Hidden, it only notes a change and checks again when shown.
    w.window()->hide();
    w.table()->appendRecords({{"114004", "", "五", "01", "02", "03", "04", "05", "06", "07", ""}});
    QCOMPARE(m->index(0, BetCheckModel::CheckedDraw).data().toString(), QString("尚未開獎"));
    w.memoItem()->trigger();
    QCOMPARE(m->index(0, BetCheckModel::CheckedDraw).data().toString(), QString("114004"));
    QCOMPARE(m->index(0, BetCheckModel::FirstTier + Match6).data().toLongLong(), 1);
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

void TestBetCheckWindow::unreadableLogIsSaidInTheWindow() {
    Windows w(threeBets());
    QVERIFY(QFile::remove(w.logPath));
    w.gridItem()->trigger();
    QTRY_VERIFY(!w.window()->isReadingLog());
    QCOMPARE(w.window()->betModel()->rowCount(), 0);
    QVERIFY(betCaption(w.window())->text().startsWith(QStringLiteral("無法讀取下注記錄")));
    QVERIFY(w.fakes.messages.shown().isEmpty());
    QVERIFY(!QFile::exists(w.logPath)); // never made
}

void TestBetCheckWindow::backtestOverTheVisibleDraws() {
    Windows w(threeBets());
    TTotalForm *board = w.windows->totalForm();
    for (int n : {1, 2, 3, 10, 11, 12, 13})
        board->PanelClick(n);
    w.applyRange("114001", "114002");

    // Opened with an empty picks field, the window takes the board's picks at once.
    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    QCOMPARE(picksEdit(window)->text(), QString("01 02 03 10 11 12 13"));
    QAbstractItemModelTester tester(window->backtestModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(window->backtestModel()->rowCount(), 2);
    QCOMPARE(w.reach(Match6), QString("中6 以上：1 期 / 2 期"));
    QCOMPARE(w.reach(Match3), QString("中3 以上：1 期 / 2 期"));
    QVERIFY(
        backtestCaption(window)->text().contains(QStringLiteral("對搜尋範圍內 2 期（114001 至 114002）")));

    // The range removed: every draw, in table order.
    RangeSearch::removeFrom(*w.table());
    const QAbstractItemModel *m = window->backtestModel();
    QCOMPARE(m->rowCount(), 4);
    // Draw, Date, DrawSix, Special, Hits, SpecialPicked, 7 tiers.
    // The last column, each draw's own picks, is for the walk forward only.
    QCOMPARE(rowTexts(m, 0), (QStringList{"113103", "", "01 02 03 04 05 06", "07", "01 02 03", "無", "0", "0",
                                          "0", "0", "0", "0", "4", ""}));
    QCOMPARE(rowTexts(m, 1), (QStringList{"114001", "", "01 02 03 10 11 12", "13", "01 02 03 10 11 12", "有",
                                          "1", "6", "0", "0", "0", "0", "0", ""}));
    QCOMPARE(rowTexts(m, 2), (QStringList{"113104", "", "10 11 12 13 14 15", "16", "10 11 12 13", "無", "0",
                                          "0", "0", "0", "3", "0", "4", ""}));
    QVERIFY(backtestView(window)->isColumnHidden(BacktestModel::DrawPicks));
    QCOMPARE(w.reach(Match3), QString("中3 以上：3 期 / 4 期"));
    QCOMPARE(w.reach(Match4), QString("中4 以上：2 期 / 4 期"));
    QCOMPARE(ticketsLabel(window, Match3)->text(), QString("共 8 組"));
    QCOMPARE(ticketsLabel(window, Match5Special)->text(), QString("共 6 組"));
    // Beside them, what chance gives 7 picks over 4 draws: 6·7/42 = 1 number a draw.
    QVERIFY2(matchedLabel(window)->text().startsWith(
                 QStringLiteral("對中號碼共 13 個；純屬機率時期望 4.0 個（每期 6×7/42），95% 範圍 ")),
             qPrintable(matchedLabel(window)->text()));
    QVERIFY(matchedLabel(window)->text().endsWith(QStringLiteral("→ 高於機率")));
    QVERIFY(chanceLabel(window, Match3)->text().startsWith(QStringLiteral("純屬機率：期望 ")));
    // Under the eight verdicts, how often chance alone puts one of them outside its range.
    const QString anyVerdict = part<QLabel>(window, QStringLiteral("AnyVerdictLabel"))->text();
    QVERIFY2(anyVerdict.contains(QStringLiteral("這 4 期中上面 8 項判定至少有一項落在 95% 範圍外的機率約 %1")
                                     .arg(percentText(anyVerdictOutside(7, 4)))),
             qPrintable(anyVerdict));
    QVERIFY(hindsightLabel(window)->text().isEmpty());

    // Sorting by 中3 puts the draws with the most such tickets first.
    backtestView(window)->sortByColumn(BacktestModel::FirstTier + Match3, Qt::DescendingOrder);
    const QAbstractItemModel *sorted = window->sortedBacktest();
    QCOMPARE(sorted->index(2, BacktestModel::Draw).data().toString(), QString("114001"));
    QCOMPARE(sorted->index(3, BacktestModel::Draw).data().toString(), QString("114002"));

    // Other picks on the board, taken by the button.
    board->PanelClick(13);
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BoardPicksButton")), Qt::LeftButton);
    QCOMPARE(picksEdit(window)->text(), QString("01 02 03 10 11 12"));
    QCOMPARE(w.reach(Match6), QString("中6 以上：1 期 / 4 期"));
    QCOMPARE(ticketsLabel(window, Match5Special)->text(), QString("共 0 組"));
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

void TestBetCheckWindow::typedPicksThatAreNoPicks() {
    Windows w(threeBets());
    w.gridItem()->trigger(); // the board has no picks: the field stays empty
    BetCheckWindow *window = w.window();
    tabs(window)->setCurrentIndex(BetCheckWindow::BacktestTab);
    QVERIFY(picksEdit(window)->text().isEmpty());
    QCOMPARE(window->backtestModel()->rowCount(), 0);
    // Before the user has done anything the tab shows its prompt, in the window's own
    // colour: no error for picks nobody asked for.
    QVERIFY2(backtestCaption(window)->text().startsWith(QStringLiteral("輸入號碼")),
             qPrintable(backtestCaption(window)->text()));
    QCOMPARE(backtestCaption(window)->palette().color(QPalette::WindowText),
             window->palette().color(QPalette::WindowText));

    QTest::keyClicks(picksEdit(window), "1 2 3 43");
    QTest::keyClick(picksEdit(window), Qt::Key_Return);
    QCOMPARE(window->backtestModel()->rowCount(), 0);
    QCOMPARE(backtestCaption(window)->text(), QStringLiteral("「43」不是 1 到 42 的號碼。"));
    QVERIFY(w.reach(Match3).isEmpty());

    // Fewer than six numbers make no ticket: the matched numbers and zeros.
    picksEdit(window)->setText("1,2,3");
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BacktestButton")), Qt::LeftButton);
    QCOMPARE(window->backtestModel()->rowCount(), 4);
    QCOMPARE(window->backtestModel()->index(0, BacktestModel::Hits).data().toString(), QString("01 02 03"));
    QCOMPARE(w.reach(Match3), QString("中3 以上：0 期 / 4 期"));
    QVERIFY(backtestCaption(window)->text().contains(QStringLiteral("不到 6 個號碼")));

    // The board asked with no picks leaves the typed field alone and says so.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BoardPicksButton")), Qt::LeftButton);
    QCOMPARE(picksEdit(window)->text(), QString("1,2,3"));
    QVERIFY(backtestCaption(window)->text().startsWith(QStringLiteral("統計板上沒有選吉號")));
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

// The log is read off the window's thread: right after the read is asked for, the window
// still answers (its tabs switch), shows a busy pointer over the bets, and the bets come when
// the read is done; an older read that ends late never overwrites a newer one.
void TestBetCheckWindow::logReadWhileTheWindowStaysUsable() {
    QByteArray log;
    for (int i = 0; i < 20000; ++i)
        log += savedEntry(114001 + i % 3, {1, 2, 3, 10, 11, 12, 13 + i % 20});
    Windows w(log);
    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    QVERIFY(window->isReadingLog());
    QCOMPARE(betView(window)->viewport()->cursor().shape(), Qt::BusyCursor);
    QVERIFY(betCaption(window)->text().startsWith(QStringLiteral("正在讀取下注記錄")));
    tabs(window)->setCurrentIndex(BetCheckWindow::BacktestTab);
    QCOMPARE(tabs(window)->currentIndex(), int(BetCheckWindow::BacktestTab));

    // Asked again before the first read ends: only the newest read is shown.
    appendToBetLog(w.logPath, savedEntry(114010, {1, 2, 3, 4, 5, 6}));
    window->refreshBets();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isReadingLog(), 60000);
    QCOMPARE(window->betModel()->rowCount(), 20000 + 1 + 1);
    QCOMPARE(window->betModel()->index(0, BetCheckModel::BetFor).data().toString(), QString("114010"));
    QVERIFY(betView(window)->viewport()->cursor().shape() != Qt::BusyCursor);
    QVERIFY(betCaption(window)->text().contains(QStringLiteral("共 20001 筆下注")));
}

// 2,000 bets of 25 numbers: the sums of the total row are far wider than any one bet's
// figures, and each shows in full in its column, the header's and the first rows' widths
// notwithstanding.
void TestBetCheckWindow::totalRowShownInFull() {
    QList<int> many;
    for (int n = 1; n <= 25; ++n)
        many << n;
    QByteArray log;
    for (int i = 0; i < 2000; ++i)
        log += savedEntry(114001, many);
    Windows w(log);
    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    QTRY_VERIFY(!window->isReadingLog());
    const BetCheckModel *m = window->betModel();
    const int total = m->rowCount() - 1;
    QVERIFY(m->isTotalRow(total));
    QCOMPARE(m->index(total, BetCheckModel::Stake).data().toString(),
             QString::number(qint64(2000) * 177100 * 50));
    QTableView *view = betView(window);
    for (int c = 0; c < BetCheckModel::ColumnCount; ++c) {
        if (c == BetCheckModel::Header)
            continue; // cut short on purpose; its tip shows it whole
        const QModelIndex cell = m->index(total, c);
        QFont font = view->font();
        if (cell.data(Qt::FontRole).isValid())
            font = cell.data(Qt::FontRole).value<QFont>();
        const int textWidth = QFontMetrics(font).horizontalAdvance(cell.data().toString());
        QVERIFY2(
            textWidth + 6 <= view->columnWidth(c),
            qPrintable(
                QStringLiteral("column %1: %2 wide in %3").arg(c).arg(textWidth).arg(view->columnWidth(c))));
    }

    // The draw the bet was for, what was drawn and every prize lie left of the 25 picks, in
    // the window a 1024-pixel screen holds, without scrolling.
    window->resize(1000, 600);
    QHeaderView *header = view->horizontalHeader();
    const int picksAt = header->sectionViewportPosition(BetCheckModel::Picks);
    QList<int> together = {BetCheckModel::BetFor, BetCheckModel::CheckedDraw, BetCheckModel::DrawSix,
                           BetCheckModel::Special};
    for (int t = 0; t < TierCount; ++t)
        together << BetCheckModel::FirstTier + t;
    for (int c : together) {
        QVERIFY(header->sectionViewportPosition(c) < picksAt);
        QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= view->viewport()->width(),
                 qPrintable(QString::number(c)));
    }
}

namespace {
// WCAG contrast ratio of two colours.
double luminance(const QColor &c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// "尚未開獎" is readable on the plain rows and on the alternate ones.
void TestBetCheckWindow::notDrawnReadsOnEveryRow() {
    Windows w(threeBets());
    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    QTRY_VERIFY(!window->isReadingLog());
    const QModelIndex notDrawn = window->betModel()->index(0, BetCheckModel::CheckedDraw);
    QCOMPARE(notDrawn.data().toString(), QString("尚未開獎"));
    const QColor text = notDrawn.data(Qt::ForegroundRole).value<QBrush>().color();
    const QPalette palette = betView(window)->palette();
    QVERIFY(betView(window)->alternatingRowColors());
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase})
        QVERIFY2(contrast(text, palette.color(role)) >= 4.5,
                 qPrintable(QString::number(contrast(text, palette.color(role)))));
}

// "新增" posts the next draw with blank numbers: the bet saved for it is not drawn yet until
// its numbers are in.
void TestBetCheckWindow::newRowIsNotDrawn() {
    Windows w(threeBets());
    w.main()->findChild<QAbstractButton *>(QStringLiteral("AddSpeedButton"))->click();
    QCOMPARE(w.table()->recordCount(), 5);
    QCOMPARE(w.table()->asString(QStringLiteral("YEARNO")), QString("114003"));
    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    QTRY_VERIFY(!window->isReadingLog());
    const QAbstractItemModel *m = window->betModel();
    QCOMPARE(m->index(0, BetCheckModel::BetFor).data().toString(), QString("114003"));
    QCOMPARE(m->index(0, BetCheckModel::CheckedDraw).data().toString(), QString("尚未開獎"));
    QVERIFY(betCaption(window)->text().contains(QStringLiteral("已開獎 2 筆，尚未開獎 1 筆")));
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

// 前推測試 in the window: each draw's picks from the draws before it in draw-number order, the
// results beside chance and beside the same rule with hindsight, the random rule's seed shown
// and repeatable, and the plain back-test back with its own columns.
void TestBetCheckWindow::walkForwardBesideChanceAndHindsight() {
    Windows w(threeBets());
    w.gridItem()->trigger();
    BetCheckWindow *window = w.window();
    tabs(window)->setCurrentIndex(BetCheckWindow::BacktestTab);
    window->setBacktestMode(BetCheckWindow::WalkForwardMode);
    window->setPickRule(PickRule::LongestAway);
    QVERIFY(!picksEdit(window)->isEnabled());
    QVERIFY(!seedBox(window)->isVisible());
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("BacktestButton")), Qt::LeftButton);

    const QAbstractItemModel *m = window->backtestModel();
    QCOMPARE(m->rowCount(), 4);
    QVERIFY(!backtestView(window)->isColumnHidden(BacktestModel::DrawPicks));
    // In draw order 113103, 113104, 114001, 114002; the numbers never drawn before, lowest first.
    QStringList picks, draws;
    for (int row = 0; row < 4; ++row) {
        draws << m->index(row, BacktestModel::Draw).data().toString();
        picks << m->index(row, BacktestModel::DrawPicks).data().toString();
    }
    QCOMPARE(draws, (QStringList{"113103", "113104", "114001", "114002"}));
    QCOMPARE(picks, (QStringList{"01 02 03 04 05 06", "07 08 09 10 11 12", "07 08 09 16 17 18",
                                 "07 08 09 16 17 18"}));
    QCOMPARE(w.reach(Match6), QString("中6 以上：1 期 / 4 期"));
    QVERIFY(
        backtestCaption(window)->text().startsWith(QStringLiteral("前推測試「最久未開 6 號」對全部 4 期")));
    // 6 + 3 matched against 4·36/42 = 3.4.
    QVERIFY2(matchedLabel(window)->text().startsWith(
                 QStringLiteral("對中號碼共 9 個；純屬機率時期望 3.4 個（每期 6×6/42）")),
             qPrintable(matchedLabel(window)->text()));
    QVERIFY(hindsightLabel(window)->text().contains(QStringLiteral("由這 4 期一次選出 07 08 09 16 17 18")));
    QVERIFY(hindsightLabel(window)->text().contains(QStringLiteral("對中號碼 0 個")));

    // The random rule: its seed shown, the same seed the same picks.
    window->setPickRule(PickRule::Random);
    QVERIFY(seedBox(window)->isVisible());
    seedBox(window)->setValue(7);
    window->runBacktest();
    QVERIFY(backtestCaption(window)->text().contains(QStringLiteral("亂數種子 7")));
    const QString first = m->index(0, BacktestModel::DrawPicks).data().toString();
    seedBox(window)->setValue(8);
    window->runBacktest();
    const QString other = m->index(0, BacktestModel::DrawPicks).data().toString();
    seedBox(window)->setValue(7);
    window->runBacktest();
    QCOMPARE(m->index(0, BacktestModel::DrawPicks).data().toString(), first);
    QVERIFY(first != other);

    // A new draw is walked at once; back to the typed picks, their own columns again.
    w.table()->appendRecords({{"114003", "", "二", "05", "06", "07", "30", "31", "32", "08", ""}});
    QCOMPARE(m->rowCount(), 5);
    window->setBacktestMode(BetCheckWindow::FixedPicksMode);
    picksEdit(window)->setText("1 2 3 4 5 6");
    window->runBacktest();
    QVERIFY(backtestView(window)->isColumnHidden(BacktestModel::DrawPicks));
    QVERIFY(hindsightLabel(window)->text().isEmpty());
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

QTEST_MAIN(TestBetCheckWindow)
#include "tst_betcheckwindow.moc"
