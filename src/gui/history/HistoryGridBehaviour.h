// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HistoryGridBehaviour: the history grid's keys, focus and cursor (a part of TLTForm).
//
// What the history grid DBGrid1 does beyond a plain table view: Enter moves across the row
// and wraps to its first column, Insert starts a new draw, Ctrl+Delete deletes the current
// draw after asking, leaving the grid stores what was typed (or drops a new row left empty),
// and the grid's current row and the table's shared cursor follow each other.

#include <QObject>
#include <QPointer>

class QModelIndex;
class QTableView;
class QWidget;

namespace kavri {

class DrawTable;
class HistoryGridModel;
class MessageService;

class HistoryGridBehaviour final : public QObject {
    Q_OBJECT
public:
    // grid shows a HistoryGridModel; the behaviour is best made a child of the grid. followCursor: keep the
    // grid's current row on the table's cursor and move the cursor to the row the user picks (leave it off
    // when the window already does this itself).
    HistoryGridBehaviour(QTableView *grid, MessageService *messages, bool followCursor = true,
                         QObject *parent = nullptr);

    // Stores a pending edit that changed something and drops one that did not, as a cursor
    // move does; for instance before the table is closed at the end of the program.
    void storePendingEdit();

    // Text typed into a cell editor that is still open goes into the table's pending record
    // (starting an edit when it changed the cell), as a bound grid hands its editor's text to
    // the table before any command works on the table. The editor then closes, unless the
    // table refused the text (the refusal is shown and the text stays to be corrected).
    // Returns false when the text was refused.
    bool storeOpenEditor();

    // The grid's key handling, also used for keys typed into a cell's editor. Returns true
    // when the key is used up.
    bool DBGrid1KeyPress(int key, Qt::KeyboardModifiers modifiers, QWidget *editor = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveToNextColumn();
    void startNewRow(QWidget *editor);
    void deleteCurrentRow(QWidget *editor);
    void focusChanged(QWidget *old, QWidget *now);
    bool inGrid(const QWidget *widget) const;
    void syncGridToCursor();
    // The current row scrolled into full sight (nothing when it is in sight already).
    void keepCurrentRowInSight();
    void cursorFollowsGrid(const QModelIndex &current);
    void commitEditor(QWidget *editor, bool keepText);
    QWidget *openEditor() const;
    void report(const std::exception &error);

    QPointer<QTableView> m_grid; // focus changes are still reported while windows close
    QObject *m_viewport = nullptr;
    HistoryGridModel *m_model;
    DrawTable *m_table;
    MessageService *m_messages;
    bool m_syncing = false;
    bool m_editFailed = false;
};

} // namespace kavri
