// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/DrawTextTransfer.h"

#include "gui/widgets/BusyCursor.h"

#include "core/table/InputFile.h"
#include "core/app/SaveFile.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/history/ImportFormats.h"
#include "core/history/NumberRepair.h"
#include "core/history/SampleHistory.h"
#include "core/table/DrawTable.h"
#include "core/table/TableAlone.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kavri {

namespace {

const QString kExportCaption = QStringLiteral("匯出開獎資料…");
const QString kImportCaption = QStringLiteral("匯入開獎資料…");

class PreviewDialog final : public ImportPreview {
public:
    explicit PreviewDialog(QWidget *parent) : m_parent(parent) {}

    ImportChoice chooseImport(const ImportOffer &offer) override {
        QDialog dialog(m_parent);
        dialog.setWindowTitle(QStringLiteral("匯入開獎資料"));
        auto *layout = new QVBoxLayout(&dialog);
        auto *text = new QPlainTextEdit(offer.summary, &dialog);
        text->setReadOnly(true);
        // Wrapped at the dialog's width: the summary's key sentence and every line read in
        // full, never past the right edge.
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        layout->addWidget(text);
        const QString question =
            !offer.canConfirm ? QStringLiteral("沒有可以加入的開獎資料，或有無法匯入的行；資料庫不會改變。")
            : offer.replaces == Replacing::Sample
                ? QStringLiteral("要用這份資料取代範例資料嗎?範例資料是隨機產生的，不會保留。")
            : offer.replaces == Replacing::History
                ? QStringLiteral("要用這份資料取代整個開獎資料嗎?原來的開獎資料庫會另存一份。")
                : QStringLiteral("要把新的開獎資料加入資料庫嗎?");
        auto *questionLabel = new QLabel(question, &dialog);
        questionLabel->setObjectName(QStringLiteral("ImportQuestion"));
        questionLabel->setWordWrap(true);
        layout->addWidget(questionLabel);
        auto *buttons = new QDialogButtonBox(&dialog);
        ImportChoice choice = ImportChoice::Cancel;
        if (offer.canConfirm) {
            QPushButton *confirm = buttons->addButton(
                offer.replaces == Replacing::Nothing ? QStringLiteral("匯入") : QStringLiteral("取代"),
                QDialogButtonBox::AcceptRole);
            QObject::connect(confirm, &QPushButton::clicked, &dialog,
                             [&] { choice = ImportChoice::Confirm; });
        }
        if (offer.canReplace) {
            QPushButton *replace =
                buttons->addButton(QStringLiteral("取代整個開獎資料…"), QDialogButtonBox::ActionRole);
            QObject::connect(replace, &QPushButton::clicked, &dialog, [&] {
                choice = ImportChoice::ReplaceAll;
                dialog.accept();
            });
        }
        buttons->addButton(offer.canConfirm || offer.canReplace ? QStringLiteral("取消")
                                                                : QStringLiteral("關閉"),
                           QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        dialog.resize(560, 380);
        return dialog.exec() == QDialog::Accepted ? choice : ImportChoice::Cancel;
    }

private:
    QWidget *m_parent;
};

// What a carried-out plan did, in a sentence; empty for a replacement of the history, which
// rewriteAlone words with the kept copy's name.
QString doneText(const ImportPlan &plan) {
    switch (plan.replaces) {
    case Replacing::History:
        return {};
    case Replacing::Sample:
        return QStringLiteral("已取代範例資料：開獎資料庫現在是這份資料的 %1 筆開獎資料。").arg(plan.newDraws.size());
    case Replacing::Nothing:
        break;
    }
    QString text = QStringLiteral("已匯入 %1 筆新的開獎資料").arg(plan.newDraws.size());
    if (plan.existing > 0)
        text += QStringLiteral("；%1 筆已在資料庫中，略過").arg(plan.existing);
    if (plan.rewritesInOrder())
        text += QStringLiteral("；其中 %1 筆比原來最新的一期舊，已依開獎期數的順序放好").arg(plan.older);
    return text + QStringLiteral("。");
}

} // namespace

std::unique_ptr<ImportPreview> makeImportPreview(QWidget *parent) {
    return std::make_unique<PreviewDialog>(parent);
}

DrawTextTransfer::DrawTextTransfer(DrawTable *table, QTableView *grid, const Services &services,
                                   const DataFolder &data, QObject *parent)
    : QObject(parent), m_table(table), m_data(data), m_grid(grid), m_messages(services.messages), m_files(services.files),
      m_ownPreview(makeImportPreview(grid ? grid->window() : nullptr)), m_preview(m_ownPreview.get()),
      m_now([] { return QDateTime::currentDateTime(); }) {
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
    QAction *repairAction = menu->addAction(QStringLiteral("修正號碼…"));
    repairAction->setObjectName(QStringLiteral("RepairNumbersItem"));
    connect(repairAction, &QAction::triggered, this, &DrawTextTransfer::RepairNumbersClick);
}

void DrawTextTransfer::RepairNumbersClick() {
    if (!m_table->isActive()) {
        m_messages->error(QStringLiteral("開獎資料庫沒有開啟，無法修正號碼"));
        return;
    }
    try {
        if (m_beforeTableUse)
            m_beforeTableUse();
        m_table->refresh();
    } catch (const TableError &e) {
        m_messages->error(e.message());
        return;
    }
    const OneDigitNumbers found = oneDigitNumbers(*m_table);
    if (found.fields == 0) {
        m_messages->inform(QStringLiteral("開獎資料庫裡沒有只寫一位數字的號碼，不需要修正。"));
        return;
    }
    if (!m_messages->confirm(QStringLiteral("開獎資料庫裡有 %1 期的 %2 個號碼只寫了一位數字（例如 5 應為 05），"
                                            "這些期不會列入任何計算。要把它們改成兩位數字嗎？其他都不會改變；"
                                            "原來的開獎資料庫會先另存為 LT-年月日-時分秒.DBF。")
                                 .arg(found.draws)
                                 .arg(found.fields)))
        return;
    NumberRepairOutcome outcome;
    QString failure;
    TableAloneOutcome alone;
    {
        const BusyCursor busy;
        alone = useTableAlone(*m_table, [&](DrawTable &table) {
            try {
                outcome = repairNumbers(table, m_now());
                return outcome.mended.fields > 0;
            } catch (const TableError &e) {
                failure = e.message();
            }
            return false;
        });
        if (alone.written && alone.reopenError.isEmpty())
            m_table->last();
    }
    if (!alone.openError.isEmpty())
        failure = QStringLiteral("要修正號碼，需要獨佔使用開獎資料庫：%1\n請關閉其他開著這個資料庫的程式後再試一次；"
                                 "開獎資料庫沒有改變。")
                      .arg(alone.openError);
    if (!alone.reopenError.isEmpty())
        failure = alone.written ? QStringLiteral("號碼已修正，但無法再開啟開獎資料庫：%1").arg(alone.reopenError)
                                : alone.reopenError;
    if (!failure.isEmpty()) {
        m_messages->error(failure);
        return;
    }
    m_messages->inform(outcome.message);
}

void DrawTextTransfer::ExportDrawsClick() {
    if (!m_table->isActive()) {
        m_messages->error(QStringLiteral("開獎資料庫沒有開啟，無法匯出"));
        return;
    }
    const QString fileName = m_files->saveFileName(QStringLiteral("匯出開獎資料"),
                                                   QStringLiteral("開獎資料.csv"), drawTextFileFilter());
    if (fileName.isEmpty())
        return;
    try {
        if (m_beforeTableUse)
            m_beforeTableUse();
        const QString problem = saveToFile(fileName, drawsToCsv(*m_table), m_data);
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
    const QString fileName =
        m_files->openFileName(QStringLiteral("匯入開獎資料"), QString(), drawTextFileFilter());
    if (fileName.isEmpty())
        return;
    // The same bounded read as the command line's: a FIFO or a device is refused at once
    // instead of freezing the window, and a file cut short by a read error is not imported.
    const InputFile input = readInputFile(fileName);
    if (!input.error.isEmpty()) {
        m_messages->error(input.error);
        return;
    }
    importBytes(input.bytes, fileName);
}

void DrawTextTransfer::PasteDraws() {
    // Cells copied from a spreadsheet that offers them as a workbook are read as one: their
    // numbers and dates as cells, not as the text the spreadsheet shows.
    // LibreOffice Calc offers its cells as an OpenDocument spreadsheet under a type of its own
    // ("application/x-openoffice-embed-source-xml;windows_formatname=..."); other programs
    // under the formats' own types. Such bytes are told apart by their parts.
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData()) {
        for (const QString &type : data->formats()) {
            if (type != QLatin1String("application/vnd.oasis.opendocument.spreadsheet") &&
                type != QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet") &&
                !type.startsWith(QLatin1String("application/x-openoffice-embed-source-xml")))
                continue;
            const QByteArray bytes = data->data(type);
            WorkbookKind kind;
            if (sniffWorkbook(bytes, kind)) {
                importBytes(bytes, kind == WorkbookKind::Xlsx ? QStringLiteral("剪貼簿.xlsx") : QStringLiteral("剪貼簿.ods"));
                return;
            }
        }
    }
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        m_messages->inform(QStringLiteral("剪貼簿裡沒有開獎資料"));
        return;
    }
    importPastedText(text);
}

bool DrawTextTransfer::importBytes(const QByteArray &bytes, const QString &fileName) {
    // A workbook of several sheets: the user says which one (a damaged one is refused by
    // its preview).
    const WorkbookSheets sheets = sheetsOf(fileName, bytes);
    QString sheet;
    if (sheets.names.size() > 1) {
        const int chosen =
            m_messages->choose(QStringLiteral("「%1」有 %2 個工作表，要匯入哪一個？")
                                   .arg(fileName.isEmpty() ? QStringLiteral("這個活頁簿") : QFileInfo(fileName).fileName())
                                   .arg(sheets.names.size()),
                               sheets.names);
        if (chosen < 0 || chosen >= sheets.names.size())
            return false;
        sheet = sheets.names[chosen];
    }
    return previewAndAppend([&bytes, &fileName, &sheet] { return openRecordSource(fileName, bytes, sheet); });
}

bool DrawTextTransfer::importPastedText(const QString &text) {
    return previewAndAppend([&text] { return std::make_unique<CsvRecordSource>(readDrawText(text)); });
}

bool DrawTextTransfer::previewAndAppend(const std::function<std::unique_ptr<RecordSource>()> &readText) {
    if (!m_table->isActive()) {
        m_messages->error(QStringLiteral("開獎資料庫沒有開啟，無法匯入"));
        return false;
    }
    // Planned against the table as it is on the disk, and applied only to that: when another
    // window or program writes between the preview and the confirmation, the import is
    // checked again and the new preview shown, never applied on the old one's word.
    QString changedNote;
    for (;;) {
        try {
            if (m_beforeTableUse)
                m_beforeTableUse();
            m_table->refresh();
            const KnownDraws known = KnownDraws::fromAllDraws(*m_table);
            // The invented sample never mixes with real draws: the import takes its place.
            const bool sample = isUntouchedSample(m_table->filePath());
            ImportPlan plan = sample ? planReplacement(*readText(), Replacing::Sample, known)
                                     : planImport(*readText(), known, ImportLanes::Quick);
            ImportOffer offer;
            offer.summary = changedNote + importSummary(plan);
            offer.canConfirm = plan.canApply() && !plan.newDraws.isEmpty();
            offer.canReplace = !sample && plan.readable && plan.hasDraws();
            offer.replaces = plan.replaces;
            const ImportChoice choice = m_preview->chooseImport(offer);
            if (choice == ImportChoice::ReplaceAll && offer.canReplace) {
                // Asked again over what the replacement itself will do.
                plan = planReplacement(*readText(), Replacing::History, known);
                offer.summary = changedNote + importSummary(plan);
                offer.canConfirm = plan.canApply();
                offer.canReplace = false;
                offer.replaces = plan.replaces;
                if (m_preview->chooseImport(offer) != ImportChoice::Confirm || !offer.canConfirm)
                    return false;
            } else if (choice != ImportChoice::Confirm || !offer.canConfirm) {
                return false;
            }
            // Said once it is done, as the export says what it wrote.
            const QString done = doneText(plan);
            if (plan.rewritesInOrder() || plan.replaces != Replacing::Nothing) {
                const RewriteOutcome outcome = rewriteAlone(std::move(plan));
                if (outcome == RewriteOutcome::Done && !done.isEmpty())
                    m_messages->inform(done);
                if (outcome != RewriteOutcome::Outdated)
                    return outcome == RewriteOutcome::Done;
            } else {
                applyImport(*m_table, plan);
                m_table->last();
                m_messages->inform(done);
                return true;
            }
        } catch (const OutdatedImportPlan &) {
            // Planned again below, against what the other one wrote.
        } catch (const TableError &e) {
            m_messages->error(e.message());
            return false;
        }
        changedNote = QStringLiteral("開獎資料庫在上次預覽之後已被另一個視窗或程式改過，"
                                     "以下是依現在的開獎資料庫重新檢查的結果：\n\n");
    }
}

// Older draws put in their place, and a replacement, write the whole table anew, which
// needs it alone (useTableAlone), with the busy pointer meanwhile. When the write does not
// happen the cursor goes back to the draw it stood on (the next saved bet is for the draw
// after it); when it does, it goes to the newest draw.
DrawTextTransfer::RewriteOutcome DrawTextTransfer::rewriteAlone(ImportPlan &&plan) {
    const Replacing replaces = plan.replaces;
    QString kept;
    QString failure;
    QString warning; // the draws are in, but not all of the old file's settings were kept
    bool outdated = false;
    TableAloneOutcome alone;
    {
        const BusyCursor busy;
        alone = useTableAlone(*m_table, [&](DrawTable &table) {
            try {
                if (replaces == Replacing::Nothing)
                    applyImport(table, std::move(plan));
                else
                    kept = replaceHistory(table, std::move(plan), m_now());
                warning = table.writeWarning();
                return true;
            } catch (const OutdatedImportPlan &) {
                outdated = true;
            } catch (const TableError &e) {
                failure = e.message();
            }
            return false;
        });
        if (alone.written && alone.reopenError.isEmpty())
            m_table->last();
    }
    if (!alone.openError.isEmpty())
        failure = QStringLiteral("要%1，需要獨佔使用它：%2\n"
                                 "請關閉其他開著這個資料庫的程式後再匯入一次；沒有寫入任何開獎資料。")
                      .arg(replaces == Replacing::Nothing ? QStringLiteral("依開獎期數的順序重寫開獎資料庫")
                                                          : QStringLiteral("取代開獎資料"),
                           alone.openError);
    if (!alone.reopenError.isEmpty())
        failure = alone.written
                      ? QStringLiteral("開獎資料已寫入，但無法再開啟開獎資料庫：%1").arg(alone.reopenError)
                  : failure.isEmpty() ? alone.reopenError
                                      : failure + QLatin1Char('\n') + alone.reopenError;
    if (!failure.isEmpty()) {
        m_messages->error(failure);
        return RewriteOutcome::Failed;
    }
    if (!kept.isEmpty())
        m_messages->inform(QStringLiteral("已取代整個開獎資料；原來的開獎資料庫另存為 %1")
                               .arg(QDir::toNativeSeparators(kept)));
    if (!warning.isEmpty())
        m_messages->warn(QStringLiteral("警告"), warning);
    return outdated ? RewriteOutcome::Outdated : RewriteOutcome::Done;
}

bool DrawTextTransfer::eventFilter(QObject *watched, QEvent *event) {
    // A key press reaches only a whole grid, never one being destroyed.
    if (event->type() == QEvent::KeyPress && watched == m_grid &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        PasteDraws();
        // Marks the key as handled, so the grid does not act on the paste as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavri
