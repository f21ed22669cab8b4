// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/analysis/OverdueWindow.h"

#include "core/app/SaveFile.h"
#include "core/chance/ChanceText.h"
#include "core/draws/NumberText.h"
#include "core/table/DrawTable.h"
#include "gui/analysis/HistoryFollower.h"
#include "gui/widgets/CountAxis.h"
#include "gui/widgets/ScreenFit.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarLegendMarker>
#include <QBarSet>
#include <QBoxLayout>
#include <QBrush>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStackedBarSeries>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace kavri {

namespace {

constexpr int kStandOutCount = 5; // bars drawn apart: about the five highest
constexpr int kStandOutMost = 8;
const QColor kStandOutColor(200, 30, 30);
const QColor kOtherColor(70, 110, 170);
const QColor kNeverDrawnText(160, 0, 160);
const QColor kAboveRange(245, 190, 190); // a count above its 95% range
const QColor kBelowRange(190, 210, 245); // below it
const QColor kBand(120, 170, 110, 70);

int valueOf(const NumberOverdue &e, int column) {
    switch (column) {
    case OverdueModel::MainCount:
        return e.mainCount;
    case OverdueModel::SpecialCount:
        return e.specialCount;
    case OverdueModel::SpecialDrawsSince:
        return e.specialDrawsSince;
    default:
        return e.drawsSince;
    }
}

// The columns that count the special number; the others count L1..L6.
bool countsSpecial(int column) {
    return column == OverdueModel::SpecialCount || column == OverdueModel::SpecialRange ||
           column == OverdueModel::SpecialDrawsSince || column == OverdueModel::SpecialAwayChance;
}

QString rangeText(const CountRange &range) {
    return QStringLiteral("%1（%2–%3）").arg(range.expected, 0, 'f', 1).arg(range.low).arg(range.high);
}

// The colour of a count outside its range; none inside.
QVariant rangeBackground(int count, const CountRange &range) {
    if (count > range.high)
        return QBrush(kAboveRange);
    if (count < range.low)
        return QBrush(kBelowRange);
    return {};
}

struct ChartChoice {
    int column;
    const char *title;    // the combo box entry
    const char *standOut; // legend of the highlighted bars
};
const ChartChoice kChartChoices[] = {
    {OverdueModel::DrawsSince, "幾期未開", "最久未開"},
    {OverdueModel::MainCount, "開出次數", "最常開出"},
    {OverdueModel::SpecialCount, "特別號次數", "最常為特別號"},
    {OverdueModel::SpecialDrawsSince, "特別號幾期未開", "特別號最久未開"},
};

bool chartable(int column) {
    return std::any_of(std::begin(kChartChoices), std::end(kChartChoices),
                       [column](const ChartChoice &c) { return c.column == column; });
}

const ChartChoice &choiceFor(int column) {
    for (const ChartChoice &c : kChartChoices)
        if (c.column == column)
            return c;
    return kChartChoices[0];
}

} // namespace

// ---- OverdueModel ----

OverdueModel::OverdueModel(QObject *parent) : QAbstractTableModel(parent) {
    m_summary.numbers.resize(OverdueSummary::kNumbers);
    for (int n = 1; n <= OverdueSummary::kNumbers; ++n)
        m_summary.numbers[n - 1].number = n;
}

void OverdueModel::setSummary(const OverdueSummary &summary) {
    // Always 42 rows: changing the cells in place keeps the sort order, selection and scroll.
    m_summary = summary;
    m_chance = OverdueCounts::chanceOf(summary);
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int OverdueModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_summary.numbers.size());
}

int OverdueModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OverdueModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NumberOverdue &e = m_summary.numbers[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Number:
            return numberText(e.number);
        case DrawsSince:
            return OverdueCounts::drawsSinceText(e);
        case AwayChance:
            return percentText(Chance::awayAtLeast(e.drawsSince));
        case MainRange:
            return rangeText(m_chance.main);
        case SpecialRange:
            return rangeText(m_chance.special);
        case SpecialAwayChance:
            return percentText(Chance::specialAwayAtLeast(e.specialDrawsSince));
        case LastYearNo:
            return e.neverDrawn ? QStringLiteral("從未開出") : e.lastYearNo;
        case LastDateNo:
            return e.lastDateNo;
        case MainCount:
            return e.mainCount;
        case SpecialCount:
            return e.specialCount;
        case SpecialDrawsSince:
            return OverdueCounts::specialDrawsSinceText(e);
        }
        break;
    case SortRole:
        switch (index.column()) {
        case Number:
            return e.number;
        case DrawsSince:
            // Never drawn in n draws ranks above having come n draws ago.
            return e.drawsSince * 2.0 + (e.neverDrawn ? 1 : 0);
        case AwayChance:
            return Chance::awayAtLeast(e.drawsSince);
        case MainRange: // the count against its range: how far it stands from the expected
            return e.mainCount - m_chance.main.expected;
        case SpecialRange:
            return e.specialCount - m_chance.special.expected;
        case SpecialAwayChance:
            return Chance::specialAwayAtLeast(e.specialDrawsSince);
        case LastYearNo:
        case LastDateNo:
            return e.lastDraw;
        case MainCount:
            return e.mainCount;
        case SpecialCount:
            return e.specialCount;
        case SpecialDrawsSince:
            return e.specialDrawsSince * 2.0 + (e.specialNeverDrawn ? 1 : 0);
        }
        break;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
        if (index.column() == MainCount)
            return rangeBackground(e.mainCount, m_chance.main);
        if (index.column() == SpecialCount)
            return rangeBackground(e.specialCount, m_chance.special);
        break;
    // "Never" is marked by the columns' own kind: the special number's columns by whether it
    // ever came as the special number, the others by whether it came among the six.
    case Qt::ForegroundRole:
        if (countsSpecial(index.column()) ? e.specialNeverDrawn : e.neverDrawn)
            return QBrush(kNeverDrawnText);
        break;
    case Qt::ToolTipRole:
        switch (index.column()) {
        case AwayChance:
            return QStringLiteral("純屬機率時，一個號碼連續 %1 期以上沒有開出（不含特別號）的機率")
                .arg(e.drawsSince);
        case SpecialAwayChance:
            return QStringLiteral("純屬機率時，一個號碼連續 %1 期以上沒有開出特別號的機率")
                .arg(e.specialDrawsSince);
        case MainRange:
        case SpecialRange: {
            const CountRange &r = index.column() == MainRange ? m_chance.main : m_chance.special;
            return QStringLiteral("純屬機率時，%1 期中每個號碼平均%2 %3 次，95% 的情況落在 %4 到 %5 次之間")
                .arg(m_summary.countedDraws)
                .arg(index.column() == MainRange ? QStringLiteral("開出") : QStringLiteral("為特別號"))
                .arg(r.expected, 0, 'f', 2)
                .arg(r.low)
                .arg(r.high);
        }
        }
        if (countsSpecial(index.column())) {
            if (e.specialNeverDrawn)
                return QStringLiteral("%1 在這 %2 期中從未開出特別號")
                    .arg(numberText(e.number))
                    .arg(e.specialDrawsSince);
        } else if (e.neverDrawn) {
            return QStringLiteral("%1 在這 %2 期中從未開出").arg(numberText(e.number)).arg(e.drawsSince);
        }
        break;
    }
    return {};
}

QVariant OverdueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return OverdueCounts::columnTitles().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- OverdueWindow ----

OverdueWindow::OverdueWindow(DrawTable *table, const Services &services, const DataFolder &data,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), m_table(table), m_services(services), m_data(data) {
    setObjectName(QStringLiteral("OverdueForm"));
    setWindowTitle(QStringLiteral("幾期未開"));
    // The program still ends when the main window closes, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Wide enough for the table and a chart that labels all 42 bars; on a smaller screen it
    // is fitted to the screen when shown, and the chart narrows.
    resize(1340, 660);
    buildTable();
    buildControls();
    buildChart();
    layOut();
    new HistoryFollower(m_table, this, [this] { refresh(); });
    refresh();
}

OverdueWindow::~OverdueWindow() = default;

// The caption above the table and the sortable table of the 42 numbers.
void OverdueWindow::buildTable() {
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("RangeLabel"));
    m_caption->setWordWrap(true); // a second line tells of draws left out

    m_model = new OverdueModel(this);
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(OverdueModel::SortRole);
    m_sorted->setDynamicSortFilter(true);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("OverdueTable"));
    m_view->setModel(m_sorted);
    // The most overdue first.
    m_view->horizontalHeader()->setSortIndicator(OverdueModel::DrawsSince, Qt::DescendingOrder);
    m_view->setSortingEnabled(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Sorting by a column that can be charted charts it too.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (chartable(column))
            setChartColumn(column);
    });

    m_countsNote = new QLabel(
        QStringLiteral("幾期未開、最後開出期數、最後開出日期、開出次數：只算六個號碼，不含特別號。\n"
                       "特別號次數、特別號幾期未開：只算特別號。數字後的「+」表示這些期中從未開出。"),
        this);
    m_countsNote->setObjectName(QStringLiteral("CountsNote"));
    m_countsNote->setWordWrap(true);

    m_rangeLegend = new QLabel(this);
    m_rangeLegend->setObjectName(QStringLiteral("RangeLegend"));
    m_rangeLegend->setWordWrap(true);
    m_chanceLine = new QLabel(this);
    m_chanceLine->setObjectName(QStringLiteral("ChanceLine"));
    m_chanceLine->setWordWrap(true);
}

// The chart's column choice and the two save buttons.
void OverdueWindow::buildControls() {
    m_chartBox = new QComboBox(this);
    m_chartBox->setObjectName(QStringLiteral("ChartColumnBox"));
    for (const ChartChoice &c : kChartChoices)
        m_chartBox->addItem(QString::fromUtf8(c.title), c.column);
    connect(m_chartBox, &QComboBox::activated, this,
            [this](int i) { setChartColumn(m_chartBox->itemData(i).toInt()); });

    m_saveCsv = new QPushButton(QStringLiteral("儲存表格 (CSV)"), this);
    m_saveCsv->setObjectName(QStringLiteral("SaveCsvButton"));
    connect(m_saveCsv, &QPushButton::clicked, this, &OverdueWindow::saveCsv);
    m_savePng = new QPushButton(QStringLiteral("儲存圖表 (PNG)"), this);
    m_savePng->setObjectName(QStringLiteral("SavePngButton"));
    connect(m_savePng, &QPushButton::clicked, this, &OverdueWindow::savePng);
    m_print = new QPushButton(QStringLiteral("列印…"), this);
    m_print->setObjectName(QStringLiteral("PrintButton"));
    connect(m_print, &QPushButton::clicked, this, &OverdueWindow::printRequested);
}

void OverdueWindow::buildChart() {
    // The chart: one stacked series of two sets, so that the highest bars take their own
    // colour (each bar has its value in exactly one set), and the average as a dashed line.
    m_standOut = new QBarSet(QString(), this);
    m_standOut->setColor(kStandOutColor);
    m_standOut->setBorderColor(kStandOutColor);
    m_others = new QBarSet(QStringLiteral("其他"), this);
    m_others->setColor(kOtherColor);
    m_others->setBorderColor(kOtherColor);
    auto *bars = new QStackedBarSeries;
    bars->setBarWidth(0.75);
    bars->append(m_standOut);
    bars->append(m_others);
    for (QBarSet *set : {m_standOut, m_others})
        connect(set, &QBarSet::hovered, this,
                [this](bool on, int index) { showBarText(on ? index + 1 : 0); });
    m_average = new QLineSeries;
    m_average->setObjectName(QStringLiteral("AverageLine"));
    m_average->setName(QStringLiteral("平均"));
    QPen dashed(QColor(90, 90, 90));
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    m_average->setPen(dashed);

    // The 95% range of a count column, shaded behind the bars.
    m_band = new QAreaSeries;
    m_band->setObjectName(QStringLiteral("RangeBand"));
    m_bandLow = new QLineSeries(m_band);
    m_bandHigh = new QLineSeries(m_band);
    m_band->setUpperSeries(m_bandHigh);
    m_band->setLowerSeries(m_bandLow);
    m_band->setColor(kBand);
    m_band->setBorderColor(kBand);

    m_chart = new QChart;
    m_chart->addSeries(m_band);
    m_chart->addSeries(bars);
    m_chart->addSeries(m_average);
    m_axisX = new QBarCategoryAxis;
    QStringList categories;
    for (int n = 1; n <= OverdueSummary::kNumbers; ++n)
        categories << numberText(n);
    m_axisX->append(categories);
    // 42 labels side by side: a small font keeps each within its bar's width.
    QFont small = m_axisX->labelsFont();
    small.setPixelSize(9);
    m_axisX->setLabelsFont(small);
    m_axisX->setTruncateLabels(false); // the axis would cut "01" to "..." at narrow widths
    m_axisX->setGridLineVisible(false);
    m_axisY = new QValueAxis;
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    for (QAbstractSeries *s : m_chart->series()) {
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chartView = new QChartView(m_chart, this);
    m_chartView->setObjectName(QStringLiteral("OverdueChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    // Room for 42 labels side by side (each within its bar), whatever the table beside it
    // asks for.
    m_chartView->setMinimumWidth(OverdueSummary::kNumbers * 12 + 64);

    m_barLabel = new QLabel(this);
    m_barLabel->setObjectName(QStringLiteral("BarLabel"));
}

// The caption on top, the table and the chart side by side, the controls under them.
void OverdueWindow::layOut() {
    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("圖表："), this));
    controls->addWidget(m_chartBox);
    controls->addSpacing(12);
    controls->addWidget(m_barLabel);
    controls->addStretch(1);
    controls->addWidget(m_saveCsv);
    controls->addWidget(m_savePng);
    controls->addWidget(m_print);

    auto *tablePane = new QVBoxLayout;
    tablePane->addWidget(m_view, 1);
    tablePane->addWidget(m_countsNote);
    tablePane->addWidget(m_rangeLegend);
    tablePane->addWidget(m_chanceLine);
    auto *panes = new QHBoxLayout;
    panes->addLayout(tablePane, 3);
    panes->addWidget(m_chartView, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(panes, 1);
    layout->addLayout(controls);
}

void OverdueWindow::refresh() {
    m_model->setSummary(OverdueCounts::compute(*m_table));
    updateCaption();
    m_chanceLine->setText(OverdueCounts::chanceLine(summary()));
    updateChart();
    // Every column of the table in full where the screen holds them beside the chart; on a
    // narrower one (a 1024-wide one among them: the eleven columns take about 900 pixels)
    // the chart keeps the room its labels need and the table scrolls sideways.
    const int whole = m_view->horizontalHeader()->length() + 2 * m_view->frameWidth() +
                      m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    // The window's margins and the space between the panes, and its frame.
    const int room = availableArea(this).width() - m_chartView->minimumWidth() - 32;
    m_view->setMinimumWidth(std::max(300, std::min(whole, room)));
}

void OverdueWindow::updateCaption() {
    const bool ranged = m_table->isFiltered() && !m_table->rangeFilter().isEmpty();
    m_caption->setText(OverdueCounts::caption(summary(), ranged));
    m_rangeLegend->setText(OverdueCounts::rangeLegend(summary(), kAboveRange.name(), kBelowRange.name()));
}

void OverdueWindow::setChartColumn(int column) {
    if (!chartable(column))
        return;
    m_chartColumn = column;
    m_chartBox->setCurrentIndex(m_chartBox->findData(column));
    updateChart();
}

QVector<int> OverdueWindow::chartValues() const {
    QVector<int> values;
    for (const NumberOverdue &e : summary().numbers)
        values << valueOf(e, m_chartColumn);
    return values;
}

// The highest values, taken a whole value at a time (ties stand out together) until five
// bars or more stand out. The highest value always stands out, with every bar that ties it,
// however many; a lower value joins only while no more than eight bars stand out. Zero never
// stands out, nor does a value every bar has.
QVector<bool> OverdueWindow::chartHighlights() const {
    const QVector<int> values = chartValues();
    QVector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    int threshold = std::numeric_limits<int>::max();
    for (int taken = 0; taken < kStandOutCount && taken < sorted.size() && sorted[taken] > 0;) {
        const int value = sorted[taken];
        const int group = int(std::count(sorted.begin(), sorted.end(), value));
        if (group == sorted.size() || (taken > 0 && taken + group > kStandOutMost))
            break;
        threshold = value;
        taken += group;
    }
    QVector<bool> marks;
    for (int v : values)
        marks << (v >= threshold);
    return marks;
}

QString OverdueWindow::barText(int number) const {
    if (number < 1 || number > summary().numbers.size())
        return {};
    const NumberOverdue &e = summary().numbers[number - 1];
    const QString n = numberText(number);
    switch (m_chartColumn) {
    case OverdueModel::MainCount:
        return QStringLiteral("%1：開出 %2 次").arg(n).arg(e.mainCount);
    case OverdueModel::SpecialCount:
        return QStringLiteral("%1：特別號 %2 次").arg(n).arg(e.specialCount);
    case OverdueModel::SpecialDrawsSince:
        return e.specialNeverDrawn
                   ? QStringLiteral("%1：%2 期內從未開出特別號").arg(n).arg(e.specialDrawsSince)
                   : QStringLiteral("%1：特別號 %2 期未開（最後 %3 期）")
                         .arg(n)
                         .arg(e.specialDrawsSince)
                         .arg(e.specialLastYearNo);
    default:
        return e.neverDrawn
                   ? QStringLiteral("%1：%2 期內從未開出").arg(n).arg(e.drawsSince)
                   : QStringLiteral("%1：%2 期未開（最後 %3 期）").arg(n).arg(e.drawsSince).arg(e.lastYearNo);
    }
}

// The value under the pointer, as a tip beside it and in the line under the chart; 0 clears.
void OverdueWindow::showBarText(int number) {
    m_hoveredBar = number;
    const QString text = barText(number);
    m_barLabel->setText(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, m_chartView);
}

void OverdueWindow::updateChart() {
    const QVector<int> values = chartValues();
    const QVector<bool> marks = chartHighlights();
    QList<qreal> high, rest;
    int max = 0;
    qint64 sum = 0;
    for (int i = 0; i < values.size(); ++i) {
        high << (marks[i] ? values[i] : 0);
        rest << (marks[i] ? 0 : values[i]);
        max = std::max(max, values[i]);
        sum += values[i];
    }
    if (m_standOut->count() == values.size()) {
        for (int i = 0; i < values.size(); ++i) {
            m_standOut->replace(i, high[i]);
            m_others->replace(i, rest[i]);
        }
    } else {
        m_standOut->remove(0, m_standOut->count());
        m_others->remove(0, m_others->count());
        m_standOut->append(high);
        m_others->append(rest);
    }
    const ChartChoice &choice = choiceFor(m_chartColumn);
    m_standOut->setLabel(QString::fromUtf8(choice.standOut));
    // The legend names the red bars only when there are some.
    const bool anyStandsOut = marks.contains(true);
    for (QLegendMarker *marker : m_chart->legend()->markers())
        if (auto *bar = qobject_cast<QBarLegendMarker *>(marker); bar && bar->barset() == m_standOut)
            bar->setVisible(anyStandsOut);
    m_chart->setTitle(QString::fromUtf8(choice.title));

    const qreal average = values.isEmpty() ? 0 : qreal(sum) / values.size();
    m_average->clear();
    m_bandLow->clear();
    m_bandHigh->clear();
    const bool counts =
        m_chartColumn == OverdueModel::MainCount || m_chartColumn == OverdueModel::SpecialCount;
    if (counts) {
        // A count column: what chance gives, the expected count and its 95% range.
        const CountRange &range =
            m_chartColumn == OverdueModel::MainCount ? m_model->chance().main : m_model->chance().special;
        m_average->append(-0.5, range.expected);
        m_average->append(values.size() - 0.5, range.expected);
        m_average->setName(QStringLiteral("期望 %1").arg(range.expected, 0, 'f', 1));
        m_bandLow->append(-0.5, range.low);
        m_bandLow->append(values.size() - 0.5, range.low);
        m_bandHigh->append(-0.5, range.high);
        m_bandHigh->append(values.size() - 0.5, range.high);
        m_band->setName(QStringLiteral("95% 範圍 %1–%2").arg(range.low).arg(range.high));
        max = std::max(max, range.high);
    } else {
        m_average->append(-0.5, average);
        m_average->append(values.size() - 0.5, average);
        m_average->setName(QStringLiteral("平均 %1").arg(average, 0, 'f', 1));
    }
    m_band->setVisible(counts);
    for (QLegendMarker *marker : m_chart->legend()->markers(m_band))
        marker->setVisible(counts);

    setCountRange(m_axisY, max);
    m_barLabel->setText(barText(m_hoveredBar));
}

bool OverdueWindow::writeFile(const QString &path, const QByteArray &bytes) {
    const QString problem = saveToFile(path, bytes, m_data);
    if (!problem.isEmpty()) {
        m_services.messages->error(problem);
        return false;
    }
    return true;
}

void OverdueWindow::saveCsv() {
    const QString path = m_services.files->saveFileName(
        QStringLiteral("儲存表格"), QStringLiteral("幾期未開.csv"), QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty())
        writeFile(path, OverdueCounts::toCsv(summary()));
}

void OverdueWindow::savePng() {
    const QString path = m_services.files->saveFileName(
        QStringLiteral("儲存圖表"), QStringLiteral("幾期未開.png"), QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!m_chartView->grab().save(&buffer, "PNG")) {
        m_services.messages->error(QStringLiteral("無法產生圖表圖片"));
        return;
    }
    writeFile(path, bytes);
}

} // namespace kavri
