/*
 * Holds the clock override as a plain pointer without ownership, so a clock set here must stay
 * alive until it is replaced.
 */
#include "shell_timers.h"

#include "core/timers.h"

namespace quorvane {

namespace {
Timers* g_timers = nullptr;
}

Timers& shellTimers() {
    return g_timers ? *g_timers : Timers::system();
}

void setShellTimers(Timers* timers) {
    g_timers = timers;
}

} // namespace quorvane
