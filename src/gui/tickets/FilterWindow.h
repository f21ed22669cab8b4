// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FilterWindow: "條件選號", tickets drawn from the combinations a set of filters keeps.
//
// The filters are plain controls, one row each with its name from the filter table; as they
// change the window counts, off the user-interface thread and a moment after the last
// change, how many of the 5,245,786 combinations they keep and what share, and the draws of
// the history (a range search applies) that pass beside Binomial(D, share). Tickets are drawn
// from a seed the window shows; beside them stand their exact chances against as many random
// tickets. "儲存下注" appends one bet entry a ticket for the draw after the newest, "匯出"
// saves them as CSV, "列印…" asks for their printed list, "用這些號碼縮水包牌" asks for the
// wheel window with the filters' pool.

#include "core/Services.h"
#include "gui/tickets/TicketWindowContext.h"
#include "core/draws/CountedDraws.h"
#include "core/tickets/FilterTickets.h"
#include "core/tickets/TicketOdds.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;
class QTimer;
QT_END_NAMESPACE

namespace kavri {

class DrawTable;

class FilterWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FilterWindow(const TicketWindowContext &context, QWidget *parent = nullptr);
    ~FilterWindow() override;

    // The filters as the controls set them, and what is wrong with them (empty when none).
    FilterSet filters(QString *problem = nullptr) const;
    // The last finished count (complete false before the first) and history line.
    const FilterCount &count() const { return m_count; }
    const HistoryPass &historyPass() const { return m_pass; }
    const FilteredTickets &tickets() const { return m_tickets; }
    // The filters the tickets shown were drawn with.
    const FilterSet &ticketFilters() const { return m_ticketSet; }
    // The chances of the tickets shown; empty until they are worked out (oddsShown).
    const TicketOddsReport &odds() const { return m_odds; }
    // The chance panel as shown, a line a row ("中6：0.0001906%／0.0001906%") with the
    // columns' heads first and the sentence under it last; empty until the chances are shown.
    QStringList oddsLines() const;

    // Counts now, on this thread, without waiting for the pause after a change.
    void countNow();

public slots:
    // "選號": n tickets from the seed field's seed.
    void drawTickets();
    // "換一個": a new seed in the seed field.
    void newSeed();
    // "儲存下注", "匯出", "用這些號碼縮水包牌".
    void saveBets();
    void exportTickets();
    void requestWheel();

signals:
    // A count finished and is shown (for whoever waits on it, tests among them).
    void countShown();
    // The tickets' chances are worked out and shown.
    void oddsShown();
    // "列印…": the printed list of the tickets shown is asked for.
    void printRequested();
    // "用這些號碼縮水包牌": the wheel window is asked for, with this pool.
    void wheelWindowRequested(QList<int> pool);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildFilters();
    void buildCount();
    void buildTickets();
    void buildOddsPanel();
    void layOut();
    void followTable();
    void filtersChanged();
    void historyChanged();
    void startCount();
    // Shows what is wrong with the filters, if anything; true when something is.
    bool showProblem(const QString &problem);
    void showCount(const FilterCount &count, const HistoryPass &pass);
    void readHistory();
    void showTickets();
    void startOdds();
    void stopOdds();
    void showOdds();
    void clearTickets();
    void showError(const QString &text);

    TicketWindowContext m_ctx;
    struct Row;
    std::vector<std::unique_ptr<Row>> m_rows;
    QLabel *m_newestLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_sentence = nullptr;
    QLabel *m_historyLine = nullptr;
    QLabel *m_problem = nullptr;
    QSpinBox *m_ticketCount = nullptr;
    QLineEdit *m_seed = nullptr;
    QPushButton *m_newSeedButton = nullptr;
    QPushButton *m_drawButton = nullptr;
    QPlainTextEdit *m_ticketList = nullptr;
    QLabel *m_ticketNote = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_wheelButton = nullptr;
    QTableWidget *m_oddsTable = nullptr;
    QLabel *m_oddsSentence = nullptr;
    QTimer *m_pause = nullptr;

    // The history as last read: the context of "last" and "new" (the whole table) and the
    // draws the range search leaves (for the history line).
    FilterContext m_context;
    std::vector<CountedDraw> m_visible;
    bool m_historyStale = true;
    int m_historyVersion = 0; // one more at every reading

    FilterCount m_count{0, false};
    HistoryPass m_pass;
    FilterSet m_countedSet;
    int m_countedVersion = -1; // the history's reading the count was made on
    FilteredTickets m_tickets;
    FilterSet m_ticketSet;
    TicketOddsReport m_odds;

    // Counts and chances in flight: each has its stop flag; only the newest one's result is
    // shown. The window waits for them all before it goes.
    int m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_stop;
    int m_oddsGeneration = 0;
    std::shared_ptr<std::atomic_bool> m_oddsStop;
    QList<QPointer<QThread>> m_workers;
};

} // namespace kavri
