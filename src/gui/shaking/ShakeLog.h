#pragma once
// The shake log under the board: "記錄" writes the 42 tile texts into the memo Memo1 as one
// entry and raises the tallies of the numbers on the tiles; the strip MemoConfigPanel under
// it holds "清除". Two picture buttons show and hide the log and the statistics board.
//
// Both toggles keep a state of their own that starts off while what they show starts
// hidden, so their first click changes nothing visible.

#include "core/Services.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QFrame;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace kavri {

class ShakeBoard;
class Tallies;

class ShakeLog final : public QObject {
    Q_OBJECT
public:
    // Builds the log, its strip and the two toggles on the main window's left region and
    // connects the record button.
    ShakeLog(QWidget *leftRegion, ShakeBoard *board, QAbstractButton *recordButton, const Services &services,
             QObject *parent = nullptr);

    // Where "記錄" tallies; none before the statistics board exists.
    void setTallies(Tallies *tallies) { m_tallies = tallies; }
    // The window the board toggle shows and hides.
    void setBoardWindow(QWidget *window) { m_boardWindow = window; }

    QPlainTextEdit *memo() const { return m_memo; }        // Memo1
    QFrame *strip() const { return m_strip; }              // MemoConfigPanel
    bool logToggleOn() const { return m_logToggleOn; }     // SpeedButton19's state

public slots:
    void ReCordSpeedButtonClick();
    void SpeedButton19Click();
    void SpeedButton2Click();
    void SpeedButton1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeStrip();

    QWidget *m_region;
    ShakeBoard *m_board;
    Services m_services;
    Tallies *m_tallies = nullptr;
    QPointer<QWidget> m_boardWindow;
    QPlainTextEdit *m_memo = nullptr;
    QFrame *m_strip = nullptr;
    QToolButton *m_logToggle = nullptr;
    QToolButton *m_boardToggle = nullptr;
    bool m_logToggleOn = false;
    bool m_boardToggleOn = false;
};

} // namespace kavri
