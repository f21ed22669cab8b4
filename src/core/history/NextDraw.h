// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "新增": the draw after the newest one, with its number, weekday and the day it was added.

#include <QString>

namespace kavri {

class DrawTable;

// Draws alternate between Tuesday and Friday: "二" is followed by "五" and "五" by "二".
// Any other text has no successor (empty result).
QString nextWeekday(const QString &week);

// The status-bar date made to fit DATENO. Since the Republic's year 100 the date text
// ("  115.12.15") is one byte longer than the field, and a plain cut would lose the last
// digit of the day; the leading blanks are padding, so only as many of them as needed are
// dropped (" 115.12.15"). A text that fits is kept as it is.
QString fitDateText(const QString &date, int width);

// Stores or drops a pending edit, takes in draws another instance added, moves to the
// newest visible draw and appends the successor of the newest draw of the whole table:
// YEARNO + 1 (decimal, no padding), the next weekday and dateText (fitted to DATENO).
// A blank or non-numeric YEARNO throws ConversionError with nothing appended. When the
// newest draw's weekday has no successor (or the table is empty) nothing is appended and
// the closing post throws NotEditingError, as a post while browsing does.
void appendNextDraw(DrawTable &table, const QString &dateText);

} // namespace kavri
