// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sixteen-colour names the windows are designed in, with their RGB values.

#include <QColor>

namespace kavri::colors {

inline const QColor clNavy{0, 0, 128};
inline const QColor clMaroon{128, 0, 0};
inline const QColor clPurple{128, 0, 128};
inline const QColor clGreen{0, 128, 0};
inline const QColor clRed{255, 0, 0};
inline const QColor clLime{0, 255, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clYellow{255, 255, 0};
inline const QColor clFuchsia{255, 0, 255};
inline const QColor clAqua{0, 255, 255};
inline const QColor clSilver{192, 192, 192};
inline const QColor clWhite{255, 255, 255};

// A colour given as a plain number: red in the lowest byte, then green, then blue.
inline QColor fromColorValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace kavri::colors
