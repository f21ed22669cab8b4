// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kavri {

namespace {
// Turns SIGTERM and SIGHUP into the Qt signal received. The handler writes one byte to
// g_sockets[0]; a notifier on g_sockets[1] wakes the event loop, where readSignal passes the
// number on. The pair is global because a signal handler is given no object to work with.
int g_sockets[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGHUP};

void onSignal(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const char number = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &number, 1);
    errno = saved;
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0)
        return; // without the pair the signals keep their default: the program ends
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    // Handlers go first, so no late signal writes to a closed descriptor.
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    delete m_notifier;
    ::close(g_sockets[0]);
    ::close(g_sockets[1]);
    g_sockets[0] = g_sockets[1] = -1;
}

void TerminationSignals::readSignal() {
    char number = 0;
    // One byte per activation; with more waiting, the socket stays readable and the notifier fires
    // again.
    if (::read(g_sockets[1], &number, 1) == 1)
        emit received(int(number));
}

void TerminationSignals::closeOnSignal(QWidget *mainWindow) {
    connect(this, &TerminationSignals::received, mainWindow, [mainWindow] {
        if (mainWindow->close())
            QCoreApplication::quit();
    });
}

} // namespace kavri
