// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ShakeBoard: the main window's shake board (a part of TLTForm).
//
// The shake board: seven groups of six tiles with their check boxes, targets and timers,
// built on the main window's left region. The main window owns the command buttons and
// hands them over with attachButtons(); the board connects the ones it drives and keeps
// all of them for the enabling rules of a run.
//
// State lives in the controls: tile texts and colours, check marks, target texts and the
// buttons' enabled flags are the data; the board adds the jump counters, the start count
// and the shared generator.

#include "core/Services.h"

#include <QObject>
#include <QSpinBox>
#include <QStringList>
#include <QVector>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QWidget;

namespace kavri {

class DrawTable;
class GroupTimer;

struct BoardButtons {
    QAbstractButton *start = nullptr;       // StartSpeedButton "啟動機率搖獎"
    QAbstractButton *stopStart = nullptr;   // StopStartSpeedButton "終止啟動"
    QAbstractButton *clearNumber = nullptr; // ClearNumberSpeedButton "清除機率數字"
    QAbstractButton *stroke = nullptr;      // StrokeSpeedButton "不勾選"/"全選"
    QAbstractButton *getNumber = nullptr;   // GetNumberSpeedButton "取數字"
    QAbstractButton *up = nullptr;          // UpSpeedButton "上期開"
    QAbstractButton *down = nullptr;        // DownSpeedButton "下期開"
    QAbstractButton *record = nullptr;      // ReCordSpeedButton "記錄"
    QAbstractButton *total = nullptr;       // TotalSpeedButton "統計"
    QAbstractButton *search = nullptr;      // SearchSpeedButton "搜尋"

    // The buttons among region's children, found by their object names.
    static BoardButtons findIn(const QWidget *region);
};

// A group's target. Its text is what the run reads, and a draw's text is put in and shown
// as it stands: the spin box would otherwise rewrite "05" as "5", or put its previous value
// back over a text that is no number at all, whenever it refreshes its display (on showing,
// for one); such a text must stay until the next tick reports it. Typing or stepping drops
// the kept text. Digits are ASCII whatever the desktop's locale, as the run reads them.
class TargetSpinEdit final : public QSpinBox {
    Q_OBJECT
public:
    explicit TargetSpinEdit(QWidget *parent = nullptr);
    void setText(const QString &text);
    void stepBy(int steps) override;

protected:
    QString textFromValue(int value) const override;

private:
    QString m_text;
    int m_keptValue = 0; // the value the kept text stands for on the display
};

class ShakeBoard : public QObject {
    Q_OBJECT
public:
    // Creates the board's controls as children of leftRegion at their design positions.
    // table may be null (no history: the matching and the targets' loading do nothing).
    ShakeBoard(QWidget *leftRegion, DrawTable *table, const Services &services, QObject *parent = nullptr);
    ~ShakeBoard() override;

    void attachButtons(const BoardButtons &buttons);
    // The history grid gets the keyboard focus when "上期開"/"下期開" step the cursor.
    void setHistoryGrid(QWidget *grid);

    // Copies L1..L7 of the current draw into targets 1..7 (strict reads). Throws the table's
    // ConversionError at the first blank field; the targets before it keep their new values.
    void loadTargetsFromCurrentDraw();

    // Stops and releases the seven group timers (restart, program end).
    void destroyTimers();

    // Button states of the return to idle after "記錄" (start and 統計 on, 記錄 off).
    void applyRecordButtons();

    // The texts of Panel1..Panel42, in tile order: the only texts the shake log reads.
    QStringList tileTexts() const;
    // The run state, by group k = 1..7.
    qint32 jumpCounter(int k) const;
    int jumpMode() const; // the selected item of RadioGroup1
    void setJumpMode(int mode);
    QString jumpModeText() const; // the selected item's caption
    int startCount() const;

public slots:
    void StartSpeedButtonClick();
    void StopStartSpeedButtonClick();
    void ClearNumberSpeedButtonClick();
    void StrokeSpeedButtonClick();
    void GetNumberSpeedButtonClick();
    void DBGrid1DblClick(); // the history grid's double click: the same as "取數字", in every mode
    void UpSpeedButtonClick();
    void DownSpeedButtonClick();
    void RadioGroup1Click();

    // The tick of group k: Timer1Timer..Timer7Timer in one, with the group as index.
    void TimerTimer(int k);

    void SetGroupFontColor(int k, bool started);
    void ResetTileTexts();
    // Lime for every tile whose text equals one of L1..L7 of the current draw, yellow else.
    void MarkDrawOnTiles();

private:
    // The construction, step by step; g is the 0-based group.
    void buildFrame(QWidget *leftRegion);
    void buildGroupHead(QWidget *leftRegion, int g);
    void buildTiles(QWidget *leftRegion, int g);
    void buildTarget(QWidget *leftRegion, int g);
    void buildTimer(int g);
    void buildJumpModes(QWidget *leftRegion);
    void buildGroupCounts(QWidget *leftRegion);

    void runGroupTick(int k); // throws TargetConversionError
    void stepHistory(int delta);
    void showError(const QString &text);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kavri
