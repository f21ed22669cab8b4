// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/analysis/BetCheckWindow.h"

#include "core/draws/NumberText.h"
#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/HistoryFollower.h"
#include "gui/widgets/Palette.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace kavri {

namespace {

constexpr int kSkippedLinesListed = 10;
constexpr int kHeaderColumnWidth = 190;
const QColor kHitColor(200, 30, 30);
const QColor kSpecialColor(30, 90, 200);
// Dark enough to read on the plain rows and the alternate ones (contrast above 6:1 on white).
const QColor kNotDrawnColor(90, 90, 90);
const QColor kTotalBackground(255, 248, 210);
const QColor kErrorColor(200, 30, 30);

QString yesNo(bool yes) {
    return yes ? QStringLiteral("有") : QStringLiteral("無");
}

// The six numbers of a draw as stored, blanks kept out.
QString drawSixText(const StoredDraw &draw) {
    QStringList texts;
    for (int k = 0; k < 6; ++k)
        texts << draw.numberText(k);
    return texts.join(QLatin1Char(' '));
}

// A set of numbers drawn as a row of two-digit chips: the ones that matched in red, the
// special number (when picked) in blue, the others as plain text.
class NumbersDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QVariant picks = index.data(PicksRole);
        if (!picks.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const NumberSet numbers = picks.toULongLong();
        const NumberSet hits = index.data(HitsRole).toULongLong();
        const int special = index.data(SpecialPickedRole).toInt();
        painter->save();
        painter->setClipRect(option.rect);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        const int width = chipWidth(option);
        QRect chip(option.rect.left() + 3, option.rect.top() + 2, width - 2, option.rect.height() - 4);
        const QColor plain = option.state & QStyle::State_Selected
                                 ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text);
        for (int n = 1; n <= kLottoNumbers; ++n) {
            if (!(numbers & numberBit(n)))
                continue;
            const bool hit = hits & numberBit(n);
            if (hit || n == special) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(hit ? kHitColor : kSpecialColor);
                painter->drawRoundedRect(chip, 3, 3);
                painter->setPen(Qt::white);
            } else {
                painter->setPen(plain);
            }
            painter->drawText(chip, Qt::AlignCenter, numberText(n));
            chip.translate(width, 0);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const QVariant picks = index.data(PicksRole);
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (picks.isValid())
            size.setWidth(numberCount(picks.toULongLong()) * chipWidth(option) + 6);
        return size;
    }

private:
    static int chipWidth(const QStyleOptionViewItem &option) {
        QFont bold = option.font;
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(QStringLiteral("00")) + 8;
    }
};

// An expected amount to three significant digits, without an exponent: "7.49", "0.0124",
// "0.0000572".
QString expectedText(double x) {
    if (x <= 0)
        return QStringLiteral("0");
    const int digits = std::max(0, 2 - int(std::floor(std::log10(x))));
    return QString::number(x, 'f', std::min(digits, 12));
}

QTableView *makeTableView(QWidget *parent, const QString &name) {
    auto *view = new QTableView(parent);
    view->setObjectName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    return view;
}

QString rangeText(const DrawTable &table) {
    return table.isFiltered() && !table.rangeFilter().isEmpty() ? QStringLiteral("搜尋範圍內")
                                                                : QStringLiteral("全部");
}

} // namespace

// ---- BetCheckModel ----

BetCheckModel::BetCheckModel(QObject *parent) : QAbstractTableModel(parent) {}

void BetCheckModel::setReport(const BetCheckReport &report) {
    beginResetModel();
    m_report = report;
    m_chance = betsAgainstChance(report);
    endResetModel();
}

const BetCheck *BetCheckModel::betAt(int row) const {
    const int count = int(m_report.bets.size());
    return row >= 0 && row < count ? &m_report.bets[count - 1 - row] : nullptr;
}

bool BetCheckModel::isTotalRow(int row) const {
    return !m_report.bets.isEmpty() && row == m_report.bets.size();
}

int BetCheckModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || m_report.bets.isEmpty())
        return 0;
    return int(m_report.bets.size()) + 1;
}

int BetCheckModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BetCheckModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int column = index.column();
    if (isTotalRow(index.row()))
        return totalData(column, role);
    const BetCheck &bet = *betAt(index.row());
    const bool drawn = bet.draw.has_value();

    switch (role) {
    case Qt::DisplayRole:
        if (column >= FirstTier && column < Tickets)
            return drawn ? QVariant(bet.result.tickets[size_t(column - FirstTier)]) : QVariant();
        switch (column) {
        case BetFor:
            return QString::number(bet.entry.drawNo);
        case CheckedDraw:
            return drawn ? bet.draw->yearNoText() : QStringLiteral("尚未開獎");
        case Header:
            return bet.entry.header;
        case Picks:
            return numbersText(bet.entry.picks);
        case DrawSix:
            return drawn ? drawSixText(*bet.draw) : QString();
        case Special:
            return drawn ? bet.draw->numberText(6) : QString();
        case SpecialPicked:
            return drawn ? yesNo(bet.result.specialPicked) : QString();
        case Tickets:
            return ticketCount(bet.entry.pickCount());
        case Stake:
            return bet.stake;
        case WinChance:
            return percentText(betOdds(bet.entry.pickCount()).winChance);
        case ExpectedWins:
            return QString::number(betOdds(bet.entry.pickCount()).expectedWins, 'f', 3);
        }
        break;
    case PicksRole:
        if (column == Picks)
            return qulonglong(bet.entry.picks);
        if (column == DrawSix && drawn && numberCount(bet.draw->six) == 6)
            return qulonglong(bet.draw->six);
        break;
    case HitsRole:
        return qulonglong(bet.result.hits);
    case SpecialPickedRole:
        return bet.result.specialPicked ? bet.draw->special : 0;
    case Qt::ToolTipRole:
        if (column == Picks && drawn)
            return bet.result.hits ? QStringLiteral("對中 %1").arg(numbersText(bet.result.hits))
                                   : QStringLiteral("沒有對中的號碼");
        if (column == CheckedDraw && !drawn)
            return QStringLiteral("第 %1 期還沒有開獎資料").arg(bet.entry.drawNo);
        if (column == Header)
            return bet.entry.header;
        if (column == WinChance)
            return QStringLiteral("純屬機率時，每期至少一組中 3 個號碼以上的機率");
        if (column == ExpectedWins)
            return QStringLiteral("純屬機率時，每期平均中獎（中3 以上）的組數");
        break;
    case Qt::ForegroundRole:
        if (column == CheckedDraw && !drawn)
            return QBrush(kNotDrawnColor);
        if (column >= FirstTier && column < Tickets && drawn &&
            bet.result.tickets[size_t(column - FirstTier)] > 0)
            return QBrush(kHitColor);
        break;
    case Qt::FontRole:
        if (column >= FirstTier && column < Tickets && drawn &&
            bet.result.tickets[size_t(column - FirstTier)] > 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case Qt::TextAlignmentRole:
        return int(column == Header ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    return {};
}

QVariant BetCheckModel::totalData(int column, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        if (column >= FirstTier && column < Tickets)
            return m_report.totalTickets[size_t(column - FirstTier)];
        switch (column) {
        case BetFor:
            return QStringLiteral("合計");
        case CheckedDraw:
            return QStringLiteral("已開獎 %1 筆").arg(m_report.drawnBets);
        case Header:
            return QStringLiteral("共 %1 筆下注").arg(m_report.bets.size());
        case Tickets: {
            qint64 tickets = 0;
            for (const BetCheck &bet : m_report.bets)
                tickets += ticketCount(bet.entry.pickCount());
            return tickets;
        }
        case Stake:
            return m_report.totalStake;
        case WinChance:
            return QStringLiteral("中獎 %1 筆／期望 %2 筆")
                .arg(m_chance.winningBets)
                .arg(m_chance.expectedWinningBets, 0, 'f', 2);
        case ExpectedWins:
            return QStringLiteral("中獎 %1 組／期望 %2 組")
                .arg(m_chance.winningTickets)
                .arg(m_chance.expectedWinningTickets, 0, 'f', 2);
        }
        break;
    case Qt::ToolTipRole:
        if (column >= FirstTier && column < Tickets)
            return QStringLiteral("已開獎的 %1 筆下注，純屬機率時平均 %2 組")
                .arg(m_chance.drawnBets)
                .arg(expectedText(m_chance.expectedTickets[size_t(column - FirstTier)]));
        if (column == WinChance || column == ExpectedWins)
            return QStringLiteral("已開獎的 %1 筆下注：實際中獎，與純屬機率時的平均相比")
                .arg(m_chance.drawnBets);
        break;
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::BackgroundRole:
        return QBrush(kTotalBackground);
    case Qt::TextAlignmentRole:
        return int(column == Header ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    return {};
}

QVariant BetCheckModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The picks' title stays over their start, however wide the column is.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section == Picks)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section >= FirstTier && section < Tickets)
        return tierTitles().value(section - FirstTier);
    switch (section) {
    case BetFor:
        return QStringLiteral("下注期別");
    case CheckedDraw:
        return QStringLiteral("對獎期別");
    case Header:
        return QStringLiteral("下注記錄");
    case Picks:
        return QStringLiteral("選號");
    case DrawSix:
        return QStringLiteral("開獎號碼");
    case Special:
        return QStringLiteral("特別號");
    case SpecialPicked:
        return QStringLiteral("選中特別號");
    case Tickets:
        return QStringLiteral("組數");
    case Stake:
        return QStringLiteral("金額");
    case WinChance:
        return QStringLiteral("每期中獎機率");
    case ExpectedWins:
        return QStringLiteral("每期期望中獎組數");
    }
    return {};
}

// ---- BacktestModel ----

BacktestModel::BacktestModel(QObject *parent) : QAbstractTableModel(parent) {}

void BacktestModel::setReport(const BacktestReport &report, const QVector<NumberSet> &drawPicks) {
    beginResetModel();
    m_report = report;
    m_drawPicks = drawPicks;
    endResetModel();
}

int BacktestModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_report.draws.size());
}

int BacktestModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BacktestModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const BacktestDraw &d = m_report.draws[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == DrawPicks)
            return index.row() < m_drawPicks.size() ? numbersText(m_drawPicks[index.row()]) : QString();
        if (column >= FirstTier)
            return d.result.tickets[size_t(column - FirstTier)];
        switch (column) {
        case Draw:
            return d.draw.yearNoText();
        case Date:
            return d.draw.dateNoText();
        case DrawSix:
            return drawSixText(d.draw);
        case Special:
            return d.draw.numberText(6);
        case Hits:
            return numbersText(d.result.hits);
        case SpecialPicked:
            return yesNo(d.result.specialPicked);
        }
        break;
    case SortRole:
        if (column == DrawPicks)
            return index.row();
        if (column >= FirstTier)
            return d.result.tickets[size_t(column - FirstTier)];
        if (column == Hits)
            return numberCount(d.result.hits);
        if (column == SpecialPicked)
            return d.result.specialPicked ? 1 : 0;
        return index.row(); // the draw's own columns keep table order
    case PicksRole:
        if (column == DrawSix && numberCount(d.draw.six) == 6)
            return qulonglong(d.draw.six);
        break;
    case HitsRole:
        return qulonglong(d.result.hits);
    case SpecialPickedRole:
        return 0;
    case Qt::ForegroundRole:
        if (column >= FirstTier && column < DrawPicks && d.result.tickets[size_t(column - FirstTier)] > 0)
            return QBrush(kHitColor);
        if (column == Special && d.result.specialPicked)
            return QBrush(kSpecialColor);
        break;
    case Qt::FontRole:
        if ((column >= FirstTier && column < DrawPicks && d.result.tickets[size_t(column - FirstTier)] > 0) ||
            (column == Special && d.result.specialPicked)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant BacktestModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == DrawPicks)
        return QStringLiteral("當期選號");
    if (section >= FirstTier && section < ColumnCount)
        return tierTitles().value(section - FirstTier);
    switch (section) {
    case Draw:
        return QStringLiteral("期別");
    case Date:
        return QStringLiteral("日期");
    case DrawSix:
        return QStringLiteral("開獎號碼");
    case Special:
        return QStringLiteral("特別號");
    case Hits:
        return QStringLiteral("對中號碼");
    case SpecialPicked:
        return QStringLiteral("選中特別號");
    }
    return {};
}

// ---- BetCheckWindow ----

BetCheckWindow::BetCheckWindow(const DrawTable *table, QWidget *parent)
    : QWidget(parent, Qt::Window), m_table(table) {
    setObjectName(QStringLiteral("BetCheckForm"));
    setWindowTitle(QStringLiteral("對獎"));
    // The program still ends when the main window closes, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(1280, 620);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("BetCheckTabs"));
    m_tabs->addTab(buildBetsTab(), QStringLiteral("下注對獎"));
    m_tabs->addTab(buildBacktestTab(), QStringLiteral("歷史回測"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);

    m_logWatcher = new QFileSystemWatcher(this);
    connect(m_logWatcher, &QFileSystemWatcher::fileChanged, this, [this] {
        if (isVisible())
            refreshBets();
        else
            m_logStale = true;
    });

    new HistoryFollower(m_table, this, [this] { historyChanged(); });
}

// A read still under way is waited for: it holds nothing of the window, and it is bounded.
BetCheckWindow::~BetCheckWindow() {
    for (const QPointer<QThread> &reader : std::as_const(m_readers))
        if (reader)
            reader->wait();
}

QWidget *BetCheckWindow::buildBetsTab() {
    auto *page = new QWidget(this);
    m_betCaption = new QLabel(page);
    m_betCaption->setObjectName(QStringLiteral("BetCaption"));
    m_betCaption->setWordWrap(true);
    m_reloadButton = new QPushButton(QStringLiteral("重新讀取"), page);
    m_reloadButton->setObjectName(QStringLiteral("ReloadButton"));
    connect(m_reloadButton, &QPushButton::clicked, this, &BetCheckWindow::refreshBets);
    m_printBets = new QPushButton(QStringLiteral("列印…"), page);
    m_printBets->setObjectName(QStringLiteral("PrintBetsButton"));
    connect(m_printBets, &QPushButton::clicked, this, [this] { emit printRequested(BetsTab); });

    m_betModel = new BetCheckModel(this);
    m_betView = makeTableView(page, QStringLiteral("BetTable"));
    m_betView->setModel(m_betModel);
    auto *numbers = new NumbersDelegate(m_betView);
    m_betView->setItemDelegateForColumn(BetCheckModel::Picks, numbers);
    m_betView->setItemDelegateForColumn(BetCheckModel::DrawSix, numbers);
    // The draw a bet was for, what was drawn and its prizes stay side by side on the left;
    // the header and the picks, as wide as 25 numbers, come last, where they may scroll.
    QHeaderView *columns = m_betView->horizontalHeader();
    columns->moveSection(columns->visualIndex(BetCheckModel::Header), BetCheckModel::ColumnCount - 1);
    columns->moveSection(columns->visualIndex(BetCheckModel::Picks), BetCheckModel::ColumnCount - 1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_betCaption, 1);
    top->addWidget(m_reloadButton, 0, Qt::AlignTop);
    top->addWidget(m_printBets, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_betView, 1);
    return page;
}

QWidget *BetCheckWindow::buildBacktestTab() {
    auto *page = new QWidget(this);
    m_picksEdit = new QLineEdit(page);
    m_picksEdit->setObjectName(QStringLiteral("PicksEdit"));
    m_picksEdit->setPlaceholderText(
        QStringLiteral("例如 03 11 17 25 33 40（1 到 25 個號碼，以空白或逗號分開）"));
    connect(m_picksEdit, &QLineEdit::returnPressed, this, &BetCheckWindow::runBacktest);
    m_boardPicksButton = new QPushButton(QStringLiteral("統計板吉號"), page);
    m_boardPicksButton->setObjectName(QStringLiteral("BoardPicksButton"));
    m_boardPicksButton->setToolTip(QStringLiteral("取用統計板上目前選的吉號"));
    connect(m_boardPicksButton, &QPushButton::clicked, this, &BetCheckWindow::boardPicksWanted);
    m_backtestButton = new QPushButton(QStringLiteral("回測"), page);
    m_backtestButton->setObjectName(QStringLiteral("BacktestButton"));
    connect(m_backtestButton, &QPushButton::clicked, this, &BetCheckWindow::runBacktest);
    m_printBacktest = new QPushButton(QStringLiteral("列印…"), page);
    m_printBacktest->setObjectName(QStringLiteral("PrintBacktestButton"));
    connect(m_printBacktest, &QPushButton::clicked, this, [this] { emit printRequested(BacktestTab); });

    m_modeBox = new QComboBox(page);
    m_modeBox->setObjectName(QStringLiteral("BacktestModeBox"));
    m_modeBox->addItem(QStringLiteral("固定號碼"), FixedPicksMode);
    m_modeBox->addItem(QStringLiteral("前推測試"), WalkForwardMode);
    m_modeBox->setToolTip(
        QStringLiteral("前推測試：每一期只用它之前的開獎，依規則選 6 個號碼，再和這一期對獎"));
    connect(m_modeBox, &QComboBox::activated, this, &BetCheckWindow::modeChanged);
    m_ruleBox = new QComboBox(page);
    m_ruleBox->setObjectName(QStringLiteral("PickRuleBox"));
    for (int r = 0; r < kPickRules; ++r)
        m_ruleBox->addItem(pickRuleName(PickRule(r)), r);
    m_ruleBox->setToolTip(
        QStringLiteral("最熱、最冷：前 %1 期中開出最多、最少的號碼；同數時取較小的號碼").arg(kHotWindow));
    connect(m_ruleBox, &QComboBox::activated, this, &BetCheckWindow::modeChanged);
    m_seedTitle = new QLabel(QStringLiteral("亂數種子："), page);
    m_seedBox = new QSpinBox(page);
    m_seedBox->setObjectName(QStringLiteral("SeedBox"));
    m_seedBox->setRange(0, std::numeric_limits<int>::max());
    m_seedBox->setValue(1);
    m_seedBox->setToolTip(QStringLiteral("同一個種子，得到同一串隨機號碼，可以重做一次"));

    m_matchedLabel = new QLabel(page);
    m_matchedLabel->setObjectName(QStringLiteral("MatchedLabel"));
    m_matchedLabel->setWordWrap(true);
    m_anyVerdictLabel = new QLabel(page);
    m_anyVerdictLabel->setObjectName(QStringLiteral("AnyVerdictLabel"));
    m_anyVerdictLabel->setWordWrap(true);
    m_hindsightLabel = new QLabel(page);
    m_hindsightLabel->setObjectName(QStringLiteral("HindsightLabel"));
    m_hindsightLabel->setWordWrap(true);

    m_backtestCaption = new QLabel(page);
    m_backtestCaption->setObjectName(QStringLiteral("BacktestCaption"));
    m_backtestCaption->setWordWrap(true);

    auto *summary = new QGridLayout;
    summary->setHorizontalSpacing(18);
    summary->setVerticalSpacing(2);
    for (int t = 0; t < TierCount; ++t) {
        const int row = t, column = 0; // a tier a line: what it reached, then what chance gives
        auto *title = new QLabel(tierTitles()[t], page);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        m_ticketsLabels[size_t(t)] = new QLabel(page);
        m_ticketsLabels[size_t(t)]->setObjectName(QStringLiteral("TicketsLabel%1").arg(t));
        m_reachLabels[size_t(t)] = new QLabel(page);
        m_reachLabels[size_t(t)]->setObjectName(QStringLiteral("ReachLabel%1").arg(t));
        summary->addWidget(title, row, column);
        summary->addWidget(m_ticketsLabels[size_t(t)], row, column + 1);
        summary->addWidget(m_reachLabels[size_t(t)], row, column + 2);
        m_chanceLabels[size_t(t)] = new QLabel(page);
        m_chanceLabels[size_t(t)]->setObjectName(QStringLiteral("ChanceLabel%1").arg(t));
        summary->addWidget(m_chanceLabels[size_t(t)], row, column + 3);
    }
    summary->setColumnStretch(3, 1);

    m_backtestModel = new BacktestModel(this);
    m_sortedBacktest = new QSortFilterProxyModel(this);
    m_sortedBacktest->setSourceModel(m_backtestModel);
    m_sortedBacktest->setSortRole(SortRole);
    m_backtestView = makeTableView(page, QStringLiteral("BacktestTable"));
    m_backtestView->setModel(m_sortedBacktest);
    m_backtestView->setSortingEnabled(true);
    m_backtestView->sortByColumn(BacktestModel::Draw, Qt::AscendingOrder);
    m_backtestView->setItemDelegateForColumn(BacktestModel::DrawSix, new NumbersDelegate(m_backtestView));

    m_backtestView->setColumnHidden(BacktestModel::DrawPicks, true);

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("號碼："), page));
    entry->addWidget(m_picksEdit, 1);
    entry->addWidget(m_boardPicksButton);
    entry->addWidget(m_backtestButton);
    entry->addWidget(m_printBacktest);
    auto *mode = new QHBoxLayout;
    mode->addWidget(new QLabel(QStringLiteral("模式："), page));
    mode->addWidget(m_modeBox);
    mode->addWidget(new QLabel(QStringLiteral("規則："), page));
    mode->addWidget(m_ruleBox);
    mode->addWidget(m_seedTitle);
    mode->addWidget(m_seedBox);
    mode->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(entry);
    layout->addLayout(mode);
    layout->addWidget(m_backtestCaption);
    layout->addLayout(summary);
    layout->addWidget(m_matchedLabel);
    layout->addWidget(m_anyVerdictLabel);
    layout->addWidget(m_hindsightLabel);
    layout->addWidget(m_backtestView, 1);
    clearBacktest(QString());
    modeChanged();
    return page;
}

void BetCheckWindow::setLogPath(const QString &path) {
    if (path == m_logPath)
        return;
    if (!m_logWatcher->files().isEmpty())
        m_logWatcher->removePaths(m_logWatcher->files());
    m_logPath = path;
    m_logStale = true;
    if (isVisible())
        refreshBets();
}

void BetCheckWindow::setBoardPicks(const QVector<QString> &pickSlots) {
    const NumberSet picks = picksFromSlots(pickSlots);
    if (!picks) { // what the user typed and tried stays
        setPaletteColor(m_backtestCaption, QPalette::WindowText, kErrorColor);
        m_backtestCaption->setText(
            QStringLiteral("統計板上沒有選吉號：請在上面輸入號碼，或先在統計板上點選吉號。"));
        return;
    }
    m_picksEdit->setText(numbersText(picks));
    runBacktest();
}

void BetCheckWindow::showEvent(QShowEvent *event) {
    refreshStale();
    QWidget::showEvent(event);
    // A first look at the back-test starts from the board's picks, when it has any.
    if (m_picksEdit->text().trimmed().isEmpty() && !m_boardPicksAsked) {
        m_boardPicksAsked = true;
        emit boardPicksWanted();
    }
}

// Called while the window is shown (HistoryFollower keeps a hidden window's change for its show).
void BetCheckWindow::historyChanged() {
    m_betsStale = true;
    m_backtestStale = m_walkForwardShown || m_backtestModel->report().picks != 0;
    refreshStale();
}

void BetCheckWindow::refreshStale() {
    if (m_logStale)
        refreshBets();
    else if (m_betsStale && m_reading == 0)
        showBets();
    if (m_backtestStale) {
        m_backtestStale = false;
        if (m_walkForwardShown)
            runWalkForward();
        else
            showBacktest(backtest(m_backtestModel->report().picks, *m_table));
    }
}

void BetCheckWindow::refreshBets() {
    m_logStale = false;
    m_betsStale = false;
    const quint64 generation = ++m_generation;
    if (m_logPath.isEmpty()) {
        logRead(generation, {}, QString());
        return;
    }
    // The log is read and parsed on a thread of its own; the result comes back through the
    // window's event queue. The table is only read here, on the window's thread.
    struct Result {
        BetLogContents log;
        QString error;
    };
    const auto result = std::make_shared<Result>();
    const QString path = m_logPath;
    QThread *reader = QThread::create([result, path] {
        try {
            result->log = readBetLog(path);
        } catch (const BetLogError &e) {
            result->error = e.message();
        } catch (const std::bad_alloc &) {
            result->error = QStringLiteral("記憶體不足");
        }
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, generation, result] {
        --m_reading;
        if (m_reading == 0) {
            m_betView->viewport()->unsetCursor();
            m_betCaption->unsetCursor();
        }
        logRead(generation, result->log, result->error);
    });
    ++m_reading;
    m_readers.removeAll(nullptr);
    m_readers.append(reader);
    m_betView->viewport()->setCursor(Qt::BusyCursor);
    m_betCaption->setCursor(Qt::BusyCursor);
    if (m_betModel->rowCount() == 0)
        m_betCaption->setText(QStringLiteral("正在讀取下注記錄 %1…").arg(m_logPath));
    reader->start();
}

void BetCheckWindow::logRead(quint64 generation, const BetLogContents &log, const QString &error) {
    if (generation != m_generation)
        return; // a newer read was asked for meanwhile
    m_log = log;
    m_logError = error;
    // Watched again each time: an editor that saves by replacing the file ends the old watch.
    if (error.isEmpty() && !m_logPath.isEmpty() && !m_logWatcher->files().contains(m_logPath))
        m_logWatcher->addPath(m_logPath);
    showBets();
}

void BetCheckWindow::showBets() {
    m_betsStale = false;
    const QColor captionColor = palette().color(QPalette::WindowText);
    if (m_logPath.isEmpty()) {
        m_betModel->setReport({});
        setPaletteColor(m_betCaption, QPalette::WindowText, captionColor);
        m_betCaption->setText(QStringLiteral("沒有下注記錄檔。"));
        return;
    }
    if (!m_logError.isEmpty()) {
        m_betModel->setReport({});
        setPaletteColor(m_betCaption, QPalette::WindowText, kErrorColor);
        m_betCaption->setText(QStringLiteral("無法讀取下注記錄：%1").arg(m_logError));
        return;
    }

    const BetCheckReport report = checkBets(m_log, *m_table);
    m_betModel->setReport(report);
    QString text =
        report.bets.isEmpty()
            ? QStringLiteral("下注記錄 %1 中還沒有下注。").arg(m_logPath)
            : QStringLiteral("下注記錄 %1：共 %2 筆下注，已開獎 %3 筆，尚未開獎 %4 筆；最新的在最上面。")
                  .arg(m_logPath)
                  .arg(report.bets.size())
                  .arg(report.drawnBets)
                  .arg(report.bets.size() - report.drawnBets);
    if (!report.skippedLines.isEmpty()) {
        QStringList numbers;
        for (int i = 0; i < report.skippedLines.size() && i < kSkippedLinesListed; ++i)
            numbers << QString::number(report.skippedLines[i]);
        text += QStringLiteral("\n有 %1 行不是下注記錄的格式，已略過（第 %2 行%3）。")
                    .arg(report.skippedLines.size())
                    .arg(numbers.join(QStringLiteral("、")),
                         report.skippedLines.size() > kSkippedLinesListed ? QStringLiteral("…") : QString());
    }
    setPaletteColor(m_betCaption, QPalette::WindowText, captionColor);
    m_betCaption->setText(text);
    fitBetColumns();
}

// Each column as wide as its widest text: the rows the view measures (the first ones) and
// the total row, whose sums are the widest figures whatever the number of bets.
void BetCheckWindow::fitBetColumns() {
    m_betView->resizeColumnsToContents();
    const int total = m_betModel->rowCount() - 1;
    if (total >= 0) {
        const int padding = m_betView->showGrid() ? 1 : 0;
        for (int c = 0; c < BetCheckModel::ColumnCount; ++c) {
            const int wanted = m_betView->sizeHintForIndex(m_betModel->index(total, c)).width() + padding;
            if (wanted > m_betView->columnWidth(c))
                m_betView->setColumnWidth(c, wanted);
        }
    }
    // A long header line is cut short; its tip shows it whole.
    m_betView->setColumnWidth(BetCheckModel::Header,
                              std::min(m_betView->columnWidth(BetCheckModel::Header), kHeaderColumnWidth));
}

void BetCheckWindow::runBacktest() {
    if (m_modeBox->currentData().toInt() == WalkForwardMode) {
        runWalkForward();
        return;
    }
    const PicksParse parse = parsePicks(m_picksEdit->text());
    if (!parse.error.isEmpty()) {
        clearBacktest(parse.error + QStringLiteral("。"));
        return;
    }
    m_backtestStale = false;
    showBacktest(backtest(parse.picks, *m_table));
}

void BetCheckWindow::runWalkForward() {
    m_backtestStale = false;
    showWalkForward(
        walkForward(PickRule(m_ruleBox->currentData().toInt()), quint32(m_seedBox->value()), *m_table));
}

void BetCheckWindow::setBacktestMode(BacktestMode mode) {
    m_modeBox->setCurrentIndex(m_modeBox->findData(mode));
    modeChanged();
}

void BetCheckWindow::setPickRule(PickRule rule) {
    m_ruleBox->setCurrentIndex(m_ruleBox->findData(int(rule)));
    modeChanged();
}

// The picks field serves the fixed picks, the rule and its seed the walk forward.
void BetCheckWindow::modeChanged() {
    const bool walk = m_modeBox->currentData().toInt() == WalkForwardMode;
    m_picksEdit->setEnabled(!walk);
    m_boardPicksButton->setEnabled(!walk);
    m_ruleBox->setEnabled(walk);
    const bool seeded = walk && PickRule(m_ruleBox->currentData().toInt()) == PickRule::Random;
    m_seedBox->setVisible(seeded);
    m_seedTitle->setVisible(seeded);
    m_backtestButton->setText(walk ? QStringLiteral("前推測試") : QStringLiteral("回測"));
}

void BetCheckWindow::showOdds(int picks, int draws, const std::array<int, TierCount> &reaching,
                              const TierTickets &tickets, qint64 matched) {
    const BacktestOdds odds = backtestOdds(picks, draws, reaching, matched);
    for (int t = 0; t < TierCount; ++t) {
        m_ticketsLabels[size_t(t)]->setText(QStringLiteral("共 %1 組").arg(tickets[size_t(t)]));
        m_reachLabels[size_t(t)]->setText(QStringLiteral("%1 以上：%2 期 / %3 期")
                                              .arg(tierTitles()[t])
                                              .arg(reaching[size_t(t)])
                                              .arg(draws));
        const TierOdds &tier = odds.tiers[size_t(t)];
        m_chanceLabels[size_t(t)]->setText(
            odds.hasTickets && draws > 0
                ? QStringLiteral("純屬機率：期望 %1 組、%2 期，95% 範圍 %3–%4 期 → %5")
                      .arg(expectedText(tier.expectedTickets), expectedText(tier.expectedDraws))
                      .arg(tier.low)
                      .arg(tier.high)
                      .arg(verdictText(tier.verdict))
                : QString());
    }
    m_matchedLabel->setText(
        draws > 0
            ? QStringLiteral("對中號碼共 %1 個；純屬機率時期望 %2 個（每期 6×%3/42），95% 範圍 %4–%5 個 → %6")
                  .arg(matched)
                  .arg(odds.matched.expected, 0, 'f', 1)
                  .arg(picks)
                  .arg(odds.matched.low)
                  .arg(odds.matched.high)
                  .arg(verdictText(odds.matched.verdict))
            : QString());
    m_anyVerdictLabel->setText(anyVerdictText(picks, draws));
}

void BetCheckWindow::showWalkForward(const WalkForwardReport &report) {
    m_walkForwardShown = true;
    const WalkForwardResult &r = report.result;
    BacktestReport shown;
    shown.draws = report.draws;
    shown.totalTickets = r.honest.totalTickets;
    shown.drawsReaching = r.honest.drawsReaching;
    QVector<NumberSet> picks(r.picks.begin(), r.picks.end());
    m_backtestModel->setReport(shown, picks);
    m_backtestView->setColumnHidden(BacktestModel::DrawPicks, false);
    setPaletteColor(m_backtestCaption, QPalette::WindowText, palette().color(QPalette::WindowText));

    const int draws = int(report.draws.size());
    QString text =
        QStringLiteral("前推測試「%1」對%2 %3 期").arg(pickRuleName(r.rule), rangeText(*m_table)).arg(draws);
    if (draws > 0)
        text += QStringLiteral("（%1 至 %2）")
                    .arg(report.draws.first().draw.yearNoText(), report.draws.last().draw.yearNoText());
    text += QStringLiteral("：每一期只用它之前的開獎選 6 個號碼（每期 1 組，50 元）");
    if (r.rule == PickRule::Random)
        text += QStringLiteral("，亂數種子 %1").arg(r.seed);
    if (report.leftOut > 0)
        text += QStringLiteral("；另有 %1 期號碼空白、不是 01 到 42 或重複，未計入").arg(report.leftOut);
    m_backtestCaption->setText(text + QStringLiteral("。"));
    showOdds(6, draws, r.honest.drawsReaching, r.honest.totalTickets, r.honest.matched);

    if (draws > 0) {
        const BacktestOdds hindsight = backtestOdds(6, draws, r.hindsight.drawsReaching, r.hindsight.matched);
        m_hindsightLabel->setText(
            QStringLiteral(
                "對照：同一規則事後選號（由這 %1 期一次選出 %2，再拿來對同樣的 %1 期）：對中號碼 %3 個"
                "（95% 範圍 %4–%5 個）→ %6；中3 以上 %7 期（95% 範圍 %8–%9 期）→ %10。"
                "用同一批開獎選號再對同一批開獎，結果總是看起來比較好，並不代表下一期也會如此。")
                .arg(draws)
                .arg(numbersText(r.hindsightPicks))
                .arg(r.hindsight.matched)
                .arg(hindsight.matched.low)
                .arg(hindsight.matched.high)
                .arg(verdictText(hindsight.matched.verdict))
                .arg(r.hindsight.drawsReaching[Match3])
                .arg(hindsight.tiers[Match3].low)
                .arg(hindsight.tiers[Match3].high)
                .arg(verdictText(hindsight.tiers[Match3].verdict)));
    } else {
        m_hindsightLabel->clear();
    }
    m_backtestView->resizeColumnsToContents();
}

void BetCheckWindow::showBacktest(const BacktestReport &report) {
    m_walkForwardShown = false;
    m_backtestModel->setReport(report);
    m_backtestView->setColumnHidden(BacktestModel::DrawPicks, true);
    m_hindsightLabel->clear();
    setPaletteColor(m_backtestCaption, QPalette::WindowText, palette().color(QPalette::WindowText));

    const int picks = numberCount(report.picks);
    QString text = QStringLiteral("選號 %1（%2 個號碼，每期 %3 組，%4 元）對%5 %6 期")
                       .arg(numbersText(report.picks))
                       .arg(picks)
                       .arg(ticketCount(picks))
                       .arg(stakeOf(picks))
                       .arg(rangeText(*m_table))
                       .arg(report.drawCount());
    if (report.drawCount() > 0)
        text += QStringLiteral("（%1 至 %2）")
                    .arg(report.draws.first().draw.yearNoText(), report.draws.last().draw.yearNoText());
    if (picks < 6)
        text += QStringLiteral("；不到 6 個號碼，組不成一注，只列出對中的號碼");
    m_backtestCaption->setText(text + QStringLiteral("。"));
    showOdds(picks, report.drawCount(), report.drawsReaching, report.totalTickets, matchedNumbers(report));
    m_backtestView->resizeColumnsToContents();
}

void BetCheckWindow::clearBacktest(const QString &note) {
    m_walkForwardShown = false;
    m_backtestModel->setReport({});
    setPaletteColor(m_backtestCaption, QPalette::WindowText,
                    note.isEmpty() ? palette().color(QPalette::WindowText) : kErrorColor);
    m_backtestCaption->setText(
        note.isEmpty() ? QStringLiteral("輸入號碼，或按「統計板吉號」取用統計板上選的吉號，再按「回測」。")
                       : note);
    for (int t = 0; t < TierCount; ++t) {
        m_ticketsLabels[size_t(t)]->clear();
        m_reachLabels[size_t(t)]->clear();
        m_chanceLabels[size_t(t)]->clear();
    }
    m_matchedLabel->clear();
    m_anyVerdictLabel->clear();
    m_hindsightLabel->clear();
}

} // namespace kavri
