// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's current hint: the hint of the control under the mouse pointer, in any of
// the program's windows. A control's hint is its statusTip; a control without one borrows
// the hint of its nearest enclosing control that has one, up to its window. When a hint
// holds a '|', only the part after it counts (the part before is for a balloon).
//
// Whoever wants to follow the hint installs a handler, which runs only when the text
// actually changes. There is one handler at a time: a new owner saves the previous one and
// puts it back when it is done, so handlers chain by hand.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

namespace kavri {

class ApplicationHint final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // The instance that follows the pointer over every window of the program.
    static ApplicationHint &instance();

    // A hint holder that does not look at the pointer by itself (tests drive it).
    explicit ApplicationHint(QObject *parent = nullptr);
    ~ApplicationHint() override;

    QString hint() const { return m_hint; }
    // Runs the handler when text differs from the current hint.
    void setHint(const QString &text);

    Handler onHint() const { return m_onHint; }
    // owner tells later callers whose handler is installed; nullptr for an anonymous one.
    void setOnHint(Handler handler, const void *owner = nullptr);
    const void *onHintOwner() const { return m_onHintOwner; }

    // The pointer now stands over widget (nullptr: over no window of the program).
    void pointerOver(const QWidget *widget);

    // Follow the pointer over all windows: watches the application's enter, leave and move
    // events and, once they have been handled, looks up the widget under the pointer.
    void setTracking(bool tracking);

    static QString hintOf(const QWidget *widget);
    // The part of a hint after its first '|', or the whole hint without one.
    static QString longHint(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lookUnderPointer();

    QString m_hint;
    Handler m_onHint;
    const void *m_onHintOwner = nullptr;
    bool m_tracking = false;
    QTimer m_idle;
};

} // namespace kavri
