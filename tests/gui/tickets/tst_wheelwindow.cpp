// SPDX-License-Identifier: GPL-3.0-or-later
// The "縮水包牌" window: a search from its buttons, shown with its size against the record,
// the check and the chances (the 10-number wheel's 13.49% and 25.54%); 儲存下注 read back by
// 對獎; 匯出 writing the tickets and refusing the program's own files; 停止 during a search
// that keeps the window answering; both popups opening it (the memo's with the board's picks);
// a 1024×768 screen holding it with no text cut.

#include "FakeServices.h"
#include "PopupEntry.h"
#include "ProgramRun.h"
#include "TableFixture.h"
#include "WindowParts.h"
#include "core/statistics/BetCheck.h"
#include "core/table/DrawTable.h"
#include "core/tickets/TicketText.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/tickets/WheelWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavri;
using namespace kavri::test;

namespace {

// Some ticket meets every t of the pool in all t, by recursion.
bool coversAll(const QVector<TicketMask> &tickets, const QVector<int> &pool, int t, int from = 0,
               TicketMask set = 0) {
    if (int(qPopulationCount(set)) == t) {
        for (const TicketMask ticket : tickets)
            if ((ticket & set) == set)
                return true;
        return false;
    }
    for (int i = from; i < pool.size(); ++i)
        if (!coversAll(tickets, pool, t, i + 1, set | (TicketMask(1) << pool[i])))
            return false;
    return true;
}

struct Harness {
    Harness() {
        fx.write(firstThreeDraws());
        log = QDir(fx.directory()).filePath("Kavri.Txt");
        writeFile(log, "");
        table = openTable(fx);
        TicketWindowContext context;
        context.table = table.get();
        context.services = fake.services();
        context.data = kavri::dataFolderAt(fx.directory());
        context.timeText = [] { return QStringLiteral("20.5.1"); };
        window = std::make_unique<WheelWindow>(context);
    }
    template <class T> T *find(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) const { return find<QLabel>(name)->text(); }
    // Pool and guarantee typed, 開始 pressed, the search waited for.
    bool search(const QString &pool, const QString &guarantee) {
        find<QLineEdit>("PoolEdit")->setText(pool);
        QComboBox *box = find<QComboBox>("GuaranteeBox");
        box->setCurrentIndex(box->findText(guarantee));
        QTest::mouseClick(find<QPushButton>("StartButton"), Qt::LeftButton);
        if (!window->searching())
            return false;
        QSignalSpy done(window.get(), &WheelWindow::searchFinished);
        return done.wait(30000);
    }
    TableFixture fx;
    QString log;
    FakeServices fake;
    std::unique_ptr<DrawTable> table;
    std::unique_ptr<WheelWindow> window;
};

const QString kTen = QStringLiteral("01 05 09 13 17 21 25 29 33 40");

} // namespace

class TestWheelWindow : public QObject {
    Q_OBJECT
private slots:
    void searchShowsWheelAndChances();
    void savedTicketsAreCheckedBets();
    void exportWritesTicketsAndRefusesOwnFiles();
    void stopDuringSearchKeepsBestWheel();
    void badPoolIsRefused();
    void popupsOpenIt();
    void fitsTheScreen();
};

void TestWheelWindow::searchShowsWheelAndChances() {
    Harness h;
    QVERIFY(h.search(kTen, "3中3"));
    const QVector<TicketMask> tickets = h.window->tickets();
    QCOMPARE(tickets.size(), 10);
    QVERIFY(coversAll(tickets, {1, 5, 9, 13, 17, 21, 25, 29, 33, 40}, 3));
    QCOMPARE(h.find<QTableView>("TicketTable")->model()->rowCount(), 10);
    QVERIFY2(h.text("CountLabel").contains("10 注，共 500 元"), qPrintable(h.text("CountLabel")));
    QVERIFY2(h.text("RecordLabel").contains("最佳已知 10 注") &&
                 h.text("RecordLabel").contains("已達最佳已知"),
             qPrintable(h.text("RecordLabel")));
    QVERIFY(h.text("VerifiedLabel").contains("已逐一驗證 C(10,3) = 120 種組合"));
    const QString sentence = h.text("OddsSentence");
    for (const char *part : {"縮水不會提高中獎的期望", "10 注縮水與 10 注隨機", "0.291 注", "縮水讓中獎集中",
                             "任一獎 13.49%", "隨機 10 注 25.54%", "兩注以上中獎"})
        QVERIFY2(sentence.contains(QString::fromUtf8(part)), qPrintable(sentence));
    // What a print takes: every line of the panel, the sentence last.
    const QStringList lines = h.window->panelLines();
    QVERIFY(lines.contains(h.text("CountLabel")) && lines.contains(h.text("RecordLabel")));
    QCOMPARE(lines.last(), sentence);
    QVERIFY(h.fake.messages.shown().isEmpty());

    // The table sorts by a number column; copying gives the tickets in the order shown.
    QTableView *view = h.find<QTableView>("TicketTable");
    view->sortByColumn(6, Qt::DescendingOrder);
    h.window->copyTickets();
    const QStringList copied = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 10);
    QVERIFY(copied.first().endsWith("40"));
    QCOMPARE(parseTickets(copied.join('\n')).tickets.size(), 10);
}

void TestWheelWindow::savedTicketsAreCheckedBets() {
    Harness h;
    QVERIFY(h.search(kTen, "3中3"));
    QTest::mouseClick(h.find<QPushButton>("SaveBetsButton"), Qt::LeftButton);
    QVERIFY(h.fake.messages.shown().isEmpty());
    const BetCheckReport report = checkBets(readBetLog(h.log), *h.table);
    QCOMPARE(report.bets.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(report.bets[i].entry.drawNo, qint64(91004)); // after the newest, 91003
        QCOMPARE(quint64(report.bets[i].entry.picks), quint64(h.window->tickets()[i]));
    }
    // A log that is not there is not made: the error is shown.
    QFile::remove(h.log);
    QTest::mouseClick(h.find<QPushButton>("SaveBetsButton"), Qt::LeftButton);
    QCOMPARE(h.fake.messages.shown().size(), 1);
    QVERIFY(!QFileInfo::exists(h.log));
}

void TestWheelWindow::exportWritesTicketsAndRefusesOwnFiles() {
    Harness h;
    QVERIFY(h.search(kTen, "3中3"));
    QTemporaryDir out;
    h.fake.files.answer = out.filePath("wheel.csv");
    QTest::mouseClick(h.find<QPushButton>("ExportButton"), Qt::LeftButton);
    QVERIFY(h.fake.messages.shown().isEmpty());
    QCOMPARE(readFile(out.filePath("wheel.csv")), ticketsCsv(h.window->tickets()).toUtf8());
    // The program's own log and table are never written over.
    for (const QString &own : {h.log, h.fx.path()}) {
        const QByteArray before = readFile(own);
        h.fake.messages.clear();
        h.fake.files.answer = own;
        QTest::mouseClick(h.find<QPushButton>("ExportButton"), Qt::LeftButton);
        QCOMPARE(h.fake.messages.shown().size(), 1);
        QCOMPARE(readFile(own), before);
    }
}

void TestWheelWindow::stopDuringSearchKeepsBestWheel() {
    Harness h;
    h.find<QLineEdit>("PoolEdit")
        ->setText("01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24");
    QComboBox *box = h.find<QComboBox>("GuaranteeBox");
    box->setCurrentIndex(box->findText("3中4"));
    QSignalSpy done(h.window.get(), &WheelWindow::searchFinished);
    h.window->start();
    QVERIFY(h.window->searching());
    // Answering while it searches: 停止 is there to press, the pool is not to be changed.
    QTRY_VERIFY_WITH_TIMEOUT(h.text("StatusLabel").contains("目前最少"), 20000);
    QVERIFY(h.find<QPushButton>("StopButton")->isEnabled());
    QVERIFY(!h.find<QPushButton>("StartButton")->isEnabled());
    QVERIFY(!h.find<QLineEdit>("PoolEdit")->isEnabled());
    QTest::mouseClick(h.find<QPushButton>("StopButton"), Qt::LeftButton);
    QVERIFY(done.count() == 1 || done.wait(20000));
    QVERIFY(!h.window->searching());
    QVERIFY(!h.window->tickets().isEmpty());
    QVERIFY(h.text("StatusLabel").contains("已停止"));
    QVERIFY(h.text("VerifiedLabel").contains("C(24,4) = 10,626"));
    QVERIFY(h.find<QPushButton>("StartButton")->isEnabled());
}

void TestWheelWindow::badPoolIsRefused() {
    Harness h;
    for (const char *pool : {"01 02 03 04 05 06", "01 02 03 04 05 06 43", "01 01 02 03 04 05 06"}) {
        h.fake.messages.clear();
        h.find<QLineEdit>("PoolEdit")->setText(pool);
        h.window->start();
        QVERIFY(!h.window->searching());
        QCOMPARE(h.fake.messages.shown().size(), 1);
    }
}

void TestWheelWindow::popupsOpenIt() {
    TableFixture fx;
    fx.write(firstThreeDraws());
    FakeServices fake;
    AppWindows windows(fake.services(), kavri::dataFolderAt(fx.directory()));
    // The grid's entry, after every other but "條件選號", added after it.
    QMenu *menu = gridMenu(windows.mainForm());
    checkPopupKeepsItsOwnEntries(menu);
    QAction *entry = menu->actions().at(menu->actions().size() - 2);
    QCOMPARE(entry->text(), QStringLiteral("縮水包牌"));
    checkEntryOpensOneWindow<WheelWindow>(windows, fake, entry, &AppWindows::wheelWindow,
                                          QStringLiteral("縮水包牌"), [](const WheelWindow &) {});
    // The memo's entry takes the board's picks as the pool.
    TTotalForm *board = windows.totalForm();
    board->show();
    for (const int n : {3, 8, 15, 22, 29, 36, 41})
        QTest::mouseClick(tile(board, n), Qt::LeftButton);
    QAction *memoEntry = betMenuAction(board, QStringLiteral("WheelItem"));
    QCOMPARE(memoEntry->text(), QStringLiteral("以選號縮水包牌…"));
    memoEntry->trigger();
    QCOMPARE(windows.wheelWindow()->findChild<QLineEdit *>("PoolEdit")->text(),
             QStringLiteral("03 08 15 22 29 36 41"));
}

void TestWheelWindow::fitsTheScreen() {
    Harness h;
    QVERIFY(h.search(kTen, "3中3"));
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
    const QRect frame = h.window->frameGeometry();
    QVERIFY2(frame.width() <= 1024 && frame.height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height())));
    // Every label shows its whole text: wrapped ones have the height their text needs.
    for (QLabel *label : h.window->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        if (label->wordWrap())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->objectName()));
        else
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    if (!qEnvironmentVariableIsEmpty("KAVRI_WHEEL_SHOT"))
        h.window->grab().save(qEnvironmentVariable("KAVRI_WHEEL_SHOT"));
}

QTEST_MAIN(TestWheelWindow)
#include "tst_wheelwindow.moc"
