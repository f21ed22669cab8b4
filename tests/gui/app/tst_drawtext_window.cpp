// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import from the main window: the grid popup's two entries and Ctrl+V on the
// grid, with the file choosers and the preview replaced by a scripted fake; older draws put
// in their place, which takes the table alone for the while, and what the window says when
// it cannot.

#include "FakeServices.h"
#include "ProgramRun.h"
#include "InjectedFaults.h"
#include "TableFixture.h"
#include "WindowParts.h"
#include "core/history/DrawText.h"
#include "core/history/SampleHistory.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "core/app/DataFolder.h"
#include "gui/app/ApplicationHint.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TLTForm.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/history/HistoryGridModel.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>
#include <QMimeData>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::FakeServices;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

using namespace kavri::test;

namespace {

class FakePreview final : public ImportPreview {
public:
    ImportChoice chooseImport(const ImportOffer &offer) override {
        previews << offer.summary;
        confirmable << offer.canConfirm;
        replaceable << offer.canReplace;
        if (whileShown) // what another window does while this preview waits for the user
            std::exchange(whileShown, nullptr)();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return answer ? ImportChoice::Confirm : ImportChoice::Cancel;
    }
    bool answer = true;
    QList<ImportChoice> answers; // taken first, one for each preview
    std::function<void()> whileShown;
    QStringList previews;
    QList<bool> confirmable;
    QList<bool> replaceable;
};

struct Window {
    explicit Window(bool sample = false) {
        if (sample)
            createSampleTable(fx.path(), sampleHistoryDraws());
        else
            fx.write(firstThreeDraws());
        form = std::make_unique<TLTForm>(fakes.services(), dataFolderAt(fx.directory()));
        textTransfer(form.get())->setPreview(&preview);
    }
    QAction *entry(const char *name) const { return gridMenu(form.get())->findChild<QAction *>(name); }
    QStringList draws() const {
        QStringList out;
        for (int r = 0; r < form->table()->recordCount(); ++r)
            out << form->table()->displayText(r, 0);
        return out;
    }
    QString writeInput(const QByteArray &bytes, const QString &name = "in.csv") {
        const QString path = fx.directory() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // The text pasted into the grid (Ctrl+V), or imported as a file through its menu entry.
    void takeIn(bool pasted, const QByteArray &text) {
        if (pasted) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
            QTest::keyClick(grid(form.get()), Qt::Key_V, Qt::ControlModifier);
        } else {
            fakes.files.answer = writeInput(text);
            entry("ImportDrawsItem")->trigger();
        }
    }

    TableFixture fx;
    FakeServices fakes;
    FakePreview preview;
    std::unique_ptr<TLTForm> form;
};

// The messages of an import: none but the one that says what a carried-out import did.
QStringList doneMessages(const kavri::test::FakeMessages &messages) {
    QStringList done;
    for (const ShownMessage &m : messages.shown())
        if (m.kind == ShownMessage::Inform &&
            (m.text.startsWith(QStringLiteral("已匯入")) || m.text.startsWith(QStringLiteral("已取代"))))
            done << m.text;
    return done.size() == messages.shown().size() ? done : QStringList{"other messages: " + messages.texts().join('|')};
}

} // namespace

class TestDrawTextWindow : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheVisibleDraws();
    void import_data();
    void import();
    void workbookOfSeveralSheetsAsksWhichOne_data();
    void workbookOfSeveralSheetsAsksWhichOne();
    void cellsPastedAsAWorkbook();
    void numbersWrittenWithOneDigitAreMended_data();
    void numbersWrittenWithOneDigitAreMended();
    void importStoresTheRowBeingTyped();
    void olderDrawsAreRewrittenInOrder();
    void rewriteRefusedWhileAnotherProgramHasTheTable();
    void failedRewriteLeavesTheTable();
    void importPlannedAgainAfterAnotherWindowWrote_data();
    void importPlannedAgainAfterAnotherWindowWrote();
    void gridDestroyedBeforeTheTransfer();
    void firstImportReplacesTheSample_data();
    void firstImportReplacesTheSample();
    void previewReplacesTheWholeHistory_data();
    void previewReplacesTheWholeHistory();
};

void TestDrawTextWindow::exportWritesTheVisibleDraws() {
    Window w;
    DrawTable &table = *w.form->table();
    table.setRangeFilter({"91002", "91003"});
    table.setFiltered(true);
    w.fakes.files.answer = w.fx.directory() + "/out.csv";
    w.entry("ExportDrawsItem")->trigger();

    QFile f(w.fakes.files.answer);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    QCOMPARE(csv, drawsToCsv(table));
    QCOMPARE(csv.count("\r\n"), 3);
    QCOMPARE(w.fakes.messages.texts(),
             QStringList{QStringLiteral("已匯出 2 筆開獎資料到 %1").arg(w.fakes.files.answer)});

    // Cancelling the chooser writes nothing and says nothing.
    w.fakes.files.answer.clear();
    w.fakes.messages.clear();
    w.entry("ExportDrawsItem")->trigger();
    QVERIFY(w.fakes.messages.shown().isEmpty());
}

void TestDrawTextWindow::import_data() {
    QTest::addColumn<bool>("pasted"); // Ctrl+V on the grid, else the file entry
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("filtered"); // a range search showing 91001 only
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("confirmable");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QStringList>("drawsAfter");

    const QByteArray csv = "YEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\n"
                           "91005,  91.1.15,二,01,02,03,04,05,06,08,29\n"
                           "91004,  91.1.11,五,01,02,03,04,05,06,07,\n";
    const QStringList three{"91001", "91002", "91003"};
    const QStringList five{"91001", "91002", "91003", "91004", "91005"};
    const QString csvRead = QStringLiteral("讀取方式：欄位以逗號分隔，第 1 行是標題列\n");
    const QString pastedRead = QStringLiteral(
        "讀取方式：欄位以空白分隔，沒有標題列，欄位依序是 開獎期數、開獎日期、星期、七個號碼、總和\n");
    const QString twoNew = QStringLiteral("新的開獎資料：2 筆\n已在資料庫中：0 筆\n無法匯入：0 行");
    QTest::newRow("file, confirmed") << false << csv << false << true << true << csvRead + twoNew << five;
    QTest::newRow("file, declined") << false << csv << false << false << true << csvRead + twoNew << three;
    QTest::newRow("file with a rejected line")
        << false << csv + "91006,  91.1.18,五,01,02,03,04,05,06,6x,\n"
        << false << true << false
        << csvRead + twoNew.left(twoNew.size() - 3) + QStringLiteral("1 行\n第 4 行：特別號「6x」不是數字")
        << three;
    QTest::newRow("pasted columns, confirmed")
        << true
        << QByteArray("91004 91.1.11 五 01 02 03 04 05 06 07\n91005 91.1.15 二 01 02 03 04 05 06 08 29\n")
        << false << true << true << pastedRead + twoNew << five;
    QTest::newRow("pasted draw hidden by the range search is already there")
        << true << QByteArray("91003 91.1.8 二 03 07 12 25 33 41 20") << true << true << false
        << pastedRead + QStringLiteral("新的開獎資料：0 筆\n已在資料庫中：1 筆\n無法匯入：0 行")
        << QStringList{"91001"};
}

void TestDrawTextWindow::import() {
    QFETCH(bool, pasted);
    QFETCH(QByteArray, text);
    QFETCH(bool, filtered);
    QFETCH(bool, answer);
    QFETCH(bool, confirmable);
    QFETCH(QString, preview);
    QFETCH(QStringList, drawsAfter);

    Window w;
    DrawTable &table = *w.form->table();
    if (filtered) {
        table.setRangeFilter({"91001", "91001"});
        table.setFiltered(true);
    }
    const QByteArray before = w.fx.bytes();
    w.preview.answer = answer;
    w.takeIn(pasted, text);

    QCOMPARE(w.preview.previews, QStringList{preview});
    QCOMPARE(w.preview.confirmable, QList<bool>{confirmable});
    QCOMPARE(doneMessages(w.fakes.messages).size(), w.fx.bytes() != before ? 1 : 0);
    QCOMPARE(w.draws(), drawsAfter);
    if (drawsAfter.size() == table.recordCount() && drawsAfter.size() > 3) {
        // The grid shows the new draws with the cursor on the newest.
        QCOMPARE(w.form->gridModel()->rowCount(), drawsAfter.size());
        QCOMPARE(table.position(), drawsAfter.size() - 1);
    } else if (!filtered) {
        QCOMPARE(w.fx.bytes(), before);
    }
}

// A workbook of several sheets: the window asks which one, by their names; closing the
// question imports nothing and shows no preview; the chosen sheet goes the same way as a CSV.
void TestDrawTextWindow::workbookOfSeveralSheetsAsksWhichOne_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QStringList>("drawsAfter");
    QTest::newRow("closed") << -1 << QString() << QStringList{"91001", "91002", "91003"};
    QTest::newRow("the first, without draws")
        << 0 << "讀取方式：工作表「說明」，第 1 行的標題列無法使用\n新的開獎資料：0 筆" << QStringList{"91001", "91002", "91003"};
    QTest::newRow("the second") << 1 << "讀取方式：工作表「開獎」，第 1 行是標題列\n新的開獎資料：1 筆"
                                << QStringList{"91001", "91002", "91003", "91004"};
}

void TestDrawTextWindow::workbookOfSeveralSheetsAsksWhichOne() {
    QFETCH(int, choice);
    QFETCH(QString, preview);
    QFETCH(QStringList, drawsAfter);
    QFile book(QFINDTESTDATA("../../core/history/workbooks/two-sheets.xlsx"));
    QVERIFY(book.open(QIODevice::ReadOnly));
    Window w;
    w.preview.answer = true;
    w.fakes.messages.chooseNext(choice);
    w.fakes.files.answer = w.writeInput(book.readAll(), "開獎.xlsx");
    w.entry("ImportDrawsItem")->trigger();

    QCOMPARE(w.fakes.messages.shown().value(0).kind, ShownMessage::Choose);
    QCOMPARE(w.fakes.messages.shown().value(0).text, QStringLiteral("「開獎.xlsx」有 2 個工作表，要匯入哪一個？"));
    QCOMPARE(w.fakes.messages.shown().value(0).caption, QStringLiteral("說明|開獎"));
    QCOMPARE(w.preview.previews.size(), choice < 0 ? 0 : 1);
    if (choice >= 0)
        QVERIFY2(w.preview.previews[0].startsWith(preview), qPrintable(w.preview.previews[0]));
    QCOMPARE(w.draws(), drawsAfter);
}

// Cells a spreadsheet puts on the clipboard as a workbook are read as its cells.
void TestDrawTextWindow::cellsPastedAsAWorkbook() {
    QFile book(QFINDTESTDATA("../../core/history/import-cases/ods-captions-repeated-empty-cells/input.ods"));
    QVERIFY(book.open(QIODevice::ReadOnly));
    Window w;
    w.preview.answer = true;
    auto *data = new QMimeData;
    // As LibreOffice Calc offers copied cells.
    data->setData("application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"",
                  book.readAll());
    data->setText("not the draws");
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(grid(w.form.get()), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.preview.previews.size(), 1);
    QVERIFY2(w.preview.previews[0].startsWith(QStringLiteral("讀取方式：工作表「開獎資料」")),
             qPrintable(w.preview.previews[0]));
    QCOMPARE(w.draws(), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
    QCOMPARE(doneMessages(w.fakes.messages), QStringList{"已匯入 2 筆新的開獎資料。"});
}

// "修正號碼…" asks first, naming what it found; agreed, the one-digit numbers are two digits
// and the old table is kept beside it; refused, nothing changes; a sound table needs nothing.
void TestDrawTextWindow::numbersWrittenWithOneDigitAreMended_data() {
    QTest::addColumn<bool>("spreadsheet");
    QTest::addColumn<bool>("agree");
    QTest::newRow("agreed") << true << true;
    QTest::newRow("refused") << true << false;
    QTest::newRow("nothing to mend") << false << true;
}

void TestDrawTextWindow::numbersWrittenWithOneDigitAreMended() {
    QFETCH(bool, spreadsheet);
    QFETCH(bool, agree);
    Window w;
    if (spreadsheet) {
        w.form.reset();
        w.fx.write({draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"}),
                    draw("91002", "五", {"3 ", " 7", "12", "25", "33", "41", "19"})});
        w.form = std::make_unique<TLTForm>(w.fakes.services(), dataFolderAt(w.fx.directory()));
        textTransfer(w.form.get())->setPreview(&w.preview);
        textTransfer(w.form.get())->setNow([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    }
    const QByteArray before = w.fx.bytes();
    w.fakes.messages.answerNext(agree);
    w.entry("RepairNumbersItem")->trigger();

    const QStringList texts = w.fakes.messages.texts();
    if (!spreadsheet) {
        QCOMPARE(texts, QStringList{"開獎資料庫裡沒有只寫一位數字的號碼，不需要修正。"});
        QCOMPARE(w.fx.bytes(), before);
        return;
    }
    QCOMPARE(w.fakes.messages.shown().value(0).kind, ShownMessage::Confirm);
    QVERIFY2(texts.value(0).startsWith(QStringLiteral("開獎資料庫裡有 1 期的 2 個號碼只寫了一位數字（例如 5 應為 05）")),
             qPrintable(texts.value(0)));
    if (!agree) {
        QCOMPARE(texts.size(), 1);
        QCOMPARE(w.fx.bytes(), before);
        QCOMPARE(QDir(w.fx.directory()).entryList({"LT-*"}), QStringList{});
        return;
    }
    const QString kept = w.fx.directory() + "/LT-20260102-030405.DBF";
    QCOMPARE(texts.value(1),
             QStringLiteral("已把 1 期的 2 個號碼改成兩位數字（例如 5 改為 05）；原來的開獎資料庫另存為 ") + kept);
    QCOMPARE(kavri::test::readFile(kept), before);
    QCOMPARE(w.form->table()->displayText(1, 3), QStringLiteral("03"));
    QCOMPARE(w.form->table()->displayText(1, 4), QStringLiteral("07"));
    QVERIFY(!w.form->table()->isExclusive());
}

// A draw being typed into the grid is stored before the import reads the table, so the
// import sees it and appends after it.
void TestDrawTextWindow::importStoresTheRowBeingTyped() {
    Window w;
    DrawTable &table = *w.form->table();
    table.append();
    const QStringList typed{"91004", "", "五", "01", "02", "03", "04", "05", "06", "07", ""};
    for (int f = 0; f < typed.size(); ++f)
        table.setFieldText(f, typed[f]);
    QGuiApplication::clipboard()->setText(
        "91004 91.1.11 五 01 02 03 04 05 06 07\n91005 91.1.15 二 01 02 03 04 05 06 08");
    QTest::keyClick(grid(w.form.get()), Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(w.preview.previews.value(0).endsWith(
                 QStringLiteral("\n新的開獎資料：1 筆\n已在資料庫中：1 筆\n無法匯入：0 行")),
             qPrintable(w.preview.previews.value(0)));
    QCOMPARE(w.draws(), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
}

namespace {

// 91000 (Friday 28 December 2001) is older than the newest draw 91003, 91004 newer.
const QByteArray kOlderAndNewer = "91004,  91.1.11,五,01,02,03,04,05,06,07,\n"
                                  "91000,  90.12.28,五,01,02,03,04,05,06,08,\n";

int g_failErrno = 0;
int failTheRewrite(const char *point) {
    return std::strcmp(point, "rewrite:write") == 0 ? g_failErrno : 0;
}

// The table is back in shared use: another program can open it beside the window.
bool sharedAgain(const TableFixture &fx) {
    DrawTable other;
    other.setDatabaseName(fx.directory());
    try {
        other.open();
    } catch (const TableError &) {
        return false;
    }
    return true;
}

} // namespace

// The preview says the table will be rewritten in order; confirming takes the table alone,
// writes it in draw-number order and opens it shared again, the range search kept and the
// cursor on the newest draw it shows.
void TestDrawTextWindow::olderDrawsAreRewrittenInOrder() {
    Window w;
    DrawTable &table = *w.form->table();
    table.setRangeFilter({"91000", "91003"});
    table.setFiltered(true);
    w.fakes.files.answer = w.writeInput(kOlderAndNewer);
    w.entry("ImportDrawsItem")->trigger();

    QCOMPARE(w.preview.confirmable, QList<bool>{true});
    QVERIFY2(w.preview.previews.value(0).contains(QStringLiteral(
                 "其中 1 筆比資料庫中最新的一期（91003）舊：加入時會依開獎期數的順序重寫整個開獎資料庫")),
             qPrintable(w.preview.previews.value(0)));
    QCOMPARE(doneMessages(w.fakes.messages),
             QStringList{"已匯入 2 筆新的開獎資料；其中 1 筆比原來最新的一期舊，已依開獎期數的順序放好。"});
    QVERIFY(table.isActive());
    QVERIFY(!table.isExclusive());
    QVERIFY(sharedAgain(w.fx));
    QCOMPARE(w.draws(), (QStringList{"91000", "91001", "91002", "91003"}));
    QCOMPARE(table.position(), 3);
    QCOMPARE(w.form->gridModel()->rowCount(), 4);
    table.setFiltered(false);
    QCOMPARE(w.draws(), (QStringList{"91000", "91001", "91002", "91003", "91004"}));
    QCOMPARE(table.newestDisplayText("YEARNO"), QStringLiteral("91004"));
}

// Another program holding the table keeps it from being taken alone: the window says so and
// why, writes nothing, and goes on with the table open as before.
void TestDrawTextWindow::rewriteRefusedWhileAnotherProgramHasTheTable() {
    Window w;
    DrawTable other;
    other.setDatabaseName(w.fx.directory());
    other.open();
    const QByteArray before = w.fx.bytes();
    w.form->table()->prior(); // on 91002: the next saved bet is for the draw after it
    QGuiApplication::clipboard()->setText(QString::fromUtf8(kOlderAndNewer));
    QTest::keyClick(grid(w.form.get()), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(w.fakes.messages.count(ShownMessage::Error), 1);
    const QString error = w.fakes.messages.shown().value(0).text;
    QVERIFY2(error.contains(QStringLiteral("需要獨佔使用它")) &&
                 error.contains(QStringLiteral("另一個程式正在使用它")) &&
                 error.contains(QStringLiteral("沒有寫入任何開獎資料")),
             qPrintable(error));
    QCOMPARE(w.fx.bytes(), before);
    QVERIFY(w.form->table()->isActive());
    QVERIFY(!w.form->table()->isExclusive());
    QCOMPARE(w.draws(), (QStringList{"91001", "91002", "91003"}));
    QCOMPARE(w.form->table()->displayText("YEARNO"), QStringLiteral("91002"));
    QCOMPARE(grid(w.form.get())->currentIndex().row(), 1);

    other.close();
    QTest::keyClick(grid(w.form.get()), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.fakes.messages.count(ShownMessage::Error), 1);
    QCOMPARE(w.draws(), (QStringList{"91000", "91001", "91002", "91003", "91004"}));
}

// A rewrite that fails (the disk full while the new file is written) is reported with its
// cause; the table is the old one byte for byte and open as before.
void TestDrawTextWindow::failedRewriteLeavesTheTable() {
    Window w;
    const QByteArray before = w.fx.bytes();
    w.form->table()->first();
    w.fakes.files.answer = w.writeInput(kOlderAndNewer);
    g_failErrno = ENOSPC;
    setFailureHook(failTheRewrite);
    w.entry("ImportDrawsItem")->trigger();
    setFailureHook(nullptr);

    QCOMPARE(w.fakes.messages.count(ShownMessage::Error), 1);
    const QString error = w.fakes.messages.shown().value(0).text;
    QVERIFY2(error.contains(QStringLiteral("磁碟已滿")) &&
                 error.contains(QStringLiteral("開獎資料庫沒有改變")),
             qPrintable(error));
    QCOMPARE(w.fx.bytes(), before);
    QVERIFY(w.form->table()->isActive());
    QVERIFY(sharedAgain(w.fx));
    QCOMPARE(w.draws(), (QStringList{"91001", "91002", "91003"}));
    QCOMPARE(w.form->table()->displayText("YEARNO"), QStringLiteral("91001"));
}

// Another window writes while this one's preview waits for the user: the import is checked
// again against what is on the disk now and the new preview shown; what is added then keeps
// the draws in draw-number order, each draw number once.
void TestDrawTextWindow::importPlannedAgainAfterAnotherWindowWrote_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("otherAppends"); // draw number and special number of each
    QTest::addColumn<QString>("secondPreview");    // contained in the preview shown again
    QTest::addColumn<bool>("confirmable");
    QTest::addColumn<QStringList>("drawsAfter");

    const QByteArray newer = "91004,  91.1.11,五,01,02,03,04,05,06,07,\n"
                             "91005,  91.1.15,二,01,02,03,04,05,06,08,\n";
    QTest::newRow("the other added a draw of the import")
        << newer << QStringList{"91004:07"} << "新的開獎資料：1 筆\n已在資料庫中：1 筆" << true
        << QStringList{"91001", "91002", "91003", "91004", "91005"};
    QTest::newRow("the other added a newer draw: the import is older now")
        << newer << QStringList{"91006:09"} << "比資料庫中最新的一期（91006）舊" << true
        << QStringList{"91001", "91002", "91003", "91004", "91005", "91006"};
    QTest::newRow("the other added the same draw number with other numbers")
        << newer << QStringList{"91005:30"} << "無法匯入：1 行" << false
        << QStringList{"91001", "91002", "91003", "91005"};
    QTest::newRow("a rewrite, the other added one of its draws")
        << kOlderAndNewer << QStringList{"91004:07"} << "新的開獎資料：1 筆\n已在資料庫中：1 筆" << true
        << QStringList{"91000", "91001", "91002", "91003", "91004"};
}

void TestDrawTextWindow::importPlannedAgainAfterAnotherWindowWrote() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, otherAppends);
    QFETCH(QString, secondPreview);
    QFETCH(bool, confirmable);
    QFETCH(QStringList, drawsAfter);

    Window w;
    w.preview.whileShown = [&w, otherAppends] {
        DrawTable other;
        other.setDatabaseName(w.fx.directory());
        other.open();
        QVector<QStringList> rows;
        for (const QString &appended : otherAppends) {
            const QStringList parts = appended.split(':');
            rows << (draw(parts[0], "二", {"01", "02", "03", "04", "05", "06", parts[1]}) << QString());
        }
        other.appendRecords(rows);
    };
    w.fakes.files.answer = w.writeInput(input);
    w.entry("ImportDrawsItem")->trigger();

    QCOMPARE(doneMessages(w.fakes.messages).size(), confirmable ? 1 : 0);
    QCOMPARE(w.preview.previews.size(), 2);
    const QString again = w.preview.previews[1];
    QVERIFY2(again.startsWith(QStringLiteral("開獎資料庫在上次預覽之後已被另一個視窗或程式改過")),
             qPrintable(again));
    QVERIFY2(again.contains(secondPreview), qPrintable(again));
    QCOMPARE(w.preview.confirmable, (QList<bool>{true, confirmable}));

    // What the disk holds, read afresh: in order, each draw once.
    DrawTable check;
    check.setDatabaseName(w.fx.directory());
    check.open();
    QStringList onDisk;
    for (int r = 0; r < check.recordCount(); ++r)
        onDisk << check.displayText(r, 0);
    QCOMPARE(onDisk, drawsAfter);
    QCOMPARE(w.draws(), drawsAfter);
}

// The main window deletes its grid while the transfer, which watches the grid's keys, lives
// on. The grid's last events, sent while it is being destroyed, pass the transfer's filter
// and must not be taken for a grid's (the sanitizer build stops on such a cast); the
// transfer keeps working without its grid.
void TestDrawTextWindow::gridDestroyedBeforeTheTransfer() {
    TableFixture fx;
    fx.write(firstThreeDraws());
    DrawTable table;
    table.setDatabaseName(fx.directory());
    table.open();
    FakeServices fakes;
    FakePreview preview;
    preview.answer = false;
    QWidget window;
    auto *grid = new QTableView(&window);
    DrawTextTransfer transfer(&table, grid, fakes.services(), dataFolderAt(fx.directory()));
    transfer.setPreview(&preview);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QGuiApplication::clipboard()->setText("91004 91.1.11 五 01 02 03 04 05 06 07");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(preview.previews.size(), 1);
    grid->setFocus();
    delete grid;
    QVERIFY(!transfer.importPastedText("91004 91.1.11 五 01 02 03 04 05 06 07"));
    QCOMPARE(preview.previews.size(), 2);
    QVERIFY(fakes.messages.shown().isEmpty());
}

// Draws that conflict with the sample's (113001 has other numbers there) and draws it does
// not have: either way the sample goes whole, after the preview has said so.
void TestDrawTextWindow::firstImportReplacesTheSample_data() {
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("answer");
    const QByteArray conflicting = "113002,  113.1.5,五,01,02,03,04,05,06,08,\n"
                                   "113001,  113.1.2,二,01,02,03,04,05,06,07,\n";
    const QByteArray apart = "91004,  91.1.11,五,01,02,03,04,05,06,07,\n";
    QTest::newRow("file with conflicting draws") << false << conflicting << true;
    QTest::newRow("pasted draws of other numbers") << true << apart << true;
    QTest::newRow("cancelled") << false << conflicting << false;
}

void TestDrawTextWindow::firstImportReplacesTheSample() {
    QFETCH(bool, pasted);
    QFETCH(QByteArray, text);
    QFETCH(bool, answer);
    ApplicationHint::instance().setHint(QString());
    Window w(true);
    const QByteArray sample = w.fx.bytes();
    const QString note = QStringLiteral("範例資料（隨機產生，不是真實開獎）");
    QCOMPARE(statusBar(w.form.get())->panelText(3), note);
    w.preview.answer = answer;
    w.takeIn(pasted, text);

    const QString preview = w.preview.previews.value(0);
    QVERIFY2(preview.startsWith(note + '\n'), qPrintable(preview));
    QVERIFY2(
        preview.contains(
            QStringLiteral("取代範例資料：資料庫中 200 筆隨機產生的範例開獎資料，整個換成這份資料的 %1 筆")
                .arg(text.count('\n'))),
        qPrintable(preview));
    QCOMPARE(w.preview.confirmable, QList<bool>{true});
    QCOMPARE(w.preview.replaceable, QList<bool>{false});
    QCOMPARE(doneMessages(w.fakes.messages),
             answer ? QStringList{QStringLiteral("已取代範例資料：開獎資料庫現在是這份資料的 %1 筆開獎資料。")
                                      .arg(pasted ? 1 : 2)}
                    : QStringList{});
    if (!answer) {
        QCOMPARE(w.fx.bytes(), sample);
        QCOMPARE(statusBar(w.form.get())->panelText(3), note);
        return;
    }
    QStringList expected = pasted ? QStringList{"91004"} : QStringList{"113001", "113002"};
    QCOMPARE(w.draws(), expected);
    QVERIFY(!w.form->table()->isExclusive());
    QCOMPARE(QDir(w.fx.directory()).entryList({"LT-*"}), QStringList{});
    QCOMPARE(statusBar(w.form.get())->panelText(3), QString());
}

// The user's own history replaced on purpose from the preview: a second preview says what
// the replacement does; confirmed, the old table is kept byte for byte under the time's
// name (the next free one), the table holds the text's draws in order, and the message
// names the copy. Cancelled at the second preview, nothing changes. When the old table
// cannot be read whole for the copy, the message box says why and nothing changes: no
// copy, the old draws in place.
void TestDrawTextWindow::previewReplacesTheWholeHistory_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QByteArray>("failing"); // a step of the copy made to fail with EIO
    QTest::newRow("confirmed") << true << QByteArray();
    QTest::newRow("cancelled at the second preview") << false << QByteArray();
    QTest::newRow("the old table unreadable for the copy") << true << QByteArray("keep:read");
    QTest::newRow("the copy unreadable after its sync") << true << QByteArray("keep:verify");
}

void TestDrawTextWindow::previewReplacesTheWholeHistory() {
    QFETCH(bool, confirmed);
    QFETCH(QByteArray, failing);
    Window w;
    const QByteArray before = w.fx.bytes();
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    textTransfer(w.form.get())->setNow([when] { return when; });
    const QString taken = w.fx.directory() + "/LT-20260102-030405.DBF";
    {
        QFile f(taken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("an earlier copy");
    }
    // 91002 conflicts: the import alone is refused, the replacement is offered.
    w.fakes.files.answer = w.writeInput("91009,  91.1.29,二,01,02,03,04,05,06,07,\n"
                                        "91002,  91.1.4,五,01,02,03,04,05,06,08,\n");
    w.preview.answers = {ImportChoice::ReplaceAll, confirmed ? ImportChoice::Confirm : ImportChoice::Cancel};
    {
        std::optional<kavri::test::FailureAt> failure;
        if (!failing.isEmpty())
            failure.emplace(failing, EIO);
        w.entry("ImportDrawsItem")->trigger();
    }

    QCOMPARE(w.preview.confirmable, (QList<bool>{false, true}));
    QCOMPARE(w.preview.replaceable, (QList<bool>{true, false}));
    QVERIFY2(w.preview.previews.value(1).contains(
                 QStringLiteral("取代整個開獎資料：資料庫中的 3 筆開獎資料，整個換成這份資料的 2 筆")),
             qPrintable(w.preview.previews.value(1)));
    const QString kept = w.fx.directory() + "/LT-20260102-030405-2.DBF";
    if (!failing.isEmpty()) {
        QCOMPARE(w.fx.bytes(), before);
        QVERIFY(!QFile::exists(kept));
        const QStringList texts = w.fakes.messages.texts();
        QVERIFY2(texts.size() == 1 && texts.first().contains(QStringLiteral("磁碟讀寫錯誤")) &&
                     texts.first().contains(QStringLiteral("開獎資料庫沒有改變")),
                 qPrintable(texts.join('\n')));
        QCOMPARE(w.draws(), (QStringList{"91001", "91002", "91003"}));
        return;
    }
    if (!confirmed) {
        QCOMPARE(w.fx.bytes(), before);
        QVERIFY(!QFile::exists(kept));
        QVERIFY(w.fakes.messages.shown().isEmpty());
        return;
    }
    QCOMPARE(w.draws(), (QStringList{"91002", "91009"}));
    QFile copy(kept);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), before);
    QFile earlier(taken);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier copy"));
    QCOMPARE(w.fakes.messages.texts(),
             QStringList{QStringLiteral("已取代整個開獎資料；原來的開獎資料庫另存為 %1").arg(kept)});
    QVERIFY(!w.form->table()->isExclusive());
}

QTEST_MAIN(TestDrawTextWindow)
#include "tst_drawtext_window.moc"
