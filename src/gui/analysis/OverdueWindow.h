// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OverdueWindow: the overdue-numbers window ("幾期未開").
//
// "幾期未開": the 42 numbers with how long each has been away and how often it came, over
// the draws the history shows (those whose seven numbers are seven different "01".."42", in
// draw-number order, as --overdue and 公平性檢定 count them; the caption says how many were
// left out), as a sortable table and a bar chart of one of its columns.
// The six numbers and the special number are counted in columns of their own, and a line
// under the table says which columns count which. Beside the counts and the waits stands what
// chance alone gives: the expected count and its 95% range (counts outside it coloured), the
// chance of a wait this long, and a line on the longest wait.
// Non-modal; it follows the table as draws are added, edited, deleted or filtered
// (HistoryFollower). The counts come from OverdueCounts; this window only shows and saves them.

#include "core/Services.h"
#include "core/history/OverdueCounts.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QAreaSeries;
class QLineSeries;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QValueAxis;
QT_END_NAMESPACE

namespace kavri {

class DrawTable;

class OverdueModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Number,
        DrawsSince,
        AwayChance, // P(away this long or longer), as one of the six
        LastYearNo,
        LastDateNo,
        MainCount,
        MainRange,    // expected count and 95% range, beside the count
        SpecialRange, // the same for the special number, beside its count
        SpecialCount,
        SpecialDrawsSince,
        SpecialAwayChance,
        ColumnCount
    };
    // Sorting uses this role: plain numbers for every column. The last appearance sorts by
    // when it was (its place among the draws in draw-number order), a number never drawn
    // before every other.
    static constexpr int SortRole = Qt::UserRole;

    explicit OverdueModel(QObject *parent = nullptr);
    void setSummary(const OverdueSummary &summary);
    const OverdueSummary &summary() const { return m_summary; }
    const OverdueChance &chance() const { return m_chance; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    OverdueSummary m_summary;
    OverdueChance m_chance;
};

class OverdueWindow final : public QWidget {
    Q_OBJECT
public:
    // The files saved are named in the services' file dialogs.
    OverdueWindow(DrawTable *table, const Services &services, QWidget *parent = nullptr);
    ~OverdueWindow() override;

    const OverdueSummary &summary() const { return m_model->summary(); }
    OverdueModel *model() const { return m_model; }

    // The column the chart shows: DrawsSince, MainCount, SpecialCount or SpecialDrawsSince.
    void setChartColumn(int column);
    int chartColumn() const { return m_chartColumn; }
    // Chart bar values in number order, and which of them stand out.
    QVector<int> chartValues() const;
    QVector<bool> chartHighlights() const;
    // The text shown when the pointer rests on number n's bar; showBarText shows it (0: none).
    QString barText(int number) const;
    void showBarText(int number);

    void saveCsv();
    void savePng();

    // Recounts now (it also recounts by itself when the history changes).
    void refresh();

signals:
    // "列印…": the report of the table and the chart as shown is asked for.
    void printRequested();

private:
    // The construction, step by step.
    void buildTable();
    void buildControls();
    void buildChart();
    void layOut();

    void updateChart();
    void updateCaption();
    bool writeFile(const QString &path, const QByteArray &bytes);

    DrawTable *m_table;
    Services m_services;
    int m_chartColumn = OverdueModel::DrawsSince;

    OverdueModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_countsNote = nullptr;
    QLabel *m_rangeLegend = nullptr;
    QLabel *m_chanceLine = nullptr;
    QLabel *m_barLabel = nullptr;
    int m_hoveredBar = 0;
    QComboBox *m_chartBox = nullptr;
    QPushButton *m_saveCsv = nullptr;
    QPushButton *m_savePng = nullptr;
    QPushButton *m_print = nullptr;
    QChart *m_chart = nullptr;
    QChartView *m_chartView = nullptr;
    QBarSet *m_standOut = nullptr; // the highest bars, drawn in red
    QBarSet *m_others = nullptr;
    QLineSeries *m_average = nullptr;
    QAreaSeries *m_band = nullptr;
    QLineSeries *m_bandLow = nullptr;
    QLineSeries *m_bandHigh = nullptr;
    QBarCategoryAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
};

} // namespace kavri
