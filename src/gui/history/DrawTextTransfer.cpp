// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/DrawTextTransfer.h"

#include "core/app/InputFile.h"
#include "core/app/SaveFile.h"
#include "core/history/DrawImport.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawText.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kavri {

namespace {

const QString kExportCaption = QStringLiteral("匯出開獎資料…");
const QString kImportCaption = QStringLiteral("匯入開獎資料…");
const QString kCsvFilter = QStringLiteral("CSV 檔案 (*.csv);;文字檔 (*.txt);;所有檔案 (*)");

class PreviewDialog final : public ImportPreview {
public:
    explicit PreviewDialog(QWidget *parent) : m_parent(parent) {}

    bool confirmImport(const QString &summary, bool canConfirm) override {
        QDialog dialog(m_parent);
        dialog.setWindowTitle(QStringLiteral("匯入開獎資料"));
        auto *layout = new QVBoxLayout(&dialog);
        auto *text = new QPlainTextEdit(summary, &dialog);
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        layout->addWidget(text);
        layout->addWidget(new QLabel(
            canConfirm ? QStringLiteral("要把新的開獎資料加入資料庫嗎?")
                       : QStringLiteral("沒有可以加入的開獎資料，或有無法匯入的行；資料庫不會改變。"),
            &dialog));
        auto *buttons = new QDialogButtonBox(&dialog);
        if (canConfirm) {
            buttons->addButton(QStringLiteral("匯入"), QDialogButtonBox::AcceptRole);
            buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        } else {
            buttons->addButton(QStringLiteral("關閉"), QDialogButtonBox::RejectRole);
        }
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        dialog.resize(520, 360);
        return dialog.exec() == QDialog::Accepted && canConfirm;
    }

private:
    QWidget *m_parent;
};

} // namespace

std::unique_ptr<ImportPreview> makeImportPreview(QWidget *parent) {
    return std::make_unique<PreviewDialog>(parent);
}

DrawTextTransfer::DrawTextTransfer(DrawTable *table, QTableView *grid, const Services &services,
                                   QObject *parent)
    : QObject(parent), m_table(table), m_grid(grid), m_messages(services.messages), m_files(services.files),
      m_ownPreview(makeImportPreview(grid ? grid->window() : nullptr)), m_preview(m_ownPreview.get()) {
    if (grid)
        grid->installEventFilter(this);
}

DrawTextTransfer::~DrawTextTransfer() = default;

void DrawTextTransfer::addMenuEntries(QMenu *menu) {
    menu->addSeparator()->setObjectName(QStringLiteral("N8"));
    QAction *exportAction = menu->addAction(kExportCaption);
    exportAction->setObjectName(QStringLiteral("ExportDrawsItem"));
    QAction *importAction = menu->addAction(kImportCaption);
    importAction->setObjectName(QStringLiteral("ImportDrawsItem"));
    connect(exportAction, &QAction::triggered, this, &DrawTextTransfer::ExportDrawsClick);
    connect(importAction, &QAction::triggered, this, &DrawTextTransfer::ImportDrawsClick);
}

void DrawTextTransfer::ExportDrawsClick() {
    if (!m_table->isActive()) {
        m_messages->error(QStringLiteral("開獎資料庫沒有開啟，無法匯出"));
        return;
    }
    const QString fileName =
        m_files->saveFileName(QStringLiteral("匯出開獎資料"), QStringLiteral("開獎資料.csv"), kCsvFilter);
    if (fileName.isEmpty())
        return;
    try {
        if (m_beforeTableUse)
            m_beforeTableUse();
        const QString problem =
            saveToFile(fileName, drawsToCsv(*m_table), QFileInfo(m_table->filePath()).absolutePath());
        if (!problem.isEmpty()) {
            m_messages->error(problem);
            return;
        }
        m_messages->inform(
            QStringLiteral("已匯出 %1 筆開獎資料到 %2").arg(m_table->recordCount()).arg(fileName));
    } catch (const TableError &e) {
        m_messages->error(e.message());
    }
}

void DrawTextTransfer::ImportDrawsClick() {
    if (!m_table->isActive()) {
        m_messages->error(QStringLiteral("開獎資料庫沒有開啟，無法匯入"));
        return;
    }
    const QString fileName = m_files->openFileName(QStringLiteral("匯入開獎資料"), QString(), kCsvFilter);
    if (fileName.isEmpty())
        return;
    // The same bounded read as the command line's: a FIFO or a device is refused at once
    // instead of freezing the window, and a file cut short by a read error is not imported.
    const InputFile input = readInputFile(fileName);
    if (!input.error.isEmpty()) {
        m_messages->error(input.error);
        return;
    }
    const QByteArray &bytes = input.bytes;
    importBytes(bytes);
}

void DrawTextTransfer::PasteDraws() {
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        m_messages->inform(QStringLiteral("剪貼簿裡沒有開獎資料"));
        return;
    }
    importPastedText(text);
}

bool DrawTextTransfer::importBytes(const QByteArray &bytes) {
    return previewAndAppend(
        [&bytes, this] { return planImport(readDrawText(bytes), KnownDraws::fromAllDraws(*m_table)); });
}

bool DrawTextTransfer::importPastedText(const QString &text) {
    return previewAndAppend(
        [&text, this] { return planImport(readDrawText(text), KnownDraws::fromAllDraws(*m_table)); });
}

bool DrawTextTransfer::previewAndAppend(const std::function<ImportPlan()> &makePlan) {
    if (!m_table->isActive()) {
        m_messages->error(QStringLiteral("開獎資料庫沒有開啟，無法匯入"));
        return false;
    }
    try {
        if (m_beforeTableUse)
            m_beforeTableUse();
        const ImportPlan plan = makePlan();
        const bool canConfirm = plan.canApply() && !plan.newDraws.isEmpty();
        if (!m_preview->confirmImport(importSummary(plan), canConfirm) || !canConfirm)
            return false;
        if (plan.rewritesInOrder())
            return rewriteInOrder(plan);
        applyImport(*m_table, plan);
        m_table->last();
        return true;
    } catch (const TableError &e) {
        m_messages->error(e.message());
        return false;
    }
}

// Older draws put in their place write the whole table anew, which needs it alone: as the
// consolidation does, the table is closed, opened exclusively, written, and opened shared
// again on every path, with the busy pointer meanwhile.
bool DrawTextTransfer::rewriteInOrder(const ImportPlan &plan) {
    const bool busy = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QString failure;
    m_table->close();
    m_table->setExclusive(true);
    try {
        m_table->open();
    } catch (const TableError &e) {
        failure = QStringLiteral("要依開獎期數的順序重寫開獎資料庫，需要獨佔使用它：%1\n"
                                 "請關閉其他開著這個資料庫的程式後再匯入一次；沒有寫入任何開獎資料。")
                      .arg(e.message());
    }
    QString warning; // the draws are in, but not all of the old file's settings were kept
    if (failure.isEmpty()) {
        try {
            applyImport(*m_table, plan);
            warning = m_table->writeWarning();
        } catch (const TableError &e) {
            failure = e.message();
        }
    }
    m_table->close();
    m_table->setExclusive(false);
    try {
        m_table->open();
        if (failure.isEmpty())
            m_table->last();
    } catch (const TableError &e) {
        failure = failure.isEmpty()
                      ? QStringLiteral("開獎資料已依開獎期數的順序加入，但無法再開啟開獎資料庫：%1").arg(e.message())
                      : failure + QLatin1Char('\n') + e.message();
    }
    if (busy)
        QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        m_messages->error(failure);
        return false;
    }
    if (!warning.isEmpty())
        m_messages->warn(QStringLiteral("警告"), warning);
    return true;
}

bool DrawTextTransfer::eventFilter(QObject *watched, QEvent *event) {
    // A key press reaches only a whole grid, never one being destroyed.
    if (event->type() == QEvent::KeyPress && watched == m_grid &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        PasteDraws();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
