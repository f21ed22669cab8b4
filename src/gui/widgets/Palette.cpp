// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/Palette.h"

#include <QWidget>

namespace kavri {

void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color) {
    // Works on a copy of the palette, so the other roles keep their colours.
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void setPaletteColor(QWidget *widget, QPalette::ColorGroup group, QPalette::ColorRole role,
                     const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(group, role, color);
    widget->setPalette(palette);
}

} // namespace kavri
