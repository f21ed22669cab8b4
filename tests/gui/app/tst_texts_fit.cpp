// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a new user reads first, read in full on the screens they have: run by ctest on
// 1024 × 768 and 1280 × 800 screens under a real window manager (openbox, which frames,
// places and maximizes the windows; tests/support/under_window_manager.sh), and offscreen
// on 1024 × 768 where none is installed. Every cell of a table is as wide as its text, or
// cut with its whole text in a tip; every label shows all its lines; the shake log opens
// below the mode groups; a window the statistics board opens is not under the board.
// With KAVRI_SHOTS naming a folder, each window's screen is saved there as a picture.

#include "core/app/DataFolder.h"
#include "core/app/DataFolder.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/app/HelpWindows.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/shaking/ShakeLog.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/widgets/Fonts.h"

#include "FakeServices.h"
#include "SavedBets.h"
#include "TableFixture.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace kavri;
using namespace kavri::test;

namespace {

QSize askedScreen() {
    const QList<QByteArray> parts = qgetenv("KAVRI_TEST_SCREEN").split('x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize(1024, 768);
}

// The screen as it is now, saved under name when KAVRI_SHOTS names a folder.
void shot(const QString &name) {
    const QString folder = qEnvironmentVariable("KAVRI_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(300);
    const QSize size = askedScreen();
    QProcess::execute("import", {"-window", "root",
                                 QStringLiteral("%1/%2x%3-%4.png").arg(folder).arg(size.width()).arg(size.height()).arg(name)});
}

// The cells and titles of view whose text does not fit their column and has no tip to show
// it whole, as "row,column: text"; a column scrolled out of sight counts as cut too.
// scrolls: the view may scroll sideways to its last columns (the design of 對獎's bets).
QStringList cutCells(QTableView *view, int rows = 30, bool scrolls = false) {
    QStringList cut;
    QAbstractItemModel *model = view->model();
    QHeaderView *header = view->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        int titleWidth = 0;
        for (const QString &line : title.split(QLatin1Char('\n')))
            titleWidth = qMax(titleWidth, header->fontMetrics().horizontalAdvance(line));
        titleWidth += 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (titleWidth > header->sectionSize(c) && !model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).isValid())
            cut << QStringLiteral("title %1: %2 (%3 > %4)").arg(c).arg(title).arg(titleWidth).arg(header->sectionSize(c));
        for (int r = 0; r < qMin(rows, model->rowCount()); ++r) {
            const QModelIndex index = model->index(r, c);
            const int wanted = view->sizeHintForIndex(index).width();
            if (wanted > view->columnWidth(c) + 1 && !index.data(Qt::ToolTipRole).isValid())
                cut << QStringLiteral("%1,%2: %3 (%4 > %5)")
                           .arg(r)
                           .arg(title)
                           .arg(index.data().toString())
                           .arg(wanted)
                           .arg(view->columnWidth(c));
        }
    }
    if (scrolls && view->horizontalScrollBar()->maximum() > 0 &&
        view->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        cut << QStringLiteral("columns past the view's edge, and no scroll bar to reach them");
    if (!scrolls && view->horizontalScrollBar()->maximum() > 0)
        cut << QStringLiteral("columns past the view's edge (scroll %1; %2 of columns in a %3-wide view, at least %4)")
                   .arg(view->horizontalScrollBar()->maximum())
                   .arg(view->horizontalHeader()->length())
                   .arg(view->viewport()->width())
                   .arg(view->minimumWidth());
    return cut;
}

// A label that shows fewer lines than its text takes at its width.
bool labelCut(const QLabel *label) {
    if (label->wordWrap())
        return label->heightForWidth(label->contentsRect().width()) > label->contentsRect().height();
    return label->sizeHint().width() > label->width();
}

struct Windows {
    Windows() {
        fixture.write(numberedDraws(60));
        QFile log(QDir(fixture.directory()).filePath(betLogFileName()));
        log.open(QIODevice::WriteOnly);
        QList<int> many;
        for (int n = 1; n <= 25; ++n)
            many << n;
        log.write(savedEntry(113010, many) + savedEntry(113040, {1, 2, 3, 4, 5, 6}) +
                  savedEntry(113041, {7, 8, 9, 10, 11, 12, 13, 14}));
        log.close();
        windows = std::make_unique<AppWindows>(fakes.services(), kavri::dataFolderAt(fixture.directory() + QLatin1Char('/')));
        if (const QScreen *screen = main()->screen())
            main()->setGeometry(screen->availableGeometry());
        main()->showMaximized();
        exposed = QTest::qWaitForWindowExposed(main());
        QTest::qWait(200);
    }
    TLTForm *main() const { return windows->mainForm(); }

    TableFixture fixture;
    FakeServices fakes;
    std::unique_ptr<AppWindows> windows;
    bool exposed = false;
};

} // namespace

class TestTextsFit : public QObject {
    Q_OBJECT
private slots:
    void screenIsTheOneAskedFor();
    void mainWindowAndItsShakeLog();
    void importPreviewReadsInFull();
    void overdueColumnsReadInFull();
    void betCheckPicksReadInFull();
    void boardDoesNotCoverWhatItOpens();
    void fairnessAndAboutReadInFull();
};

void TestTextsFit::screenIsTheOneAskedFor() {
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), askedScreen());
}

void TestTextsFit::mainWindowAndItsShakeLog() {
    Windows w;
    QVERIFY(w.exposed);
    const QRect area = w.main()->screen()->availableGeometry();
    QVERIFY2(area.contains(w.main()->frameGeometry()), "the maximized main window passes the screen");
    QWidget *left = w.main()->findChild<QWidget *>("Panel111");
    shot("main");
    w.main()->findChild<QToolButton *>("SpeedButton19")->click();
    QWidget *memo = left->findChild<QWidget *>("Memo1");
    QVERIFY(memo->isVisible());
    for (const char *group : {"RadioGroup1", "RadioGroup2"}) {
        const QWidget *box = left->findChild<QGroupBox *>(QLatin1String(group));
        QVERIFY2(!memo->geometry().intersects(box->geometry()), group);
    }
    QVERIFY(left->rect().contains(memo->geometry()));
    shot("main-log");

    // Each menu of the menu bar opens below it, whole on the screen.
    QMenuBar *bar = w.main()->menuBar();
    for (QAction *entry : bar->actions()) {
        bar->setActiveAction(entry);
        QMenu *menu = entry->menu();
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(area.contains(menu->geometry()), qPrintable(entry->text()));
        QVERIFY(menu->geometry().top() >= bar->mapToGlobal(QPoint(0, 0)).y());
        shot("menu-" + menu->objectName());
        menu->hide();
    }
}

void TestTextsFit::importPreviewReadsInFull() {
    Windows w;
    // A summary with its key sentence and a long line, as an import of a wide file gives.
    QString summary = QStringLiteral("讀取為 UTF-8 的 CSV 檔：共 400 行，其中 398 筆新的開獎資料可以加入，"
                                     "2 筆和資料庫裡的開獎資料相同，略過。\n");
    for (int i = 0; i < 40; ++i)
        summary += QStringLiteral("第 %1 行：113%1 二 113/01/01 01 02 03 04 05 06 07 %2\n")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .arg(QString(120, QLatin1Char('x')));
    bool looked = false;
    int scroll = -1;
    QStringList cutLabels;
    QTimer::singleShot(300, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        shot("import-preview");
        if (auto *text = dialog->findChild<QPlainTextEdit *>())
            scroll = text->horizontalScrollBar()->maximum();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (labelCut(label))
                cutLabels << label->text();
        looked = true;
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    ImportOffer offer;
    offer.summary = summary;
    offer.canConfirm = true;
    offer.canReplace = true;
    offer.replaces = Replacing::Sample;
    QCOMPARE(makeImportPreview(w.main())->chooseImport(offer), ImportChoice::Cancel);
    QVERIFY(looked);
    QCOMPARE(scroll, 0); // the summary's lines wrap: nothing past the right edge
    QVERIFY2(cutLabels.isEmpty(), qPrintable(cutLabels.join("; ")));
    QVERIFY(looked);
}

void TestTextsFit::overdueColumnsReadInFull() {
    Windows w;
    emit w.main()->overdueWindowRequested();
    OverdueWindow *window = w.windows->overdueWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
    // Framed by the window manager, then fitted frame and all.
    QTRY_VERIFY_WITH_TIMEOUT(w.main()->screen()->availableGeometry().contains(window->frameGeometry()), 3000);
    shot("overdue");
    // Fourteen columns and the chart do not fit side by side on every screen: the table
    // scrolls sideways to its last columns, each of which shows its texts in full.
    const QStringList cut = cutCells(window->findChild<QTableView *>("OverdueTable"), 42, true);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void TestTextsFit::betCheckPicksReadInFull() {
    Windows w;
    emit w.main()->betCheckRequested();
    BetCheckWindow *window = w.windows->betCheckWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(!window->isReadingLog());
    QTest::qWait(200);
    QTRY_VERIFY_WITH_TIMEOUT(w.main()->screen()->availableGeometry().contains(window->frameGeometry()), 3000);
    shot("betcheck");
    QTableView *bets = window->findChild<QTableView *>("BetTable");
    bets->horizontalScrollBar()->setValue(bets->horizontalScrollBar()->maximum());
    shot("betcheck-right");
    QStringList cut = cutCells(bets, 30, true);

    // The back-test's tables: 25 picks over every draw, then a walk forward with its picks.
    window->findChild<QTabWidget *>("BetCheckTabs")->setCurrentIndex(BetCheckWindow::BacktestTab);
    window->findChild<QLineEdit *>("PicksEdit")->setText("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25");
    window->findChild<QPushButton *>("BacktestButton")->click();
    QTest::qWait(100);
    shot("backtest");
    QTableView *backtest = window->findChild<QTableView *>("BacktestTable");
    cut << cutCells(backtest, 30, true);
    window->setBacktestMode(BetCheckWindow::WalkForwardMode);
    window->findChild<QPushButton *>("BacktestButton")->click();
    QTest::qWait(100);
    shot("walkforward");
    cut << cutCells(backtest, 30, true);
    // The picks are the column the user reads: reached by scrolling, each set whole.
    const int picks = BetCheckModel::Picks;
    QHeaderView *header = bets->horizontalHeader();
    QVERIFY2(header->sectionViewportPosition(picks) + header->sectionSize(picks) <= bets->viewport()->width(),
             "the picks column passes the view's edge when scrolled to it");
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void TestTextsFit::boardDoesNotCoverWhatItOpens() {
    Windows w;
    TTotalForm *board = w.windows->totalForm();
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board));
    emit board->betCheckRequested();
    BetCheckWindow *window = w.windows->betCheckWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(!window->frameGeometry().intersects(board->frameGeometry()), 3000);
    shot("board-betcheck");
    QVERIFY2(!window->frameGeometry().intersects(board->frameGeometry()),
             qPrintable(QStringLiteral("board %1,%2 %3×%4, window %5,%6 %7×%8")
                            .arg(board->frameGeometry().x())
                            .arg(board->frameGeometry().y())
                            .arg(board->frameGeometry().width())
                            .arg(board->frameGeometry().height())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
    QVERIFY(w.main()->screen()->availableGeometry().contains(window->frameGeometry()));
}

void TestTextsFit::fairnessAndAboutReadInFull() {
    Windows w;
    emit w.main()->fairnessWindowRequested();
    QWidget *fairness = w.windows->fairnessWindow();
    QVERIFY(QTest::qWaitForWindowExposed(fairness));
    QTRY_VERIFY_WITH_TIMEOUT(w.main()->screen()->availableGeometry().contains(fairness->frameGeometry()), 3000);
    shot("fairness");
    const QStringList cut = cutCells(fairness->findChild<QTableView *>("FairnessTable"));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    fairness->close();

    emit w.main()->aboutRequested();
    QWidget *about = w.windows->aboutWindow();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTest::qWait(100);
    shot("about");
    for (QLabel *label : about->findChildren<QLabel *>())
        QVERIFY2(!labelCut(label), qPrintable(label->text()));
}

// Offscreen on a 1024 × 768 screen unless a window manager's screen was asked for.
int main(int argc, char **argv) {
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("KAVRI_TEST_SCREEN")) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("{\"screens\": [{\"name\": \"A\", \"x\": 0, \"y\": 0, \"width\": 1024, \"height\": 768, "
                   "\"logicalDpi\": 96, \"dpr\": 1}]}");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
    QApplication app(argc, argv);
    // The program's own faces, as it starts.
    installFontSubstitutions();
    QApplication::setFont(designFont(QStringLiteral("MS Sans Serif"), 13));
    TestTextsFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_texts_fit.moc"
