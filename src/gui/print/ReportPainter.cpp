// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/ReportPainter.h"

#include "gui/print/Report.h"
#include "gui/widgets/Fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace kavri {

void Report::addText(const QStringList &lines, bool strong) {
    ReportBlock block;
    block.kind = ReportBlock::Text;
    block.lines = lines;
    block.strong = strong;
    blocks << block;
}

void Report::addTable(const ReportTable &table) {
    ReportBlock block;
    block.kind = ReportBlock::Table;
    block.table = table;
    blocks << block;
}

void Report::addChart(const ReportChart &chart) {
    ReportBlock block;
    block.kind = ReportBlock::Chart;
    block.chart = chart;
    blocks << block;
}

namespace {

// Sizes in points (fonts) and millimetres (everything else).
constexpr qreal kTitlePoints = 16;
constexpr qreal kSourcePoints = 9;
constexpr qreal kTextPoints = 10;
constexpr qreal kTablePoints = 9;
constexpr qreal kFooterPoints = 8;
constexpr qreal kChartHeightMm = 80;
constexpr qreal kFooterMm = 8;
constexpr qreal kBlockGapMm = 4;
constexpr qreal kCellPadMm = 1.2;

const QColor kText(0, 0, 0);
const QColor kRule(140, 140, 140);
const QColor kHeaderBackground(225, 225, 225);
const QColor kGroupBackground(240, 240, 240);
const QColor kTotalBackground(255, 248, 210);
const QColor kHighlight(200, 30, 30);
const QColor kOther(70, 110, 170);
const QColor kBand(120, 170, 110, 90);
const QColor kGrid(210, 210, 210);

QFont reportFont(qreal points, bool bold = false) {
    QFont font = designFont(QStringLiteral("MS Sans Serif"), 12, bold);
    font.setPointSizeF(points);
    return font;
}

constexpr int kWrap = Qt::TextWordWrap;

// Where the next thing goes, page after page. Without a painter it only counts.
class Flow {
public:
    Flow(QPagedPaintDevice &device, QPainter *painter, int pages, const QString &title)
        : m_device(device), m_painter(painter), m_pages(pages), m_title(title) {
        const QPageLayout layout = device.pageLayout();
        const QSizeF size = layout.paintRectPixels(device.logicalDpiX()).size();
        m_dpi = device.logicalDpiY();
        m_area = QRectF(QPointF(0, 0), QSizeF(size.width(), size.height() - mm(kFooterMm)));
        y = m_area.top();
    }

    qreal mm(qreal v) const { return v * m_dpi / 25.4; }
    QPainter *painter() const { return m_painter; }
    const QPaintDevice *device() const { return &m_device; }
    const QRectF &area() const { return m_area; }
    int page() const { return m_page; }

    bool fits(qreal height) const { return y + height <= m_area.bottom() + 0.01; }
    bool atTop() const { return y <= m_area.top() + 0.01; }
    // A new page unless height fits here (or nothing stands on this page yet).
    void need(qreal height) {
        if (!fits(height) && !atTop())
            newPage();
    }
    void newPage() {
        footer();
        if (m_painter)
            m_device.newPage();
        ++m_page;
        y = m_area.top();
    }
    void finish() { footer(); }

    // Height of text wrapped to width in font.
    qreal textHeight(const QFont &font, qreal width, const QString &text, int flags = kWrap) const {
        const QFontMetricsF metrics(font, &m_device);
        if (text.isEmpty())
            return metrics.height();
        return metrics.boundingRect(QRectF(0, 0, width, 1e9), flags, text).height();
    }
    qreal textWidth(const QFont &font, const QString &text) const {
        return QFontMetricsF(font, &m_device).horizontalAdvance(text);
    }

    qreal y = 0;

private:
    void footer() {
        if (!m_painter)
            return;
        const QFont font = reportFont(kFooterPoints);
        m_painter->save();
        m_painter->setFont(font);
        m_painter->setPen(kText);
        const QRectF line(m_area.left(), m_area.bottom() + mm(kFooterMm) - mm(5), m_area.width(), mm(5));
        m_painter->drawText(line, Qt::AlignLeft | Qt::AlignBottom, m_title);
        m_painter->drawText(line, Qt::AlignRight | Qt::AlignBottom, pageText(m_page, m_pages));
        m_painter->restore();
    }

    QPagedPaintDevice &m_device;
    QPainter *m_painter;
    int m_pages;
    QString m_title;
    qreal m_dpi = 72;
    QRectF m_area;
    int m_page = 1;
};

void drawText(Flow &flow, const QRectF &rect, const QFont &font, const QColor &color, int flags,
              const QString &text) {
    if (QPainter *p = flow.painter()) {
        p->setFont(font);
        p->setPen(color.isValid() ? color : kText);
        p->drawText(rect, flags, text);
    }
}

void flowTitle(const Report &report, Flow &flow) {
    const QFont title = reportFont(kTitlePoints, true);
    const qreal width = flow.area().width();
    qreal h = flow.textHeight(title, width, report.title);
    drawText(flow, QRectF(0, flow.y, width, h), title, kText, kWrap | Qt::AlignLeft, report.title);
    flow.y += h + flow.mm(1.5);
    const QFont source = reportFont(kSourcePoints);
    for (const QString &line : report.sourceLines) {
        h = flow.textHeight(source, width, line);
        flow.need(h);
        drawText(flow, QRectF(0, flow.y, width, h), source, kText, kWrap | Qt::AlignLeft, line);
        flow.y += h;
    }
    if (QPainter *p = flow.painter()) {
        p->setPen(QPen(kRule, flow.mm(0.3)));
        p->drawLine(QPointF(0, flow.y + flow.mm(1)), QPointF(width, flow.y + flow.mm(1)));
    }
    flow.y += flow.mm(kBlockGapMm);
}

void flowText(const ReportBlock &block, Flow &flow) {
    const QFont font = reportFont(kTextPoints, block.strong);
    const qreal width = flow.area().width();
    for (const QString &line : block.lines) {
        const qreal h = flow.textHeight(font, width, line);
        flow.need(h);
        drawText(flow, QRectF(0, flow.y, width, h), font, kText, kWrap | Qt::AlignLeft, line);
        flow.y += h + flow.mm(0.8);
    }
}

// ---- tables ----

struct TableLayout {
    QVector<qreal> x; // left edge of each column, and the right edge last
    qreal headerHeight = 0;
    QVector<qreal> rowHeights;
};

// A cell's text stands at the top of its row: the cells of a row of two lines start on the
// same line.
int alignmentOf(const ReportTable &table, int column) {
    const Qt::Alignment a = table.alignments.value(column, Qt::AlignCenter);
    return int(a & Qt::AlignHorizontal_Mask) | Qt::AlignTop | kWrap;
}

// The widest part of text that cannot be broken: a run of Latin letters, digits and signs
// between blanks (Chinese text breaks between any two characters).
qreal unbreakableWidth(Flow &flow, const QFont &font, const QString &text) {
    qreal widest = 0;
    QString run;
    const auto close = [&] {
        if (!run.isEmpty())
            widest = std::max(widest, flow.textWidth(font, run));
        run.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() >= 0x2E80) {
            close();
            if (!c.isSpace())
                widest = std::max(widest, flow.textWidth(font, QString(c)));
        } else {
            run += c;
        }
    }
    close();
    return widest;
}

// Widths as near to wanted as available allows, none below its least: what a column lacks
// is taken from the others in proportion to what they have above their least.
QVector<qreal> fitWidths(QVector<qreal> wanted, const QVector<qreal> &least, qreal available) {
    const int n = int(wanted.size());
    for (int c = 0; c < n; ++c)
        wanted[c] = std::max(wanted[c], least[c]);
    const qreal total = std::accumulate(wanted.begin(), wanted.end(), 0.0);
    const qreal leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
    if (total <= available || total <= leastTotal)
        return wanted;
    if (leastTotal >= available) // nothing fits: in proportion to the least
        for (int c = 0; c < n; ++c)
            wanted[c] = least[c] * available / leastTotal;
    else
        for (int c = 0; c < n; ++c)
            wanted[c] = least[c] + (wanted[c] - least[c]) * (available - leastTotal) / (total - leastTotal);
    return wanted;
}

// The columns' widths, and in leastTotal what the columns need at least together.
QVector<qreal> columnWidths(const ReportTable &table, Flow &flow, const QFont &font, const QFont &bold,
                            qreal *leastTotal) {
    const int n = int(table.titles.size());
    const qreal available = flow.area().width();
    const qreal pad = 2 * flow.mm(kCellPadMm);
    // What the cells need on one line, what the title needs on one line (a title wraps
    // sooner than a cell does), and what no column may have less of.
    QVector<qreal> cells(n, 0), titles(n, 0), least(n, 0);
    for (int c = 0; c < n; ++c) {
        titles[c] = flow.textWidth(bold, table.titles[c]) + pad;
        // A short title ("中5+特") is read as one: it keeps its line.
        least[c] =
            (table.titles[c].size() <= 4 ? titles[c] : unbreakableWidth(flow, bold, table.titles[c]) + pad);
    }
    for (const ReportRow &row : table.rows) {
        if (row.kind == ReportRow::Group)
            continue;
        for (int c = 0; c < n && c < row.cells.size(); ++c) {
            const QFont &f = row.cells[c].bold || row.kind == ReportRow::Total ? bold : font;
            cells[c] = std::max(cells[c], flow.textWidth(f, row.cells[c].text) + pad);
            least[c] = std::max(least[c], unbreakableWidth(flow, f, row.cells[c].text) + pad);
        }
    }
    *leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
    if (table.weights.size() == n) {
        const qreal sum = std::accumulate(table.weights.begin(), table.weights.end(), 0.0);
        QVector<qreal> shares(n);
        for (int c = 0; c < n; ++c)
            shares[c] = available * table.weights[c] / sum;
        return fitWidths(shares, least, available);
    }
    for (int c = 0; c < n; ++c) // at least two characters of the title a line
        cells[c] =
            std::max(cells[c], std::min(titles[c], flow.textWidth(bold, QStringLiteral("期數")) + pad));
    QVector<qreal> wanted(n);
    for (int c = 0; c < n; ++c)
        wanted[c] = std::max(cells[c], titles[c]);
    const qreal all = std::accumulate(wanted.begin(), wanted.end(), 0.0);
    QVector<qreal> widths(n, 0);
    if (all <= available) { // the room left shared in proportion
        for (int c = 0; c < n; ++c)
            widths[c] = wanted[c] * available / all;
        return widths;
    }
    const qreal cellTotal = std::accumulate(cells.begin(), cells.end(), 0.0);
    if (cellTotal <= available) { // the cells on one line, the room left to the titles short of it
        qreal missing = 0;
        for (int c = 0; c < n; ++c)
            missing += wanted[c] - cells[c];
        const qreal spare = available - cellTotal;
        for (int c = 0; c < n; ++c)
            widths[c] = cells[c] + (missing > 0 ? (wanted[c] - cells[c]) * spare / missing : 0);
        return widths;
    }
    return fitWidths(cells, least, available);
}

TableLayout measureTable(const ReportTable &table, Flow &flow, QFont &font, QFont &bold) {
    TableLayout layout;
    qreal leastTotal = 0;
    QVector<qreal> widths = columnWidths(table, flow, font, bold, &leastTotal);
    // Too many columns for the page's width: a smaller face, down to two thirds, before any
    // text has to break where it cannot.
    if (leastTotal > flow.area().width()) {
        const qreal scale = std::max(2.0 / 3, flow.area().width() / leastTotal);
        font.setPointSizeF(font.pointSizeF() * scale);
        bold.setPointSizeF(bold.pointSizeF() * scale);
        widths = columnWidths(table, flow, font, bold, &leastTotal);
    }
    const qreal pad = flow.mm(kCellPadMm);
    layout.x << 0;
    for (qreal w : widths)
        layout.x << layout.x.last() + w;
    for (int c = 0; c < widths.size(); ++c)
        layout.headerHeight = std::max(layout.headerHeight,
                                       flow.textHeight(bold, widths[c] - 2 * pad, table.titles[c]) + 2 * pad);
    const qreal full = layout.x.last();
    layout.rowHeights.reserve(table.rows.size());
    for (const ReportRow &row : table.rows) {
        qreal h = 0;
        if (row.kind == ReportRow::Group) {
            h = flow.textHeight(bold, full - 2 * pad, row.cells.value(0).text);
        } else {
            for (int c = 0; c < widths.size() && c < row.cells.size(); ++c)
                h = std::max(h, flow.textHeight(row.cells[c].bold ? bold : font, widths[c] - 2 * pad,
                                                row.cells[c].text));
        }
        layout.rowHeights << h + 2 * pad;
    }
    return layout;
}

void drawTableHeader(const ReportTable &table, const TableLayout &layout, Flow &flow, const QFont &bold) {
    if (QPainter *p = flow.painter()) {
        const qreal pad = flow.mm(kCellPadMm);
        const QRectF band(0, flow.y, layout.x.last(), layout.headerHeight);
        p->fillRect(band, kHeaderBackground);
        p->setPen(QPen(kRule, flow.mm(0.2)));
        p->setBrush(Qt::NoBrush);
        for (int c = 0; c + 1 < layout.x.size(); ++c) {
            const QRectF cell(layout.x[c], flow.y, layout.x[c + 1] - layout.x[c], layout.headerHeight);
            p->drawRect(cell);
            drawText(flow, cell.adjusted(pad, pad, -pad, -pad), bold, kText, Qt::AlignCenter | kWrap,
                     table.titles[c]);
            p->setPen(QPen(kRule, flow.mm(0.2)));
        }
    }
    flow.y += layout.headerHeight;
}

void drawTableRow(const ReportTable &table, const ReportRow &row, qreal height, const TableLayout &layout,
                  Flow &flow, const QFont &font, const QFont &bold) {
    if (QPainter *p = flow.painter()) {
        const qreal pad = flow.mm(kCellPadMm);
        const QPen rule(kRule, flow.mm(0.15));
        if (row.kind == ReportRow::Group) {
            const QRectF cell(0, flow.y, layout.x.last(), height);
            p->fillRect(cell, kGroupBackground);
            p->setPen(rule);
            p->setBrush(Qt::NoBrush);
            p->drawRect(cell);
            const ReportCell text = row.cells.value(0);
            drawText(flow, cell.adjusted(pad, pad, -pad, -pad), bold, text.color, Qt::AlignLeft | kWrap,
                     text.text);
        } else {
            for (int c = 0; c + 1 < layout.x.size(); ++c) {
                const QRectF cell(layout.x[c], flow.y, layout.x[c + 1] - layout.x[c], height);
                const ReportCell value = row.cells.value(c);
                QColor background = value.background;
                if (!background.isValid() && row.kind == ReportRow::Total)
                    background = kTotalBackground;
                if (background.isValid())
                    p->fillRect(cell, background);
                p->setPen(rule);
                p->setBrush(Qt::NoBrush);
                p->drawRect(cell);
                drawText(flow, cell.adjusted(pad, pad, -pad, -pad),
                         value.bold || row.kind == ReportRow::Total ? bold : font, value.color,
                         alignmentOf(table, c), value.text);
            }
        }
    }
    flow.y += height;
}

void flowTable(const ReportTable &table, Flow &flow) {
    if (table.titles.isEmpty())
        return;
    QFont font = reportFont(kTablePoints * table.fontScale);
    QFont bold = reportFont(kTablePoints * table.fontScale, true);
    const TableLayout layout = measureTable(table, flow, font, bold);
    const auto keep = [&](int r) {
        // A group's title stays with its first row.
        qreal h = layout.rowHeights[r];
        if (table.rows[r].kind == ReportRow::Group && r + 1 < table.rows.size())
            h += layout.rowHeights[r + 1];
        return h;
    };
    flow.need(layout.headerHeight + (table.rows.isEmpty() ? 0 : keep(0)));
    drawTableHeader(table, layout, flow, bold);
    for (int r = 0; r < table.rows.size(); ++r) {
        if (!flow.fits(keep(r))) {
            flow.newPage();
            drawTableHeader(table, layout, flow, bold);
        }
        drawTableRow(table, table.rows[r], layout.rowHeights[r], layout, flow, font, bold);
    }
}

// ---- charts ----

// A step of 1, 2 or 5 times a power of ten giving about five lines up to top.
double niceStep(double top) {
    if (top <= 0)
        return 1;
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return std::max(1.0, m * power);
    return std::max(1.0, 10 * power);
}

void drawLegend(Flow &flow, const ReportChart &chart, const QRectF &line, const QFont &font) {
    QPainter *p = flow.painter();
    qreal x = line.left();
    const qreal box = flow.mm(3);
    const auto item = [&](const QString &text, const std::function<void(const QRectF &)> &mark) {
        if (text.isEmpty())
            return;
        const QRectF markRect(x, line.center().y() - box / 2, box, box);
        mark(markRect);
        x += box + flow.mm(1);
        const qreal w = flow.textWidth(font, text);
        drawText(flow, QRectF(x, line.top(), w + 1, line.height()), font, kText,
                 Qt::AlignLeft | Qt::AlignVCenter, text);
        x += w + flow.mm(4);
    };
    if (chart.highlighted.contains(true))
        item(chart.highlightLegend, [&](const QRectF &r) { p->fillRect(r, kHighlight); });
    item(chart.otherLegend, [&](const QRectF &r) { p->fillRect(r, kOther); });
    if (chart.hasLine)
        item(chart.lineLegend, [&](const QRectF &r) {
            QPen dashed(QColor(60, 60, 60), flow.mm(0.4));
            dashed.setStyle(Qt::DashLine);
            p->setPen(dashed);
            p->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        });
    if (chart.hasBand)
        item(chart.bandLegend, [&](const QRectF &r) { p->fillRect(r, kBand); });
}

void flowChart(const ReportChart &chart, Flow &flow) {
    const qreal height = flow.mm(kChartHeightMm);
    flow.need(height);
    QPainter *p = flow.painter();
    if (!p) {
        flow.y += height;
        return;
    }
    const qreal width = flow.area().width();
    const QRectF frame(0, flow.y, width, height);
    const QFont titleFont = reportFont(kTextPoints, true);
    const QFont legendFont = reportFont(kFooterPoints);
    const QFont axisFont = reportFont(6.5);
    qreal top = frame.top();
    const qreal titleHeight = flow.textHeight(titleFont, width, chart.title);
    drawText(flow, QRectF(0, top, width, titleHeight), titleFont, kText, Qt::AlignLeft, chart.title);
    top += titleHeight;
    const qreal legendHeight = flow.mm(5);
    drawLegend(flow, chart, QRectF(0, top, width, legendHeight), legendFont);
    top += legendHeight + flow.mm(2);

    double most = 0;
    for (double v : chart.values)
        most = std::max(most, v);
    if (chart.hasBand)
        most = std::max(most, chart.bandHigh);
    if (chart.hasLine)
        most = std::max(most, chart.line);
    const double step = niceStep(most);
    const double axisTop = std::max(step, std::ceil(most / step) * step);

    const qreal labelWidth = flow.textWidth(axisFont, QString::number(axisTop, 'f', 0)) + flow.mm(2);
    const qreal labelHeight = QFontMetricsF(axisFont, flow.device()).height() + flow.mm(1);
    const QRectF plot(labelWidth, top, width - labelWidth, frame.bottom() - labelHeight - top);
    const auto yOf = [&](double v) { return plot.bottom() - plot.height() * v / axisTop; };

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    for (double v = 0; v <= axisTop + step / 2; v += step) {
        p->setPen(QPen(kGrid, flow.mm(0.15)));
        p->drawLine(QPointF(plot.left(), yOf(v)), QPointF(plot.right(), yOf(v)));
        drawText(flow, QRectF(0, yOf(v) - labelHeight / 2, labelWidth - flow.mm(1), labelHeight), axisFont,
                 kText, Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', 0));
    }
    if (chart.hasBand)
        p->fillRect(
            QRectF(QPointF(plot.left(), yOf(chart.bandHigh)), QPointF(plot.right(), yOf(chart.bandLow))),
            kBand);
    const int n = int(chart.values.size());
    const qreal slot = n > 0 ? plot.width() / n : plot.width();
    for (int i = 0; i < n; ++i) {
        const qreal x = plot.left() + slot * i;
        const QRectF bar(QPointF(x + slot * 0.125, yOf(chart.values[i])),
                         QPointF(x + slot * 0.875, plot.bottom()));
        p->fillRect(bar, chart.highlighted.value(i) ? kHighlight : kOther);
        drawText(flow, QRectF(x, plot.bottom() + flow.mm(0.5), slot, labelHeight), axisFont, kText,
                 Qt::AlignHCenter | Qt::AlignTop, chart.labels.value(i));
    }
    if (chart.hasLine) {
        QPen dashed(QColor(60, 60, 60), flow.mm(0.4));
        dashed.setStyle(Qt::DashLine);
        p->setPen(dashed);
        p->drawLine(QPointF(plot.left(), yOf(chart.line)), QPointF(plot.right(), yOf(chart.line)));
    }
    p->setPen(QPen(kText, flow.mm(0.25)));
    p->drawLine(plot.bottomLeft(), plot.bottomRight());
    p->drawLine(plot.bottomLeft(), plot.topLeft());
    p->restore();
    flow.y += height;
}

void flowReport(const Report &report, Flow &flow) {
    flowTitle(report, flow);
    for (const ReportBlock &block : report.blocks) {
        switch (block.kind) {
        case ReportBlock::Text:
            flowText(block, flow);
            break;
        case ReportBlock::Table:
            flowTable(block.table, flow);
            break;
        case ReportBlock::Chart:
            flowChart(block.chart, flow);
            break;
        }
        flow.y += flow.mm(kBlockGapMm);
    }
    flow.finish();
}

} // namespace

QPageLayout defaultPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QString pageText(int page, int pages) {
    return QStringLiteral("第 %1 頁／共 %2 頁").arg(page).arg(pages);
}

int countPages(const Report &report, QPagedPaintDevice &device) {
    Flow flow(device, nullptr, 0, report.title);
    flowReport(report, flow);
    return flow.page();
}

int paintReport(const Report &report, QPagedPaintDevice &device) {
    const int pages = countPages(report, device);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    Flow flow(device, &painter, pages, report.title);
    flowReport(report, flow);
    painter.end();
    return pages;
}

QByteArray reportPdf(const Report &report, const QPageLayout &layout, int *pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Kavri"));
        const int painted = paintReport(report, writer);
        if (pages)
            *pages = painted;
        if (painted == 0)
            return {};
    }
    buffer.close();
    return bytes;
}

} // namespace kavri
