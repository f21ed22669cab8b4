#pragma once
// The shake board: seven groups of six tiles with their check boxes, targets and timers,
// built on the main window's left region. The main window owns the command buttons and
// hands them over with attachButtons(); the board connects the ones it drives and keeps
// all of them for the enabling rules of a run.

#include "core/Services.h"

#include <QObject>
#include <QVector>

class QAbstractButton;
class QWidget;

namespace kavri {

class DrawTable;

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
};

class ShakeBoard : public QObject {
    Q_OBJECT
public:
    // Creates the board's controls as children of leftRegion at their design positions.
    ShakeBoard(QWidget *leftRegion, DrawTable *table, const Services &services, QObject *parent = nullptr);
    ~ShakeBoard() override;

    void attachButtons(const BoardButtons &buttons);

    // Copies L1..L7 of the current draw into targets 1..7 (strict reads). Throws the table's
    // ConversionError at the first blank field; the targets before it keep their new values.
    void loadTargetsFromCurrentDraw();

    // Stops and releases the seven group timers (restart, program end).
    void destroyTimers();

public slots:
    void StartSpeedButtonClick();
    void StopStartSpeedButtonClick();
    void ClearNumberSpeedButtonClick();
    void StrokeSpeedButtonClick();
    void GetNumberSpeedButtonClick();
    void UpSpeedButtonClick();
    void DownSpeedButtonClick();

private:
    struct Impl;
    Impl *d = nullptr;
};

} // namespace kavri
