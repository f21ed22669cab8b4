// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TDBGridForm: the range search bar.
//
// The draw-range search bar: two draw numbers and the buttons that apply or cancel the
// range. A borderless strip, hidden until asked for, that filters the main window's history
// table: the grid, browsing, matching and the statistics board then see only the draws
// whose number lies between the bounds. Its logic lives in RangeSearch; the bar holds the
// controls and the handlers, and tells of an applied range with rangeApplied().

#include "core/Services.h"
#include "core/history/RangeSearch.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kavri {

class DrawTable;

class TDBGridForm final : public QWidget {
    Q_OBJECT
public:
    static const QString kApplyCaption;   // "套用為搜尋指定資料"
    static const QString kRestoreCaption; // "回復顯示所有資料"
    static constexpr int kDockedWidth = 500;
    static constexpr int kDockedHeight = 32;

    // table is the main window's history table, which an apply filters; it may be null.
    TDBGridForm(DrawTable *table, const Services &services, QWidget *parent = nullptr);

    const RangeSearch &search() const { return m_search; }

public slots:
    // Closes the bar if it is open and shows it again; while the mode flag is set it stays
    // on top of the other windows at (0, top), 500 x 32, else it is an ordinary window left
    // where it was.
    void ShowRangeBar(int top);
    // ShowRangeBar(top) with the focus in EdNoStart: the main window's "搜尋" (top 410) and
    // the grid's "開出次數" (top 260).
    void showAndFocusStart(int top);
    // The statistics board's "搜尋": the bar at top 260.
    void showFromBoard();

    void btnApplyClick();
    void btnCancelClick();

signals:
    // A range was applied to the table, just before the bar closes.
    void rangeApplied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EdNoStartChange(RangeSearch::Field changed);
    void EdNoStartKeyPress();
    void setApplyLook(const QString &caption, const QColor &color);

    Services m_services;
    RangeSearch m_search;
    QPointer<DrawTable> m_table;

    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QToolButton *m_apply = nullptr;
    QToolButton *m_cancel = nullptr;
};

} // namespace kavri
