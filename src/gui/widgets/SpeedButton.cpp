// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/SpeedButton.h"

#include "gui/widgets/Fonts.h"
#include "gui/widgets/Palette.h"

#include <QToolButton>

namespace kavri {

// The parent owns the button. The name and texts are copied into it, so the row need not outlive
// the call.
QToolButton *makeSpeedButton(QWidget *parent, const SpeedButtonRow &row, const QString &fontFamily,
                             int pixelSize) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(row.name));
    button->setText(row.caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(designFont(fontFamily, pixelSize));
    button->setGeometry(row.geometry);
    // The hint is set as the status tip in each case; balloon only decides whether it is the
    // tooltip as well.
    button->setStatusTip(row.hint);
    if (row.balloon)
        button->setToolTip(row.hint);
    button->setEnabled(row.enabled);
    setButtonFontColor(button, row.fontColor);
    return button;
}

void setButtonFontColor(QWidget *button, const QColor &color) {
    setPaletteColor(button, QPalette::Active, QPalette::ButtonText, color);
    setPaletteColor(button, QPalette::Inactive, QPalette::ButtonText, color);
}

} // namespace kavri
