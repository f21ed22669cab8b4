// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named points inside the table's write paths. Crash tests install a hook that kills the
// process at a chosen point; failure tests install one that makes a file operation fail
// with a chosen errno, as a full disk or a read-only file would. In the program both hooks
// are empty and a point costs one test.

namespace kavri {

using FaultHook = void (*)(const char *point);
void setFaultHook(FaultHook hook);
void faultPoint(const char *point);

// Returns the errno value the operation at point is to fail with, or 0 to let it run.
using FailureHook = int (*)(const char *point);
void setFailureHook(FailureHook hook);
int injectedFailure(const char *point);

} // namespace kavri
