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
// which needs the table to itself.

#include "core/Services.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace kavri {

class DrawTable;
struct ImportPlan;

// The import's preview, behind a seam so tests never open a modal box (the files are named
// in the services' file dialogs).
class ImportPreview {
public:
    virtual ~ImportPreview() = default;
    // Shows the preview; with canConfirm the user may append the new draws. True to append.
    virtual bool confirmImport(const QString &summary, bool canConfirm) = 0;
};

// The real preview dialog, parented to a window.
std::unique_ptr<ImportPreview> makeImportPreview(QWidget *parent);

class DrawTextTransfer final : public QObject {
    Q_OBJECT
public:
    // grid shows table; it gets Ctrl+V. The services' messages report outcomes and failures,
    // its file dialogs name the files.
    DrawTextTransfer(DrawTable *table, QTableView *grid, const Services &services, QObject *parent = nullptr);
    ~DrawTextTransfer() override;

    // A separator, then "匯出開獎資料…" and "匯入開獎資料…", at the end of menu.
    void addMenuEntries(QMenu *menu);
    // Test seam; the transfer uses the real preview until then.
    void setPreview(ImportPreview *preview) { m_preview = preview; }
    // Run before the table is read or written: stores what is still being typed in the grid.
    void setBeforeTableUse(std::function<void()> step) { m_beforeTableUse = std::move(step); }

    // Previews and, when confirmed, appends. Returns true when draws were appended.
    bool importBytes(const QByteArray &bytes);
    bool importPastedText(const QString &text);

public slots:
    void ExportDrawsClick();
    void ImportDrawsClick();
    void PasteDraws();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class RewriteOutcome { Done, Failed, Outdated };
    bool previewAndAppend(const std::function<ImportPlan()> &makePlan);
    RewriteOutcome rewriteInOrder(const ImportPlan &plan);

    DrawTable *m_table;
    // Kept as a plain QObject: the filter also sees the events the grid sends while it is
    // being destroyed, when it is no longer a QTableView and must not be treated as one.
    QPointer<QObject> m_grid;
    MessageService *m_messages;
    FileDialogs *m_files;
    std::unique_ptr<ImportPreview> m_ownPreview;
    ImportPreview *m_preview = nullptr;
    std::function<void()> m_beforeTableUse;
};

} // namespace kavri
