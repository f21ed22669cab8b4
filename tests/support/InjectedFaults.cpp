// SPDX-License-Identifier: GPL-3.0-or-later
#include "InjectedFaults.h"

#include "core/table/FaultPoints.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kavri::test {

namespace {

// The hooks are plain functions: what they compare against lives here.
QByteArray g_point;
int g_errno = 0;
int g_killAt = 0;
int g_seen = 0;

int failAtPoint(const char *point) {
    return g_point == point ? g_errno : 0;
}

void killAtPoint(const char *point) {
    if (g_point == point && ++g_seen == g_killAt)
        ::raise(SIGKILL);
}

} // namespace

FailureAt::FailureAt(const QByteArray &point, int error) {
    g_point = point;
    g_errno = error;
    setFailureHook(failAtPoint);
}

FailureAt::~FailureAt() {
    setFailureHook(nullptr);
}

void killAt(const QByteArray &point, int occurrence) {
    g_point = point;
    g_killAt = occurrence;
    g_seen = 0;
    setFaultHook(killAtPoint);
}

bool killedInChild(const std::function<void()> &work) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        try {
            work();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace kavri::test
