// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A report as it goes on paper: its title, the lines about the data it was made from, and
// its blocks in order (lines of text, tables, bar charts). Plain data: the windows and the
// commands fill one in, ReportPainter lays it out on pages.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kavri {

struct ReportCell {
    QString text;
    bool bold = false;
    QColor color;      // invalid: the text's ordinary black
    QColor background; // invalid: none
};

struct ReportRow {
    enum Kind { Plain, Group, Total };
    Kind kind = Plain;
    QVector<ReportCell> cells; // a group row has one cell, spanning the whole width
};

struct ReportTable {
    QStringList titles;
    QVector<Qt::Alignment> alignments; // per column; missing: centred
    // Relative widths per column; empty: from the texts' own widths.
    QVector<qreal> weights;
    QVector<ReportRow> rows;
    qreal fontScale = 1; // the ticket list's large digits
};

struct ReportChart {
    QString title;
    QStringList labels; // one per bar
    QVector<double> values;
    QVector<bool> highlighted; // drawn in red
    QString highlightLegend;
    QString otherLegend;
    bool hasLine = false; // a dashed level across the bars (an average, an expected count)
    double line = 0;
    QString lineLegend;
    bool hasBand = false; // a shaded range behind the bars
    double bandLow = 0;
    double bandHigh = 0;
    QString bandLegend;
};

struct ReportBlock {
    enum Kind { Text, Table, Chart };
    Kind kind = Text;
    QStringList lines; // Text: one paragraph each
    bool strong = false;
    ReportTable table;
    ReportChart chart;
};

struct Report {
    QString title;
    QStringList sourceLines; // the table's name, its newest draw, the range, the date printed
    QVector<ReportBlock> blocks;

    void addText(const QStringList &lines, bool strong = false);
    void addTable(const ReportTable &table);
    void addChart(const ReportChart &chart);
};

} // namespace kavri
