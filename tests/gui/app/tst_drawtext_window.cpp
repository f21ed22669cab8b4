// Export and import from the main window: the grid popup's two entries and Ctrl+V on the
// grid, with the file choosers and the preview replaced by a scripted fake.

#include "FakeServices.h"
#include "TableFixture.h"
#include "gui/app/TLTForm.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawText.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/history/HistoryGridModel.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTableView>
#include <QtTest>

using namespace kavri;
using kavri::test::draw;
using kavri::test::DrawRow;
using kavri::test::FakeServices;
using kavri::test::ShownMessage;
using kavri::test::TableFixture;

namespace {

class FakePreview final : public ImportPreview {
public:
    bool confirmImport(const QString &summary, bool canConfirm) override {
        previews << summary;
        confirmable << canConfirm;
        return answer;
    }
    bool answer = true;
    QStringList previews;
    QList<bool> confirmable;
};

QVector<DrawRow> threeDraws() {
    return {draw("91001", "二", {"03", "07", "12", "25", "33", "41", "18"}),
            draw("91002", "五", {"03", "07", "12", "25", "33", "41", "19"}),
            draw("91003", "二", {"03", "07", "12", "25", "33", "41", "20"})};
}

struct Window {
    Window() {
        fx.write(threeDraws());
        form = std::make_unique<TLTForm>(fakes.services(), fx.directory());
        form->textTransfer()->setPreview(&preview);
    }
    QAction *entry(const char *name) const { return form->gridMenu()->findChild<QAction *>(name); }
    QStringList draws() const {
        QStringList out;
        for (int r = 0; r < form->table()->recordCount(); ++r)
            out << form->table()->displayText(r, 0);
        return out;
    }
    QString writeInput(const QByteArray &bytes) {
        const QString path = fx.directory() + "/in.csv";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    TableFixture fx;
    FakeServices fakes;
    FakePreview preview;
    std::unique_ptr<TLTForm> form;
};

} // namespace

class TestDrawTextWindow : public QObject {
    Q_OBJECT
private slots:
    void exportWritesTheVisibleDraws();
    void import_data();
    void import();
    void importStoresTheRowBeingTyped();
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
    const QString twoNew = QStringLiteral("新的開獎資料：2 筆\n已在資料庫中：0 筆\n無法匯入：0 行");
    QTest::newRow("file, confirmed") << false << csv << false << true << true << twoNew << five;
    QTest::newRow("file, declined") << false << csv << false << false << true << twoNew << three;
    QTest::newRow("file with a rejected line")
        << false << csv + "91006,  91.1.18,五,01,02,03,04,05,06,6,\n"
        << false << true << false
        << twoNew.left(twoNew.size() - 3) +
               QStringLiteral("1 行\n第 4 行：特別號「6」要寫成兩位數字，個位數前面補 0（例如 05）")
        << three;
    QTest::newRow("pasted columns, confirmed")
        << true
        << QByteArray("91004 91.1.11 五 01 02 03 04 05 06 07\n91005 91.1.15 二 01 02 03 04 05 06 08 29\n")
        << false << true << true << twoNew << five;
    QTest::newRow("pasted draw hidden by the range search is already there")
        << true << QByteArray("91003 91.1.8 二 03 07 12 25 33 41 20") << true << true << false
        << QStringLiteral("新的開獎資料：0 筆\n已在資料庫中：1 筆\n無法匯入：0 行") << QStringList{"91001"};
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
    if (pasted) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(w.form->grid(), Qt::Key_V, Qt::ControlModifier);
    } else {
        w.fakes.files.answer = w.writeInput(text);
        w.entry("ImportDrawsItem")->trigger();
    }

    QCOMPARE(w.preview.previews, QStringList{preview});
    QCOMPARE(w.preview.confirmable, QList<bool>{confirmable});
    QVERIFY(w.fakes.messages.shown().isEmpty());
    QCOMPARE(w.draws(), drawsAfter);
    if (drawsAfter.size() == table.recordCount() && drawsAfter.size() > 3) {
        // The grid shows the new draws with the cursor on the newest.
        QCOMPARE(w.form->gridModel()->rowCount(), drawsAfter.size());
        QCOMPARE(table.position(), drawsAfter.size() - 1);
    } else if (!filtered) {
        QCOMPARE(w.fx.bytes(), before);
    }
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
    QTest::keyClick(w.form->grid(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.preview.previews.value(0),
             QStringLiteral("新的開獎資料：1 筆\n已在資料庫中：1 筆\n無法匯入：0 行"));
    QCOMPARE(w.draws(), (QStringList{"91001", "91002", "91003", "91004", "91005"}));
}

QTEST_MAIN(TestDrawTextWindow)
#include "tst_drawtext_window.moc"
