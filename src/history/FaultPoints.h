#pragma once
// Named points inside the table's write paths. Crash tests install a hook that kills the
// process at a chosen point; in the program the hook is empty and a point costs one test.

namespace kavri {

using FaultHook = void (*)(const char *point);
void setFaultHook(FaultHook hook);
void faultPoint(const char *point);

} // namespace kavri
