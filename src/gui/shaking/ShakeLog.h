// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ShakeLog: the main window's shake log (a part of TLTForm).
//
// The shake log under the board: "記錄" writes the 42 tile texts into the memo Memo1 as one
// entry and hands them on to be tallied (recorded()); the strip MemoConfigPanel under it
// holds "清除". Two picture buttons show and hide the log and ask for the statistics board
// to be shown or hidden (boardToggled()).
//
// Both toggles keep a state of their own that starts off while what they show starts
// hidden, so their first click changes nothing visible.

#include <QObject>
#include <QStringList>

class QAbstractButton;
class QFrame;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace kavri {

class ShakeBoard;

class ShakeLog final : public QObject {
    Q_OBJECT
public:
    // Builds the log, its strip and the two toggles on the main window's left region and
    // connects the record button.
    ShakeLog(QWidget *leftRegion, ShakeBoard *board, QAbstractButton *recordButton,
             QObject *parent = nullptr);

    bool logToggleOn() const { return m_logToggleOn; }     // SpeedButton19's state

public slots:
    void ReCordSpeedButtonClick();
    void SpeedButton19Click(); // toggleLog()
    void SpeedButton2Click();  // "清除": clearLog()
    void SpeedButton1Click();  // toggleBoard()

    void toggleLog();
    void clearLog();
    void toggleBoard();

    // The statistics board's "離開" hides the log and its strip; the toggle keeps its state.
    void hideLog();

signals:
    // "記錄" wrote an entry of these 42 tile texts.
    void recorded(const QStringList &tileTexts);
    // The board toggle asks for the statistics board to be shown or hidden.
    void boardToggled(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeStrip();

    QWidget *m_region;
    ShakeBoard *m_board;
    QPlainTextEdit *m_memo = nullptr;
    QFrame *m_strip = nullptr;
    QToolButton *m_logToggle = nullptr;
    QToolButton *m_boardToggle = nullptr;
    bool m_logToggleOn = false;
    bool m_boardToggleOn = false;
};

} // namespace kavri
