// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGHUP (a logout, a terminal closing, a service manager stopping the program)
// end the program the way closing its main window does: a row being typed is stored first.
// The handler only writes the signal's number to a socket; the event loop reads it and
// does the rest on the user-interface thread.

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace kavri {

class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance at a time.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // On either signal the window is closed as by its close button, and the application
    // quits once it has closed. When it stays open (the typed row could not be stored and
    // the user has been told) the program goes on.
    void closeOnSignal(QWidget *mainWindow);

signals:
    void received(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace kavri
