// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Slips in a typed draw: the table stores any text in any field, and a draw typed by hand
// may hold a TOTAL that is not the sum of its numbers, a date that is no date, a weekday
// that is not the date's, a number outside 01 to 42 or one given twice. They are found here
// to be shown beside the fields; nothing is changed or refused. Blank fields are no slip
// (a draw still being typed).

#include "core/table/DrawFields.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kavri {

// For each field of a draw (fieldTexts in the table's layout order, drawfield::Index), what
// is wrong with it, in a sentence that names the slip; empty where nothing is.
using DrawSlips = std::array<QString, drawfield::Count>;
DrawSlips findDrawSlips(const QStringList &fieldTexts);

} // namespace kavri
