// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AppWindows: the one place that connects the windows. It creates the program's five
// windows in their fixed order (each running its creation steps) and wires them: a window
// tells what happened through its signals and shows what it is given through its own
// functions; no window touches another's controls. Only the main window is shown; the
// others appear when a command asks for them.
//
// How a window is asked for and connected (the pattern for a new statistic window): the
// window that shows the entry owns it and only emits a request signal (the grid popup's
// rows in TLTForm.cpp name theirs, as "幾期未開" names TLTForm::overdueWindowRequested);
// here the new window gets a member, made at its first use by showOnDemand (as
// showOverdueWindow() does), and its request is one connect in connectWindows():
//   connect(main, &TLTForm::overdueWindowRequested, main, [this] { showOverdueWindow(); });
// What the window shows it takes from its own core module and the table it is given;
// it never reaches into another window.

#include "core/Services.h"
#include "core/app/DataFolder.h"

#include <QStringList>
#include <QVector>

class QWidget;

#include <memory>

namespace kavri {

class TLTForm;
class TTotalForm;
class TDBGridForm;
class TMassageForm;
class TcomparingForm;
class OverdueWindow;
class FairnessWindow;
class BetCheckWindow;
class GuideWindow;
class AboutWindow;
class FilterWindow;
class WheelWindow;
struct TicketWindowContext;

class AppWindows final {
public:
    // data holds LT.DBF and the bet log (settleDataFolder decides which folder); every window
    // that reads or writes the program's files is handed it from here. restartArguments are
    // handed to the copy that the restart starts. While the table is the untouched sample
    // history, the main window's hint panel says that its draws are invented whenever no
    // other hint is showing (TLTForm::updateSampleNote).
    AppWindows(const Services &services, const DataFolder &data, const QStringList &restartArguments = {});
    ~AppWindows();
    AppWindows(const AppWindows &) = delete;
    AppWindows &operator=(const AppWindows &) = delete;

    TLTForm *mainForm() const { return m_main.get(); }
    TTotalForm *totalForm() const { return m_total.get(); }
    TDBGridForm *rangeBar() const { return m_rangeBar.get(); }
    TMassageForm *massageForm() const { return m_massage.get(); }
    // "幾期未開" of the grid's popup; made at its first use, null before.
    OverdueWindow *overdueWindow() const { return m_overdue.get(); }
    // "對獎" of the grid's and the bet memo's popups; made at its first use, null before.
    BetCheckWindow *betCheckWindow() const { return m_betCheck.get(); }
    // "公平性檢定" of the grid's popup; made at its first use, null before.
    FairnessWindow *fairnessWindow() const { return m_fairness.get(); }
    // 說明's windows: the guide of ours (only where the desktop cannot open the guide) and
    // 關於 Quendra; made at their first use, null before.
    GuideWindow *guideWindow() const { return m_guide.get(); }
    AboutWindow *aboutWindow() const { return m_about.get(); }
    // Where the guide is looked for from (the program's own folder; a test gives another).
    void setProgramDirectory(const QString &directory) { m_programDirectory = directory; }
    // "條件選號" of the grid's and the bet memo's popups; made at its first use, null before.
    FilterWindow *filterWindow() const { return m_filter.get(); }
    // "縮水包牌" of the grid's popup and "以選號縮水包牌…" of the bet memo's; made at its first
    // use, null before.
    WheelWindow *wheelWindow() const { return m_wheel.get(); }

    // The folder of LT.DBF and the bet log.
    const DataFolder &dataFolder() const { return m_data; }

private:
    // Every connection between two of the windows is made here, after all five exist.
    // Where a window must ask another for something and hear the answer (the board's hit
    // count has the grid's typed cell stored first), it is handed a function made here.
    void connectWindows();
    void showOverdueWindow();
    void showBetCheckWindow();
    void showFairnessWindow();
    void showGuide();
    void placeBesideBoard(QWidget *window);
    void showAboutWindow();
    void showFilterWindow();
    // What 縮水包牌 and 條件選號 are made with: the table, the seams, the data folder and the
    // main window's clock.
    TicketWindowContext ticketWindowContext() const;
    // picks: the board's, for the memo's entry; empty from the grid (the pool box kept).
    void showWheelWindow(const QVector<int> &picks);

    Services m_services;
    DataFolder m_data;
    // Destroyed in reverse order: the main window, which owns the table, goes last.
    std::unique_ptr<TLTForm> m_main;
    std::unique_ptr<TTotalForm> m_total;
    std::unique_ptr<TDBGridForm> m_rangeBar;
    std::unique_ptr<TMassageForm> m_massage;
    std::unique_ptr<TcomparingForm> m_comparing;
    std::unique_ptr<OverdueWindow> m_overdue; // reads the main window's table: goes first
    std::unique_ptr<BetCheckWindow> m_betCheck; // reads it too
    std::unique_ptr<FairnessWindow> m_fairness; // reads it too
    std::unique_ptr<AboutWindow> m_about;       // reads it too
    std::unique_ptr<GuideWindow> m_guide;
    QString m_programDirectory;
    std::unique_ptr<FilterWindow> m_filter;     // reads it too
    std::unique_ptr<WheelWindow> m_wheel;       // reads it too; its search ends with it
};

} // namespace kavri
