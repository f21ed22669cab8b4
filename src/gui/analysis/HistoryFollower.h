// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HistoryFollower: makes a figure window follow the history as it changes. A stored change
// of the table (a draw added, edited or deleted, a range applied or lifted, the table
// reopened) calls the window's recount at once while the window is shown, and once when it is
// shown again while it is hidden. A field typed into a pending edit changes no stored draw:
// the post or cancel that ends the edit is signalled again.

#include <QObject>

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace kavri {

class DrawTable;

class HistoryFollower final : public QObject {
    Q_OBJECT
public:
    // Owned by window; changed is called on the window's thread.
    HistoryFollower(const DrawTable *table, QWidget *window, std::function<void()> changed);

    // A change not yet recounted (the window was hidden).
    bool isStale() const { return m_stale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void historyChanged();

    const DrawTable *m_table;
    QWidget *m_window;
    std::function<void()> m_changed;
    bool m_stale = false;
};

} // namespace kavri
