#include "gui/history/DrawTextTransfer.h"

#include "core/history/DrawImport.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawText.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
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
        const QByteArray csv = drawsToCsv(*m_table);
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
            m_messages->error(QStringLiteral("無法寫入 %1：%2").arg(fileName, file.errorString()));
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_messages->error(QStringLiteral("無法讀取 %1：%2").arg(fileName, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_messages->error(QStringLiteral("無法讀取 %1：%2").arg(fileName, file.errorString()));
        return;
    }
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
        applyImport(*m_table, plan);
        m_table->last();
        return true;
    } catch (const TableError &e) {
        m_messages->error(e.message());
        return false;
    }
}

bool DrawTextTransfer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        PasteDraws();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
