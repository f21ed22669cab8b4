// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TTotalForm: the statistics board.
//
// The statistics board: per-number tallies of the shake log, their tail-digit and odd/even
// sums, lucky-number picking and the comparison rows. Created hidden at start; the main
// window's "統計" and its board toggle show it.
//
// The 42 tiles and the 42 counters are tables of controls; a counter's caption is the text
// form of its tally in Tallies. The lower half, the saved bets, is built from a BetContext
// (setBetContext); what the user asks of it comes out as the board's own signals.

#include "core/Services.h"
#include "core/statistics/PickState.h"
#include "core/statistics/Tallies.h"

#include <QVector>
#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QSpinBox;

namespace kavri {

class BetPanel;
struct BetContext;
class DrawTable;
class TDRLabel;

class TTotalForm final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNumbers = 42;

    // table may be null (no history: the steps and the hit count do nothing).
    explicit TTotalForm(DrawTable *table, const Services &services, QWidget *parent = nullptr);
    ~TTotalForm() override;

    Tallies &tallies() { return m_tallies; }

    // Builds the saved bets and comparison rows (BetPanel) on the board's own panels, once:
    // they save into context's log and read its table, clock and jump mode; the picks they
    // save are the board's own, whatever context.pickedNumbers says.
    void setBetContext(const BetContext &context);

    // Asked before "開出次數" walks the history: stores the cell being typed into the main
    // window's grid. False when the table refused the text (the grid has said why): the
    // walk then does not run. Unset: nothing to store.
    void setStoreTypedCell(std::function<bool()> store);

    const PickState &picks() const { return m_picks; }
    QVector<QString> pickedNumbers() const { return m_picks.pickedNumbers(); } // PickedNumbers

public slots:
    // The main window's "統計".
    void TotalSpeedButtonClick();
    // The tally highlight.
    void SpeedButton4Click();
    // The board's "離開".
    void SpeedButton16Click();
    // "記錄" of the shake log: each number's tally rises by the tiles showing it.
    void tallyRecordedTiles(const QStringList &tileTexts);

    // A click on tile n (Panel1Click..Panel42Click in one): picks or unpicks number n.
    void PanelClick(int n);
    void AddPick();
    void RemovePick();
    void ShowBetCost();

    // "上期開"/"下期開" of the upper half: step the history and mark the draw on the tiles.
    void UpSpeedButtonClick();
    void DownSpeedButtonClick();
    // Red for every tile whose caption equals one of L1..L7 of the current draw, navy else.
    void MarkDrawOnBoard();

    // "開出次數": countHitsOfOne().
    void SpeedButton6Click();
    // Adds to tally 1 the number of visible draws holding 01 among L1..L6.
    void countHitsOfOne();

signals:
    // The board is closing (not merely hidden): the main window frees "歸零清除", and the
    // range search bar closes.
    void closeQuery();
    // "離開": the shake log under the main window's board is hidden as the board closes.
    void leaving();
    // The board's "搜尋": the range search bar is asked for under the board.
    void searchRequested();
    // "上期開"/"下期開" of either half are about to step the history: the history grid takes
    // the focus.
    void historyStepping();
    // A number was picked or unpicked: "儲存下注" may save again.
    void picksChanged();
    // What the bet message window shows of the picks: the count's line, and the bets and
    // stake of a pick of 6..30 numbers.
    void pickCountChanged(const QString &text);
    void betCostChanged(const QString &bets, const QString &stake);
    // A click on tile n, after its pick changed: the bet message window comes forward.
    void tileClicked(int n);
    // The bet memo's "對獎": the bet-check window is asked for.
    void betCheckRequested();
    // The bet memo's "條件選號": the filtered-tickets window is asked for.
    void filterWindowRequested();
    // The bet memo's "列印下注…".
    void printBetsRequested();
    // The bet memo's "以選號縮水包牌…": the wheel window is asked for, on the board's picks.
    void wheelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildPanels();
    void buildTilesAndCounters();
    void buildSums();
    void buildUpperButtons();
    void buildHighlight();
    void buildExitButton();
    void FormCreate();
    void showTally(int n);
    void showError(const QString &text);
    void stepHistory(int delta);

    DrawTable *m_table;
    Services m_services;
    Tallies m_tallies;

    QFrame *m_mainPanel = nullptr;
    QFrame *m_bottomBar = nullptr;
    std::array<QLabel *, kNumbers> m_tiles{};
    std::array<TDRLabel *, kNumbers> m_counters{};
    std::array<QLabel *, 10> m_sumPanels{};
    QLabel *m_oddPanel = nullptr;
    QLabel *m_evenPanel = nullptr;
    QSpinBox *m_highlightEdit = nullptr;
    BetPanel *m_betPanel = nullptr;
    std::function<bool()> m_storeTypedCell;
    PickState m_picks;
};

} // namespace kavri
