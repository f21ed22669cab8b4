// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/WindowReports.h"

#include "core/draws/CountedDraws.h"
#include "core/table/DrawTable.h"
#include "core/tickets/TicketOdds.h"
#include "gui/analysis/FairnessWindow.h"
#include "gui/analysis/OverdueWindow.h"
#include "gui/print/Reports.h"
#include "gui/analysis/BetCheckWindow.h"
#include "gui/tickets/FilterWindow.h"
#include "gui/tickets/WheelWindow.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTableView>
#include <QTextDocumentFragment>

namespace kavri {

namespace {

QString plainText(const QString &text) {
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// A label's text, when the window has it and it is not empty.
void addLabel(QStringList &lines, const QWidget &window, const char *name) {
    if (const auto *label = window.findChild<QLabel *>(QLatin1String(name)))
        if (!label->text().isEmpty())
            lines << plainText(label->text()).split(QLatin1Char('\n'));
}

// The columns a view shows, in the order shown.
QVector<int> shownColumns(const QTableView &view) {
    QVector<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!view.isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

Report started(const QString &title, const DrawTable &table, const QDateTime &printed) {
    Report report;
    report.title = title;
    report.sourceLines = reportSourceLines(table, printed);
    return report;
}

// The seven tier columns of a table made one, "中3 ×2  中4 ×1": nineteen columns do not go
// on a page upright, and most tiers of most bets are 0. A row with no ticket at any tier
// says 0; one without any count (a bet not drawn yet) stays empty.
void mergeTiers(ReportTable &table) {
    const int first = int(table.titles.indexOf(tierTitles().value(0)));
    if (first < 0 || first + TierCount > table.titles.size() ||
        table.titles[first + TierCount - 1] != tierTitles().value(TierCount - 1))
        return;
    table.titles[first] = QStringLiteral("中獎組數");
    table.titles.remove(first + 1, TierCount - 1);
    table.alignments.remove(first + 1, TierCount - 1);
    for (ReportRow &row : table.rows) {
        if (row.cells.size() < first + TierCount)
            continue;
        QStringList won;
        bool counted = false;
        for (int t = 0; t < TierCount; ++t) {
            const QString text = row.cells[first + t].text;
            counted = counted || !text.isEmpty();
            if (!text.isEmpty() && text != QLatin1String("0"))
                won << QStringLiteral("%1 ×%2").arg(tierTitles().value(t), text);
        }
        ReportCell merged = row.cells[first];
        merged.text =
            won.isEmpty() ? (counted ? QStringLiteral("0") : QString()) : won.join(QStringLiteral("  "));
        merged.bold = !won.isEmpty() || row.kind == ReportRow::Total;
        for (int t = 0; t < TierCount; ++t)
            if (row.cells[first + t].color.isValid())
                merged.color = row.cells[first + t].color;
        row.cells[first] = merged;
        row.cells.remove(first + 1, TierCount - 1);
    }
}

const QString kRangeColours = QStringLiteral("表中粉紅底的次數高於純屬機率時的 95% 範圍，淺藍底的低於它。");

} // namespace

Report betCheckReport(const BetCheckWindow &window, const DrawTable &table, const QDateTime &printed) {
    Report report = started(QStringLiteral("對獎：下注對獎"), table, printed);
    QStringList lines;
    addLabel(lines, window, "BetCaption");
    report.addText(lines);
    const BetCheckModel *model = window.betModel();
    if (const auto *view = window.findChild<QTableView *>(QStringLiteral("BetTable"));
        view && model->rowCount() > 0) {
        ReportTable bets = tableOfModel(*model, shownColumns(*view), [model](int row) {
            return model->isTotalRow(row) ? ReportRow::Total : ReportRow::Plain;
        });
        mergeTiers(bets);
        report.addTable(bets);
    }
    report.addText(
        {QStringLiteral("每期中獎機率、每期期望中獎組數：純屬機率時，每一期的機率與平均（中3 以上）。")});
    return report;
}

Report backtestReport(const BetCheckWindow &window, const DrawTable &table, const QDateTime &printed) {
    Report report = started(QStringLiteral("對獎：歷史回測"), table, printed);
    QStringList lines;
    addLabel(lines, window, "BacktestCaption");
    report.addText(lines);
    // The tiers: what the picks reached beside what chance gives, a tier a line.
    ReportTable tiers;
    tiers.titles = {QStringLiteral("獎項"), QStringLiteral("中獎組數"), QStringLiteral("達到的期數"),
                    QStringLiteral("純屬機率時")};
    tiers.alignments = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                        Qt::AlignLeft | Qt::AlignVCenter};
    bool anyTier = false;
    for (int t = 0; t < TierCount; ++t) {
        ReportRow row;
        ReportCell title;
        title.text = tierTitles().value(t);
        title.bold = true;
        row.cells << title;
        for (const char *name : {"TicketsLabel%1", "ReachLabel%1", "ChanceLabel%1"}) {
            ReportCell value;
            if (const auto *label = window.findChild<QLabel *>(QString::fromLatin1(name).arg(t)))
                value.text = plainText(label->text());
            anyTier = anyTier || !value.text.isEmpty();
            row.cells << value;
        }
        tiers.rows << row;
    }
    if (anyTier)
        report.addTable(tiers);
    QStringList notes;
    addLabel(notes, window, "MatchedLabel");
    addLabel(notes, window, "HindsightLabel");
    if (!notes.isEmpty())
        report.addText(notes);
    if (const auto *view = window.findChild<QTableView *>(QStringLiteral("BacktestTable"));
        view && view->model()->rowCount() > 0) {
        ReportTable draws = tableOfModel(*view->model(), shownColumns(*view));
        mergeTiers(draws);
        report.addTable(draws);
    }
    return report;
}

Report overdueReport(const OverdueWindow &window, const DrawTable &table, const QDateTime &printed) {
    Report report = started(QStringLiteral("幾期未開"), table, printed);
    QStringList lines;
    addLabel(lines, window, "RangeLabel");
    report.addText(lines);

    if (const auto *view = window.findChild<QChartView *>(QStringLiteral("OverdueChart"))) {
        const QChart *chart = view->chart();
        ReportChart bars;
        bars.title = chart->title();
        bars.values.clear();
        for (int v : window.chartValues())
            bars.values << v;
        bars.highlighted = window.chartHighlights();
        for (int n = 1; n <= bars.values.size(); ++n)
            bars.labels << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        for (QAbstractSeries *series : chart->series()) {
            if (auto *stacked = qobject_cast<QStackedBarSeries *>(series); stacked && stacked->count() == 2) {
                bars.highlightLegend = stacked->barSets().at(0)->label();
                bars.otherLegend = stacked->barSets().at(1)->label();
            } else if (auto *line = qobject_cast<QLineSeries *>(series); line && line->count() > 0) {
                bars.hasLine = true;
                bars.line = line->at(0).y();
                bars.lineLegend = line->name();
            } else if (auto *band = qobject_cast<QAreaSeries *>(series);
                       band && band->isVisible() && band->lowerSeries() && band->lowerSeries()->count() > 0) {
                bars.hasBand = true;
                bars.bandLow = band->lowerSeries()->at(0).y();
                bars.bandHigh = band->upperSeries()->at(0).y();
                bars.bandLegend = band->name();
            }
        }
        report.addChart(bars);
    }
    if (const auto *view = window.findChild<QTableView *>(QStringLiteral("OverdueTable")))
        report.addTable(tableOfModel(*view->model(), shownColumns(*view)));
    QStringList notes;
    addLabel(notes, window, "CountsNote");
    notes << kRangeColours;
    if (const QString outside = OverdueCounts::outsideSentence(window.summary()); !outside.isEmpty())
        notes << outside;
    addLabel(notes, window, "ChanceLine");
    report.addText(notes);
    return report;
}

Report fairnessReport(const FairnessWindow &window, const DrawTable &table, const QDateTime &printed) {
    Report report = started(QStringLiteral("公平性檢定"), table, printed);
    QStringList lines;
    addLabel(lines, window, "RangeLabel");
    report.addText(lines);
    if (const auto *view = window.findChild<QTableView *>(QStringLiteral("FairnessTable"))) {
        ReportTable tests = tableOfModel(*view->model(), shownColumns(*view));
        tests.weights = {22, 34, 10, 8, 10, 16};
        report.addTable(tests);
    }
    QStringList notes;
    addLabel(notes, window, "ChanceNote");
    report.addText(notes);
    return report;
}

namespace {

// The draw after the newest counted draw of the whole table; empty when there is none.
QString drawAfterNewest(const DrawTable &table) {
    const CountedDraws whole = countedDraws(table, RecordScope::Whole);
    if (whole.draws.empty())
        return {};
    bool ok = false;
    const qint64 newest = whole.draws.back().draw.yearNoText().toLongLong(&ok);
    return ok ? QString::number(newest + 1) : QString();
}

} // namespace

TicketList filterTicketList(const FilterWindow &window, const DrawTable &table) {
    const FilteredTickets &drawn = window.tickets();
    TicketList list;
    list.title = QStringLiteral("條件選號");
    list.ticketPrice = FilteredTickets::kTicketCost;
    list.drawFor = drawAfterNewest(table);
    const FilterSet &filters = window.ticketFilters();
    list.headerLines << QStringLiteral("條件：%1")
                            .arg(filters.isEmpty() ? QStringLiteral("（沒有條件）") : filters.text());
    FilterCount count;
    count.kept = drawn.kept;
    list.headerLines << keptSentence(count);
    QString seed = QStringLiteral("種子 %1").arg(drawn.seed);
    if (drawn.allKept())
        seed += QStringLiteral("；符合條件的組合只有 %1 組，全部列出").arg(groupedNumber(drawn.kept));
    list.headerLines << seed;
    for (TicketMask ticket : drawn.tickets)
        list.tickets << ticketNumbers(ticket);
    list.panelLines = window.oddsLines();
    return list;
}

TicketList wheelTicketList(const WheelWindow &window, const DrawTable &table) {
    TicketList list;
    list.title = QStringLiteral("縮水包牌");
    list.drawFor = drawAfterNewest(table);
    list.headerLines = window.headerLines();
    for (TicketMask ticket : window.tickets())
        list.tickets << ticketNumbers(ticket);
    list.panelLines = window.panelLines();
    return list;
}

} // namespace kavri
