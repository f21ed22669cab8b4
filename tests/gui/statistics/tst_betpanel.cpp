// SPDX-License-Identifier: GPL-3.0-or-later
// The saved bets and comparison rows on bare widgets of the board's sizes: the save with
// its button rule and its failures, loading and clearing the memo, the print log, filling
// and clearing the rows from a memo selection, and marking them against the draws.

#include "Colours.h"
#include "FakeServices.h"
#include "ProgramRun.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "WindowParts.h"

#include "core/table/DrawTable.h"
#include "gui/statistics/BetPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

using namespace kavri;

using namespace kavri::test;

namespace {

// The bet line ends in 24 full-width spaces. They are 24 characters in the memo but 48 bytes in
// the log, so the text and Big5 forms are kept as separate constants and must change together.
const QString kTail(24, QChar(0x3000));
const QByteArray kBig5Tail = QByteArray::fromHex("a140").repeated(24);
const QByteArray kBig5Time = QByteArray::fromHex("aec9b6a1");                // 時間
const QByteArray kBig5RandomJumps = QByteArray::fromHex("c048bef7a6b8bcc6"); // 隨機次數
// 40 dashes and one trailing space, 41 characters in all. The trailing space is part of the format
// and is compared both in the memo and in the log.
const QString kSeparator = QString(40, QLatin1Char('-')) + QLatin1Char(' ');
const QByteArray kBig5Separator = QByteArray(40, '-') + ' ';
// The columns matter, because rows are filled by character position: the draw number is at 1 to 6
// and the two-digit numbers start at 9, 13, 17, 21, 25 and 29. The last one, 40, ends at index 30,
// so the first 31 characters hold everything a row needs.
const QString kBetLine = QStringLiteral(" 115002  03  11  17  25  33  40  ") + kTail;

// Menu action names by comparison row: entry r - 1 fills row r. The names don't follow the row
// number evenly (N121 is row 2, N101 is row 10), so look them up here instead of composing them.
const char *const kRowItems[] = {"N11", "N121", "N31", "N41", "N51", "N61", "N71", "N81", "N91", "N101"};

// Three draws picked to fit kBetLine (03 11 17 25 33 40). The first shares 11 and 40 with it, the
// second 03, 17 and, as its seventh number, 40. The third has an unpadded "3" and an empty number
// to show that cells are compared as text, and shares 25, 33 and 17.
QVector<test::DrawRow> sampleDraws() {
    return {
        dated("115001", " 115.01.06", {"11", "40", "01", "02", "04", "05", "06"}),
        dated("115002", " 115.01.09", {"03", "08", "17", "22", "30", "41", "40"}),
        dated("115003", " 115.01.13", {"3", "25", "", "33", "05", "06", "17"}),
    };
}

// Two digits with a leading zero, so 7 gives "07". This is the form the picks have on the board
// and the form the bet line is compared in.
QString pair(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Picks first..last in "01  02  ..." form, at most 25 numbers.
QString lineOf(int first, int last) {
    // Below 25 numbers each one is followed by two spaces, the last included; at 25 the line ends
    // right after the last number. So lineOf(1, 30) equals lineOf(1, 25), which is the expectation
    // for the row with too many picks.
    QStringList numbers;
    for (int n = first; n <= last && numbers.size() < 25; ++n)
        numbers << pair(n);
    return numbers.join(QStringLiteral("  ")) + (numbers.size() < 25 ? QStringLiteral("  ") : QString());
}

// Reads the colour from the widget's palette and not from the screen, so it works on a window that
// was never shown.
QColor background(const QLabel *cell) {
    return cell->palette().color(QPalette::Window);
}

// State of the log path before the panel is built: an empty file, nothing at all, a directory
// bearing the log's name, or an empty file on which the board holds an exclusive lock.
enum class LogKind { Empty, Missing, DirectoryAtName, Locked };

struct Board {
    explicit Board(const QVector<test::DrawRow> &draws = sampleDraws(), LogKind log = LogKind::Empty) {
        window.resize(495, 547);
        mainPanel = new QWidget(&window);
        mainPanel->setGeometry(0, 0, 495, 510);
        bottomBar = new QWidget(&window);
        bottomBar->setGeometry(0, 510, 495, 37);
        grid = new QWidget(&window);
        grid->setFocusPolicy(Qt::StrongFocus);

        fixture.write(draws);
        table.setDatabaseName(fixture.directory());
        table.setTableName(QStringLiteral("LT.DBF"));
        table.open();

        logPath = logDir.filePath(QStringLiteral("Kavri.Txt"));
        if (log == LogKind::Empty || log == LogKind::Locked) {
            QFile f(logPath);
            f.open(QIODevice::WriteOnly);
        }
        if (log == LogKind::DirectoryAtName)
            QDir(logDir.path()).mkdir(QStringLiteral("Kavri.Txt"));
        if (log == LogKind::Locked) {
            lockFd = ::open(QFile::encodeName(logPath).constData(), O_RDONLY);
            ::flock(lockFd, LOCK_EX);
        }

        BetContext context;
        context.table = &table;
        context.services = fakes.services();
        context.data = dataFolderAt(logDir.path());
        context.timeText = [] { return QStringLiteral("14.7.9"); };
        context.jumpModeText = [] { return QStringLiteral("隨機次數"); };
        context.pickedNumbers = [this] { return pickSlots; };
        panel = std::make_unique<BetPanel>(mainPanel, bottomBar, context);
        // As AppWindows wires the panel's steps to the history grid.
        QObject::connect(panel.get(), &BetPanel::historyStepping, grid, [this] { grid->setFocus(); });
    }
    ~Board() {
        if (lockFd >= 0)
            ::close(lockFd);
    }

    void pick(const QList<int> &numbers) {
        pickSlots = QVector<QString>(42);
        for (int n : numbers)
            pickSlots[n - 1] = pair(n);
        panel->allowSave(); // what every pick does on the board
    }
    void clickSave() { QTest::mouseClick(saveButton(&window), Qt::LeftButton); }
    void trigger(const char *item) { betMenuAction(&window, QLatin1String(item))->trigger(); }

    // Selects length characters of memo line `line` from character `start` (0-based);
    // a negative length runs to the end of the memo.
    void select(int line, int start, int length) {
        QTextDocument *doc = betMemo(&window)->document();
        QTextCursor cursor(doc);
        const int from = doc->findBlockByNumber(line).position() + start;
        cursor.setPosition(from);
        if (length < 0)
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        betMemo(&window)->setTextCursor(cursor);
    }
    void setMemo(const QStringList &lines) { betMemo(&window)->setPlainText(lines.join(QLatin1Char('\n'))); }

    QStringList rowCells(int r) const {
        QStringList texts;
        for (int c = 1; c <= 6; ++c)
            texts << comparisonCell(&window, r, c)->text();
        return texts;
    }
    // 'R' red, 'N' navy, '?' anything else, one character per cell in screen order.
    QString rowColours(int r) const {
        QString s;
        for (int c = 1; c <= 6; ++c) {
            const QColor bg = background(comparisonCell(&window, r, c));
            s += bg == clRed ? QLatin1Char('R') : bg == clNavy ? QLatin1Char('N') : QLatin1Char('?');
        }
        return s;
    }

    // Declaration order is also a lifetime rule. Members are destroyed from the bottom up, so the
    // panel goes first, while the table, the fakes and the window it was given still exist; the
    // table in turn goes before the fixture holding its files. The raw widget pointers below are
    // owned by the window.
    QWidget window;
    QWidget *mainPanel = nullptr;
    QWidget *bottomBar = nullptr;
    QWidget *grid = nullptr;
    test::TableFixture fixture;
    DrawTable table;
    test::FakeServices fakes;
    QTemporaryDir logDir;
    QString logPath;
    int lockFd = -1;
    QVector<QString> pickSlots = QVector<QString>(42);
    std::unique_ptr<BetPanel> panel;
};

} // namespace

// Lets QTest store LogKind values in a data column and fetch them again. The macro specialises a
// Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(LogKind)

class TestBetPanel : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void sideLabels();
    void popupMenuOrder();
    void savedEntry_data();
    void savedEntry();
    void saveButtonRule();
    void betForADrawAlreadyDrawnIsAskedAbout_data();
    void betForADrawAlreadyDrawnIsAskedAbout();
    void threeSavesThenOpen();
    void saveFailures_data();
    void saveFailures();
    void openMissingLog();
    void printLog_data();
    void printLog();
    void printLogWithoutProgram_data();
    void printLogWithoutProgram();
    void fillRow_data();
    void fillRow();
    void filledRowKept();
    void clearRow();
    void marking_data();
    void marking();
};

void TestBetPanel::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onBottomBar");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("save button") << "SaveSpeedButton" << false << QRect(8, 259, 72, 27) << "儲存下注";
    QTest::newRow("memo") << "MEMO1" << false << QRect(5, 290, 256, 219) << QString();
    QTest::newRow("row 1 box") << "Edit1" << false << QRect(283, 265, 51, 24) << QString();
    // Cells are 27 pixels apart from x 337 to 472 and rows 23 pixels apart from y 265, so row 6 is
    // at 265 + 5 * 23 = 380 and row 10 at 472. Object names do not follow the screen order
    // everywhere, hence the rows below for Panel86, Panel87 and Panel104.
    QTest::newRow("row 1 first cell") << "Panel56" << false << QRect(337, 265, 25, 25) << "0";
    QTest::newRow("row 6: Panel86 at the right end") << "Panel86" << false << QRect(472, 380, 25, 25) << "0";
    QTest::newRow("row 6: Panel87 at the left end") << "Panel87" << false << QRect(337, 380, 25, 25) << "0";
    QTest::newRow("row 9: Panel104 at the right end")
        << "Panel104" << false << QRect(472, 449, 25, 25) << "0";
    QTest::newRow("row 10 last cell") << "Panel115" << false << QRect(472, 472, 25, 25) << "0";
    QTest::newRow("step forward") << "SpeedButton5" << true << QRect(302, 7, 71, 26) << "下期開";
    QTest::newRow("step back") << "SpeedButton3" << true << QRect(374, 7, 71, 26) << "上期開";
}

void TestBetPanel::layout() {
    QFETCH(QString, name);
    QFETCH(bool, onBottomBar);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Board b;
    // The parent is checked as well as the geometry, because the coordinates only mean something
    // relative to the right one.
    QWidget *parent = onBottomBar ? b.bottomBar : b.mainPanel;
    auto *w = parent->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), parent);
    QCOMPARE(w->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(w))
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(button->text(), text);
}

void TestBetPanel::sideLabels() {
    Board b;
    // Clear labels: row 1 has Label53, row 10 Label44, each ending at the design's right
    // edge and wide enough for its digits.
    for (int r = 1; r <= 10; ++r) {
        auto *label = b.mainPanel->findChild<QLabel *>(QStringLiteral("Label%1").arg(54 - r));
        QVERIFY(label);
        QCOMPARE(label->text(), QString::number(r));
        QCOMPARE(label->x() + label->width(), 280);
        QCOMPARE(label->y(), 270 + 23 * (r - 1));
        QCOMPARE(label->height(), 16);
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    // The working label is out of sight, beyond the panel's right edge.
    QCOMPARE(workingLabel(&b.window)->objectName(), QStringLiteral("Label1144"));
    QCOMPARE(workingLabel(&b.window)->x(), 517);
    QCOMPARE(workingLabel(&b.window)->text(), QStringLiteral("最多取六個吉數為宜"));
}

void TestBetPanel::popupMenuOrder() {
    Board b;
    QStringList names, captions;
    for (QAction *a : betMemoMenu(&b.window)->actions()) {
        names << a->objectName();
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    QCOMPARE(names,
             QStringList({"OpenData", "N3", "N4", "N1", "N11", "N121", "N31", "N41", "N51", "N61", "N71",
                          "N81", "N91", "N101", "N5", "N2", "BetCheckSeparator", "BetCheckItem", "FilterItem",
                          "PrintBetsItem", "WheelItem"}));
    QCOMPARE(captions,
             QStringList({"開啟歷史資料", "儲存為歷史資料", "修改  列印", "-", "存為對獎 1", "存為對獎 2",
                          "存為對獎 3", "存為對獎 4", "存為對獎 5", "存為對獎 6", "存為對獎 7", "存為對獎 8",
                          "存為對獎 9", "存為對獎 10", "-", "清除", "-", "對獎", "條件選號", "列印下注…",
                          "以選號縮水包牌…"}));
    QCOMPARE(betMemoMenu(&b.window)->objectName(), QStringLiteral("PopupMenu1"));
    // "對獎" only asks for the bet-check window; the memo and the rows stay as they are.
    QSignalSpy asked(b.panel.get(), &BetPanel::betCheckRequested);
    b.setMemo({QStringLiteral(" 115004  01  02  03  04  05  06  ")});
    b.trigger("BetCheckItem");
    QCOMPARE(asked.count(), 1);
    QCOMPARE(b.panel->memoLines().size(), 1);
    QCOMPARE(comparisonBox(&b.window, 1)->text(), QString());
    // "列印下注…" only asks for the printed log, the same way.
    QSignalSpy printAsked(b.panel.get(), &BetPanel::printBetsRequested);
    b.trigger("PrintBetsItem");
    QCOMPARE(printAsked.count(), 1);
    QCOMPARE(asked.count(), 1);
    QCOMPARE(b.panel->memoLines().size(), 1);
}

void TestBetPanel::savedEntry_data() {
    QTest::addColumn<QString>("yearNo");
    QTest::addColumn<QString>("dateNo");
    QTest::addColumn<QList<int>>("picks");
    QTest::addColumn<QString>("betLine"); // after the draw number
    QTest::addColumn<QString>("nextDrawNo");

    // The picks are given out of order and are expected in ascending order. The record has 115001
    // and the bet line names the next draw, 115002.
    QTest::newRow("six picks, six-digit YEARNO")
        << "115001"
        << " 115.01.06" << QList<int>{40, 3, 33, 11, 25, 17} << "03  11  17  25  33  40  "
        << "115002";
    QTest::newRow("one pick") << "115001"
                              << " 115.01.06" << QList<int>{7} << "07  "
                              << "115002";
    QTest::newRow("25 picks") << "115001"
                              << " 115.01.06" << range(1, 25) << lineOf(1, 25) << "115002";
    QTest::newRow("30 picks: 26 to 30 left out") << "115001"
                                                 << " 115.01.06" << range(1, 30) << lineOf(1, 30) << "115002";
    // 091009 becomes 91010: the number is increased as an integer and the leading zero is not put
    // back. The draw number is then five digits long, so the later columns move one place left.
    QTest::newRow("YEARNO with a leading zero is read as a number") << "091009"
                                                                    << "  91.12.31" << QList<int>{7} << "07  "
                                                                    << "91010";
    // The memo keeps the blanks of DATENO and puts one more before them, while the log gets the
    // trimmed text.
    QTest::newRow("DATENO with leading blanks") << "115001"
                                                << "   115.1.6" << QList<int>{42} << "42  "
                                                << "115002";
}

void TestBetPanel::savedEntry() {
    QFETCH(QString, yearNo);
    QFETCH(QString, dateNo);
    QFETCH(QList<int>, picks);
    QFETCH(QString, betLine);
    QFETCH(QString, nextDrawNo);

    Board b({dated(yearNo, dateNo, {"01", "02", "03", "04", "05", "06", "07"})});
    b.pick(picks);
    b.clickSave();

    QVERIFY(b.fakes.messages.shown().isEmpty());
    const QString memoBetLine = QLatin1Char(' ') + nextDrawNo + QStringLiteral("  ") + betLine + kTail;
    QCOMPARE(
        b.panel->memoLines(),
        QStringList({QString(), QString(), QLatin1Char(' ') + dateNo + QStringLiteral(" 時間14.7.9隨機次數"),
                     kSeparator, memoBetLine}));
    if (nextDrawNo.size() == 6 && picks.size() == 6) { // the columns the comparison rows read
        QCOMPARE(memoBetLine.mid(9, 2), QStringLiteral("03"));
        QCOMPARE(memoBetLine.mid(29, 2), QStringLiteral("40"));
    }

    const QByteArray expected = dateNo.trimmed().toLatin1() + ' ' + kBig5Time + "14.7.9" + kBig5RandomJumps +
                                "\r\n" + kBig5Separator + "\r\n" + ' ' + nextDrawNo.toLatin1() + "  " +
                                betLine.toLatin1() + kBig5Tail + "\r\n";
    QCOMPARE(regularFileBytes(b.logPath), expected);
    QCOMPARE(workingLabel(&b.window)->text(), betLine);
}

void TestBetPanel::saveButtonRule() {
    Board b;
    b.table.last(); // on the newest draw, as the window starts: nothing to ask
    QVERIFY(saveButton(&b.window)->isEnabled());

    b.pick({3, 11});
    b.clickSave();
    QVERIFY(!saveButton(&b.window)->isEnabled());
    const QByteArray once = regularFileBytes(b.logPath);
    QCOMPARE(once.count('\n'), 3);

    b.clickSave(); // the same picks again: the button is off
    QCOMPARE(regularFileBytes(b.logPath), once);
    QCOMPARE(b.panel->memoLines().size(), 5);

    b.trigger("N3"); // "儲存為歷史資料" saves whatever the button's state
    QCOMPARE(regularFileBytes(b.logPath).count('\n'), 6);
    QCOMPARE(b.panel->memoLines().size(), 10);

    b.pick({}); // unpicking the last number turns it on; saving nothing turns it off
    b.clickSave();
    QVERIFY(!saveButton(&b.window)->isEnabled());
    QCOMPARE(regularFileBytes(b.logPath).count('\n'), 6);
    QCOMPARE(b.panel->memoLines().size(), 10);
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

// The cursor on an older draw (after 資料庫整合, 搜尋回復 or stepping back): the bet would be
// for a draw already drawn, and the user is asked first, both draws and the newest named.
// No writes nothing and leaves the button on; on the newest draw nothing is asked.
void TestBetPanel::betForADrawAlreadyDrawnIsAskedAbout_data() {
    QTest::addColumn<int>("row");     // the cursor's
    QTest::addColumn<QString>("how"); // "button" or "N3"
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    const QString question = QStringLiteral("游標在 115001 期，這筆下注會記為 115002 期，這期已經開獎；最新一期是 115003。仍要儲存嗎？");
    QTest::newRow("older draw, yes") << 0 << "button" << true << question;
    QTest::newRow("older draw, no") << 0 << "button" << false << question;
    QTest::newRow("older draw, 儲存為歷史資料, no") << 0 << "N3" << false << question;
    QTest::newRow("newest draw") << 2 << "button" << false << QString();
}

void TestBetPanel::betForADrawAlreadyDrawnIsAskedAbout() {
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    Board b;
    b.table.first();
    b.table.moveBy(row);
    b.pick({3, 11});
    b.fakes.messages.answerNext(answer);
    if (how == QLatin1String("N3"))
        b.trigger("N3");
    else
        b.clickSave();
    QCOMPARE(b.fakes.messages.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    const bool saved = question.isEmpty() || answer;
    QCOMPARE(regularFileBytes(b.logPath).count('\n'), saved ? 3 : 0);
    QCOMPARE(b.panel->memoLines().size(), saved ? 5 : 0);
    QCOMPARE(saveButton(&b.window)->isEnabled(), !saved);
    if (saved)
        QVERIFY(regularFileBytes(b.logPath).contains(row == 0 ? " 115002  03  11" : " 115004  03  11"));
}

void TestBetPanel::threeSavesThenOpen() {
    Board b;
    for (int k = 1; k <= 3; ++k) {
        b.pick({k, 10 + k});
        b.clickSave();
    }
    QCOMPARE(b.panel->memoLines().size(), 15);

    b.trigger("OpenData");
    const QStringList lines = b.panel->memoLines();
    QCOMPARE(lines.size(), 9);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(lines[3 * k], QStringLiteral("115.01.06 時間14.7.9隨機次數"));
        QCOMPARE(lines[3 * k + 1], kSeparator);
        QCOMPARE(lines[3 * k + 2],
                 QStringLiteral(" 115002  %1  %2  ").arg(pair(k + 1), pair(k + 11)) + kTail);
    }
    QCOMPARE(betMemo(&b.window)->frameShape(), QFrame::NoFrame);

    b.trigger("N2");
    QVERIFY(b.panel->memoLines().isEmpty());
    QVERIFY(workingLabel(&b.window)->text().isEmpty());
    QCOMPARE(regularFileBytes(b.logPath).count('\n'), 9);
    b.trigger("OpenData");
    QCOMPARE(b.panel->memoLines(), lines);
    // On the first draw each save was for a drawn one: asked each time, and agreed to.
    QCOMPARE(b.fakes.messages.count(test::ShownMessage::Confirm), 3);
    QCOMPARE(b.fakes.messages.shown().size(), 3);
}

void TestBetPanel::saveFailures_data() {
    QTest::addColumn<LogKind>("log");
    QTest::addColumn<QString>("yearNo");
    QTest::addColumn<QString>("dateNo");
    QTest::addColumn<bool>("memoGetsEntry");

    // When only the log fails, the entry still reaches the memo. In the later rows the draw's own
    // fields cannot be used, so there is no entry to show and the memo stays empty.
    QTest::newRow("missing log: not created") << LogKind::Missing << "115001"
                                              << " 115.01.06" << true;
    QTest::newRow("log that cannot be opened for writing (a directory)")
        << LogKind::DirectoryAtName << "115001"
        << " 115.01.06" << true;
    QTest::newRow("log locked by another program") << LogKind::Locked << "115001"
                                                   << " 115.01.06" << true;
    QTest::newRow("blank YEARNO") << LogKind::Empty << ""
                                  << " 115.01.06" << false;
    QTest::newRow("YEARNO not a number") << LogKind::Empty << "11500A"
                                         << " 115.01.06" << false;
    QTest::newRow("blank DATENO") << LogKind::Empty << "115001"
                                  << "" << false;
}

void TestBetPanel::saveFailures() {
    QFETCH(LogKind, log);
    QFETCH(QString, yearNo);
    QFETCH(QString, dateNo);
    QFETCH(bool, memoGetsEntry);

    Board b({dated(yearNo, dateNo, {"01", "02", "03", "04", "05", "06", "07"})}, log);
    const bool existed = QFileInfo::exists(b.logPath);
    const bool wasFile = QFileInfo(b.logPath).isFile();
    b.pick({3, 11});
    b.clickSave();

    QCOMPARE(b.fakes.messages.count(test::ShownMessage::Error), 1);
    QCOMPARE(b.fakes.messages.shown().size(), 1);
    QCOMPARE(b.panel->memoLines().size(), memoGetsEntry ? 5 : 0);
    QCOMPARE(QFileInfo::exists(b.logPath), existed);
    QCOMPARE(QFileInfo(b.logPath).isFile(), wasFile);
    QCOMPARE(regularFileBytes(b.logPath), QByteArray());
    QVERIFY(!saveButton(&b.window)->isEnabled());
}

void TestBetPanel::openMissingLog() {
    Board b(sampleDraws(), LogKind::Missing);
    // The text put in beforehand shows that a failed load leaves the memo as it was instead of
    // emptying it.
    b.setMemo({"kept"});
    b.trigger("OpenData");
    QCOMPARE(b.panel->memoLines(), QStringList{"kept"});
    QCOMPARE(b.fakes.messages.count(test::ShownMessage::Error), 1);
    QVERIFY(!QFileInfo::exists(b.logPath));
}

void TestBetPanel::printLog_data() {
    QTest::addColumn<bool>("logThere");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("opensLog");
    QTest::addColumn<int>("chooserCalls");

    QTest::newRow("log beside the program, started from another directory") << true << QString() << true << 0;
    // An empty answer from the fake dialog stands for cancelling, so nothing is opened. In both
    // rows without a log the message comes up and the dialog is asked once.
    QTest::newRow("no log: message, dialog cancelled") << false << QString() << false << 1;
    QTest::newRow("no log: message, chosen file opened") << false << "/srv/bets/Other.Txt" << false << 1;
}

void TestBetPanel::printLog() {
    QFETCH(bool, logThere);
    QFETCH(QString, chosen);
    QFETCH(bool, opensLog);
    QFETCH(int, chooserCalls);

    Board b(sampleDraws(), logThere ? LogKind::Empty : LogKind::Missing);
    b.fakes.files.answer = chosen;
    // The working directory holds a log of its own that must not be taken for the real one.
    QTemporaryDir elsewhere;
    QFile decoy(elsewhere.filePath(QStringLiteral("Kavri.Txt")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.close();
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    b.trigger("N4");
    // The working directory belongs to the whole process and a failing QCOMPARE returns at once,
    // so it is restored before the first check; otherwise a failure here would carry over into
    // later tests.
    QDir::setCurrent(oldCurrent);

    QCOMPARE(b.fakes.files.asked.size(), chooserCalls);
    // The dialog starts in the log's own folder, not in the working directory.
    for (const test::FakeFileDialogs::Question &question : std::as_const(b.fakes.files.asked)) {
        QCOMPARE(question.kind, test::FakeFileDialogs::Question::Open);
        QCOMPARE(question.proposal, QFileInfo(b.logPath).absolutePath());
    }
    QStringList opened;
    if (opensLog)
        opened << b.logPath;
    if (!chosen.isEmpty())
        opened << chosen;
    // The full list of opened paths is compared, so opening the decoy, or opening a file twice,
    // would fail as well.
    QCOMPARE(b.fakes.shell.opened, opened);
    QCOMPARE(b.fakes.messages.texts(),
             logThere ? QStringList() : QStringList{QStringLiteral("記錄列印日誌檔不存在")});
    QCOMPARE(QFileInfo::exists(b.logPath), logThere);
}

// A desktop with no program for the log: the message says so, never that the file cannot
// be opened, and offers the program's own printing, which only the first choice asks for.
void TestBetPanel::printLogWithoutProgram_data() {
    QTest::addColumn<int>("choice"); // -1: the box closed without a choice
    QTest::addColumn<int>("printAsked");
    QTest::newRow("列印下注…") << 0 << 1;
    QTest::newRow("取消") << 1 << 0;
    QTest::newRow("box closed") << -1 << 0;
}

void TestBetPanel::printLogWithoutProgram() {
    QFETCH(int, choice);
    QFETCH(int, printAsked);
    Board b(sampleDraws(), LogKind::Empty);
    b.fakes.shell.result = false;
    b.fakes.messages.chooseNext(choice);
    QSignalSpy asked(b.panel.get(), &BetPanel::printBetsRequested);
    b.trigger("N4");
    QCOMPARE(b.fakes.shell.opened, QStringList{b.logPath});
    QCOMPARE(b.fakes.messages.shown().size(), 1);
    const test::ShownMessage &shown = b.fakes.messages.shown().first();
    QCOMPARE(shown.kind, test::ShownMessage::Choose);
    QCOMPARE(shown.caption, QStringLiteral("列印下注…|取消"));
    QVERIFY2(shown.text.contains(QStringLiteral("沒有可以開啟")) && shown.text.contains(b.logPath), qPrintable(shown.text));
    QVERIFY(!shown.text.contains(QStringLiteral("無法開啟")));
    QCOMPARE(asked.count(), printAsked);
    QVERIFY(QFileInfo(b.logPath).isFile());
}

void TestBetPanel::fillRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("line"); // memo line: 0 header, 1 separator, 2 bet line
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("cells");

    const QStringList numbers{"03", "11", "17", "25", "33", "40"};
    // Length 31 is the shortest selection that covers all six numbers, ending with the 0 of 40.
    // The tail in the next row lies beyond the columns that are read and changes nothing.
    QTest::newRow("row 1, first to 31st character") << 1 << 2 << 0 << 31 << "115002" << numbers;
    QTest::newRow("row 1, the whole line") << 1 << 2 << 0 << int(kBetLine.size()) << "115002" << numbers;
    QTest::newRow("row 5 keeps the leading space") << 5 << 2 << 0 << 31 << " 115002" << numbers;
    QTest::newRow("row 6 left to right") << 6 << 2 << 0 << 31 << "115002" << numbers;
    QTest::newRow("row 10") << 10 << 2 << 0 << 31 << "115002" << numbers;
    // Starting one character late shifts every column. Column 9 of the selection is then the 3 of
    // "03" followed by a space, which trims to "3", and the rest follow as 1, 7, 5, 3 and 0. The
    // selected text is cut by position, not split at blanks.
    QTest::newRow("from the second character: one-digit fragments")
        << 1 << 2 << 1 << 40 << "115002" << QStringList{"3", "1", "7", "5", "3", "0"};
    // Characters 0 to 19 reach past 17, which ends at 18, but not to 25, which starts at 21. The
    // missing cells become empty and do not keep their "0".
    QTest::newRow("20 characters: cells 4 to 6 empty")
        << 2 << 2 << 0 << 20 << "115002" << QStringList{"03", "11", "17", "", "", ""};
    QTest::newRow("empty selection does nothing") << 1 << 2 << 0 << 0 << "" << QStringList(6, "0");
    QTest::newRow("two lines: separator and bet line")
        << 3 << 1 << 0 << -1 << "-------" << QStringList(6, "--");
    // The same columns cut from the header: 9 gives "6" of the date, 13 "14", 17 ".9" and 21 "次數".
    // The line break is character 23, so 25 and 29 already fall into the separator.
    QTest::newRow("Chinese header line")
        << 4 << 0 << 0 << -1 << "115.01" << QStringList{"6", "14", ".9", "次數", "--", "--"};
}

void TestBetPanel::fillRow() {
    QFETCH(int, row);
    QFETCH(int, line);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, box);
    QFETCH(QStringList, cells);

    Board b;
    b.setMemo({QStringLiteral(" 115.01.06 時間14.7.9隨機次數"), kSeparator, kBetLine});
    b.select(line, start, length);
    b.trigger(kRowItems[row - 1]);

    QCOMPARE(comparisonBox(&b.window, row)->text(), box);
    QCOMPARE(b.rowCells(row), cells);
    for (int r = 1; r <= 10; ++r) // no other row touched
        if (r != row)
            QCOMPARE(b.rowCells(r), QStringList(6, "0"));
    if (row == 6) // the lowest-numbered panel of row 6 is its last cell
        QCOMPARE(b.mainPanel->findChild<QLabel *>(QStringLiteral("Panel86"))->text(), cells.last());
    QCOMPARE(b.rowColours(row), QStringLiteral("NNNNNN")); // filling never recolours
}

void TestBetPanel::filledRowKept() {
    Board b;
    b.setMemo({kBetLine, QStringLiteral(" 115009  01  02  04  05  06  07  ")});
    b.select(0, 0, 31);
    b.trigger("N11");
    b.select(1, 0, 31);
    b.trigger("N11"); // row 1 is filled: kept as it is
    b.trigger("N121");
    QCOMPARE(comparisonBox(&b.window, 1)->text(), QStringLiteral("115002"));
    QCOMPARE(b.rowCells(1), QStringList({"03", "11", "17", "25", "33", "40"}));
    QCOMPARE(comparisonBox(&b.window, 2)->text(), QStringLiteral("115009"));
    QCOMPARE(b.rowCells(2), QStringList({"01", "02", "04", "05", "06", "07"}));
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

void TestBetPanel::clearRow() {
    Board b;
    b.setMemo({kBetLine});
    b.select(0, 0, 31);
    b.trigger("N11");
    b.trigger("N101");
    b.panel->SpeedButton5Click(); // to 115002: 03, 17 and 40 red
    QCOMPARE(b.rowColours(1), QStringLiteral("RNRNNR"));

    QTest::mouseClick(b.mainPanel->findChild<QLabel *>(QStringLiteral("Label53")), Qt::LeftButton);
    QVERIFY(comparisonBox(&b.window, 1)->text().isEmpty());
    QCOMPARE(b.rowCells(1), QStringList(6, "0"));
    QCOMPARE(b.rowColours(1), QStringLiteral("RNRNNR")); // until the next step
    QCOMPARE(comparisonBox(&b.window, 10)->text(), QStringLiteral("115002"));

    QTest::mouseClick(b.mainPanel->findChild<QLabel *>(QStringLiteral("Label53")),
                      Qt::LeftButton); // free row
    QCOMPARE(b.rowCells(1), QStringList(6, "0"));
    QTest::mouseClick(b.mainPanel->findChild<QLabel *>(QStringLiteral("Label44")), Qt::LeftButton);
    QCOMPARE(b.rowCells(10), QStringList(6, "0"));

    b.panel->SpeedButton3Click();
    QCOMPARE(b.rowColours(1), QStringLiteral("NNNNNN"));
    // A freed row can be filled again without another step.
    b.trigger("N11");
    QCOMPARE(comparisonBox(&b.window, 1)->text(), QStringLiteral("115002"));
}

void TestBetPanel::marking_data() {
    QTest::addColumn<int>("startAt");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("endAt");
    QTest::addColumn<QString>("colours");

    // 03 and 17 are among the first six numbers and 40 is the seventh, so cells 1, 3 and 6 turn
    // red.
    QTest::newRow("下期開 to 03 08 17 22 30 41 + 40: special number counts")
        << 0 << "SpeedButton5" << 1 << "RNRNNR";
    QTest::newRow("上期開 back to the same draw") << 2 << "SpeedButton3" << 1 << "RNRNNR";
    // The position cannot go below 0, yet the row is marked against that draw: 11 and 40 are in
    // it, so cells 2 and 6 turn red.
    QTest::newRow("上期開 on the first draw stays and recolours") << 0 << "SpeedButton3" << 0 << "NRNNNR";
    // At the last draw the position stays at 2. The cells 17, 25 and 33 match, and "03" stays navy
    // because the draw holds "3".
    QTest::newRow("下期開 on the last draw: 3 is not 03, blank L3 matches nothing")
        << 2 << "SpeedButton5" << 2 << "NNRRRN";
}

void TestBetPanel::marking() {
    QFETCH(int, startAt);
    QFETCH(QString, button);
    QFETCH(int, endAt);
    QFETCH(QString, colours);

    Board b;
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    b.setMemo({kBetLine});
    b.select(0, 0, 31);
    b.trigger("N11");
    b.table.moveBy(startAt);
    betMemo(&b.window)->setFocus();

    QTest::mouseClick(b.bottomBar->findChild<QAbstractButton *>(button), Qt::LeftButton);
    QCOMPARE(b.table.position(), endAt);
    QCOMPARE(b.rowColours(1), colours);
    for (int r = 2; r <= 10; ++r)
        QCOMPARE(b.rowColours(r), QStringLiteral("NNNNNN")); // free rows ("0") match no draw
    QVERIFY(b.grid->hasFocus());
    QVERIFY(b.fakes.messages.shown().isEmpty());
}

// Supplies main() with the application object the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestBetPanel)
#include "tst_betpanel.moc"
