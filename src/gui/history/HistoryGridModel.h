// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history grid's rows: the visible draws of the shared table cursor, in the grid's
// column order. Edits go into the table's pending record, as typing in a bound grid does.

#include "core/history/DrawSlips.h"

#include <QAbstractTableModel>

namespace kavri {

class DrawTable;

class HistoryGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    // Grid column -> table field, and the column titles.
    enum Column { YearNo, Week, L1, L2, L3, L4, L5, L6, L7, DateNo, Total, ColumnCount };

    explicit HistoryGridModel(DrawTable *table, QObject *parent = nullptr);

    static int fieldOf(int column); // index into DrawTable::layout()

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    DrawTable *table() const { return m_table; }
    // Moves the table's cursor to a grid row (storing or dropping a pending edit on the way).
    void moveCursorTo(int row);

signals:
    // An edit typed into a cell could not be taken (storing the previous row failed).
    void editFailed(const QString &message);

private:
    // The slips of row's typed draw (findDrawSlips), kept for the row last asked about: a
    // row's cells are painted one after another.
    const DrawSlips &slipsOf(int row) const;

    DrawTable *m_table;
    mutable int m_slipsRow = -1;
    mutable DrawSlips m_slips;
};

} // namespace kavri
