// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/RangeSearch.h"

namespace kavri {

// Keeps the two bounds of a draw-number search with the filter text built from them, and sets or
// lifts a range on a DrawTable. fieldChanged refreshes both on each edit, while applyTo works from
// the bounds passed to it, not the stored ones.
QString RangeSearch::buildFilterText(const QString &lower, const QString &upper) {
    QString text;
    if (!lower.isEmpty())
        text = QStringLiteral("YearNo>='") + lower + QStringLiteral("' ");
    if (!upper.isEmpty()) {
        const QString upperTerm =
            QStringLiteral("YearNo") + QStringLiteral("<='") + upper + QStringLiteral("' ");
        // Bounds 100 and 200 give "YearNo>='100'  AND YearNo<='200' "; with both empty the text
        // stays empty.
        text = text.isEmpty() ? upperTerm : text + QStringLiteral(" AND ") + upperTerm;
    }
    return text;
}

bool RangeSearch::fieldChanged(Field changed, const QString &start, const QString &end) {
    m_bounds = {start, end};
    m_filterText = buildFilterText(start, end);
    // True only when the edited bound is exactly full length; the other one is not checked.
    return (changed == Field::Start ? start : end).size() == kBoundLength;
}

void RangeSearch::clear() {
    m_bounds = {};
    m_filterText.clear();
}

bool RangeSearch::flipDockSite() {
    m_dockSite = !m_dockSite;
    // Returns the value held before the flip.
    return !m_dockSite;
}

void RangeSearch::applyTo(DrawTable &table, const RangeFilter &bounds) {
    // Off first: changing the bounds while the filter is on would rebuild the visible draws
    // at each step.
    table.setFiltered(false);
    table.setRangeFilter({});
    table.setRangeFilter(bounds);
    table.setFiltered(true);
}

void RangeSearch::removeFrom(DrawTable &table) {
    table.setFiltered(false);
    table.setRangeFilter({});
}

} // namespace kavri
