// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "對獎": the saved bets of the bet log checked against the draws they were for (the whole
// history, whatever the range search hides), and a set of picks tried over the draws the
// range search leaves visible. Non-modal; it reads the table and the log and writes neither.
// The counts come from BetCheck; this window only shows them.

#include "core/statistics/BetCheck.h"
#include "core/statistics/PrizeOdds.h"
#include "core/statistics/WalkForward.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTabWidget;
class QTableView;
class QThread;
QT_END_NAMESPACE

namespace kavri {

class DrawTable;

// Roles the numbers delegate paints from: the picks, the picks that matched, and the special
// number when it was picked (0 otherwise).
enum BetCheckRole : int {
    PicksRole = Qt::UserRole + 1,
    HitsRole,
    SpecialPickedRole,
    SortRole, // plain numbers for sorting
};

// The saved bets, newest first, and a total row under them.
class BetCheckModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        BetFor,
        CheckedDraw,
        Header,
        Picks,
        DrawSix,
        Special,
        SpecialPicked,
        FirstTier,
        Tickets = FirstTier + TierCount,
        Stake,
        WinChance,    // per draw, P(some ticket reaches 中3 or better)
        ExpectedWins, // per draw, winning tickets on average
        ColumnCount
    };

    explicit BetCheckModel(QObject *parent = nullptr);
    void setReport(const BetCheckReport &report);
    const BetCheckReport &report() const { return m_report; }
    // The bet shown in row (rows run newest first); null for the total row.
    const BetCheck *betAt(int row) const;
    bool isTotalRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant totalData(int column, int role) const;
    BetCheckReport m_report;
    BetsAgainstChance m_chance;
};

// One row per draw the back-test went over, in table order.
class BacktestModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Draw,
        Date,
        DrawSix,
        Special,
        Hits,
        SpecialPicked,
        FirstTier,
        DrawPicks = FirstTier + TierCount, // the picks of each draw, in a walk forward
        ColumnCount
    };

    explicit BacktestModel(QObject *parent = nullptr);
    // drawPicks: one set per draw when the picks change from draw to draw, else empty.
    void setReport(const BacktestReport &report, const QVector<NumberSet> &drawPicks = {});
    const BacktestReport &report() const { return m_report; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    BacktestReport m_report;
    QVector<NumberSet> m_drawPicks;
};

// The 對獎 window: its two tabs, fed the table, the log path and the board's picks by AppWindows.
class BetCheckWindow final : public QWidget {
    Q_OBJECT
public:
    enum Tab { BetsTab, BacktestTab };
    // The back-test's modes: the picks typed, or a rule walking forward ("前推測試").
    enum BacktestMode { FixedPicksMode, WalkForwardMode };

    explicit BetCheckWindow(const DrawTable *table, QWidget *parent = nullptr);
    ~BetCheckWindow() override;

    // The bet log the first tab reads (the data folder's Kavri.Txt); read again when it changes.
    void setLogPath(const QString &path);
    QString logPath() const { return m_logPath; }
    // The statistics board's 42 pick slots, given when the window asks for them
    // (boardPicksWanted): they go into the picks field and are tried at once.
    void setBoardPicks(const QVector<QString> &pickSlots);

    // A read of the log is under way; its bets are shown when it ends.
    bool isReadingLog() const { return m_reading != 0; }

    BetCheckModel *betModel() const { return m_betModel; }
    BacktestModel *backtestModel() const { return m_backtestModel; }
    QSortFilterProxyModel *sortedBacktest() const { return m_sortedBacktest; }
    void setBacktestMode(BacktestMode mode);
    void setPickRule(PickRule rule);

public slots:
    // Reads the log again (off the window's thread, with a busy pointer; the window stays
    // usable meanwhile) and then checks every saved bet against the table.
    void refreshBets();
    // Tries the picks in the field over the visible draws; a field that is not 1 to 25
    // numbers says so under it and clears the results.
    void runBacktest();
    // 前推測試 with the chosen rule (and seed) over the visible draws.
    void runWalkForward();

signals:
    // The user asked for the statistics board's picks; answered with setBoardPicks.
    void boardPicksWanted();
    // A tab's "列印…": the report of what that tab shows is asked for.
    void printRequested(BetCheckWindow::Tab tab);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildBetsTab();
    QWidget *buildBacktestTab();
    void historyChanged();
    void refreshStale();
    void logRead(quint64 generation, const BetLogContents &log, const QString &error);
    void showBets();
    void fitBetColumns();
    void showBacktest(const BacktestReport &report);
    void showWalkForward(const WalkForwardReport &report);
    void showOdds(int picks, int draws, const std::array<int, TierCount> &reaching,
                  const TierTickets &tickets, qint64 matched);
    void modeChanged();
    void clearBacktest(const QString &note);

    const DrawTable *m_table;
    QString m_logPath;
    bool m_betsStale = true;  // the bets are to be checked again (the history changed)
    bool m_logStale = true;   // the log is to be read again
    BetLogContents m_log;     // as last read
    QString m_logError;       // why the last read failed; empty when it did not
    quint64 m_generation = 0; // of the newest read; an older read's result is dropped
    int m_reading = 0;        // reads under way
    QList<QPointer<QThread>> m_readers;
    bool m_backtestStale = false;
    bool m_boardPicksAsked = false;
    bool m_walkForwardShown = false; // the results shown are a walk forward's

    QTabWidget *m_tabs = nullptr;
    QFileSystemWatcher *m_logWatcher = nullptr;
    BetCheckModel *m_betModel = nullptr;
    QTableView *m_betView = nullptr;
    QLabel *m_betCaption = nullptr;
    QPushButton *m_reloadButton = nullptr;
    QPushButton *m_printBets = nullptr;
    QPushButton *m_printBacktest = nullptr;

    BacktestModel *m_backtestModel = nullptr;
    QSortFilterProxyModel *m_sortedBacktest = nullptr;
    QTableView *m_backtestView = nullptr;
    QLineEdit *m_picksEdit = nullptr;
    QPushButton *m_boardPicksButton = nullptr;
    QPushButton *m_backtestButton = nullptr;
    QLabel *m_backtestCaption = nullptr;
    std::array<QLabel *, TierCount> m_ticketsLabels{};
    std::array<QLabel *, TierCount> m_reachLabels{};
    std::array<QLabel *, TierCount> m_chanceLabels{};
    QLabel *m_matchedLabel = nullptr;
    QLabel *m_anyVerdictLabel = nullptr; // how often chance alone puts some verdict outside
    QLabel *m_hindsightLabel = nullptr;
    QComboBox *m_modeBox = nullptr;
    QComboBox *m_ruleBox = nullptr;
    QSpinBox *m_seedBox = nullptr;
    QLabel *m_seedTitle = nullptr;
};

} // namespace kavri
