// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLTForm: the main window.
//
// The main window: the shake board on the left with the history commands beside it, the
// history grid on the right, the status bar with date, time and the hint of the control
// under the pointer. It opens the draw table at start and ends or restarts the program.

#include "core/app/StatusClock.h"
#include "core/Services.h"
#include "core/app/DataFolder.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QMenu;
class QMenuBar;
class QTableView;
class QTimer;
class QToolButton;

namespace kavri {

class DrawTable;
class DrawTextTransfer;
class HistoryCommands;
class HistoryGridBehaviour;
class HistoryGridModel;
class PanelStatusBar;
class ShakeBoard;
class ShakeLog;
class TUCStatusbarAutofeed;

class TLTForm final : public QWidget {
    Q_OBJECT
public:
    // The message shown when the newest draw has a blank number (or there is none).
    static const QString kDamagedTableMessage;

    // Builds the window and runs its creation steps: opens tableDirectory/LT.DBF at its
    // newest draw and loads that draw's numbers as the board's targets.
    TLTForm(const Services &services, const DataFolder &data, QWidget *parent = nullptr);
    ~TLTForm() override;

    DrawTable *table() const { return m_table; }
    HistoryGridModel *gridModel() const { return m_gridModel; }

    // Shows text in the status bar's hint panel until the next hint replaces it.
    void showHint(const QString &text);
    // Shows the sample note in the hint panel whenever no hint is showing while the table
    // is the untouched sample, and nothing once it is not.
    void updateSampleNote();
    // The range the grid shows, in the status bar's third panel while one is on.
    void updateRangePanel();

    // The options the restart hands to the new copy, so that it finds the same data folder.
    void setRestartArguments(const QStringList &arguments) { m_restartArguments = arguments; }

    // Status-bar texts of the last clock tick (empty before the first one): a new draw takes
    // the date, a saved bet the time.
    QString dateText() const;
    QString timeText() const;

    // Stores a row still being typed in the grid, as every way of ending the program does
    // first. When it cannot be stored the user is told and false comes back: the window
    // then stays open so the row can be corrected or dropped on purpose.
    bool storeTypedRow();
    // Stores the text of a grid cell still being typed in into the table's pending record,
    // as a move of the cursor must not leave it behind. False when the table refused the
    // text: the grid has said why, and the text stays in the cell to be corrected.
    bool storeTypedCell();

    // The menu bar above the window's regions: 檔案, 分析 and 說明.
    QMenuBar *menuBar() const { return m_menuBar; }
    // Enables the menu bar's entry of this object name (for the entries whose windows are
    // connected in AppWindows after the window is built).
    void setMenuEntryEnabled(const QString &objectName, bool enabled);

    // The caption of the board's selected jump mode, as a saved bet records it.
    QString jumpModeText() const;

public slots:
    void TimerTimerTimer();
    void CloseSpeedButtonClick();
    // "歸零清除": restartProgram().
    void RangeSpeedButtonClick();
    // Range search: "搜尋" and the grid popup's "搜尋回復" and "開出次數"
    // (showBoardWithRangeBar()).
    void SearchSpeedButtonClick();
    void N1Click();
    void N4Click();

    // Stores a typed row, closes the table, starts a fresh copy of the program and ends this
    // one: the only way to set the tallies and boards back to zero.
    void restartProgram();
    void showBoardWithRangeBar();

    // After the range search bar applied a range: the window comes forward with its grid
    // focused, "歸零清除" and "搜尋" are enabled again, and the last draw of the range gives
    // the targets.
    void showRangeApplied();
    // The statistics board closed: "歸零清除" can restart the program.
    void enableRestart();
    // Another window steps the history: the grid takes the focus.
    void focusGrid();
    // The statistics board's "離開": the shake log under the board is hidden.
    void hideShakeLog();

signals:
    // The range search bar is asked for at this top edge, with the focus in its lower bound.
    void rangeBarRequested(int top);
    // The statistics board is asked for ("開出次數" shows it beside the range search bar).
    void statisticsBoardRequested();
    // "統計": the statistics board is to sum its tallies and show itself.
    void totalRequested();
    // The grid's "幾期未開": the overdue-numbers window is asked for.
    void overdueWindowRequested();
    // The grid's "公平性檢定": the fairness-tests window is asked for.
    void fairnessWindowRequested();
    // The grid's "對獎": the bet-check window is asked for.
    void betCheckRequested();
    // The menu bar's entries for windows made elsewhere; each stays disabled until what
    // answers it is connected (AppWindows enables it with setMenuEntryEnabled).
    // 檔案 › 列印下注…: the saved bets are to be printed.
    void printBetsRequested();
    // The grid's "縮水包牌" and 分析 › 縮水包牌: the wheel window is asked for.
    void wheelWindowRequested();
    // The grid's "條件選號" and 分析 › 條件選號: the filtered-picks window is asked for.
    void filterWindowRequested();
    // 說明 › 使用說明 (F1): the user guide is to be shown.
    void guideRequested();
    // 說明 › 關於 Quendra: the about window is asked for.
    void aboutRequested();
    // The shake log's "記錄" wrote an entry of these 42 tile texts: the board tallies them.
    void shakeRecorded(const QStringList &tileTexts);
    // The shake log's board toggle: the statistics board is to be shown or hidden.
    void statisticsBoardToggled(bool shown);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRegions();
    void buildGrid();
    void buildButtons();
    void buildGridMenu();
    void addWindowEntries();
    void buildMenuBar();
    void attachHistoryCommands();
    void endingRequested();
    void attachTextTransfer();
    void loadTargetsFromLastDraw();
    void FormCreate();
    void FormShow();
    bool offerRepair(const QString &damage);
    QToolButton *button(const char *objectName) const;

    Services m_services;
    DataFolder m_data;
    QStringList m_restartArguments;
    StatusClock m_clock;

    DrawTable *m_table = nullptr;
    HistoryGridModel *m_gridModel = nullptr;
    QFrame *m_left = nullptr;  // Panel111
    QFrame *m_right = nullptr; // Panel112
    QTableView *m_grid = nullptr;
    QObject *m_gridViewport = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_gridMenu = nullptr;   // PopupMenu2
    QMenu *m_unusedMenu = nullptr; // PopupMenu1
    ShakeBoard *m_board = nullptr;
    ShakeLog *m_shakeLog = nullptr;
    QPointer<HistoryGridBehaviour> m_gridBehaviour; // a child of the grid, which goes first
    HistoryCommands *m_history = nullptr;
    DrawTextTransfer *m_textTransfer = nullptr;
    PanelStatusBar *m_statusBar = nullptr;
    TUCStatusbarAutofeed *m_hintFeed = nullptr;
    QTimer *m_clockTimer = nullptr;
};

} // namespace kavri
