// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WheelWindow: the wheel window ("縮水包牌").
//
// A pool of numbers (typed, or the board's picks) and a guarantee "t中m"; 開始 runs the wheel
// search (WheelMaker) on a worker thread with its progress shown, 停止 ends it with the best
// verified wheel so far. Then the tickets (sortable, copyable), their number and cost, the
// best known size of a t中t cell, the check made, and the exact chances beside as many random
// tickets (TicketOdds, computed on the worker as well) with a plain sentence. 儲存下注 saves
// every ticket as a bet entry for the draw after the newest (WheelBets); 匯出 writes the
// tickets as CSV through the one safe save. The window stays usable while it searches.

#include "core/Services.h"
#include "gui/tickets/TicketWindowContext.h"
#include "core/tickets/TicketOdds.h"
#include "core/tickets/WheelMaker.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QThread;
QT_END_NAMESPACE

namespace kavri {

class DrawTable;

// The tickets as rows: a running number and the six numbers, each column sorting by number.
class TicketModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TicketModel(QObject *parent = nullptr);
    void setTickets(const QVector<TicketMask> &tickets);
    const QVector<TicketMask> &tickets() const { return m_tickets; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<TicketMask> m_tickets;
};

class WheelWindow final : public QWidget {
    Q_OBJECT
public:
    explicit WheelWindow(const TicketWindowContext &context, QWidget *parent = nullptr);
    ~WheelWindow() override;

    // The pool box shows these numbers (the board's picks); an empty list leaves it as it is.
    void setPool(const QVector<int> &numbers);
    // The guarantees offered, in the box's order.
    static QVector<Guarantee> guarantees();

    // For printing: the tickets shown, and the lines of the panel beside them (count and
    // cost, best known, the check, every chance line and the sentence). Empty before a wheel.
    QVector<TicketMask> tickets() const;
    QStringList panelLines() const;
    // What the wheel was made of, for the print's header: the pool and the guarantee.
    QStringList headerLines() const;
    bool searching() const;

    // The buttons' work, callable directly.
    void start();
    void stop();
    void saveBets();
    void exportCsv();
    void copyTickets();

signals:
    // A search ended and its wheel (if any) is shown.
    void searchFinished();
    // "列印…": the tickets shown are to be printed.
    void printRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void showProgress(const WheelProgress &progress);
    void showResult(const WheelResult &result, const TicketOddsReport &odds, Guarantee g, int poolSize);
    void setRunning(bool running);
    void waitForWorker();

    TicketWindowContext m_context;
    QLineEdit *m_pool = nullptr;
    QComboBox *m_guarantee = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_status = nullptr;
    TicketModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_record = nullptr;
    QLabel *m_verified = nullptr;
    QLabel *m_odds = nullptr;
    QLabel *m_sentence = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_print = nullptr;
    QThread *m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_stopFlag;
    QStringList m_panelLines;
};

} // namespace kavri
