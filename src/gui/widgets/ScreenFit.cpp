// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace kavri {

namespace {

// Fits each window in the show event, which comes before the window is put on the screen.
class WindowFitter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const Qt::WindowType type = widget->windowType();
            if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip)
                fitToScreen(widget);
        }
        return false;
    }
};

} // namespace

QRect availableArea(const QWidget *window) {
    const QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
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
