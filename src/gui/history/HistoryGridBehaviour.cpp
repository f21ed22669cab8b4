// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/HistoryGridBehaviour.h"

#include "core/Services.h"
#include "core/table/DrawTable.h"
#include "gui/history/HistoryGridModel.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

namespace kavri {

HistoryGridBehaviour::HistoryGridBehaviour(QTableView *grid, MessageService *messages, bool followCursor,
                                           QObject *parent)
    : QObject(parent), m_grid(grid), m_model(qobject_cast<HistoryGridModel *>(grid->model())),
      m_table(m_model ? m_model->table() : nullptr), m_messages(messages)
{
    Q_ASSERT_X(m_model, "HistoryGridBehaviour", "the grid must show a HistoryGridModel");
    m_grid->installEventFilter(this);
    // Cell editors are created as children of the viewport; their keys are watched too.
    m_viewport = m_grid->viewport();
    m_viewport->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &HistoryGridBehaviour::focusChanged);
    connect(m_model, &HistoryGridModel::editFailed, this, [this] { m_editFailed = true; });

    if (followCursor) {
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &HistoryGridBehaviour::cursorFollowsGrid);
        connect(m_table, &DrawTable::cursorMoved, this, &HistoryGridBehaviour::syncGridToCursor);
        connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryGridBehaviour::syncGridToCursor);
        // Without a current cell the view would take the first one when it gets the focus,
        // dragging the cursor away from the draw it stands on.
        syncGridToCursor();
    }
}

void HistoryGridBehaviour::storePendingEdit()
{
    if (m_table->isActive())
        m_table->moveBy(0);
}

bool HistoryGridBehaviour::storeOpenEditor()
{
    QWidget *editor = openEditor();
    if (!editor)
        return true;
    QAbstractItemDelegate *delegate = m_grid->itemDelegateForIndex(m_grid->currentIndex());
    if (!delegate)
        return true;
    m_editFailed = false;
    emit delegate->commitData(editor);
    // Closed once its text is in the table: a command that then resets the grid would leave
    // the view an editor it no longer knows, whose focus-out would hand it back once more.
    // Text the table refused stays in the open editor, to be corrected.
    if (!m_editFailed)
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !m_editFailed;
}

// The view keeps its cell editors as children of the viewport and hides one as it closes it.
QWidget *HistoryGridBehaviour::openEditor() const
{
    const auto children = m_grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (child->isVisibleTo(m_grid->viewport()))
            return child;
    return nullptr;
}

bool HistoryGridBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    // Compared, never dereferenced here: events still arrive while the grid is destroyed.
    // Shown or given another size (the window's first showing, a window manager's frame, a
    // new screen), the viewport holds other rows: the cursor's row is brought into sight
    // once the view has laid itself out.
    if (watched == m_viewport && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        QMetaObject::invokeMethod(this, &HistoryGridBehaviour::keepCurrentRowInSight, Qt::QueuedConnection);
    if (watched == m_viewport) {
        // A right click opens the popup menu and leaves the current draw where it is: the
        // menu's "總和" totals the current draw, not the row under the pointer.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
            event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                return true;
        }
        // Installed again once the editor is polished, after the item delegate's own filter:
        // the last filter installed sees the keys first, so Enter moves the cell before the
        // delegate would queue a close of an editor the move has already closed.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *editor = watched == m_grid ? nullptr : qobject_cast<QWidget *>(watched);
    return DBGrid1KeyPress(key->key(), key->modifiers(), editor);
}

bool HistoryGridBehaviour::DBGrid1KeyPress(int key, Qt::KeyboardModifiers modifiers, QWidget *editor)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    try {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods != Qt::NoModifier)
                return false;
            moveToNextColumn();
            // On the grid the key goes on to the view's own handling. In a cell editor the
            // move has already stored the cell and closed the editor, so nothing is left
            // to receive it.
            return editor != nullptr;
        case Qt::Key_Insert:
            if (mods != Qt::NoModifier)
                return false;
            startNewRow(editor);
            return true;
        case Qt::Key_Delete:
            if (mods != Qt::ControlModifier)
                return false;
            deleteCurrentRow(editor);
            return true;
        default:
            return false;
        }
    } catch (const std::exception &e) {
        report(e);
        return true;
    }
}

void HistoryGridBehaviour::moveToNextColumn()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const int column = current.column() + 1 < m_model->columnCount() ? current.column() + 1 : 0;
    // Changing the current cell stores an open editor's text into the table first.
    m_grid->setCurrentIndex(m_model->index(current.row(), column));
}

void HistoryGridBehaviour::startNewRow(QWidget *editor)
{
    if (!m_table->isActive())
        return;
    if (editor)
        commitEditor(editor, true);
    m_table->append();
    m_grid->setFocus();
}

void HistoryGridBehaviour::deleteCurrentRow(QWidget *editor)
{
    if (!m_table->isActive())
        return;
    if (m_table->recordCount() == 0 && m_table->state() != TableState::Insert)
        return;
    if (!m_messages->confirm(QStringLiteral("刪除此筆記錄嗎?")))
        return;
    if (editor)
        commitEditor(editor, false);
    // A new row not yet stored is only dropped; an edited draw loses its changes and is marked.
    m_table->deleteRecord();
    m_grid->setFocus();
}

// Closes a cell editor, storing its text into the pending record or discarding it.
void HistoryGridBehaviour::commitEditor(QWidget *editor, bool keepText)
{
    QAbstractItemDelegate *delegate = m_grid->itemDelegateForIndex(m_grid->currentIndex());
    if (!delegate)
        return;
    if (keepText)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, keepText ? QAbstractItemDelegate::NoHint
                                                : QAbstractItemDelegate::RevertModelCache);
}

bool HistoryGridBehaviour::inGrid(const QWidget *widget) const
{
    return widget && (widget == m_grid || m_grid->isAncestorOf(widget));
}

// Focus moving from the grid to another control of the same window: a new row left empty
// is cancelled and a changed row is stored. Focus going to another window (a message box,
// the search bar) or to no window at all leaves the row pending, as it leaves the grid
// itself untouched.
void HistoryGridBehaviour::focusChanged(QWidget *old, QWidget *now)
{
    if (!now || !m_grid || !inGrid(old) || inGrid(now) || now->window() != m_grid->window())
        return;
    try {
        storePendingEdit();
    } catch (const std::exception &e) {
        report(e);
    }
}

void HistoryGridBehaviour::syncGridToCursor()
{
    const int row = m_table->isActive() ? m_table->position() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = m_grid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    if (!current.isValid() || current.row() != row) {
        m_syncing = true;
        m_grid->setCurrentIndex(m_model->index(row, column));
        m_syncing = false;
    }
    // The view scrolls to a new current cell only while it is visible, and not at all when
    // the cursor came back to the row it shows as current (an import, a consolidation).
    keepCurrentRowInSight();
}

void HistoryGridBehaviour::keepCurrentRowInSight()
{
    if (!m_grid)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        m_grid->scrollTo(current, QAbstractItemView::EnsureVisible);
}

void HistoryGridBehaviour::cursorFollowsGrid(const QModelIndex &current)
{
    if (m_syncing || !current.isValid() || !m_table->isActive())
        return;
    try {
        m_model->moveCursorTo(current.row());
    } catch (const std::exception &e) {
        report(e);
        syncGridToCursor();
    }
}

void HistoryGridBehaviour::report(const std::exception &error)
{
    m_messages->error(QString::fromUtf8(error.what())); // the table's errors are UTF-8 too
}

} // namespace kavri
