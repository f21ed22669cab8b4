// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Flat command buttons ("speed buttons"): a caption in a coloured font, no frame until the
// pointer is over them, never taking the keyboard focus. Windows describe theirs as rows
// of a table and build them in one loop.

#include <QColor>
#include <QRect>
#include <QString>

class QToolButton;
class QWidget;

namespace kavri {

struct SpeedButtonRow {
    const char *name; // object name, the design name of the control
    QString caption;
    QColor fontColor;
    QString hint; // status-bar hint; empty for none
    QRect geometry;
    bool balloon = false; // the hint also pops up as a tooltip
    bool enabled = true;
};

QToolButton *makeSpeedButton(QWidget *parent, const SpeedButtonRow &row, const QString &fontFamily,
                             int pixelSize);

// Font colour of a button's caption while it is enabled; disabled captions stay grey.
void setButtonFontColor(QWidget *button, const QColor &color);

} // namespace kavri
