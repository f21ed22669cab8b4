// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "總和": the sum of the current draw's seven numbers stored in its TOTAL field, and the
// text-to-integer conversion the history commands share.

#include <QString>

namespace kavri {

class DrawTable;

// Decimal text to integer: an optional sign and digits, blanks around them allowed.
// Anything else (an empty text included) throws ConversionError naming what was read
// (e.g. "開獎期數") and the text.
int textToInteger(const QString &text, const QString &what);

// Stores L1 + ... + L7 of the current draw in TOTAL and posts it. Does nothing unless the
// table is open and only browsing: a row being typed in the grid is left alone. A blank or
// non-numeric number throws before anything is written, so TOTAL stays as it was.
void storeDrawTotal(DrawTable &table);

} // namespace kavri
