// SPDX-License-Identifier: GPL-3.0-or-later
// The printed reports as a reader finds them in the PDF: their texts, figures and page numbers
// in order, a long table broken between rows with its header on every page, the Chinese face
// embedded and the chart drawn as lines and shapes, never as a picture.

#include "FakeServices.h"
#include "core/app/DataFolder.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "core/statistics/BetCheck.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/print/ReportPainter.h"
#include "gui/print/Reports.h"
#include "gui/print/WindowReports.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/widgets/Fonts.h"

#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace kavri;
using kavri::test::TableFixture;

namespace {

const QDateTime kPrinted(QDate(2027, 1, 3), QTime(10, 50));

// A poppler tool's output for pdf (written to a file first); "-" after the file names
// standard output for the tools that write a file of their own (pdftotext).
QString poppler(const QString &tool, const QStringList &options, const QByteArray &pdf, bool dashForOutput = true) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess run;
    run.start(tool, options + QStringList{path} + (dashForOutput ? QStringList{QStringLiteral("-")} : QStringList()));
    if (!run.waitForFinished(20000))
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

// With KAVRI_REPORT_DIR set, every report checked is kept there too, to be looked at.
void keep(const QByteArray &pdf) {
    const QString dir = qEnvironmentVariable("KAVRI_REPORT_DIR");
    if (dir.isEmpty())
        return;
    static int n = 0;
    QFile file(QDir(dir).filePath(
        QStringLiteral("%1-%2.pdf").arg(QString::fromLatin1(QTest::currentTestFunction())).arg(++n)));
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

QString pdfText(const QByteArray &pdf, bool layout = true) {
    keep(pdf);
    return poppler(QStringLiteral("pdftotext"),
                   layout ? QStringList{QStringLiteral("-layout")} : QStringList(), pdf);
}

QStringList pages(const QByteArray &pdf) {
    QStringList p = pdfText(pdf).split(QLatin1Char('\f'));
    if (!p.isEmpty() && p.last().trimmed().isEmpty())
        p.removeLast();
    return p;
}

// Each text found in text after the one before it; runs of blanks count as one (the PDF's
// text keeps no widths).
bool inOrder(const QString &given, const QStringList &texts, QString *missing) {
    const QString text = given.simplified();
    qsizetype at = 0;
    for (const QString &raw : texts) {
        const QString t = raw.simplified();
        const qsizetype found = text.indexOf(t, at);
        if (found < 0) {
            *missing = t;
            return false;
        }
        at = found + t.size();
    }
    return true;
}

QString fontsOf(const QByteArray &pdf) {
    return poppler(QStringLiteral("pdffonts"), {}, pdf, false);
}

QString imagesOf(const QByteArray &pdf) {
    return poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf, false);
}

// Every word inside the page's 15 mm margins and clear of the words beside it: no text runs
// out of its cell. Returns what is wrong, empty when nothing is.
QString wordsOutOfPlace(const QByteArray &pdf) {
    const QString html = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, pdf);
    static const QRegularExpression pageTag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression wordTag(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const qreal margin = 15 * 72 / 25.4 - 0.5;
    int pageNo = 0;
    for (const QString &page : html.split(QStringLiteral("</page>"))) {
        const auto size = pageTag.match(page);
        if (!size.hasMatch())
            continue;
        ++pageNo;
        const qreal width = size.captured(1).toDouble();
        struct Box {
            QRectF r;
            QString text;
        };
        QVector<Box> words;
        for (auto it = wordTag.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            const QRectF r(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                           QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            if (r.left() < margin || r.right() > width - margin)
                return QStringLiteral("page %1: %2 outside the margins").arg(pageNo).arg(m.captured(5));
            words << Box{r, m.captured(5)};
        }
        for (int i = 0; i < words.size(); ++i)
            for (int j = i + 1; j < words.size(); ++j)
                if (words[i]
                        .r.adjusted(0.3, 0.5, -0.3, -0.5)
                        .intersects(words[j].r.adjusted(0.3, 0.5, -0.3, -0.5)))
                    return QStringLiteral("page %1: %2 over %3")
                        .arg(pageNo)
                        .arg(words[i].text, words[j].text);
    }
    return pageNo > 0 ? QString() : QStringLiteral("no pages");
}

// The Chinese face embedded: pdffonts' row for it ends "yes" in its emb column.
bool chineseFaceEmbedded(const QByteArray &pdf) {
    for (const QString &line : fontsOf(pdf).split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("UMing")) &&
            line.contains(QRegularExpression(QStringLiteral("\\syes\\s"))))
            return true;
    return false;
}

// The numbers of the page footers, "第 i 頁／共 n 頁", in the order found.
QStringList footers(const QStringList &pageTexts) {
    QStringList found;
    static const QRegularExpression footer(QStringLiteral("第 (\\d+) 頁／共 (\\d+) 頁"));
    for (const QString &page : pageTexts) {
        const QRegularExpressionMatch m = footer.match(page);
        found << (m.hasMatch() ? m.captured(1) + QLatin1Char('/') + m.captured(2) : QStringLiteral("none"));
    }
    return found;
}

QStringList expectedFooters(int n) {
    QStringList f;
    for (int i = 1; i <= n; ++i)
        f << QStringLiteral("%1/%2").arg(i).arg(n);
    return f;
}

QString joined(const QList<int> &numbers) {
    QStringList texts;
    for (int n : numbers)
        texts << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return texts.join(QStringLiteral("  "));
}

// count draws numbered 91001 upwards of seven different numbers each, the same for a seed.
QVector<test::DrawRow> randomDraws(int count, quint32 seed = 7) {
    QRandomGenerator random(seed);
    QVector<test::DrawRow> rows;
    for (int i = 0; i < count; ++i) {
        QStringList numbers;
        while (numbers.size() < 7) {
            const QString n = QStringLiteral("%1").arg(random.bounded(1, 43), 2, 10, QLatin1Char('0'));
            if (!numbers.contains(n))
                numbers << n;
        }
        rows << test::draw(QString::number(91001 + i), i % 2 ? QStringLiteral("五") : QStringLiteral("二"),
                           numbers);
    }
    return rows;
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void longBetLogBreaksBetweenRows();
    void betLogTellsWhatIsNoBet();
    void figureWindows_data();
    void figureWindows();
    void betCheckTabs();
    void ticketList();
    void letterPaperTakesItsOwnSize();
    void rangeSearchIsNamed_data();
    void rangeSearchIsNamed();
};

void TestReports::initTestCase() {
    installFontSubstitutions();
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "poppler-utils (kavri.sh installs it) is needed");
}

// 2,000 bets for 40 draws, saved in turn (so the grouping has to gather them), every
// seventh of 25 numbers (a row of two lines): every bet comes once, grouped by its draw in
// the log's order, on a page whose table header stands above it, and a two-line row has both
// its lines on one page.
void TestReports::longBetLogBreaksBetweenRows() {
    TableFixture fx;
    fx.write(test::numberedDraws(30));
    DrawTable table;
    test::openTable(table, fx.directory());

    QByteArray log;
    std::map<qint64, QList<int>> lineOrder; // draw -> the bet lines saved for it, in log order
    QMap<int, QList<int>> picksOfLine;
    constexpr int kBets = 2000;
    for (int i = 0; i < kBets; ++i) {
        const qint64 draw = 91001 + (i * 7) % 40;
        const QList<int> picks =
            i % 7 == 0 ? test::range(1, 25) : test::range(1 + i % 30, 6 + i % 30 + i % 4);
        log += test::savedEntry(draw, picks);
        const int betLine = 3 * (i + 1);
        lineOrder[draw] << betLine;
        picksOfLine[betLine] = picks;
    }
    const BetLogContents contents = parseBetLog(BetLogFormat::splitLines(log));
    QCOMPARE(contents.entries.size(), kBets);

    const Report report =
        betLogReport(contents, fx.directory() + QStringLiteral("/Kavri.Txt"), table, kPrinted);
    int pageCount = 0;
    const QByteArray pdf = reportPdf(report, defaultPageLayout(), &pageCount);
    QVERIFY(!pdf.isEmpty());
    const QStringList texts = pages(pdf);
    QCOMPARE(texts.size(), pageCount);
    QVERIFY2(pageCount > 20, qPrintable(QString::number(pageCount)));
    QCOMPARE(footers(texts), expectedFooters(pageCount));
    QVERIFY(chineseFaceEmbedded(pdf));
    const QString misplaced = wordsOutOfPlace(pdf);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));

    QString missing;
    QVERIFY2(inOrder(texts.first(),
                     {QStringLiteral("下注記錄"), QStringLiteral("開獎資料："), fx.path(),
                      QStringLiteral("最新一期 91030"), QStringLiteral("列印時間：2027/01/03 10:50"),
                      QStringLiteral("共 2000 筆下注，40 期")},
                     &missing),
             qPrintable(missing));

    static const QRegularExpression rowStart(QStringLiteral("^\\s*(\\d+)\\s+\\S.*時間"));
    static const QRegularExpression group(QStringLiteral("第 (\\d+) 期\\s+(\\d+) 筆"));
    QList<int> seen;
    QList<qint64> groups;
    for (int p = 0; p < texts.size(); ++p) {
        const QStringList lines = texts[p].split(QLatin1Char('\n'));
        int headerAt = -1;
        for (int i = 0; i < lines.size(); ++i) {
            if (headerAt < 0 && lines[i].contains(QStringLiteral("選號")) &&
                lines[i].contains(QStringLiteral("金額")))
                headerAt = i;
            if (const auto g = group.match(lines[i]); g.hasMatch()) {
                QVERIFY2(headerAt >= 0 && headerAt < i,
                         qPrintable(QStringLiteral("page %1: no header above a group").arg(p + 1)));
                groups << g.captured(1).toLongLong();
                continue;
            }
            const auto row = rowStart.match(lines[i]);
            if (!row.hasMatch())
                continue;
            const int betLine = row.captured(1).toInt();
            QVERIFY2(
                headerAt >= 0 && headerAt < i,
                qPrintable(
                    QStringLiteral("page %1: row %2 without the header above it").arg(p + 1).arg(betLine)));
            QVERIFY(picksOfLine.contains(betLine));
            seen << betLine;
            // The row's numbers end on this page, within its two lines.
            const QList<int> picks = picksOfLine[betLine];
            const QString last = joined(picks.mid(picks.size() - 2));
            const QString rowText =
                (lines[i] + QLatin1Char(' ') + (i + 1 < lines.size() ? lines[i + 1] : QString()))
                    .simplified();
            QVERIFY2(
                rowText.contains(last.simplified()),
                qPrintable(QStringLiteral("page %1: row %2 cut: %3").arg(p + 1).arg(betLine).arg(rowText)));
        }
    }
    QList<int> expected;
    QList<qint64> expectedGroups;
    for (const auto &[draw, lines] : lineOrder) {
        expected << lines;
        expectedGroups << draw;
    }
    QCOMPARE(seen.size(), kBets);
    QCOMPARE(seen, expected);
    QCOMPARE(groups, expectedGroups);
    QVERIFY(texts.last().contains(QStringLiteral("合計 2000 筆")));
}

void TestReports::betLogTellsWhatIsNoBet() {
    TableFixture fx;
    fx.write(test::numberedDraws(3));
    DrawTable table;
    test::openTable(table, fx.directory());
    const QByteArray log = test::savedEntry(91004, test::range(3, 9)) + "hand-written note\r\n" +
                           test::savedEntry(91002, test::range(1, 6));
    const Report report = betLogReport(parseBetLog(BetLogFormat::splitLines(log)),
                                       QStringLiteral("/x/Kavri.Txt"), table, kPrinted);
    const QString text = pdfText(reportPdf(report));
    QString missing;
    // Draw 91002 before 91004 whatever the log's order; 7 numbers are 7 tickets, 350 元.
    QVERIFY2(inOrder(text,
                     {QStringLiteral("下注記錄：/x/Kavri.Txt"),
                      QStringLiteral("共 2 筆下注，2 期，8 組，金額 400 元"),
                      QStringLiteral("有 1 行不是下注記錄的格式，沒有列出（第 4 行）"),
                      QStringLiteral("第 91002 期"), joined(test::range(1, 6)), QStringLiteral("第 91004 期"),
                      joined(test::range(3, 9)), QStringLiteral("350"), QStringLiteral("合計 2 筆"),
                      QStringLiteral("第 1 頁／共 1 頁")},
                     &missing),
             qPrintable(missing));
}

void TestReports::figureWindows_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("幾期未開") << "overdue";
    QTest::newRow("幾期未開, the counts charted") << "overdue counts";
    QTest::newRow("公平性檢定") << "fairness";
}

// The window's own texts, in the order the window shows them, and the chart drawn as
// shapes: the PDF holds no picture.
void TestReports::figureWindows() {
    QFETCH(QString, which);
    TableFixture fx;
    fx.write(randomDraws(240));
    DrawTable table;
    test::openTable(table, fx.directory());
    Report report;
    QStringList expected;
    if (which == QLatin1String("overdue counts")) {
        // A count charted: its expected value and 95% range drawn with it, as the window does.
        OverdueWindow window(&table, Services{}, kavri::dataFolderAt(QFileInfo(table.filePath()).absolutePath()));
        window.setChartColumn(OverdueModel::MainCount);
        const CountRange range = window.model()->chance().main;
        report = overdueReport(window, table, kPrinted);
        // The table in the window's order: the most overdue number first.
        const QString first = window.findChild<QTableView *>(QStringLiteral("OverdueTable"))
                                  ->model()
                                  ->index(0, 0)
                                  .data()
                                  .toString();
        expected = {QStringLiteral("開出次數"),
                    QStringLiteral("最常開出"),
                    QStringLiteral("期望 %1").arg(range.expected, 0, 'f', 1),
                    QStringLiteral("95% 範圍 %1–%2").arg(range.low).arg(range.high),
                    QStringLiteral("01 02 03"),
                    QStringLiteral("號碼"),
                    first};
    } else if (which == QLatin1String("overdue")) {
        OverdueWindow window(&table, Services{}, kavri::dataFolderAt(QFileInfo(table.filePath()).absolutePath()));
        report = overdueReport(window, table, kPrinted);
        expected = {QStringLiteral("幾期未開"),
                    QStringLiteral("最新一期 91240"),
                    QStringLiteral("列印時間"),
                    QStringLiteral("全部 240 期（91001 至 91240）"),
                    QStringLiteral("最久未開"),
                    QStringLiteral("平均"),
                    QStringLiteral("01 02 03"),
                    QStringLiteral("40 41 42"),
                    QStringLiteral("號碼"),
                    QStringLiteral("幾期未開"),
                    QStringLiteral("只算六個號碼"),
                    QStringLiteral("粉紅底"),
                    OverdueCounts::outsideSentence(window.summary()).left(12),
                    OverdueCounts::chanceLine(window.summary()).left(12)};
        QVERIFY(!window.chartHighlights().isEmpty());
    } else {
        FairnessWindow window(&table);
        report = fairnessReport(window, table, kPrinted);
        expected = {QStringLiteral("公平性檢定"),
                    QStringLiteral("最新一期 91240"),
                    QStringLiteral("全部 240 期"),
                    QStringLiteral("判定"),
                    QStringLiteral("MAIN"),
                    window.cellText(FairnessTest::Main, FairnessWindow::P),
                    QStringLiteral("SPECIAL"),
                    window.cellText(FairnessTest::Special, FairnessWindow::Statistic),
                    QStringLiteral("REPEATS"),
                    QStringLiteral("ODD"),
                    QStringLiteral("SUM"),
                    QStringLiteral("GAP"),
                    window.cellText(FairnessTest::Gap, FairnessWindow::Verdict),
                    QStringLiteral("在純隨機下")};
    }
    int count = 0;
    const QByteArray pdf = reportPdf(report, defaultPageLayout(), &count);
    QString missing;
    QVERIFY2(inOrder(pdfText(pdf), expected, &missing),
             qPrintable(missing + QStringLiteral("\n") + pdfText(pdf)));
    QCOMPARE(footers(pages(pdf)), expectedFooters(count));
    const QString misplaced = wordsOutOfPlace(pdf);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    QVERIFY(chineseFaceEmbedded(pdf));
    // "page num type width..." and the rule under it: no image rows.
    QCOMPARE(imagesOf(pdf).trimmed().split(QLatin1Char('\n')).size(), 2);
}

// Both tabs of 對獎: the saved bets with the chance columns and the total row, the
// back-test's tiers beside chance and its draws.
void TestReports::betCheckTabs() {
    TableFixture fx;
    fx.write({test::draw("91001", "二", {"01", "02", "03", "04", "05", "06", "07"}),
              test::draw("91002", "五", {"11", "12", "13", "14", "15", "16", "17"})});
    const QString logPath = fx.directory() + QStringLiteral("/Kavri.Txt");
    {
        QFile f(logPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(test::savedEntry(91001, {1, 2, 3, 20, 21, 22}) + test::savedEntry(91003, test::range(1, 7)));
    }
    DrawTable table;
    test::openTable(table, fx.directory());
    BetCheckWindow window(&table);
    window.setLogPath(logPath);
    window.show();
    QTRY_VERIFY(!window.isReadingLog() && window.betModel()->rowCount() == 3);
    window.findChild<QLineEdit *>(QStringLiteral("PicksEdit"))->setText(QStringLiteral("01 02 03 11 12 13"));
    window.runBacktest();

    QString missing;
    const QByteArray betsPdf = reportPdf(betCheckReport(window, table, kPrinted));
    const QString bets = pdfText(betsPdf);
    // The tiers in one column, the bet that won its tier named: nothing runs out of its cell.
    QVERIFY2(inOrder(bets,
                     {QStringLiteral("對獎：下注對獎"), QStringLiteral("共 2 筆下注，已開獎 1 筆"),
                      QStringLiteral("中獎組數"), QStringLiteral("91003"), QStringLiteral("尚未開獎"),
                      QStringLiteral("350"), QStringLiteral("91001"), QStringLiteral("91001"),
                      QStringLiteral("中3 ×1"), QStringLiteral("合計"), QStringLiteral("中3 ×1"),
                      QStringLiteral("400"), QStringLiteral("第 1 頁／共 1 頁")},
                     &missing),
             qPrintable(missing + QStringLiteral("\n") + bets));
    const QString misplaced = wordsOutOfPlace(betsPdf);
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    const QString backtest = pdfText(reportPdf(backtestReport(window, table, kPrinted)));
    QVERIFY2(inOrder(backtest,
                     {QStringLiteral("對獎：歷史回測"), QStringLiteral("獎項"), QStringLiteral("純屬機率時"),
                      QStringLiteral("中6"), QStringLiteral("中3"), QStringLiteral("期別"),
                      QStringLiteral("中獎組數"), QStringLiteral("91001"), QStringLiteral("01 02 03"),
                      QStringLiteral("中3 ×1"), QStringLiteral("91002"), QStringLiteral("11 12 13"),
                      QStringLiteral("中3 ×1"), QStringLiteral("第 1 頁／共 1 頁")},
                     &missing),
             qPrintable(missing + QStringLiteral("\n") + backtest));
}

// The ticket list that 縮水包牌 and 條件選號 print: one ticket a line in large digits, the
// draw, count and cost, and the chance panel's lines after the tickets.
void TestReports::ticketList() {
    TableFixture fx;
    fx.write(test::numberedDraws(2));
    DrawTable table;
    test::openTable(table, fx.directory());
    TicketList list;
    list.title = QStringLiteral("縮水包牌");
    list.drawFor = QStringLiteral("91003");
    list.headerLines = {QStringLiteral("選號：01 02 03 04 05 06 07 08")};
    for (int i = 0; i < 120; ++i)
        list.tickets << QVector<int>{1, 2, 3, 4, 5, 7 + i % 30};
    list.panelLines = {QStringLiteral("純屬機率時，這 120 組中 3 個以上的機率：…")};
    const Report report = ticketListReport(list, table, kPrinted);
    int count = 0;
    const QByteArray pdf = reportPdf(report, defaultPageLayout(), &count);
    const QStringList texts = pages(pdf);
    QVERIFY(count >= 2);
    QCOMPARE(footers(texts), expectedFooters(count));
    QString missing;
    QVERIFY2(inOrder(texts.join(QString()),
                     {QStringLiteral("縮水包牌"), QStringLiteral("下注期別：第 91003 期"),
                      QStringLiteral("選號：01 02 03"), QStringLiteral("共 120 組，每組 50 元，金額 6000 元"),
                      QStringLiteral("01  02  03  04  05  07"), QStringLiteral("01  02  03  04  05  36"),
                      QStringLiteral("純屬機率時，這 120 組")},
                     &missing),
             qPrintable(missing));
    // Every page's tickets under a header of their own.
    for (const QString &page : texts)
        QVERIFY(page.contains(QStringLiteral("號碼")));
}

// Letter paper and a landscape page are laid out in their own size: fewer rows a page on a
// shorter page, and the page's size in the PDF.
void TestReports::letterPaperTakesItsOwnSize() {
    TableFixture fx;
    fx.write(test::numberedDraws(2));
    DrawTable table;
    test::openTable(table, fx.directory());
    TicketList list;
    list.title = QStringLiteral("條件選號");
    for (int i = 0; i < 200; ++i)
        list.tickets << QVector<int>{1, 2, 3, 4, 5, 6 + i % 30};
    const Report report = ticketListReport(list, table, kPrinted);
    int a4 = 0, letter = 0, landscape = 0;
    reportPdf(report, defaultPageLayout(), &a4);
    reportPdf(report,
              QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                          QPageLayout::Millimeter),
              &letter);
    reportPdf(report,
              QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                          QPageLayout::Millimeter),
              &landscape);
    QVERIFY2(a4 < letter && letter < landscape,
             qPrintable(QStringLiteral("%1 %2 %3").arg(a4).arg(letter).arg(landscape)));
}

void TestReports::rangeSearchIsNamed_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("line"); // empty: no range line
    QTest::newRow("no range") << QString() << QString() << QString();
    QTest::newRow("both bounds") << "91003"
                                 << "91010"
                                 << "搜尋範圍：第 91003 期 至 第 91010 期（8 期）";
    QTest::newRow("from a draw on") << "91015" << QString() << "搜尋範圍：第 91015 期 至 最新一期（6 期）";
}

// The range a search keeps is named under the table, with the draws it leaves; the newest
// draw is the whole table's, whatever the range hides.
void TestReports::rangeSearchIsNamed() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, line);
    TableFixture fx;
    fx.write(test::numberedDraws(20));
    DrawTable table;
    test::openTable(table, fx.directory());
    if (!lower.isEmpty() || !upper.isEmpty()) {
        table.setRangeFilter({lower, upper});
        table.setFiltered(true);
    }
    const QStringList lines = reportSourceLines(table, kPrinted);
    QStringList expected{QStringLiteral("開獎資料：%1，最新一期 91020").arg(fx.path())};
    if (!line.isEmpty())
        expected << line;
    expected << QStringLiteral("列印時間：2027/01/03 10:50");
    QCOMPARE(lines, expected);
}

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
