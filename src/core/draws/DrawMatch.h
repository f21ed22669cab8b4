// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Matching a number text against a history draw: equal to the text of any of L1..L7 (the
// special number counts like the others). A blank field equals nothing, and "5" never
// equals "05".

#include <QString>

#include <array>
#include <optional>

namespace kavri {

class DrawTable;

// L1..L7 of a draw; a blank field (or no draw at all) is null.
using DrawNumbers = std::array<std::optional<QString>, 7>;

bool matchesDraw(const QString &text, const DrawNumbers &draw);

// L1..L7 of the current record; all null on an empty table.
DrawNumbers currentDrawNumbers(const DrawTable &table);

} // namespace kavri
