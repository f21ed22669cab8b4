// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows kept inside the screen's available area (the screen less its panels and docks):
// a window that fits keeps its size and is only moved inside when it lies partly outside;
// one larger than the area is made as large as the area, so its content scrolls or its
// layout shrinks inside it, never off the screen.

#include <QRect>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QWidget;
QT_END_NAMESPACE

namespace kavri {

// The available area of the screen the window is on (the primary screen before it has one).
QRect availableArea(const QWidget *window);

// Fits one top-level window into availableArea(window), frame included; before the window is
// first shown its frame is not known and only the window itself is fitted.
void fitToScreen(QWidget *window);

// Fits every top-level window of the program as it is shown: windows, dialogs and message
// boxes alike. Installed once on the application; further calls do nothing.
void fitWindowsToScreen();

// Keeps window, frame and all, within area of its screen from now on (as far as the screen
// holds it): fitted now, and again when a window manager frames it.
void keepWithin(QWidget *window, const QRect &area);

// content inside a frameless scroll area that resizes it: shown whole where there is room,
// scrolled where the window is smaller than the content's minimum size.
QScrollArea *scrolling(QWidget *content, QWidget *parent);

} // namespace kavri
