// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/HistoryGridModel.h"

#include "core/table/DrawTable.h"
#include "gui/widgets/DesignColors.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace kavri {

HistoryGridModel::HistoryGridModel(DrawTable *table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    connect(table, &DrawTable::tableReset, this, [this] {
        m_slipsRow = -1;
        beginResetModel();
        endResetModel();
    });
    connect(table, &DrawTable::rowChanged, this, [this](int row) {
        m_slipsRow = -1;
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    });
}

int HistoryGridModel::fieldOf(int column)
{
    // Indexed by Column, so both orders must change together. The date is field 1 but stands next
    // to last: DateNo (9) gives 1, while Week (1) gives 2 and L7 (8) gives 9.
    static const int fields[ColumnCount] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 10};
    return column >= 0 && column < ColumnCount ? fields[column] : -1;
}

int HistoryGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table->isActive())
        return 0;
    // A row being inserted is not yet in recordCount(). With 5 records the rows are 0 to 4, and
    // the new one is row 5.
    return m_table->recordCount() + (m_table->state() == TableState::Insert ? 1 : 0);
}

int HistoryGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant HistoryGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table->displayText(index.row(), fieldOf(index.column()));
    case Qt::TextAlignmentRole:
        if (index.column() == YearNo || index.column() == Total)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return int(Qt::AlignCenter);
    // A slip in a typed draw is marked where it is and named in the cell's hint; the text
    // itself is shown and kept as typed.
    case Qt::BackgroundRole:
        if (!slipsOf(index.row())[size_t(fieldOf(index.column()))].isEmpty())
            return QBrush(colors::clYellow);
        return {};
    case Qt::ForegroundRole:
        if (!slipsOf(index.row())[size_t(fieldOf(index.column()))].isEmpty())
            return QBrush(colors::clRed);
        return {};
    case Qt::ToolTipRole:
    case Qt::StatusTipRole: {
        const QString slip = slipsOf(index.row())[size_t(fieldOf(index.column()))];
        return slip.isEmpty() ? QVariant() : QVariant(slip);
    }
    default:
        return {};
    }
}

const DrawSlips &HistoryGridModel::slipsOf(int row) const {
    if (row != m_slipsRow) {
        QStringList fields;
        for (int field = 0; field < drawfield::Count; ++field)
            fields << m_table->displayText(row, field);
        m_slips = findDrawSlips(fields);
        m_slipsRow = row;
    }
    return m_slips;
}

QVariant HistoryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole: {
        static const char *const titles[ColumnCount] = {"開獎期數", "星", "１", "２", "３", "４", "５", "６",
                                                        "特",       "開獎日期", "TOTAL"};
        return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QVariant();
    }
    case Qt::ForegroundRole:
        // Relies on L1 to L6 being consecutive in Column.
        if (section >= L1 && section <= L6)
            return QBrush(QColor(255, 0, 0));
        if (section == L7)
            return QBrush(QColor(255, 0, 255));
        return {};
    case Qt::TextAlignmentRole:
        return section == YearNo || section == Total ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return {};
    }
}

Qt::ItemFlags HistoryGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void HistoryGridModel::moveCursorTo(int row)
{
    const int pos = m_table->position();
    // The early return matters for the current row: moveBy(0) would store or drop its pending
    // edit, so going from cell to cell in one row would end the edit each time.
    if (row == pos || row < 0)
        return;
    if (m_table->state() == TableState::Insert && row >= m_table->recordCount())
        return; // the row being inserted
    // The table moves by a distance: from position 3 to row 7 it is 4, to row 1 it is -2.
    m_table->moveBy(row - pos);
}

bool HistoryGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Called from the view's editor: an error must not escape into the event loop.
    try {
        moveCursorTo(index.row());
        // If the cursor did not reach the row, writing would put the text into another draw.
        if (m_table->position() != index.row())
            return false;
        const QString text = value.toString();
        // Only in Browse; once a record is pending, the text is written even if it is the same.
        if (m_table->state() == TableState::Browse && m_table->displayText(fieldOf(index.column())) == text)
            return true; // leaving a cell unchanged does not start an edit
        m_table->edit();
        m_table->setFieldText(fieldOf(index.column()), text);
        return true;
    } catch (const TableError &e) {
        // The delegate does not pass the false result on, so this signal is how storeOpenEditor()
        // learns of the refusal and leaves the editor open.
        emit editFailed(e.message());
        return false;
    }
}

} // namespace kavri
