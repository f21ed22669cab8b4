// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HistoryCommands: the main window's history commands (a part of TLTForm).
//
// The main window's history commands: browsing ("首筆", "上筆", "下筆", "尾筆"), "新增" and
// "刪除", and the grid popup's "總和" and "資料庫整合". The window builds the controls and
// hands them over with attach(); each handler catches its errors and shows them.

#include "core/Services.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QAction;

namespace kavri {

class DrawTable;
class HistoryGridBehaviour;

struct HistoryControls {
    QAbstractButton *first = nullptr;     // primoSpeedButton4 "首筆"
    QAbstractButton *prior = nullptr;     // UpNumberSpeedButton "上筆"
    QAbstractButton *next = nullptr;      // DownNumberSpeedButton "下筆"
    QAbstractButton *last = nullptr;      // LastSpeedButton "尾筆"
    QAbstractButton *add = nullptr;       // AddSpeedButton "新增"
    QAbstractButton *remove = nullptr;    // DeleteSpeedButton "刪除"
    QAbstractButton *matchUp = nullptr;   // UpSpeedButton "上期開", disabled by "新增"
    QAbstractButton *matchDown = nullptr; // DownSpeedButton "下期開", disabled by "新增"
    QAction *total = nullptr;             // PopupMenu2's N2 "總和"
    QAction *consolidate = nullptr;       // PopupMenu2's N7 "資料庫整合"
    // DBGrid1's behaviour: text still being typed into a cell is stored before each command.
    HistoryGridBehaviour *gridBehaviour = nullptr;
    // The status bar's panel 0, the date of the last clock tick (empty before the first).
    std::function<QString()> dateText;
};

class HistoryCommands final : public QObject {
    Q_OBJECT
public:
    HistoryCommands(DrawTable *table, const Services &services, QObject *parent = nullptr);
    ~HistoryCommands() override;

    // Connects the buttons and popup entries to the handlers. Controls left null are skipped.
    void attach(const HistoryControls &controls);

public slots:
    void primoSpeedButton4Click();
    void UpNumberSpeedButtonClick();
    void DownNumberSpeedButtonClick();
    void LastSpeedButtonClick();
    void AddSpeedButtonClick();
    void DeleteSpeedButtonClick();
    void N2Click(); // "總和": storeCurrentDrawTotal()
    void N7Click();

    // The sum of the current draw's six numbers into its TOTAL.
    void storeCurrentDrawTotal();

private:
    template <typename Body> void guarded(Body body);

    DrawTable *m_table;
    Services m_services;
    QPointer<QAbstractButton> m_matchUp;
    QPointer<QAbstractButton> m_matchDown;
    std::function<QString()> m_dateText;
    QPointer<HistoryGridBehaviour> m_gridBehaviour; // lives as long as the grid
};

} // namespace kavri
