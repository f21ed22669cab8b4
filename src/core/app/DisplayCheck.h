// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the window has a display to open on, found before Qt starts: without one Qt
// prints an English message and aborts. A display is there when Qt is told which platform
// to use (QT_QPA_PLATFORM, -platform, -display), a Wayland session is named, or DISPLAY
// names an X server that takes a connection (its socket, or TCP for a remote one, tried
// for a moment).

#include <QString>
#include <QStringList>

#include <functional>

namespace kavri {

using EnvironmentLookup = std::function<QString(const char *name)>;

// The process's own environment.
QString processEnvironment(const char *name);

// Whether an X server takes a connection on display (as DISPLAY writes it: ":0",
// "localhost:10.0", "unix:1", "/path/to/socket:0").
bool xServerReachable(const QString &display);

// Empty when the window can try to open; otherwise what to print (in Chinese: what is
// missing, how to start the window on a virtual display, and that the commands need none).
// arguments are the program's (its name first).
QString missingDisplayText(const QStringList &arguments,
                           const EnvironmentLookup &environment = processEnvironment);

} // namespace kavri
