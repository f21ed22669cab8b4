// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A control's colours as the design gives them: one colour for one role of its palette, in
// every state of the window (active, inactive, disabled).

#include <QPalette>

class QColor;
class QWidget;

namespace kavri {

void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color);
// The same in one state only, where the design's colour holds in some states and the
// style's in the others.
void setPaletteColor(QWidget *widget, QPalette::ColorGroup group, QPalette::ColorRole role,
                     const QColor &color);

} // namespace kavri
