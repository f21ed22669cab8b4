// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DrawTextTransfer: the history grid's draws in and out as text (a part of TLTForm).
//
// The history grid's draws in and out as text: "匯出開獎資料…" writes the visible draws
// to a CSV file, "匯入開獎資料…" reads draws from a file, and Ctrl+V on the grid reads the
// pasted lines. An import always shows its preview first (how the text was read, new,
// already there, older than the newest, every rejected line with its reasons) and adds
// the new draws only when nothing is rejected and the user confirms: appended, or, when
// one is older than the newest draw, with the table written anew in draw-number order,
// which needs the table to itself. While the table is the untouched sample the import
// replaces it whole instead; otherwise the preview also offers to replace the whole history
// (the old table kept as a copy beside it), shown in a second preview before it is done.

#include "core/Services.h"
#include "core/app/DataFolder.h"
#include "core/history/DrawImport.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTableView;
class QWidget;

class QDateTime;

namespace kavri {

class DrawTable;

// What the preview offers: the plan's summary; with canConfirm the plan can be carried out
// (adding the draws, or the replacement it is); with canReplace the user may choose to
// replace the whole history by the text's draws instead.
struct ImportOffer {
    QString summary;
    bool canConfirm = false;
    bool canReplace = false;
    Replacing replaces = Replacing::Nothing;
};
enum class ImportChoice { Cancel, Confirm, ReplaceAll };

// The import's preview, behind a seam so tests never open a modal box (the files are named
// in the services' file dialogs).
class ImportPreview {
public:
    virtual ~ImportPreview() = default;
    virtual ImportChoice chooseImport(const ImportOffer &offer) = 0;
};

// The real preview dialog, parented to a window.
std::unique_ptr<ImportPreview> makeImportPreview(QWidget *parent);

class DrawTextTransfer final : public QObject {
    Q_OBJECT
public:
    // grid shows table; it gets Ctrl+V. The services' messages report outcomes and failures,
    // its file dialogs name the files.
    DrawTextTransfer(DrawTable *table, QTableView *grid, const Services &services, const DataFolder &data,
                     QObject *parent = nullptr);
    ~DrawTextTransfer() override;

    // A separator, then "匯出開獎資料…", "匯入開獎資料…" and "修正號碼…", at the end of menu.
    void addMenuEntries(QMenu *menu);
    // Test seam; the transfer uses the real preview until then.
    void setPreview(ImportPreview *preview) { m_preview = preview; }
    // Run before the table is read or written: stores what is still being typed in the grid.
    void setBeforeTableUse(std::function<void()> step) { m_beforeTableUse = std::move(step); }

    // The clock of a replacement, which names the kept table (a test seam).
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Previews and, when confirmed, appends or replaces. Returns true when the table changed.
    // A file's bytes are read as its name's format (importFormatFor), CSV without a name.
    bool importBytes(const QByteArray &bytes, const QString &fileName = QString());
    bool importPastedText(const QString &text);

public slots:
    void ExportDrawsClick();
    void ImportDrawsClick();
    void PasteDraws();
    // "修正號碼…": numbers a spreadsheet wrote with one digit ("5 ") rewritten as two, once
    // the user agrees, the table kept first (repairNumbers) and held alone meanwhile.
    void RepairNumbersClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class RewriteOutcome { Done, Failed, Outdated };
    bool previewAndAppend(const std::function<std::unique_ptr<RecordSource>()> &readText);
    RewriteOutcome rewriteAlone(ImportPlan &&plan);

    DrawTable *m_table;
    DataFolder m_data; // the table's folder: an export never lands on its files
    // Kept as a plain QObject: the filter also sees the events the grid sends while it is
    // being destroyed, when it is no longer a QTableView and must not be treated as one.
    QPointer<QObject> m_grid;
    MessageService *m_messages;
    FileDialogs *m_files;
    std::unique_ptr<ImportPreview> m_ownPreview;
    ImportPreview *m_preview = nullptr;
    std::function<void()> m_beforeTableUse;
    std::function<QDateTime()> m_now;
};

} // namespace kavri
