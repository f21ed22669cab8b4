// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/ApplicationHint.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

namespace kavri {

ApplicationHint &ApplicationHint::instance() {
    // Parented to the application so it goes with it and never outlives the widgets it
    // looks at; created on first use, after the QApplication.
    static QPointer<ApplicationHint> shared;
    if (!shared) {
        shared = new ApplicationHint(qApp);
        shared->setTracking(true);
    }
    return *shared;
}

ApplicationHint::ApplicationHint(QObject *parent) : QObject(parent) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &ApplicationHint::lookUnderPointer);
}

ApplicationHint::~ApplicationHint() {
    setTracking(false);
}

void ApplicationHint::setHint(const QString &text) {
    if (text == m_hint)
        return;
    m_hint = text;
    if (m_onHint) {
        // The handler may install another one; run the copy taken before the call.
        const Handler handler = m_onHint;
        handler();
    }
}

void ApplicationHint::setOnHint(Handler handler, const void *owner) {
    m_onHint = std::move(handler);
    m_onHintOwner = m_onHint ? owner : nullptr;
}

void ApplicationHint::pointerOver(const QWidget *widget) {
    setHint(hintOf(widget));
}

void ApplicationHint::setTracking(bool tracking) {
    if (tracking == m_tracking || !qApp)
        return;
    m_tracking = tracking;
    if (tracking)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

QString ApplicationHint::hintOf(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return longHint(w->statusTip());
        // A hint never comes from another window (a popup's owner, say).
        if (w->isWindow())
            break;
    }
    return {};
}

QString ApplicationHint::longHint(const QString &hint) {
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

bool ApplicationHint::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::Show:
    case QEvent::Hide:
        // Coalesce a burst of events into one look once the application is idle again.
        if (!m_idle.isActive())
            m_idle.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationHint::lookUnderPointer() {
    pointerOver(QApplication::widgetAt(QCursor::pos()));
}

} // namespace kavri
