// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/tickets/FilterWindow.h"

#include "core/app/SaveFile.h"
#include "core/draws/NumberText.h"
#include "core/statistics/BetLog.h"
#include "core/draws/CountedDraws.h"
#include "core/table/DrawTable.h"
#include "gui/widgets/BusyCursor.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

namespace kavri {

namespace {

// How a filter's row is set: two bounds, one upper bound, a list of numbers, or nothing.
enum class Form { Range, AtMost, Numbers, Flag };

struct RowDesign {
    FilterKind kind;
    Form form;
    int min = 0, max = 0;
    int low = 0, high = 0; // the bounds a row starts with
    const char *object;    // the check box's object name; the controls add "Low", "High", "Numbers"
    bool on = false;       // checked at the start
};

// The rows in the filter table's order; nocons is run<=1, a value of the run's row. The
// example's four start checked: what most people ask a filter for.
const RowDesign kRows[] = {
    {FilterKind::Sum, Form::Range, 21, 237, 100, 158, "SumFilter", true},
    {FilterKind::Odd, Form::Range, 0, 6, 2, 4, "OddFilter", true},
    {FilterKind::Low, Form::Range, 0, 6, 2, 4, "LowFilter", true},
    {FilterKind::Run, Form::AtMost, 1, 6, 0, 1, "RunFilter", true},
    {FilterKind::Decade, Form::AtMost, 1, 6, 0, 2, "DecadeFilter"},
    {FilterKind::Tail, Form::AtMost, 1, 6, 0, 2, "TailFilter"},
    {FilterKind::Last, Form::Range, 0, 6, 0, 1, "LastFilter"},
    {FilterKind::In, Form::Numbers, 0, 0, 0, 0, "InFilter"},
    {FilterKind::Out, Form::Numbers, 0, 0, 0, 0, "OutFilter"},
    {FilterKind::Pool, Form::Numbers, 0, 0, 0, 0, "PoolFilter"},
    {FilterKind::New, Form::Flag, 0, 0, 0, 0, "NewFilter"},
};

// The pause after the last change before a count starts: typing a bound digit by digit
// starts one count, not one a digit.
constexpr int kPauseMs = 250;

const char *const kOddsRows[] = {
    "中6",           "中5+特 或更好",        "中5 或更好",   "中4+特 或更好",   "中4 或更好",
    "中3+特 或更好", "任一獎（中3 或更好）", "兩注以上中獎", "每期期望中獎注數"};
constexpr int kOddsRowCount = int(sizeof kOddsRows / sizeof kOddsRows[0]);

// A chance to four significant digits: the two columns differ in the third digit or later.
QString chanceCell(double p) {
    return QString::number(p * 100.0, 'g', 4) + QLatin1Char('%');
}

QString oddsCell(const TicketSetOdds &odds, int row) {
    if (odds.tickets == 0)
        return QString();
    if (row < Chance::kTiers - 1)
        return chanceCell(odds.reachChance[size_t(row)]);
    if (row == Chance::kTiers - 1)
        return chanceCell(odds.anyChance);
    if (row == Chance::kTiers)
        return chanceCell(odds.twoOrMoreChance);
    return QString::number(odds.expectedWinning, 'f', 4);
}

} // namespace

struct FilterWindow::Row {
    const RowDesign *design = nullptr;
    QCheckBox *check = nullptr;
    QSpinBox *low = nullptr;
    QSpinBox *high = nullptr;
    QLineEdit *numbers = nullptr;

    // The row as the command line writes it: "sum=100-158".
    QString syntax() const {
        const QString key = filterName(design->kind).key;
        switch (design->form) {
        case Form::Range:
            return QStringLiteral("%1=%2-%3").arg(key).arg(low->value()).arg(high->value());
        case Form::AtMost:
            return QStringLiteral("%1<=%2").arg(key).arg(high->value());
        case Form::Numbers: {
            QStringList parts =
                numbers->text().split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts);
            return QStringLiteral("%1=%2").arg(key, parts.join(QLatin1Char('/')));
        }
        case Form::Flag:
            return key;
        }
        return {};
    }
};

FilterWindow::FilterWindow(const TicketWindowContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ctx(context) {
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(QStringLiteral("條件選號"));
    // The program still ends when the main window closes, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_pause = new QTimer(this);
    m_pause->setObjectName(QStringLiteral("CountPause"));
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, &FilterWindow::startCount);
    buildFilters();
    buildCount();
    buildTickets();
    buildOddsPanel();
    layOut();
    followTable();
    newSeed();
    clearTickets();
    resize(1000, 700); // fits a 1024×768 screen
    m_pause->start();
}

FilterWindow::~FilterWindow() {
    for (const auto &stop : {m_stop, m_oddsStop})
        if (stop)
            *stop = true;
    for (const QPointer<QThread> &worker : std::as_const(m_workers))
        if (worker)
            worker->wait();
}

void FilterWindow::buildFilters() {
    for (const RowDesign &design : kRows) {
        auto row = std::make_unique<Row>();
        row->design = &design;
        const FilterName &name = filterName(design.kind);
        row->check = new QCheckBox(name.name, this);
        row->check->setObjectName(QLatin1String(design.object));
        row->check->setToolTip(name.chinese);
        row->check->setStatusTip(name.chinese);
        row->check->setChecked(design.on);
        connect(row->check, &QCheckBox::toggled, this, &FilterWindow::filtersChanged);
        const auto spin = [&](const char *suffix, int value) {
            auto *box = new QSpinBox(this);
            box->setObjectName(QLatin1String(design.object) + QLatin1String(suffix));
            box->setRange(design.min, design.max);
            box->setValue(value);
            box->setToolTip(name.chinese);
            connect(box, &QSpinBox::valueChanged, this, &FilterWindow::filtersChanged);
            return box;
        };
        if (design.form == Form::Range)
            row->low = spin("Low", design.low);
        if (design.form == Form::Range || design.form == Form::AtMost)
            row->high = spin("High", design.high);
        if (design.form == Form::Numbers) {
            row->numbers = new QLineEdit(this);
            row->numbers->setObjectName(QLatin1String(design.object) + QLatin1String("Numbers"));
            row->numbers->setPlaceholderText(QStringLiteral("例如 03 11 17 25"));
            row->numbers->setToolTip(name.chinese);
            connect(row->numbers, &QLineEdit::textChanged, this, &FilterWindow::filtersChanged);
        }
        m_rows.push_back(std::move(row));
    }
    m_newestLabel = new QLabel(this);
    m_newestLabel->setObjectName(QStringLiteral("NewestLabel"));
}

void FilterWindow::buildCount() {
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("CountLabel"));
    QFont big = m_countLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_countLabel->setFont(big);
    m_sentence = new QLabel(this);
    m_sentence->setObjectName(QStringLiteral("KeptSentence"));
    m_sentence->setWordWrap(true);
    m_historyLine = new QLabel(this);
    m_historyLine->setObjectName(QStringLiteral("HistoryLine"));
    m_historyLine->setWordWrap(true);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("FilterProblem"));
    m_problem->setWordWrap(true);
    QPalette red = m_problem->palette();
    red.setColor(QPalette::WindowText, QColor(200, 30, 30));
    m_problem->setPalette(red);
}

void FilterWindow::buildTickets() {
    m_ticketCount = new QSpinBox(this);
    m_ticketCount->setObjectName(QStringLiteral("TicketCount"));
    m_ticketCount->setRange(1, FilteredTickets::kMaxTickets);
    m_ticketCount->setValue(10);
    m_ticketCount->setSuffix(QStringLiteral(" 注"));
    m_seed = new QLineEdit(this);
    m_seed->setObjectName(QStringLiteral("SeedEdit"));
    m_seed->setToolTip(QStringLiteral("同樣的種子與條件選出同樣的號碼"));
    m_seed->setMaxLength(20);
    m_newSeedButton = new QPushButton(QStringLiteral("換種子"), this);
    m_newSeedButton->setObjectName(QStringLiteral("NewSeedButton"));
    connect(m_newSeedButton, &QPushButton::clicked, this, &FilterWindow::newSeed);
    m_drawButton = new QPushButton(QStringLiteral("選號"), this);
    m_drawButton->setObjectName(QStringLiteral("DrawButton"));
    connect(m_drawButton, &QPushButton::clicked, this, &FilterWindow::drawTickets);

    m_ticketList = new QPlainTextEdit(this);
    m_ticketList->setObjectName(QStringLiteral("TicketList"));
    m_ticketList->setReadOnly(true);
    m_ticketList->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ticketNote = new QLabel(this);
    m_ticketNote->setObjectName(QStringLiteral("TicketNote"));
    m_ticketNote->setWordWrap(true);

    m_saveButton = new QPushButton(QStringLiteral("儲存下注"), this);
    m_saveButton->setObjectName(QStringLiteral("SaveBetsButton"));
    connect(m_saveButton, &QPushButton::clicked, this, &FilterWindow::saveBets);
    m_exportButton = new QPushButton(QStringLiteral("匯出"), this);
    m_exportButton->setObjectName(QStringLiteral("ExportButton"));
    connect(m_exportButton, &QPushButton::clicked, this, &FilterWindow::exportTickets);
    m_printButton = new QPushButton(QStringLiteral("列印…"), this);
    m_printButton->setObjectName(QStringLiteral("PrintButton"));
    connect(m_printButton, &QPushButton::clicked, this, &FilterWindow::printRequested);
    m_wheelButton = new QPushButton(QStringLiteral("用這些號碼縮水包牌"), this);
    m_wheelButton->setObjectName(QStringLiteral("WheelButton"));
    connect(m_wheelButton, &QPushButton::clicked, this, &FilterWindow::requestWheel);
}

void FilterWindow::buildOddsPanel() {
    m_oddsTable = new QTableWidget(kOddsRowCount, 2, this);
    m_oddsTable->setObjectName(QStringLiteral("OddsTable"));
    m_oddsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_oddsTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_oddsTable->verticalHeader()->setDefaultSectionSize(m_oddsTable->fontMetrics().height() + 6);
    m_oddsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_oddsTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_oddsTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList rows;
    for (const char *row : kOddsRows)
        rows << QString::fromUtf8(row);
    m_oddsTable->setVerticalHeaderLabels(rows);
    for (int r = 0; r < kOddsRowCount; ++r)
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            m_oddsTable->setItem(r, c, item);
        }
    // Every row shown: the table takes their height and no more.
    m_oddsTable->setFixedHeight(m_oddsTable->horizontalHeader()->sizeHint().height() +
                                m_oddsTable->verticalHeader()->length() + 2 * m_oddsTable->frameWidth() + 6);
    m_oddsSentence = new QLabel(this);
    m_oddsSentence->setObjectName(QStringLiteral("OddsSentence"));
    m_oddsSentence->setWordWrap(true);
}

void FilterWindow::layOut() {
    auto *filterBox = new QGroupBox(QStringLiteral("條件（全部都要符合）"), this);
    auto *grid = new QGridLayout(filterBox);
    int line = 0;
    for (const auto &row : m_rows) {
        grid->addWidget(row->check, line, 0);
        if (row->numbers) {
            grid->addWidget(row->numbers, line, 1, 1, 3);
        } else if (row->low) {
            grid->addWidget(row->low, line, 1);
            grid->addWidget(new QLabel(QStringLiteral("到"), filterBox), line, 2, Qt::AlignCenter);
            grid->addWidget(row->high, line, 3);
        } else if (row->high) {
            grid->addWidget(new QLabel(QStringLiteral("最多"), filterBox), line, 2, Qt::AlignCenter);
            grid->addWidget(row->high, line, 3);
        }
        ++line;
        if (row->design->kind == FilterKind::Last)
            grid->addWidget(m_newestLabel, line++, 0, 1, 4);
        if (row->design->kind == FilterKind::New) {
            auto *note = new QLabel(notDrawnNote(), filterBox);
            note->setObjectName(QStringLiteral("NotDrawnNote"));
            note->setWordWrap(true);
            grid->addWidget(note, line++, 0, 1, 4);
        }
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(filterBox);
    left->addWidget(m_countLabel);
    left->addWidget(m_sentence);
    left->addWidget(m_historyLine);
    left->addWidget(m_problem);
    left->addStretch(1);

    auto *ticketBox =
        new QGroupBox(QStringLiteral("號碼（每注 %1 元）").arg(FilteredTickets::kTicketCost), this);
    auto *ticketLayout = new QVBoxLayout(ticketBox);
    auto *controls = new QHBoxLayout;
    controls->addWidget(m_ticketCount);
    controls->addWidget(new QLabel(QStringLiteral("種子"), ticketBox));
    controls->addWidget(m_seed, 1);
    controls->addWidget(m_newSeedButton);
    controls->addWidget(m_drawButton);
    ticketLayout->addLayout(controls);
    ticketLayout->addWidget(m_ticketList, 1);
    ticketLayout->addWidget(m_ticketNote);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_wheelButton);
    ticketLayout->addLayout(buttons);

    auto *oddsBox = new QGroupBox(QStringLiteral("下一期的中獎機率（精確）"), this);
    auto *oddsLayout = new QVBoxLayout(oddsBox);
    oddsLayout->addWidget(m_oddsTable);
    oddsLayout->addWidget(m_oddsSentence);

    auto *right = new QVBoxLayout;
    right->addWidget(ticketBox, 1);
    right->addWidget(oddsBox);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
}

void FilterWindow::followTable() {
    if (!m_ctx.table)
        return;
    connect(m_ctx.table, &DrawTable::tableReset, this, &FilterWindow::historyChanged);
    // Stored draws only: a field typed into a pending edit changes nothing, and the post or
    // cancel that ends the edit is signalled again.
    connect(m_ctx.table, &DrawTable::rowChanged, this, [this] {
        const TableState state = m_ctx.table->state();
        if (state != TableState::Edit && state != TableState::Insert)
            historyChanged();
    });
}

void FilterWindow::historyChanged() {
    m_historyStale = true;
    if (isVisible())
        m_pause->start();
}

void FilterWindow::showEvent(QShowEvent *event) {
    if (m_historyStale)
        m_pause->start();
    QWidget::showEvent(event);
}

void FilterWindow::filtersChanged() {
    clearTickets();
    m_pause->start();
}

// Each checked row read on its own, so that what is wrong is said under the row's name.
FilterSet FilterWindow::filters(QString *problem) const {
    FilterSet set;
    if (problem)
        problem->clear();
    for (const auto &row : m_rows) {
        if (!row->check->isChecked())
            continue;
        FilterSet one;
        const QString name = filterName(row->design->kind).name;
        const QString syntax = row->syntax();
        const QString wrong = row->numbers && syntax.endsWith(QLatin1Char('='))
                                  ? QStringLiteral("要列出 01 到 42 的號碼")
                                  : parseFilters(syntax, one);
        if (!wrong.isEmpty()) {
            if (problem && problem->isEmpty())
                *problem = QStringLiteral("「%1」：%2").arg(name, wrong);
            continue;
        }
        set.filters += one.filters;
    }
    return set;
}

void FilterWindow::readHistory() {
    if (!m_historyStale)
        return;
    m_historyStale = false;
    ++m_historyVersion;
    m_context = {};
    m_visible.clear();
    if (!m_ctx.table || !m_ctx.table->isActive()) {
        m_newestLabel->setText(QStringLiteral("沒有開獎資料"));
        return;
    }
    const CountedDraws whole = countedDraws(*m_ctx.table, RecordScope::Whole);
    m_context = filterContext(whole.draws);
    m_visible = countedDraws(*m_ctx.table, RecordScope::Visible).draws;
    if (whole.draws.empty()) {
        m_newestLabel->setText(
            QStringLiteral("沒有開獎資料：「上期號碼」與「不是開過的組合」不比對任何一期"));
        return;
    }
    const StoredDraw &newest = whole.draws.back().draw;
    QStringList numbers;
    for (int n : ticketNumbers(newest.six))
        numbers << numberText(n);
    m_newestLabel->setText(
        QStringLiteral("最新一期 %1：%2").arg(newest.yearNoText(), numbers.join(QLatin1Char(' '))));
}

bool FilterWindow::showProblem(const QString &problem) {
    m_problem->setText(problem);
    if (problem.isEmpty())
        return false;
    ++m_generation; // a count in flight is of other filters
    m_count = {0, false};
    m_countLabel->setText(QStringLiteral("條件有誤"));
    m_sentence->clear();
    m_historyLine->clear();
    return true;
}

void FilterWindow::startCount() {
    QString problem;
    const FilterSet set = filters(&problem);
    if (showProblem(problem))
        return;
    readHistory();
    if (m_stop)
        *m_stop = true;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stop = stop;
    const int generation = ++m_generation;
    m_countLabel->setText(QStringLiteral("計算中…"));
    struct Result {
        FilterCount count;
        HistoryPass pass;
    };
    auto result = std::make_shared<Result>();
    auto context = std::make_shared<const FilterContext>(m_context);
    auto visible = std::make_shared<const std::vector<CountedDraw>>(m_visible);
    QThread *counter = QThread::create([set, stop, result, context, visible] {
        result->count = countKept(set, *context, stop.get());
        if (result->count.complete)
            result->pass = kavri::historyPass(set, *visible, result->count);
    });
    connect(counter, &QThread::finished, counter, &QObject::deleteLater);
    const int version = m_historyVersion;
    connect(counter, &QThread::finished, this, [this, generation, result, set, version] {
        if (generation != m_generation || !result->count.complete)
            return;
        m_countedSet = set;
        m_countedVersion = version;
        showCount(result->count, result->pass);
    });
    m_workers.removeAll(nullptr);
    m_workers << counter;
    counter->start();
}

void FilterWindow::countNow() {
    m_pause->stop();
    QString problem;
    const FilterSet set = filters(&problem);
    if (showProblem(problem))
        return;
    readHistory();
    ++m_generation; // a count in flight is no longer shown
    const FilterCount count = countKept(set, m_context);
    m_countedSet = set;
    m_countedVersion = m_historyVersion;
    showCount(count, kavri::historyPass(set, m_visible, count));
}

void FilterWindow::showCount(const FilterCount &count, const HistoryPass &pass) {
    m_count = count;
    m_pass = pass;
    m_countLabel->setText(
        QStringLiteral("留下 %1 / %2 組（%3）")
            .arg(groupedNumber(count.kept), groupedNumber(FilterCount::kAll), shareText(count.share())));
    m_sentence->setText(keptSentence(count));
    const bool ranged = m_ctx.table && m_ctx.table->isActive() && m_ctx.table->isFiltered() &&
                        !m_ctx.table->rangeFilter().isEmpty();
    m_historyLine->setText((ranged ? QStringLiteral("搜尋範圍內：") : QString()) + historySentence(pass));
    emit countShown();
}

void FilterWindow::newSeed() {
    m_seed->setText(QString::number(QRandomGenerator::global()->generate64() >> 1));
}

void FilterWindow::drawTickets() {
    QString problem;
    const FilterSet set = filters(&problem);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    bool ok = false;
    const quint64 seed = m_seed->text().trimmed().toULongLong(&ok);
    if (!ok) {
        showError(QStringLiteral("種子要是 0 以上的整數"));
        return;
    }
    BusyCursor busy;
    readHistory();
    // The count shown is used when it is of these filters over this reading of the history.
    const bool counted =
        m_count.complete && m_countedSet.syntax() == set.syntax() && m_countedVersion == m_historyVersion;
    m_tickets =
        drawFilteredTickets(set, m_context, m_ticketCount->value(), seed, counted ? &m_count : nullptr);
    m_ticketSet = set;
    showTickets();
    startOdds();
}

// The chances of up to 1,000 tickets take a good part of a second: worked out beside the
// window, which shows them when they come (unless other tickets came first).
void FilterWindow::startOdds() {
    stopOdds();
    if (m_tickets.tickets.isEmpty())
        return;
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_oddsStop = stop;
    const int generation = m_oddsGeneration;
    auto result = std::make_shared<TicketOddsReport>();
    const QVector<TicketMask> tickets = m_tickets.tickets;
    QThread *worker =
        QThread::create([tickets, stop, result] { *result = ticketOddsReport(tickets, stop.get()); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, generation, result] {
        if (generation != m_oddsGeneration || result->tickets.tickets == 0)
            return;
        m_odds = *result;
        showOdds();
        emit oddsShown();
    });
    m_workers.removeAll(nullptr);
    m_workers << worker;
    m_oddsSentence->setText(QStringLiteral("計算中…"));
    worker->start();
}

// Chances on their way are of tickets no longer shown.
void FilterWindow::stopOdds() {
    ++m_oddsGeneration;
    if (m_oddsStop)
        *m_oddsStop = true;
    m_odds = {};
    showOdds();
}

void FilterWindow::clearTickets() {
    m_tickets = {};
    stopOdds();
    m_ticketList->clear();
    m_ticketNote->setText(QStringLiteral("按「選號」從符合條件的組合中隨機選出號碼（不重複）。"));
    m_saveButton->setEnabled(false);
    m_exportButton->setEnabled(false);
    m_printButton->setEnabled(false);
}

void FilterWindow::showTickets() {
    QStringList lines;
    for (TicketMask t : m_tickets.tickets) {
        QStringList numbers;
        for (int n : ticketNumbers(t))
            numbers << numberText(n);
        lines << numbers.join(QStringLiteral("  "));
    }
    m_ticketList->setPlainText(lines.join(QLatin1Char('\n')));
    QString note = QStringLiteral("%1 注，金額 %2 元（種子 %3）")
                       .arg(m_tickets.tickets.size())
                       .arg(groupedNumber(quint64(m_tickets.cost())))
                       .arg(m_tickets.seed);
    if (m_tickets.tickets.isEmpty())
        note = QStringLiteral("沒有任何組合符合這些條件。");
    else if (m_tickets.allKept())
        note += QStringLiteral("：符合條件的組合只有 %1 組，少於要選的 %2 注，已全部列出。")
                    .arg(groupedNumber(m_tickets.kept))
                    .arg(m_tickets.asked);
    m_ticketNote->setText(note);
    m_saveButton->setEnabled(!m_tickets.tickets.isEmpty());
    m_exportButton->setEnabled(!m_tickets.tickets.isEmpty());
    m_printButton->setEnabled(!m_tickets.tickets.isEmpty());
}

void FilterWindow::showOdds() {
    const qint64 n = m_odds.tickets.tickets;
    m_oddsTable->setHorizontalHeaderLabels(
        {n ? QStringLiteral("這 %1 注").arg(n) : QStringLiteral("這些號碼"),
         n ? QStringLiteral("隨機 %1 注").arg(n) : QStringLiteral("同樣注數的隨機號碼")});
    for (int r = 0; r < kOddsRowCount; ++r) {
        m_oddsTable->item(r, 0)->setText(oddsCell(m_odds.tickets, r));
        m_oddsTable->item(r, 1)->setText(oddsCell(m_odds.random, r));
    }
    m_oddsSentence->setText(n ? filteredOddsSentence(m_odds) : QString());
}

QStringList FilterWindow::oddsLines() const {
    if (m_odds.tickets.tickets == 0)
        return {};
    const auto head = [this](int column) { return m_oddsTable->horizontalHeaderItem(column)->text(); };
    QStringList lines{QStringLiteral("下一期的中獎機率（精確）：%1／%2").arg(head(0), head(1))};
    for (int r = 0; r < kOddsRowCount; ++r)
        lines << QStringLiteral("%1：%2／%3")
                     .arg(QString::fromUtf8(kOddsRows[r]), m_oddsTable->item(r, 0)->text(),
                          m_oddsTable->item(r, 1)->text());
    if (!m_oddsSentence->text().isEmpty())
        lines << m_oddsSentence->text();
    return lines;
}

void FilterWindow::saveBets() {
    if (m_tickets.tickets.isEmpty())
        return;
    try {
        if (!m_ctx.table || !m_ctx.table->isActive())
            throw BetLogError(QStringLiteral("開獎資料庫沒有開啟"));
        const CountedDraws whole = countedDraws(*m_ctx.table, RecordScope::Whole);
        if (whole.draws.empty()) {
            showError(QStringLiteral("沒有開獎資料，不知道下一期是哪一期"));
            return;
        }
        const StoredDraw &newest = whole.draws.back().draw;
        bool ok = false;
        const qint64 yearNo = newest.yearNoText().toLongLong(&ok);
        if (!ok) {
            showError(QStringLiteral("最新一期的期數 %1 不是數字").arg(newest.yearNoText()));
            return;
        }
        const int n = m_tickets.tickets.size();
        if (m_ctx.services.messages &&
            !m_ctx.services.messages->confirm(
                QStringLiteral("把這 %1 注存為第 %2 期的下注（每注一筆，共 %3 元）？")
                    .arg(n)
                    .arg(yearNo + 1)
                    .arg(groupedNumber(quint64(m_tickets.cost())))))
            return;
        const QString time = m_ctx.timeText ? m_ctx.timeText() : QString();
        appendToBetLog(m_ctx.data.betLogPath,
                       ticketBetBytes(m_tickets.tickets, yearNo, newest.dateNoText(), time));
        if (m_ctx.services.messages)
            m_ctx.services.messages->inform(
                QStringLiteral("已把 %1 注存為第 %2 期的下注").arg(n).arg(yearNo + 1));
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void FilterWindow::exportTickets() {
    if (m_tickets.tickets.isEmpty() || !m_ctx.services.files)
        return;
    const QString path = m_ctx.services.files->saveFileName(
        QStringLiteral("匯出號碼"), QStringLiteral("條件選號.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    const QString problem = saveToFile(path, filteredTicketsCsv(m_ticketSet, m_tickets), m_ctx.data);
    if (!problem.isEmpty())
        showError(problem);
}

// The pool: the numbers the filters leave (a pool less "out"), or when they leave all 42,
// the numbers the tickets use.
void FilterWindow::requestWheel() {
    QString problem;
    const FilterSet set = filters(&problem);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    TicketMask pool = set.allowedNumbers();
    if (qPopulationCount(quint64(pool)) == Chance::kNumbers)
        pool = poolOf(m_tickets.tickets);
    const QVector<int> numbers = ticketNumbers(pool);
    if (numbers.size() < 7 || numbers.size() == Chance::kNumbers) {
        showError(QStringLiteral("縮水包牌要 7 到 41 個號碼：請在「%1」列出號碼，或先選號")
                      .arg(filterName(FilterKind::Pool).name));
        return;
    }
    emit wheelWindowRequested(QList<int>(numbers.begin(), numbers.end()));
}

void FilterWindow::showError(const QString &text) {
    if (m_ctx.services.messages)
        m_ctx.services.messages->error(text);
}

} // namespace kavri
