// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/FaultPoints.h"

namespace kavri {

namespace {
// Holds one process-wide hook of each kind in plain, unsynchronised globals; a setter replaces the
// previous hook, and nullptr switches its points off.
FaultHook g_faultHook = nullptr;
FailureHook g_failureHook = nullptr;
} // namespace

void setFaultHook(FaultHook hook) {
    g_faultHook = hook;
}

void faultPoint(const char *point) {
    if (g_faultHook)
        g_faultHook(point);
}

void setFailureHook(FailureHook hook) {
    g_failureHook = hook;
}

int injectedFailure(const char *point) {
    // The hook's result passes through unchanged, so a hook must return 0 for points it does not
    // target.
    return g_failureHook ? g_failureHook(point) : 0;
}

} // namespace kavri
