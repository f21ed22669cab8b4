// SPDX-License-Identifier: GPL-3.0-or-later
// The one print path on the desktop: the preview opened and closed without any modal wait,
// one printer kept with its paper and orientation from one preview to the next, "另存為 PDF…"
// written through the safe save and refused on the program's own files, and every window's
// print entry reaching the preview with the report of what it shows.

#include "FakeServices.h"
#include "core/app/DataFolder.h"
#include "SavedBets.h"
#include "TableFixture.h"
#include "WindowParts.h"
#include "core/table/DrawTable.h"
#include "gui/app/AppWindows.h"
#include "gui/app/TLTForm.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/print/PrintPreview.h"
#include "gui/print/ReportPainter.h"
#include "gui/print/Reports.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/tickets/FilterWindow.h"
#include "gui/tickets/WheelWindow.h"
#include "gui/widgets/Fonts.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace kavri;

namespace {

QString pdfText(const QString &path) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    run.waitForFinished(20000);
    return QString::fromUtf8(run.readAllStandardOutput()).simplified();
}

// The pages of paint as a PDF's text.
QString paintedText(const PrintPreview::Painter &paint) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageLayout(defaultPageLayout());
        paint(writer);
    }
    return pdfText(path);
}

Report smallReport() {
    Report report;
    report.title = QStringLiteral("測試報表");
    report.addText({QStringLiteral("第一行文字")});
    return report;
}

} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutions(); }
    void previewOpensAndClosesWithoutWaiting();
    void printerKeptBetweenPreviews();
    void savePdfFromThePreview();
    void printButtonPrintsTheSamePages();
    void windowsAskForTheirReports();
    void filterTicketsPrinted();
    void wheelTicketsPrinted();
};

void TestPrintPreview::previewOpensAndClosesWithoutWaiting() {
    test::FakeFileDialogs files;
    test::FakeMessages messages;
    DesktopPrintPreview preview(&files, &messages);
    int painted = 0;
    QPagedPaintDevice *device = nullptr;
    const Report report = smallReport();
    bool ran = false;
    preview.setDialogRunner([&](QPrintPreviewDialog &dialog) {
        ran = true;
        dialog.show();
        QTRY_VERIFY(painted > 0);
        QVERIFY(dialog.findChild<QAction *>(QStringLiteral("SavePdfAction")));
        QVERIFY(dialog.findChild<QAction *>(QStringLiteral("PrintAction")));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("預覽列印：測試報表"));
        QVERIFY(dialog.width() <= 1024 && dialog.height() <= 768);
        dialog.close();
        QVERIFY(!dialog.isVisible());
    });
    preview.preview(report.title, [&](QPagedPaintDevice &d) {
        ++painted;
        device = &d;
        paintReport(report, d);
    });
    QVERIFY(ran);
    QVERIFY(painted > 0);
    QCOMPARE(device, static_cast<QPagedPaintDevice *>(&preview.printer()));
    QVERIFY(messages.shown().isEmpty());
}

// The paper and the orientation chosen stay for the next preview, and the pages follow them.
void TestPrintPreview::printerKeptBetweenPreviews() {
    test::FakeFileDialogs files;
    test::FakeMessages messages;
    DesktopPrintPreview preview(&files, &messages);
    QCOMPARE(preview.printer().pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(preview.printer().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(preview.printer().pageLayout().units(), QPageLayout::Millimeter);

    QList<QPageLayout> seen;
    preview.setDialogRunner([&](QPrintPreviewDialog &dialog) {
        seen << dialog.printer()->pageLayout();
        // As the preview's page set-up does.
        dialog.printer()->setPageSize(QPageSize(QPageSize::Letter));
        dialog.printer()->setPageOrientation(QPageLayout::Landscape);
    });
    const auto paint = [](QPagedPaintDevice &) {};
    preview.preview(QStringLiteral("一"), paint);
    preview.preview(QStringLiteral("二"), paint);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].pageSize().id(), QPageSize::A4);
    QCOMPARE(seen[1].pageSize().id(), QPageSize::Letter);
    QCOMPARE(seen[1].orientation(), QPageLayout::Landscape);
}

void TestPrintPreview::savePdfFromThePreview() {
    test::TableFixture fx;
    fx.write(test::numberedDraws(2));
    const QByteArray tableBefore = fx.bytes();
    test::FakeFileDialogs files;
    test::FakeMessages messages;
    DesktopPrintPreview preview(&files, &messages);
    preview.setDataDirectory(fx.directory());
    const Report report = smallReport();
    const auto paint = [&](QPagedPaintDevice &d) { paintReport(report, d); };
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("報表.pdf"));

    files.answer = target;
    preview.setDialogRunner([](QPrintPreviewDialog &dialog) {
        dialog.findChild<QAction *>(QStringLiteral("SavePdfAction"))->trigger();
    });
    preview.preview(report.title, paint);
    QCOMPARE(files.asked.size(), 1);
    QCOMPARE(files.asked[0].proposal, QStringLiteral("測試報表.pdf"));
    QVERIFY(messages.shown().isEmpty());
    const QString text = pdfText(target);
    QVERIFY2(text.contains(QStringLiteral("測試報表")) && text.contains(QStringLiteral("第一行文字")) &&
                 text.contains(QStringLiteral("第 1 頁／共 1 頁")),
             qPrintable(text));
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("報表.pdf")});

    // The program's own table is never written over; what is wrong is said.
    files.answer = fx.path();
    preview.savePdf(report.title, paint);
    QCOMPARE(messages.count(test::ShownMessage::Error), 1);
    QVERIFY2(messages.shown().last().text.contains(QStringLiteral("Kavri 自己的開獎資料庫")),
             qPrintable(messages.shown().last().text));
    QCOMPARE(fx.bytes(), tableBefore);
    // Giving up in the dialog writes nothing and says nothing.
    files.answer.clear();
    preview.savePdf(report.title, paint);
    QCOMPARE(messages.shown().size(), 1);
}

// The preview's print button asks for the printer through the program's question and prints
// the same drawing on it; declined, nothing is printed.
void TestPrintPreview::printButtonPrintsTheSamePages() {
    test::FakeFileDialogs files;
    test::FakeMessages messages;
    DesktopPrintPreview preview(&files, &messages);
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("printed.pdf"));
    QList<bool> answers{false, true};
    int asked = 0;
    preview.setPrinterQuestion([&](QPrinter &printer, QWidget *) {
        ++asked;
        // Stands in for a printer: what reaches it is looked at.
        printer.setOutputFileName(target);
        return answers.takeFirst();
    });
    const Report report = smallReport();
    int paintedOnPrinter = 0;
    preview.setDialogRunner([&](QPrintPreviewDialog &dialog) {
        dialog.show();
        QAction *print = dialog.findChild<QAction *>(QStringLiteral("PrintAction"));
        QVERIFY(print);
        const int before = paintedOnPrinter;
        print->trigger();
        QCOMPARE(paintedOnPrinter, before); // declined
        QVERIFY(!QFileInfo::exists(target));
        print->trigger();
        QCOMPARE(paintedOnPrinter, before + 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    preview.preview(report.title, [&](QPagedPaintDevice &d) {
        if (!static_cast<QPrinter &>(d).outputFileName().isEmpty())
            ++paintedOnPrinter;
        paintReport(report, d);
    });
    QCOMPARE(asked, 2);
    QVERIFY(pdfText(target).contains(QStringLiteral("第一行文字")));
}

// Each window's print entry reaches the preview with the report of what the window shows.
void TestPrintPreview::windowsAskForTheirReports() {
    test::TableFixture fx;
    fx.write(test::numberedDraws(20));
    const QString logPath = QDir(fx.directory()).filePath(QStringLiteral("Kavri.Txt"));
    {
        QFile f(logPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(test::savedEntry(91021, test::range(1, 8)));
    }
    test::FakeServices fakes;
    AppWindows windows(fakes.services(), kavri::dataFolderAt(fx.directory() + QLatin1Char('/')));

    test::betMenuAction(windows.totalForm(), QStringLiteral("PrintBetsItem"))->trigger();
    QCOMPARE(fakes.print.titles, QStringList{QStringLiteral("下注記錄")});
    QString text = paintedText(fakes.print.lastPaint);
    QVERIFY2(text.contains(QStringLiteral("第 91021 期")) &&
                 text.contains(QStringLiteral("01 02 03 04 05 06 07 08")),
             qPrintable(text));

    emit windows.mainForm()->fairnessWindowRequested();
    windows.fairnessWindow()->findChild<QPushButton *>(QStringLiteral("PrintButton"))->click();
    QCOMPARE(fakes.print.titles.last(), QStringLiteral("公平性檢定"));
    QVERIFY(paintedText(fakes.print.lastPaint).contains(QStringLiteral("MAIN")));

    emit windows.mainForm()->overdueWindowRequested();
    windows.overdueWindow()->findChild<QPushButton *>(QStringLiteral("PrintButton"))->click();
    QCOMPARE(fakes.print.titles.last(), QStringLiteral("幾期未開"));
    // Two of the 20 draws have their special number among the six (12, 25): left out, as
    // --overdue and 公平性檢定 leave them out.
    QVERIFY(paintedText(fakes.print.lastPaint).contains(QStringLiteral("全部 18 期")));

    emit windows.mainForm()->betCheckRequested();
    BetCheckWindow *check = windows.betCheckWindow();
    QTRY_VERIFY(!check->isReadingLog() && check->betModel()->rowCount() == 2);
    check->findChild<QPushButton *>(QStringLiteral("PrintBetsButton"))->click();
    QCOMPARE(fakes.print.titles.last(), QStringLiteral("對獎：下注對獎"));
    check->findChild<QPushButton *>(QStringLiteral("PrintBacktestButton"))->click();
    QCOMPARE(fakes.print.titles.last(), QStringLiteral("對獎：歷史回測"));
    QCOMPARE(fakes.print.titles.size(), 5);
    QVERIFY(fakes.messages.shown().isEmpty());

    // A log that cannot be read is said, and nothing is previewed.
    QVERIFY(QFile::remove(logPath));
    test::betMenuAction(windows.totalForm(), QStringLiteral("PrintBetsItem"))->trigger();
    QCOMPARE(fakes.print.titles.size(), 5);
    QCOMPARE(fakes.messages.count(test::ShownMessage::Error), 1);
}

// 條件選號's "列印…": nothing before there are tickets; then the tickets shown, for the draw
// after the newest, with what the filters keep, the seed and the chance panel as shown.
void TestPrintPreview::filterTicketsPrinted() {
    test::TableFixture fx;
    fx.write(test::numberedDraws(20)); // 91001..91020
    test::FakeServices fakes;
    AppWindows windows(fakes.services(), kavri::dataFolderAt(fx.directory() + QLatin1Char('/')));
    emit windows.mainForm()->filterWindowRequested();
    FilterWindow *w = windows.filterWindow();
    QVERIFY(w);
    auto *print = test::part<QPushButton>(w, "PrintButton");
    QCOMPARE(print->text(), QStringLiteral("列印…"));
    QVERIFY(!print->isEnabled());

    // A pool of seven numbers keeps C(7,6) = 7 sixes; three of them drawn from seed 5.
    for (QCheckBox *box : w->findChildren<QCheckBox *>())
        box->setChecked(false);
    test::part<QCheckBox>(w, "PoolFilter")->setChecked(true);
    test::part<QLineEdit>(w, "PoolFilterNumbers")->setText(QStringLiteral("02 04 06 08 10 12 14"));
    test::part<QSpinBox>(w, "TicketCount")->setValue(3);
    test::part<QLineEdit>(w, "SeedEdit")->setText(QStringLiteral("5"));
    QSignalSpy oddsShown(w, &FilterWindow::oddsShown);
    test::part<QPushButton>(w, "DrawButton")->click();
    QVERIFY(oddsShown.wait(20000));
    QCOMPARE(w->tickets().tickets.size(), 3);
    QVERIFY(print->isEnabled());

    print->click();
    QCOMPARE(fakes.print.titles, QStringList{QStringLiteral("條件選號")});
    const QString text = paintedText(fakes.print.lastPaint);
    QVERIFY2(text.contains(QStringLiteral("第 91021 期")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("留下 7 組")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("種子 5")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("共 3 組，每組 50 元，金額 150 元")), qPrintable(text));
    for (const TicketMask ticket : w->tickets().tickets) {
        QStringList numbers;
        for (int n : ticketNumbers(ticket)) {
            QVERIFY(n <= 14 && n % 2 == 0);
            numbers << QString::number(n).rightJustified(2, QLatin1Char('0'));
        }
        QVERIFY2(text.contains(numbers.join(QLatin1Char(' '))), qPrintable(numbers.join(' ')));
    }
    // The panel as the window shows it: three different sixes hit all six with 3 in C(42,6).
    auto *odds = test::part<QTableWidget>(w, "OddsTable");
    QCOMPARE(odds->item(0, 0)->text(), QString::number(3.0 / 5245786.0 * 100.0, 'g', 4) + QLatin1Char('%'));
    QCOMPARE(w->oddsLines().value(1),
             QStringLiteral("中6：%1／%2").arg(odds->item(0, 0)->text(), odds->item(0, 1)->text()));
    QVERIFY2(text.contains(QStringLiteral("中6：") + odds->item(0, 0)->text()), qPrintable(text));

    // A changed filter takes the tickets away, and with them the entry.
    test::part<QLineEdit>(w, "PoolFilterNumbers")->setText(QStringLiteral("02 04 06 08 10 12 16"));
    QVERIFY(w->tickets().tickets.isEmpty());
    QVERIFY(!print->isEnabled());
    QVERIFY(fakes.messages.shown().isEmpty());
}

// 縮水包牌's "列印…": the wheel shown, for the draw after the newest, its pool and guarantee,
// every ticket and the panel's lines; there only once a wheel is shown.
void TestPrintPreview::wheelTicketsPrinted() {
    test::TableFixture fx;
    fx.write(test::numberedDraws(20)); // 91001..91020
    test::FakeServices fakes;
    AppWindows windows(fakes.services(), kavri::dataFolderAt(fx.directory() + QLatin1Char('/')));
    emit windows.mainForm()->wheelWindowRequested();
    WheelWindow *w = windows.wheelWindow();
    QVERIFY(w);
    auto *print = test::part<QPushButton>(w, "PrintButton");
    QCOMPARE(print->text(), QStringLiteral("列印…"));
    QVERIFY(!print->isEnabled());

    test::part<QLineEdit>(w, "PoolEdit")->setText(QStringLiteral("01 05 09 13 17 21 25 29 33 40"));
    QComboBox *box = test::part<QComboBox>(w, "GuaranteeBox");
    box->setCurrentIndex(box->findText(QStringLiteral("3中3")));
    QSignalSpy done(w, &WheelWindow::searchFinished);
    w->start();
    QVERIFY(done.wait(30000));
    QVERIFY(!w->tickets().isEmpty());
    QVERIFY(print->isEnabled());

    print->click();
    QCOMPARE(fakes.print.titles, QStringList{QStringLiteral("縮水包牌")});
    const QString text = paintedText(fakes.print.lastPaint);
    QVERIFY2(text.contains(QStringLiteral("第 91021 期")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("保證：3中3")), qPrintable(text));
    const int count = int(w->tickets().size());
    QVERIFY2(text.contains(QStringLiteral("共 %1 組，每組 50 元，金額 %2 元").arg(count).arg(count * 50)),
             qPrintable(text));
    for (const TicketMask ticket : w->tickets()) {
        QStringList numbers;
        for (int n : ticketNumbers(ticket))
            numbers << QString::number(n).rightJustified(2, QLatin1Char('0'));
        QVERIFY2(text.contains(numbers.join(QLatin1Char(' '))), qPrintable(numbers.join(' ')));
    }
    for (const QString &line : w->panelLines())
        QVERIFY2(text.contains(line.left(8)), qPrintable(line));
    QVERIFY(fakes.messages.shown().isEmpty());
}

QTEST_MAIN(TestPrintPreview)
#include "tst_print_preview.moc"
