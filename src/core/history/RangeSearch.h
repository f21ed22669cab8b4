// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw-range search without its window: the two bounds as typed, the filter text shown
// for them, the rule that enables the apply button, and the bar's mode flag that every
// apply flips.
//
// The table never evaluates the filter text. The bounds reach it as a RangeFilter value, so
// whatever is typed into the fields (quotes, blanks, letters) is only ever compared with
// draw numbers, character by character, and can never change what the filter does.

#include "core/table/DrawTable.h"

#include <QString>

namespace kavri {

class RangeSearch final {
public:
    enum class Field { Start, End };
    // A bound enables the apply button once it holds a whole draw number.
    static constexpr int kBoundLength = 6;

    // "YearNo>='lower' ", "YearNo<='upper' ", or both joined by " AND " (so two blanks stand
    // between the first closing quote and AND); empty when both bounds are empty. The bounds
    // go in as typed.
    static QString buildFilterText(const QString &lower, const QString &upper);

    // Either field changed: both texts are taken as the new bounds and the filter text is
    // rebuilt. Returns whether the apply button is enabled now, which only the field just
    // changed decides.
    bool fieldChanged(Field changed, const QString &start, const QString &end);

    // The kept bounds, as text for showing and as the value the table compares with.
    QString filterText() const { return m_filterText; }
    RangeFilter bounds() const { return m_bounds; }
    // Forgets the bounds without touching the fields (the bar's "取消").
    void clear();

    // The bar's mode: set at start. Every apply flips it; only an apply that clears it goes
    // on to filter. Showing the bar keeps it on top at a fixed place while it is set.
    bool dockSite() const { return m_dockSite; }
    // Returns true when the apply goes on (the flag is clear now).
    bool flipDockSite();

    // Why the bounds cannot make a range, in a message that names the bound and says what is
    // expected: a bound is empty (no bound) or a draw number, digits only. Empty when they can.
    static QString boundsProblem(const RangeFilter &bounds);

    // The range a table shows, for the main window's status bar while it is on
    // ("範圍：113001–113050（搜尋回復 顯示全部）"); empty when no range is on.
    static QString rangeText(const DrawTable &table);

    // The table's filter switched off, emptied, set to bounds and switched on again.
    static void applyTo(DrawTable &table, const RangeFilter &bounds);
    // The table's filter switched off and emptied.
    static void removeFrom(DrawTable &table);

private:
    RangeFilter m_bounds;
    QString m_filterText;
    bool m_dockSite = true;
};

} // namespace kavri
