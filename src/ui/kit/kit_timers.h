#pragma once

namespace quorvane {

class Timers;

// The clock of the kit's own delays (the toast's hold and fade, the chrome's
// fade): the system clock unless a test sets a virtual one. Null restores it.
Timers& kitTimers();
void setKitTimers(Timers* timers);

} // namespace quorvane
