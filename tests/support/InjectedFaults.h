// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The write paths' fault points (core/table/FaultPoints.h) driven from a test: a file
// operation made to fail at one point, or the process killed there in a child.

#include <QByteArray>

#include <functional>

namespace kavri::test {

// While it lives, the file operation at point fails with error (an errno value) and every
// other one runs; the failure hook is empty again once it is gone.
class FailureAt {
public:
    FailureAt(const QByteArray &point, int error);
    ~FailureAt();
    FailureAt(const FailureAt &) = delete;
    FailureAt &operator=(const FailureAt &) = delete;
};

// From here on this process is killed the moment it reaches point (the occurrence-th time
// it reaches it, counted from this call). For a child only.
void killAt(const QByteArray &point, int occurrence = 1);

// Runs work in a child process and waits for it: true when the child died of SIGKILL (a
// point given to killAt() was reached), false when work ran through or threw.
bool killedInChild(const std::function<void()> &work);

} // namespace kavri::test
