// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the history cursor stands, kept across a close and open of the table: a write that
// needs the table alone (a rewrite, the consolidation) closes it, and when that write is
// refused the cursor goes back to the draw it stood on rather than the first one, so the
// next saved bet still names the draw after it.

#include "core/table/DrawTable.h"

#include <QString>

namespace kavri {

struct DrawPlace {
    DrawTable::Bookmark record = -1; // the physical record
    QString drawNumber;              // its YEARNO, to find it when the file changed meanwhile

    static DrawPlace of(const DrawTable &table);
    // On the open table: the same record when it still holds the draw, else the draw by its
    // number, else the newest draw.
    void returnTo(DrawTable &table) const;
};

} // namespace kavri
