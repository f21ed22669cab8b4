// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lotto numbers travel as two-character texts ("01".."42", "00" for an empty tile) and are
// compared as texts, never as integers.

#include <QString>

#include <optional>

namespace kavri {

// text preceded by as many "0" as it takes to reach width characters; longer texts stay.
QString ZeroPad(const QString &text, int width);

// The text of number n: ZeroPad of its decimal text to two characters ("07", "42"). Every
// place that writes a lotto number writes it with this.
QString numberText(int n);

// The decimal integer a target text stands for ("05" gives 5), or nothing when the text is
// not one (empty, letters, out of the 32-bit range).
std::optional<qint32> parseDecimalInt(const QString &text);

// Why draws of the table were left out of a count, in words: leftOut draws in all, oneDigit
// of them only for numbers written with one digit ("163 期的號碼不是兩位數字（例如 5 應為 05）"),
// with how to mend those (the command, or the window's entry when inWindow). Empty when
// none was left out.
QString leftOutDrawsText(int leftOut, int oneDigit, bool inWindow);

} // namespace kavri
