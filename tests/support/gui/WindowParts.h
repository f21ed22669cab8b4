// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the windows' controls and parts by their design object names: the windows hand
// none of them out, so the tests reach them as the layout names them.

#include "core/shaking/GroupTimer.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/app/PanelStatusBar.h"
#include "gui/app/TLTForm.h"
#include "gui/history/DrawTextTransfer.h"
#include "gui/history/TDBGridForm.h"
#include "gui/shaking/ShakeBoard.h"
#include "gui/shaking/ShakeLog.h"
#include "gui/statistics/BetPanel.h"
#include "gui/statistics/TMassageForm.h"
#include "gui/statistics/TTotalForm.h"
#include "gui/widgets/TDRLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QString>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVector>
#include <QtGlobal>

#include <array>

namespace kavri::test {

// The child of root named name; a missing one ends the test with a message naming it, as
// a renamed control must not pass for a null one.
template <class T> T *part(const QObject *root, const QString &name) {
    T *found = root->findChild<T *>(name);
    if (!found)
        qFatal("no %s named \"%s\" under \"%s\"", T::staticMetaObject.className(), qPrintable(name),
               qPrintable(root->objectName()));
    return found;
}

// The main window.
inline QTableView *grid(const TLTForm *form) {
    return part<QTableView>(form, QStringLiteral("DBGrid1"));
}
inline QMenu *gridMenu(const TLTForm *form) {
    return part<QMenu>(form, QStringLiteral("PopupMenu2"));
}
inline ShakeBoard *shakeBoard(const TLTForm *form) {
    return part<ShakeBoard>(form, QStringLiteral("ShakeBoard"));
}

// The shake board's group k = 1..7: its target (SpinEdit1..7), which stands on the region
// the board was built on (root: that region or a window holding it), and its timer
// (Timer1..7), which belongs to the board itself (board: a pointer to it, plain or owning)
// and is null once the board has let its timers go.
inline TargetSpinEdit *groupTarget(const QObject *root, int k) {
    return part<TargetSpinEdit>(root, QStringLiteral("SpinEdit%1").arg(k));
}
template <class Board> GroupTimer *groupTimer(const Board &board, int k) {
    return (&*board)->template findChild<GroupTimer *>(QStringLiteral("Timer%1").arg(k));
}

// The range search bar's two edits.
inline QLineEdit *startEdit(const TDBGridForm *bar) {
    return part<QLineEdit>(bar, QStringLiteral("EdNoStart"));
}
inline QLineEdit *endEdit(const TDBGridForm *bar) {
    return part<QLineEdit>(bar, QStringLiteral("EdNoEnd"));
}
inline ShakeLog *shakeLog(const TLTForm *form) {
    return part<ShakeLog>(form, QStringLiteral("ShakeLog"));
}
inline PanelStatusBar *statusBar(const TLTForm *form) {
    return part<PanelStatusBar>(form, QStringLiteral("StatusBar1"));
}
inline QTimer *clockTimer(const TLTForm *form) {
    return part<QTimer>(form, QStringLiteral("TimerTimer"));
}
inline QToolButton *button(const TLTForm *form, const char *name) {
    return part<QToolButton>(form, QString::fromLatin1(name));
}
inline DrawTextTransfer *textTransfer(const TLTForm *form) {
    return part<DrawTextTransfer>(form, QStringLiteral("DrawTextTransfer"));
}

// The statistics board.
inline QWidget *mainPanel(const TTotalForm *form) {
    return part<QWidget>(form, QStringLiteral("Panel1222"));
}
inline QWidget *bottomBar(const TTotalForm *form) {
    return part<QWidget>(form, QStringLiteral("Panel2222"));
}
inline QAbstractButton *searchButton(const TTotalForm *form) {
    return part<QAbstractButton>(form, QStringLiteral("SearchSpeedButton"));
}
inline QLabel *tile(const TTotalForm *form, int n) {
    return part<QLabel>(form, QStringLiteral("Panel%1").arg(n));
}
inline TDRLabel *counter(const TTotalForm *form, int n) {
    return part<TDRLabel>(form, QStringLiteral("DRLabel%1").arg(n));
}
// Row 0..9 of the tail-digit table; the design has no Panel48.
inline QLabel *sumPanel(const TTotalForm *form, int row) {
    constexpr std::array<int, 10> panels{43, 44, 45, 46, 47, 49, 50, 51, 52, 53};
    return part<QLabel>(form, QStringLiteral("Panel%1").arg(panels.at(size_t(row))));
}
inline QLabel *oddPanel(const TTotalForm *form) {
    return part<QLabel>(form, QStringLiteral("Panel54"));
}
inline QLabel *evenPanel(const TTotalForm *form) {
    return part<QLabel>(form, QStringLiteral("Panel55"));
}
inline QSpinBox *highlightEdit(const TTotalForm *form) {
    return part<QSpinBox>(form, QStringLiteral("SpinEdit1"));
}
inline BetPanel *betPanel(const TTotalForm *form) {
    return part<BetPanel>(form, QStringLiteral("BetPanel"));
}

// The saved bets, under root: the statistics board, or whatever holds the panels they
// were built on.
inline QAbstractButton *saveButton(const QObject *root) {
    return part<QAbstractButton>(root, QStringLiteral("SaveSpeedButton"));
}
inline QPlainTextEdit *betMemo(const QObject *root) {
    return part<QPlainTextEdit>(root, QStringLiteral("MEMO1"));
}
inline QMenu *betMemoMenu(const QObject *root) {
    return part<QMenu>(betMemo(root), QStringLiteral("PopupMenu1"));
}
inline QAction *betMenuAction(const QObject *root, const QString &name) {
    return part<QAction>(betMemoMenu(root), name);
}
inline QLabel *workingLabel(const QObject *root) {
    return part<QLabel>(root, QStringLiteral("Label1144"));
}
inline QLineEdit *comparisonBox(const QObject *root, int r) {
    return part<QLineEdit>(root, QStringLiteral("Edit%1").arg(r));
}
inline QLabel *comparisonCell(const QObject *root, int r, int c) {
    return part<QLabel>(root, BetPanel::comparisonCellName(r, c));
}
inline QAbstractButton *stepBackButton(const QObject *root) {
    return part<QAbstractButton>(root, QStringLiteral("SpeedButton3"));
}
inline QAbstractButton *stepForwardButton(const QObject *root) {
    return part<QAbstractButton>(root, QStringLiteral("SpeedButton5"));
}

// The range search bar.
inline QToolButton *applyButton(const TDBGridForm *bar) {
    return part<QToolButton>(bar, QStringLiteral("btnApply"));
}
inline QToolButton *cancelButton(const TDBGridForm *bar) {
    return part<QToolButton>(bar, QStringLiteral("btnCancel"));
}

// The shake board, under root: the main window, or the region it was built on.
inline QLabel *shakeTile(const QObject *root, int t) {
    return part<QLabel>(root, QStringLiteral("Panel%1").arg(t));
}
inline QVector<QLabel *> shakeTiles(const QObject *root) {
    QVector<QLabel *> tiles;
    for (int t = 1; t <= 42; ++t)
        tiles << shakeTile(root, t);
    return tiles;
}
inline QCheckBox *groupCheckBox(const QObject *root, int k) {
    return part<QCheckBox>(root, QStringLiteral("CheckBox%1").arg(k));
}
inline QGroupBox *jumpModeGroup(const QObject *root) {
    return part<QGroupBox>(root, QStringLiteral("RadioGroup1"));
}

// The shake log under the main window's board.
inline QPlainTextEdit *shakeMemo(const TLTForm *form) {
    return part<QPlainTextEdit>(form, QStringLiteral("Memo1"));
}
inline QFrame *shakeStrip(const TLTForm *form) {
    return part<QFrame>(form, QStringLiteral("MemoConfigPanel"));
}

// The bet message window.
inline QLabel *countLabel(const TMassageForm *form) {
    return part<QLabel>(form, QStringLiteral("Label1"));
}
inline QLabel *betsLabel(const TMassageForm *form) {
    return part<QLabel>(form, QStringLiteral("Label4"));
}
inline QLabel *stakeLabel(const TMassageForm *form) {
    return part<QLabel>(form, QStringLiteral("Label2"));
}

inline QTableWidget *fairnessTable(const FairnessWindow *window) {
    return part<QTableWidget>(window, QStringLiteral("FairnessTable"));
}

// A counter's blink, ticked by hand.
inline QTimer *blinkTimer(const TDRLabel *label) {
    return part<QTimer>(label, QStringLiteral("BlinkTimer"));
}

} // namespace kavri::test
