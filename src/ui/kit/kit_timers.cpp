#include "kit_timers.h"

#include "core/timers.h"

namespace quorvane {

namespace {
Timers* g_timers = nullptr;
}

Timers& kitTimers() {
    return g_timers ? *g_timers : Timers::system();
}

void setKitTimers(Timers* timers) {
    g_timers = timers;
}

} // namespace quorvane
