#pragma once
// The draw-range search bar: two draw numbers and the buttons that apply or cancel the
// range. A borderless strip, hidden until asked for, that filters the main window's history
// table: the grid, browsing, matching and the statistics board then see only the draws
// whose number lies between the bounds. Its logic lives in RangeSearch; the bar holds the
// controls, the handlers and the links to the main window.

#include "core/Services.h"
#include "core/history/RangeSearch.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kavri {

class DrawTable;
class ShakeBoard;

// What an apply reaches in the main window.
struct RangeBarLinks {
    DrawTable *table = nullptr;
    QWidget *grid = nullptr;                 // DBGrid1: takes the focus after an apply
    QAbstractButton *rangeButton = nullptr;  // RangeSpeedButton "歸零清除", enabled by an apply
    QAbstractButton *searchButton = nullptr; // SearchSpeedButton "搜尋", enabled by an apply
    ShakeBoard *board = nullptr;             // its targets take the last visible draw's numbers
};

class TDBGridForm final : public QWidget {
    Q_OBJECT
public:
    static const QString kApplyCaption;   // "套用為搜尋指定資料"
    static const QString kRestoreCaption; // "回復顯示所有資料"
    static constexpr int kDockedWidth = 500;
    static constexpr int kDockedHeight = 32;

    explicit TDBGridForm(const Services &services, QWidget *parent = nullptr);

    void attach(const RangeBarLinks &links);

    QLineEdit *startEdit() const { return m_start; }       // EdNoStart
    QLineEdit *endEdit() const { return m_end; }           // EdNoEnd
    QToolButton *applyButton() const { return m_apply; }   // btnApply
    QToolButton *cancelButton() const { return m_cancel; } // btnCancel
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EdNoStartChange(RangeSearch::Field changed);
    void EdNoStartKeyPress();
    void setApplyLook(const QString &caption, const QColor &color);
    void loadTargetsFromLastDraw();

    Services m_services;
    RangeSearch m_search;
    QPointer<DrawTable> m_table;
    QPointer<QWidget> m_grid;
    QPointer<QAbstractButton> m_rangeButton;
    QPointer<QAbstractButton> m_searchButton;
    QPointer<ShakeBoard> m_board;

    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QToolButton *m_apply = nullptr;
    QToolButton *m_cancel = nullptr;
};

} // namespace kavri
