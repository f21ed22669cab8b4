// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours the windows paint with, by the names their layouts give them, for the tests
// that check a tile's, a label's or a line's colour.

#include <QColor>

namespace kavri::test {

inline const QColor clYellow(255, 255, 0);
inline const QColor clLime(0, 255, 0);
inline const QColor clBlue(0, 0, 255);
inline const QColor clRed(255, 0, 0);
inline const QColor clNavy(0, 0, 128);
inline const QColor clFuchsia(255, 0, 255);

} // namespace kavri::test
