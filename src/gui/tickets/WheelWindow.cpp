// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/tickets/WheelWindow.h"

#include "core/app/SaveFile.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"
#include "core/table/TableError.h"
#include "core/tickets/CoveringRecords.h"
#include "core/tickets/TicketText.h"
#include "core/tickets/WheelBets.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace kavri {

namespace {

constexpr int kTicketPrice = 50;

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString poolText(const QVector<int> &numbers) {
    QVector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (const int n : sorted)
        texts << two(n);
    return texts.join(QLatin1Char(' '));
}

} // namespace

TicketModel::TicketModel(QObject *parent) : QAbstractTableModel(parent) {}

void TicketModel::setTickets(const QVector<TicketMask> &tickets) {
    beginResetModel();
    m_tickets = tickets;
    endResetModel();
}

int TicketModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_tickets.size();
}

int TicketModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 7;
}

QVariant TicketModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_tickets.size())
        return {};
    const QVector<int> numbers = ticketNumbers(m_tickets[index.row()]);
    const int value = index.column() == 0 ? index.row() + 1 : numbers.value(index.column() - 1);
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QString::number(value) : two(value);
    if (role == Qt::UserRole)
        return value;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

QVariant TicketModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? QStringLiteral("注") : QStringLiteral("號碼%1").arg(section);
}

WheelWindow::WheelWindow(const TicketWindowContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window), m_context(context) {
    setObjectName(QStringLiteral("WheelWindow"));
    setWindowTitle(QStringLiteral("縮水包牌"));
    buildControls();
    setRunning(false);
    resize(940, 620); // within a 1024×768 screen with its frame
}

WheelWindow::~WheelWindow() {
    waitForWorker();
}

QVector<Guarantee> WheelWindow::guarantees() {
    return {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {3, 4}, {3, 5}, {3, 6}, {4, 5}, {4, 6}, {5, 6}};
}

void WheelWindow::buildControls() {
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("號碼（7 到 42 個）："), this));
    m_pool = new QLineEdit(this);
    m_pool->setObjectName(QStringLiteral("PoolEdit"));
    m_pool->setPlaceholderText(QStringLiteral("例如 01 05 09 13 17 21 25 29 33 40"));
    top->addWidget(m_pool, 1);
    top->addWidget(new QLabel(QStringLiteral("保證："), this));
    m_guarantee = new QComboBox(this);
    m_guarantee->setObjectName(QStringLiteral("GuaranteeBox"));
    for (const Guarantee g : guarantees())
        m_guarantee->addItem(guaranteeText(g));
    m_guarantee->setCurrentIndex(1);
    m_guarantee->setToolTip(QStringLiteral("t中m：開出的六個號碼有 m 個落在選號裡時，至少一注中 t 個"));
    top->addWidget(m_guarantee);
    m_start = new QPushButton(QStringLiteral("開始"), this);
    m_start->setObjectName(QStringLiteral("StartButton"));
    m_stop = new QPushButton(QStringLiteral("停止"), this);
    m_stop->setObjectName(QStringLiteral("StopButton"));
    top->addWidget(m_start);
    top->addWidget(m_stop);
    layout->addLayout(top);

    auto *progressRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("SearchProgress"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(240);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    progressRow->addWidget(m_progress);
    progressRow->addWidget(m_status, 1);
    layout->addLayout(progressRow);

    auto *middle = new QHBoxLayout;
    m_model = new TicketModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(Qt::UserRole);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("TicketTable"));
    m_view->setModel(m_sorted);
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(0, Qt::AscendingOrder);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->setMinimumWidth(360);
    m_view->setMaximumWidth(420);
    middle->addWidget(m_view);

    auto *panel = new QVBoxLayout;
    const auto addLabel = [&](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        panel->addWidget(label);
        return label;
    };
    m_count = addLabel("CountLabel");
    m_record = addLabel("RecordLabel");
    m_verified = addLabel("VerifiedLabel");
    m_odds = addLabel("OddsPanel");
    m_sentence = addLabel("OddsSentence");
    QFont strong = m_sentence->font();
    strong.setBold(true);
    m_sentence->setFont(strong);
    panel->addStretch(1);
    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(QStringLiteral("儲存下注"), this);
    m_save->setObjectName(QStringLiteral("SaveBetsButton"));
    m_save->setToolTip(QStringLiteral("每一注存成一筆下注記錄，期數為最新一期的下一期，對獎時逐注核對"));
    m_export = new QPushButton(QStringLiteral("匯出"), this);
    m_export->setObjectName(QStringLiteral("ExportButton"));
    m_copy = new QPushButton(QStringLiteral("複製"), this);
    m_copy->setObjectName(QStringLiteral("CopyButton"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_export);
    buttons->addWidget(m_copy);
    m_print = new QPushButton(QStringLiteral("列印…"), this);
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_print->setToolTip(QStringLiteral("預覽並列印這些注，或另存為 PDF"));
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    panel->addLayout(buttons);
    middle->addLayout(panel, 1);
    layout->addLayout(middle, 1);

    connect(m_start, &QPushButton::clicked, this, &WheelWindow::start);
    connect(m_stop, &QPushButton::clicked, this, &WheelWindow::stop);
    connect(m_save, &QPushButton::clicked, this, &WheelWindow::saveBets);
    connect(m_export, &QPushButton::clicked, this, &WheelWindow::exportCsv);
    connect(m_copy, &QPushButton::clicked, this, &WheelWindow::copyTickets);
    connect(m_print, &QPushButton::clicked, this, &WheelWindow::printRequested);
    auto *copyKey = new QShortcut(QKeySequence::Copy, m_view);
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &WheelWindow::copyTickets);
}

void WheelWindow::setPool(const QVector<int> &numbers) {
    if (!numbers.isEmpty())
        m_pool->setText(poolText(numbers));
}

QVector<TicketMask> WheelWindow::tickets() const {
    return m_model->tickets();
}

QStringList WheelWindow::panelLines() const {
    return m_panelLines;
}

bool WheelWindow::searching() const {
    return m_worker != nullptr;
}

QStringList WheelWindow::headerLines() const {
    return {QStringLiteral("選號：%1").arg(m_pool->text().simplified()),
            QStringLiteral("保證：%1").arg(m_guarantee->currentText())};
}

void WheelWindow::setRunning(bool running) {
    m_start->setEnabled(!running);
    m_stop->setEnabled(running);
    m_pool->setEnabled(!running);
    m_guarantee->setEnabled(!running);
    const bool shown = !m_model->tickets().isEmpty() && !running;
    m_save->setEnabled(shown);
    m_export->setEnabled(shown);
    m_print->setEnabled(shown);
    m_copy->setEnabled(!m_model->tickets().isEmpty());
}

void WheelWindow::start() {
    if (m_worker)
        return;
    QString problem;
    const QVector<int> pool = parseNumberList(m_pool->text(), &problem);
    const Guarantee g = guarantees().value(m_guarantee->currentIndex(), {3, 3});
    if (problem.isEmpty() && (pool.size() < kMinPool || pool.size() > kMaxPool))
        problem = QStringLiteral("選號須有 %1 到 %2 個號碼，這裡有 %3 個")
                      .arg(kMinPool)
                      .arg(kMaxPool)
                      .arg(pool.size());
    if (problem.isEmpty() && pool.size() < g.m)
        problem = QStringLiteral("%1 需要至少 %2 個號碼").arg(guaranteeText(g)).arg(g.m);
    if (!problem.isEmpty()) {
        m_status->setText(problem);
        if (m_context.services.messages)
            m_context.services.messages->error(problem);
        return;
    }
    m_pool->setText(poolText(pool));
    WheelRequest request;
    request.pool = pool;
    request.guarantee = g;
    m_stopFlag = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> flag = m_stopFlag;
    m_progress->setValue(0);
    m_status->setText(QStringLiteral("搜尋中…"));
    QPointer<WheelWindow> self(this);
    m_worker = QThread::create([self, request, flag] {
        QElapsedTimer shown;
        shown.start();
        int lastBest = -1;
        const WheelResult result = makeWheel(request, flag.get(), [&](const WheelProgress &p) {
            if (p.bestSize == lastBest && shown.elapsed() < 100)
                return;
            lastBest = p.bestSize;
            shown.restart();
            QMetaObject::invokeMethod(
                self,
                [self, p] {
                    if (self)
                        self->showProgress(p);
                },
                Qt::QueuedConnection);
        });
        TicketOddsReport odds;
        if (result.ok())
            odds = ticketOddsReport(result.tickets);
        const Guarantee g = request.guarantee;
        const int v = request.pool.size();
        QMetaObject::invokeMethod(
            self,
            [self, result, odds, g, v] {
                if (self)
                    self->showResult(result, odds, g, v);
            },
            Qt::QueuedConnection);
    });
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    setRunning(true);
    m_worker->start();
}

void WheelWindow::stop() {
    if (m_stopFlag)
        *m_stopFlag = true;
    if (m_worker)
        m_status->setText(QStringLiteral("停止中，取至今最好且已驗證的一組…"));
}

void WheelWindow::waitForWorker() {
    if (!m_worker)
        return;
    *m_stopFlag = true;
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

void WheelWindow::closeEvent(QCloseEvent *event) {
    stop();
    QWidget::closeEvent(event);
}

void WheelWindow::showProgress(const WheelProgress &p) {
    m_progress->setValue(int(1000 * p.fraction));
    if (p.bestSize == 0)
        m_status->setText(QStringLiteral("建立第一組：%1 注").arg(p.trying));
    else
        m_status->setText(QStringLiteral("目前最少 %1 注；正試 %2 注，尚有 %3 組未涵蓋")
                              .arg(p.bestSize)
                              .arg(p.trying)
                              .arg(p.uncovered));
}

void WheelWindow::showResult(const WheelResult &result, const TicketOddsReport &odds, Guarantee g, int v) {
    if (m_worker) {
        m_worker->wait();
        m_worker = nullptr; // deleted by its finished signal
    }
    m_progress->setValue(1000);
    if (!result.ok()) {
        m_status->setText(result.error);
        setRunning(false);
        emit searchFinished();
        return;
    }
    m_status->setText(result.stopped ? QStringLiteral("已停止：以下是至今最好的一組")
                                     : QStringLiteral("搜尋完成"));
    m_model->setTickets(result.tickets);
    const QLocale locale(QLocale::Chinese, QLocale::Taiwan);
    const int n = result.tickets.size();
    m_count->setText(QStringLiteral("%1 個號碼、%2：%3 注，共 %4 元（每注 %5 元）")
                         .arg(v)
                         .arg(guaranteeText(g))
                         .arg(n)
                         .arg(locale.toString(qint64(n) * kTicketPrice))
                         .arg(kTicketPrice));
    QString record;
    if (g.t == g.m) {
        if (const auto r = coveringRecord(v, g.t)) {
            record = QStringLiteral("最佳已知 %1 注（下界 %2 注）：").arg(r->record).arg(r->lowerBound);
            if (n == r->record)
                record += QStringLiteral("已達最佳已知");
            else if (n > r->record)
                record += QStringLiteral("比最佳已知多 %1 注").arg(n - r->record);
            else
                record += QStringLiteral("比最佳已知少 %1 注").arg(r->record - n);
        }
    } else {
        record = QStringLiteral("%1 沒有已知的最佳記錄可比").arg(guaranteeText(g));
    }
    m_record->setText(record);
    m_verified->setText(QStringLiteral("已逐一驗證 C(%1,%2) = %3 種組合：開出的六個號碼有 %2 個落在選號裡時，"
                                       "至少一注中 %4 個")
                            .arg(v)
                            .arg(g.m)
                            .arg(locale.toString(qulonglong(verifiedSets(v, g))))
                            .arg(g.t));
    const QStringList oddsLines = ticketOddsLines(odds);
    m_odds->setText(oddsLines.join(QLatin1Char('\n')));
    m_sentence->setText(ticketOddsSentence(odds));
    m_panelLines = QStringList{m_count->text(), m_record->text(), m_verified->text()} + oddsLines +
                   QStringList{m_sentence->text()};
    m_panelLines.removeAll(QString());
    setRunning(false);
    emit searchFinished();
}

void WheelWindow::saveBets() {
    const QVector<TicketMask> shown = tickets();
    if (shown.isEmpty() || !m_context.table)
        return;
    try {
        const qint64 draw = saveWheelBets(m_context.data.betLogPath, shown, *m_context.table,
                                          m_context.timeText ? m_context.timeText() : QString());
        m_status->setText(QStringLiteral("已把 %1 注存為第 %2 期的下注").arg(shown.size()).arg(draw));
    } catch (const BetLogError &e) {
        if (m_context.services.messages)
            m_context.services.messages->error(e.message());
    } catch (const TableError &e) {
        if (m_context.services.messages)
            m_context.services.messages->error(e.message());
    }
}

void WheelWindow::exportCsv() {
    const QVector<TicketMask> shown = tickets();
    if (shown.isEmpty() || !m_context.services.files)
        return;
    const QString path = m_context.services.files->saveFileName(
        QStringLiteral("匯出包牌"), QStringLiteral("縮水包牌.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    const QString problem = saveToFile(path, ticketsCsv(shown).toUtf8(), m_context.data);
    if (!problem.isEmpty()) {
        if (m_context.services.messages)
            m_context.services.messages->error(problem);
        return;
    }
    m_status->setText(QStringLiteral("已匯出 %1 注到 %2").arg(shown.size()).arg(path));
}

// The selected rows, in the order shown, or every ticket when none is selected.
void WheelWindow::copyTickets() {
    QVector<TicketMask> chosen;
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        for (int r = 0; r < m_sorted->rowCount(); ++r)
            chosen << m_model->tickets()[m_sorted->mapToSource(m_sorted->index(r, 0)).row()];
    } else {
        QList<int> order;
        for (const QModelIndex &i : rows)
            order << i.row();
        std::sort(order.begin(), order.end());
        for (const int r : order)
            chosen << m_model->tickets()[m_sorted->mapToSource(m_sorted->index(r, 0)).row()];
    }
    if (!chosen.isEmpty())
        QApplication::clipboard()->setText(ticketsCsv(chosen));
}

} // namespace kavri
