// SPDX-License-Identifier: GPL-3.0-or-later
// The five windows working together on a small table, as a user goes through them: the
// targets at start, a full shake, the log and its tallies on the board, picks priced in the
// message window, a saved bet in the memo and the bet log, a comparison row filled from the
// memo and marked by the board's steps, the board's exit, its range bar, and every board
// command on a range that holds no draw.

#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "core/table/DrawTable.h"
#include "gui/history/TDBGridForm.h"
#include "core/shaking/GroupTimer.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/shaking/ShakeLog.h"
#include "gui/statistics/BetPanel.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/widgets/TDRLabel.h"

#include "Colours.h"
#include "FakeServices.h"
#include "ProgramRun.h"
#include "RangeBarSteps.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include <QtTest>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>

#include <memory>

using namespace kavri;

using namespace kavri::test;

namespace {

// Three draws; the newest is the current draw at start.
QVector<test::DrawRow> threeDraws() {
    return {dated("115001", " 115.01.06", {"11", "40", "01", "02", "04", "05", "06"}),
            dated("115002", " 115.01.09", {"03", "08", "17", "22", "30", "41", "40"}),
            dated("115003", " 115.01.13", {"07", "12", "19", "25", "33", "38", "21"})};
}

QColor background(const QWidget *w) {
    return w->palette().color(QPalette::Window);
}

struct Windows {
    Windows() {
        fixture.write(threeDraws());
        logPath = QDir(fixture.directory()).filePath(QStringLiteral("Kavri.Txt"));
        QFile log(logPath);
        log.open(QIODevice::WriteOnly); // the bet log is never created by a save
        log.close();
        fakes.clock.setLocal(QDateTime(QDate(2026, 1, 14), QTime(9, 8, 7)));
        windows = std::make_unique<AppWindows>(fakes.services(), fixture.directory() + QLatin1Char('/'));
        main()->show();
        main()->TimerTimerTimer(); // one clock tick: the status bar shows the fake clock
        exposed = QTest::qWaitForWindowExposed(main());
    }
    TLTForm *main() const { return windows->mainForm(); }
    TTotalForm *board() const { return windows->totalForm(); }
    TMassageForm *message() const { return windows->massageForm(); }
    TDBGridForm *bar() const { return windows->rangeBar(); }
    QToolButton *button(const char *name) const { return kavri::test::button(main(), name); }
    QAbstractButton *boardButton(const char *name) const {
        return board()->findChild<QAbstractButton *>(QLatin1String(name));
    }
    QStringList messageTexts() const {
        return {countLabel(message())->text(), betsLabel(message())->text(), stakeLabel(message())->text()};
    }
    QString currentDrawNo() const {
        return grid(main())->model()->index(grid(main())->currentIndex().row(), 0).data().toString();
    }
    // Starts a shake and fires every group's timer until all groups rest.
    bool shakeToRest() {
        QTest::mouseClick(button("StartSpeedButton"), Qt::LeftButton);
        for (int round = 0; round < 100000; ++round) {
            bool running = false;
            for (int k = 1; k <= 7; ++k) {
                if (groupTimer(shakeBoard(main()), k)->isRunning()) {
                    groupTimer(shakeBoard(main()), k)->fire();
                    running = true;
                }
            }
            if (!running)
                return true;
        }
        return false;
    }
    // Selects memo line `line` from its start to its end.
    void selectMemoLine(int line) {
        QTextDocument *doc = betMemo(board())->document();
        const QTextBlock block = doc->findBlockByNumber(line);
        QTextCursor cursor(doc);
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        betMemo(board())->setTextCursor(cursor);
    }
    QStringList rowCells(int r) const {
        QStringList texts;
        for (int c = 1; c <= 6; ++c)
            texts << comparisonCell(board(), r, c)->text();
        return texts;
    }
    // 'R' red, 'N' navy, '?' anything else, one character per cell.
    QString rowColours(int r) const {
        QString s;
        for (int c = 1; c <= 6; ++c) {
            const QColor bg = background(comparisonCell(board(), r, c));
            s += bg == clRed ? QLatin1Char('R') : bg == clNavy ? QLatin1Char('N') : QLatin1Char('?');
        }
        return s;
    }
    // Filters the views to a range of draw numbers through the range bar.
    void applyRange(const QString &start, const QString &end) { test::applyRange(*main(), *bar(), start, end); }

    test::TableFixture fixture;
    test::FakeServices fakes;
    QString logPath;
    std::unique_ptr<AppWindows> windows;
    bool exposed = false;
};

} // namespace

class TestAppWindows : public QObject {
    Q_OBJECT
private slots:
    void typicalUse();
    void boardSearchOpensTheBarUnderTheBoard();
    void boardCommandsOnAnEmptyRange_data();
    void boardCommandsOnAnEmptyRange();
    void hitCountStoresTheTypedCell_data();
    void hitCountStoresTheTypedCell();
};

void TestAppWindows::typicalUse() {
    Windows w;
    QVERIFY(w.exposed);

    // Start: the newest draw is current and its seven numbers are the targets.
    QCOMPARE(w.currentDrawNo(), QStringLiteral("115003"));
    QStringList targets;
    for (int k = 1; k <= 7; ++k)
        targets << groupTarget(w.main(), k)->text();
    QCOMPARE(targets, QStringList({"07", "12", "19", "25", "33", "38", "21"}));
    QVERIFY(!w.board()->isVisible());
    QCOMPARE(w.main()->timeText(), QStringLiteral("9.8.7"));

    // A shake to rest fills every tile with a number.
    QVERIFY(w.shakeToRest());
    QStringList tileTexts;
    for (int t = 1; t <= 42; ++t)
        tileTexts << shakeTile(w.main(), t)->text();
    for (const QString &text : std::as_const(tileTexts))
        QVERIFY2(text.size() == 2 && text.toInt() >= 1 && text.toInt() <= 42, qPrintable(text));

    // The main window's "上期開" turns lime the tiles holding a number of 115002, "下期開"
    // goes back to the newest draw.
    QVERIFY(w.button("UpSpeedButton")->isEnabled());
    QTest::mouseClick(w.button("UpSpeedButton"), Qt::LeftButton);
    QCOMPARE(w.currentDrawNo(), QStringLiteral("115002"));
    const QStringList draw2{"03", "08", "17", "22", "30", "41", "40"};
    for (int t = 1; t <= 42; ++t)
        QCOMPARE(background(shakeTile(w.main(), t)) == clLime, draw2.contains(tileTexts.at(t - 1)));
    QTest::mouseClick(w.button("DownSpeedButton"), Qt::LeftButton);
    QCOMPARE(w.currentDrawNo(), QStringLiteral("115003"));

    // "記錄": one log entry and each number's tally is its number of tiles.
    const int logLinesBefore = shakeMemo(w.main())->document()->blockCount();
    QTest::mouseClick(w.button("ReCordSpeedButton"), Qt::LeftButton);
    QVERIFY(shakeMemo(w.main())->document()->blockCount() > logLinesBefore);
    QVERIFY(shakeMemo(w.main())->toPlainText().contains(tileTexts.first()));
    int odd = 0, even = 0;
    for (int n = 1; n <= 42; ++n) {
        const int tally = tileTexts.count(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        QCOMPARE(counter(w.board(), n)->text(), QString::number(tally));
        (n % 2 ? odd : even) += tally;
    }

    // "統計": the sums and the board shown.
    QVERIFY(w.button("TotalSpeedButton")->isEnabled());
    QTest::mouseClick(w.button("TotalSpeedButton"), Qt::LeftButton);
    QVERIFY(w.board()->isVisible());
    QCOMPARE(oddPanel(w.board())->text(), QString::number(odd));
    QCOMPARE(evenPanel(w.board())->text(), QString::number(even));
    int tails = 0;
    for (int row = 0; row < 10; ++row)
        tails += sumPanel(w.board(), row)->text().toInt();
    QCOMPARE(tails, 42);

    // Picks: six tiles of the board, priced in the message window.
    const QList<int> picks{3, 11, 17, 25, 33, 40};
    for (int n : picks)
        QTest::mouseClick(tile(w.board(), n), Qt::LeftButton);
    QVERIFY(w.message()->isVisible());
    QCOMPARE(background(tile(w.board(), 3)), clFuchsia);
    QCOMPARE(w.board()->picks().pickCount(), 6);
    const QStringList sixPicked = w.messageTexts();
    QVERIFY(sixPicked.at(0).endsWith(QStringLiteral("6")));

    // "儲存下注": an entry in the memo and in the bet log, for the draw after the current one.
    QVERIFY(saveButton(w.board())->isEnabled());
    QTest::mouseClick(saveButton(w.board()), Qt::LeftButton);
    QCOMPARE(w.fakes.messages.shown().size(), 0);
    const QByteArray tail = QByteArray::fromHex("a140").repeated(24);
    const QByteArray betLine = " 115004  03  11  17  25  33  40  " + tail + "\r\n";
    const QByteArray logged = regularFileBytes(w.logPath);
    QVERIFY2(logged.endsWith(betLine), logged.constData());
    const QByteArray big5Time = QByteArray::fromHex("aec9b6a1"); // 時間
    QVERIFY(logged.startsWith("115.01.13 " + big5Time + "9.8.7"));
    QVERIFY(!saveButton(w.board())->isEnabled());
    const QStringList memo = betPanel(w.board())->memoLines();
    const int betLineIndex = int(memo.size()) - 1;
    QVERIFY(memo.last().startsWith(QStringLiteral(" 115004  03  11  17  25  33  40  ")));

    // A pick after the save frees the button again.
    QTest::mouseClick(tile(w.board(), 40), Qt::LeftButton);
    QVERIFY(saveButton(w.board())->isEnabled());
    QCOMPARE(w.board()->picks().pickCount(), 5);
    QTest::mouseClick(tile(w.board(), 40), Qt::LeftButton);
    QCOMPARE(w.messageTexts(), sixPicked);

    // The bet line selected in the memo fills comparison row 1.
    w.selectMemoLine(betLineIndex);
    betMenuAction(w.board(), QStringLiteral("N11"))->trigger();
    QCOMPARE(comparisonBox(w.board(), 1)->text(), QStringLiteral("115004"));
    QCOMPARE(w.rowCells(1), QStringList({"03", "11", "17", "25", "33", "40"}));

    // The bottom steps mark the cells the draw holds: 115002 holds 03, 17, 40.
    QTest::mouseClick(stepBackButton(w.board()), Qt::LeftButton);
    QCOMPARE(w.currentDrawNo(), QStringLiteral("115002"));
    QCOMPARE(w.rowColours(1), QStringLiteral("RNRNNR"));
    QTest::mouseClick(stepBackButton(w.board()), Qt::LeftButton);
    QCOMPARE(w.currentDrawNo(), QStringLiteral("115001"));
    QCOMPARE(w.rowColours(1), QStringLiteral("NRNNNR")); // 11, 40
    QTest::mouseClick(stepForwardButton(w.board()), Qt::LeftButton);
    QCOMPARE(w.rowColours(1), QStringLiteral("RNRNNR"));

    // "離開" of the board: the shake log hidden, "歸零清除" enabled, the range bar closed.
    shakeLog(w.main())->SpeedButton19Click(); // the log starts hidden: the first click shows it
    QVERIFY(shakeMemo(w.main())->isVisible());
    w.main()->SearchSpeedButtonClick();
    QVERIFY(w.bar()->isVisible());
    QVERIFY(!w.button("RangeSpeedButton")->isEnabled());
    QTest::mouseClick(w.boardButton("SpeedButton16"), Qt::LeftButton);
    QVERIFY(!w.board()->isVisible());
    QVERIFY(!shakeMemo(w.main())->isVisible());
    QVERIFY(w.button("RangeSpeedButton")->isEnabled());
    QVERIFY(!w.bar()->isVisible());
    QCOMPARE(w.fakes.messages.shown().size(), 0);
    QCOMPARE(regularFileBytes(w.logPath), logged);
}

void TestAppWindows::boardSearchOpensTheBarUnderTheBoard() {
    Windows w;
    w.board()->TotalSpeedButtonClick();
    QVERIFY(w.board()->isVisible());
    QTest::mouseClick(searchButton(w.board()), Qt::LeftButton);
    QVERIFY(w.bar()->isVisible());
    QCOMPARE(w.bar()->geometry().top(), 260);
}

void TestAppWindows::boardCommandsOnAnEmptyRange_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("upper 上期開") << "UpSpeedButton" << QStringList();
    QTest::newRow("upper 下期開") << "DownSpeedButton" << QStringList();
    QTest::newRow("開出次數") << "SpeedButton6" << QStringList();
    QTest::newRow("bottom 上期開") << "SpeedButton3" << QStringList();
    QTest::newRow("bottom 下期開") << "SpeedButton5" << QStringList();
    // No draw to take the next number from: the read's own error, and no entry anywhere.
    QTest::newRow("儲存下注") << "SaveSpeedButton" << QStringList{"資料表沒有記錄，無法讀取欄位 YEARNO"};
}

// A range that matches no draw leaves the board's commands with nothing to act on: they
// change no tally, colour nothing red and write nothing.
void TestAppWindows::boardCommandsOnAnEmptyRange() {
    QFETCH(QString, command);
    QFETCH(QStringList, messages);
    Windows w;
    w.board()->TotalSpeedButtonClick();
    for (int n : {1, 2, 3, 4, 5, 6})
        QTest::mouseClick(tile(w.board(), n), Qt::LeftButton);
    betMemo(w.board())->setPlainText(QStringLiteral(" 115004  01  02  03  04  05  06  "));
    w.selectMemoLine(0);
    betMenuAction(w.board(), QStringLiteral("N11"))->trigger();
    const QByteArray tableBefore = w.fixture.bytes();

    w.applyRange(QStringLiteral("120001"), QStringLiteral("120009"));
    QCOMPARE(grid(w.main())->model()->rowCount(), 0);
    w.fakes.messages.clear();
    const QString memoBefore = betMemo(w.board())->toPlainText();

    QAbstractButton *button = w.board()->findChild<QAbstractButton *>(command);
    QVERIFY(button);
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(counter(w.board(), 1)->text(), QStringLiteral("0"));
    for (int n = 1; n <= 6; ++n)
        QVERIFY(background(tile(w.board(), n)) != clRed);
    QCOMPARE(w.rowColours(1), QStringLiteral("NNNNNN"));
    QCOMPARE(regularFileBytes(w.logPath), QByteArray());
    QCOMPARE(w.fixture.bytes(), tableBefore);
    QCOMPARE(w.fakes.messages.texts(), messages);
    QCOMPARE(betMemo(w.board())->toPlainText(), memoBefore);
}

void TestAppWindows::hitCountStoresTheTypedCell_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tally");  // of number 01 after "開出次數"
    QTest::addColumn<QString>("stored"); // L1 of the newest draw in the file afterwards
    QTest::addColumn<int>("errors");
    // 115001 holds 01; the newest draw 115003 does once its L1 is stored.
    QTest::newRow("01 typed into the newest draw counts") << "01" << "2"
                                                          << "01" << 0;
    QTest::newRow("a text the table refuses stops the walk") << "😀" << "0"
                                                             << "07" << 1;
}

// A cell being typed into the grid (its editor still open) when "開出次數" is pressed is
// stored first, and the walk counts what was typed; when the table refuses the text the
// walk does not run, and the text stays in the cell to be corrected.
void TestAppWindows::hitCountStoresTheTypedCell() {
    QFETCH(QString, typed);
    Windows w;
    QVERIFY(w.exposed);
    QTableView *grid = kavri::test::grid(w.main());
    const QModelIndex l1 = grid->model()->index(2, 2);
    QCOMPARE(l1.data().toString(), QStringLiteral("07"));
    grid->setCurrentIndex(l1);
    grid->edit(l1);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(typed);

    w.boardButton("SpeedButton6")->click();

    QTEST(counter(w.board(), 1)->text(), "tally");
    QTEST(w.fakes.messages.count(test::ShownMessage::Error), "errors");
    QCOMPARE(w.main()->table()->position(), 2);
    QCOMPARE(grid->currentIndex().row(), 2);
    DrawTable reader;
    reader.setDatabaseName(w.fixture.directory());
    reader.open();
    QTEST(reader.displayText(2, reader.fieldIndex(QStringLiteral("L1"))), "stored");
    if (w.fakes.messages.count(test::ShownMessage::Error) > 0)
        QCOMPARE(editor->text(), typed);
}

QTEST_MAIN(TestAppWindows)
#include "tst_appwindows.moc"
