// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/DisplayCheck.h"

#include <QFile>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kavri {

namespace {

// Works out from the arguments and environment whether a window could open, giving an empty text
// or the reason it cannot. missingDisplayText looks at explicit platform choices first; only
// without them does xServerReachable parse DISPLAY and pick a local socket or TCP. Both routes end
// in connectSoon, and the socket is closed without sending anything.
constexpr int kConnectMillis = 1500;

// Connects fd to address within kConnectMillis.
bool connectSoon(int fd, const sockaddr *address, socklen_t length) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::connect(fd, address, length) == 0)
        return true;
    // EINPROGRESS means the non-blocking connect is still under way, so its outcome has to be
    // waited for.
    if (errno != EINPROGRESS && errno != EAGAIN)
        return false;
    pollfd p{fd, POLLOUT, 0};
    int ready;
    while ((ready = ::poll(&p, 1, kConnectMillis)) < 0 && errno == EINTR) {
    }
    if (ready <= 0)
        return false;
    // A refused connection also ends the poll, so SO_ERROR must be read to tell success from
    // failure.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// A local X server's socket: the file, or the same name in the abstract namespace where
// Xorg also listens.
bool unixSocketTakes(const QByteArray &path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;
    // One byte is kept for the file path's closing zero or the abstract name's leading one. With a
    // 108-byte sun_path, 107 bytes fit and 108 are refused.
    if (path.size() + offset >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    // Every counted byte belongs to an abstract name, so no closing zero is included there.
    // "/tmp/.X11-unix/X0" has 17 bytes and counts as 18 either way: zero last for the file, first
    // for the abstract name.
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = connectSoon(fd, reinterpret_cast<const sockaddr *>(&address), length);
    ::close(fd);
    return ok;
}

bool tcpTakes(const QByteArray &host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    // A host may have several addresses; they are tried in turn until one connects.
    for (addrinfo *a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ok = connectSoon(fd, a->ai_addr, a->ai_addrlen);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// Whether arguments name one of Qt's options that choose where the window goes.
bool platformChosen(const QStringList &arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        QString name = arguments[i];
        if (name == QLatin1String("--"))
            break;
        // Cuts "-platform=offscreen" to "-platform", so both spellings match the list below.
        if (const int equals = name.indexOf(QLatin1Char('=')); equals > 0)
            name.truncate(equals);
        for (const char *option : {"-platform", "--platform", "-display", "--display"})
            if (name == QLatin1String(option))
                return true;
    }
    return false;
}

} // namespace

// An unset variable and an empty one both come back as empty text.
QString processEnvironment(const char *name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

bool xServerReachable(const QString &display) {
    // [host]:number[.screen], the host possibly "unix" or a socket's path.
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString host = display.left(colon);
    QString number = display.mid(colon + 1);
    if (const int dot = number.indexOf(QLatin1Char('.')); dot >= 0)
        number.truncate(dot);
    bool numbered = false;
    const int n = number.toInt(&numbered);
    // An empty or non-numeric display number fails here, before any socket is opened.
    if (!numbered || n < 0)
        return false;
    // For a socket path the number is checked but not used: the host part alone names the file.
    if (host.startsWith(QLatin1Char('/')))
        return unixSocketTakes(QFile::encodeName(host), false);
    if (host.isEmpty() || host == QLatin1String("unix")) {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(n);
        return unixSocketTakes(socket, false) || unixSocketTakes(socket, true);
    }
    // Display n listens on TCP port 6000 + n: "localhost:10.0" has its screen cut off and is tried
    // at port 6010.
    return tcpTakes(host.toUtf8(), 6000 + n);
}

QString missingDisplayText(const QStringList &arguments, const EnvironmentLookup &environment) {
    if (platformChosen(arguments) || !environment("QT_QPA_PLATFORM").isEmpty() ||
        !environment("WAYLAND_DISPLAY").isEmpty())
        return {};
    const QString display = environment("DISPLAY");
    QString why;
    if (display.isEmpty())
        why = QStringLiteral("沒有設定 DISPLAY 或 WAYLAND_DISPLAY，找不到桌面。");
    else if (!xServerReachable(display))
        why = QStringLiteral("DISPLAY=%1 所指的 X 顯示伺服器無法連線。").arg(display);
    else
        return {};
    return QStringLiteral(
               "Kavri：主視窗需要桌面或虛擬顯示器才能開啟：%1\n"
               "在沒有桌面的電腦上，可以用虛擬顯示器開啟視窗：xvfb-run -a Kavri\n"
               "（xvfb-run 在 xvfb 套件裡）。匯入、匯出等命令不需要顯示器；Kavri --help 說明用法。")
        .arg(why);
}

} // namespace kavri
