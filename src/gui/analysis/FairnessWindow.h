// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FairnessWindow: "公平性檢定", the tests of the history against chance alone.
//
// One row per test (Fairness) with its statistic, degrees of freedom, p-value and a plain
// verdict at α = 0.01, over the draws the history shows (those a range search leaves), with
// the draws left out counted above the table and, under it, how often chance alone gives some
// small p among these tests. Non-modal; it follows the table as draws are added, edited,
// deleted or filtered.

#include "core/chance/Fairness.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QTableWidget;
QT_END_NAMESPACE

namespace kavri {

class DrawTable;

class FairnessWindow final : public QWidget {
    Q_OBJECT
public:
    enum Column { Test, Measures, Statistic, DegreesOfFreedom, P, Verdict, ColumnCount };

    explicit FairnessWindow(DrawTable *table, QWidget *parent = nullptr);
    ~FairnessWindow() override;

    const FairnessReport &report() const { return m_report; }
    // The text of a cell as shown: row in FairnessTest order.
    QString cellText(FairnessTest test, Column column) const;

    // Recomputes now (it also recomputes by itself when the history changes).
    void refresh();

signals:
    // "列印…": the report of what the window shows is asked for.
    void printRequested();

private:
    void buildTable();
    void layOut();
    void showReport();

    DrawTable *m_table;
    FairnessReport m_report;
    QLabel *m_caption = nullptr;
    QTableWidget *m_view = nullptr;
    QLabel *m_chanceNote = nullptr;
    QPushButton *m_print = nullptr;
};

} // namespace kavri
