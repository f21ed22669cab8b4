// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BetPanel: the statistics board's saved bets and comparison rows (a part of TTotalForm).
//
// The board's saved bets and comparison rows: "儲存下注", the bet memo with its popup menu,
// the working label, the ten comparison rows and the bottom bar's step buttons. Built as
// children of the board's main panel and bottom bar, at their design places; every pick on
// the board frees "儲存下注" again (allowSave()). The memo popup ends with "對獎", which
// only asks for the bet-check window (betCheckRequested), "列印下注…", which only asks
// for the printed bet log (printBetsRequested), and "以選號縮水包牌…", which only asks for the
// wheel window (wheelRequested).

#include "core/Services.h"
#include "core/app/DataFolder.h"
#include "core/statistics/ComparisonSlice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace kavri {

class DrawTable;

// What the panel reads from the rest of the program.
struct BetContext {
    DrawTable *table = nullptr; // the shared cursor
    Services services;
    DataFolder data; // the log saved into is its betLogPath
    std::function<QString()> timeText;               // the main window's status-bar clock
    std::function<QString()> jumpModeText;           // caption of the selected jump mode
    std::function<QVector<QString>()> pickedNumbers; // the 42 pick slots
};

class BetPanel final : public QObject {
    Q_OBJECT
public:
    BetPanel(QWidget *mainPanel, QWidget *bottomBar, const BetContext &context, QObject *parent = nullptr);
    ~BetPanel() override;

    // The object name of comparison row r's cell c (r = 1..10, c = 1..6 in screen order):
    // the design numbers the panels out of screen order in rows 6 to 9.
    static QString comparisonCellName(int r, int c);
    QStringList memoLines() const;

    void SaveSpeedButtonClick();
    void OpenDataClick();
    void N2Click(); // "清除": clearMemo()
    void N4Click(); // "修改  列印": openPrintLog()
    void clearMemo();
    void openPrintLog();
    void FillComparisonRow(int r);
    void ClearComparisonRow(int r);
    void SpeedButton3Click();
    void SpeedButton5Click();
    void MarkRowsAgainstDraw();
    // A pick changed on the board: "儲存下注" may save again.
    void allowSave();

signals:
    // "上期開"/"下期開" are about to step the history: the history grid takes the focus.
    void historyStepping();
    // The memo popup's "對獎": the bet-check window is asked for.
    void betCheckRequested();
    // The memo popup's "條件選號": the filtered-tickets window is asked for.
    void filterWindowRequested();
    // The memo popup's "列印下注…" (or the offer made when the desktop cannot open the log):
    // the saved bets' report is asked for.
    void printBetsRequested();
    // The memo popup's "以選號縮水包牌…": the wheel window is asked for, on the board's picks.
    void wheelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The construction, step by step.
    void buildSaveButton();
    void buildMemo();
    void buildMemoMenu();
    void buildWorkingLabel();
    void buildComparisonRows();
    void buildStepButtons(QWidget *bottomBar);

    void saveBet();
    bool confirmDrawAfterCursor();
    void step(int delta);
    void appendMemoLines(const QStringList &lines);
    QString memoSelection() const;
    void showError(const QString &text);
    QAction *menuAction(const QString &objectName) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kavri
