// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace kavri {

namespace {

// The part of the screen a window is kept in (keepWithin), when it is not the whole screen.
const char *const kKeptWithin = "kavriKeptWithin";

QMargins frameOf(const QWidget *window) {
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame the window was last fitted with, as a rectangle of its four margins.
const char *const kFittedFrame = "kavriFittedFrame";

QRect asRect(const QMargins &m) {
    return QRect(QPoint(m.left(), m.top()), QPoint(m.right(), m.bottom()));
}

// Fits window again when its frame is not the one it was fitted with: a window manager
// frames a window only after its first show, and may tell the frame after it exposes the
// window, so a window still without a frame is looked at again a few times. A move or a
// resize by the user keeps the frame and is never undone.
void refitForFrame(QWidget *window, int looks) {
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen())
        return;
    const QMargins frame = frameOf(window);
    if (frame.isNull() && looks > 0) {
        QTimer::singleShot(50, window, [window, looks] { refitForFrame(window, looks - 1); });
        return;
    }
    if (window->property(kFittedFrame).toRect() == asRect(frame))
        return;
    window->setProperty(kFittedFrame, asRect(frame));
    fitToScreen(window);
}

// Fits each window in the show event, which comes before the window is put on the screen,
// and again once the window manager has framed it (refitForFrame).
class WindowFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        static const char *const widgetOf = "kavriFittedWidget";
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && watched->isWindowType()) {
            if (auto *widget = qobject_cast<QWidget *>(watched->property(widgetOf).value<QObject *>()))
                refitForFrame(widget, 40);
            return false;
        }
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType kind = widget->windowType();
        if (!widget->isWindow() || kind == Qt::Popup || kind == Qt::ToolTip)
            return false;
        if (type == QEvent::Show) {
            if (QWindow *native = widget->windowHandle())
                native->setProperty(widgetOf, QVariant::fromValue<QObject *>(widget));
            widget->setProperty(kFittedFrame, asRect(frameOf(widget)));
            fitToScreen(widget);
        } else {
            refitForFrame(widget, 0);
        }
        return false;
    }
};

} // namespace

QRect availableArea(const QWidget *window) {
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect kept = window ? window->property(kKeptWithin).toRect() : QRect();
    return kept.isValid() ? area.intersected(kept) : area;
}

void keepWithin(QWidget *window, const QRect &area) {
    window->setProperty(kKeptWithin, area);
    fitToScreen(window);
}

void fitToScreen(QWidget *window) {
    const QRect area = availableArea(window);
    if (!window || area.isEmpty())
        return;
    // The frame around the window, as far as it is known.
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QSize room = area.size().shrunkBy(frame);

    // A layout's minimum larger than the room would hold the window larger than the screen.
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (QLayout *layout = window->layout(); layout && layout->sizeConstraint() == QLayout::SetDefaultConstraint) {
        const QSize least = layout->totalMinimumSize();
        if (least.width() > room.width() || least.height() > room.height())
            layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    const QSize size = window->size().boundedTo(room);
    if (size != window->size())
        window->resize(size);

    // Then the frame moved inside the area, the top-left corner first where both cannot hold.
    QRect placed(window->pos(), size.grownBy(frame));
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    if (placed.topLeft() != window->pos())
        window->move(placed.topLeft());
}

void fitWindowsToScreen() {
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString name = QStringLiteral("WindowFitter");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *fitter = new WindowFitter(app);
    fitter->setObjectName(name);
    app->installEventFilter(fitter);
}

QScrollArea *scrolling(QWidget *content, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

} // namespace kavri
