// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/RangeSearch.h"

#include <QStringList>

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

QString RangeSearch::boundsProblem(const RangeFilter &bounds) {
    const struct {
        const QString &text;
        const char *name;
    } both[] = {{bounds.lower, "起點"}, {bounds.upper, "終點"}};
    QStringList problems;
    for (const auto &bound : both) {
        bool digits = !bound.text.isEmpty();
        for (const QChar c : bound.text)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!bound.text.isEmpty() && !digits)
            problems << QStringLiteral("範圍的%1「%2」不是開獎期數").arg(QString::fromUtf8(bound.name), bound.text);
    }
    if (problems.isEmpty())
        return {};
    return problems.join(QStringLiteral("；")) +
           QStringLiteral("：請輸入開獎期數（只有數字，例如 113001），或留空表示不限。開獎資料的顯示沒有改變。");
}

QString RangeSearch::rangeText(const DrawTable &table) {
    if (!table.isActive() || !table.isFiltered() || table.rangeFilter().isEmpty())
        return {};
    const RangeFilter range = table.rangeFilter();
    const QString bounds = range.lower.isEmpty()   ? QStringLiteral("到 %1").arg(range.upper)
                           : range.upper.isEmpty() ? QStringLiteral("%1 起").arg(range.lower)
                                                   : QStringLiteral("%1–%2").arg(range.lower, range.upper);
    return QStringLiteral("範圍：%1（搜尋回復 顯示全部）").arg(bounds);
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
