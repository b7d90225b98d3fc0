#pragma once

namespace quorvane {

class Timers;

// The clock of the shell screens' own delays and stopwatches (the home hub's
// poll, the update offer's rate limit): the system clock unless a test sets a
// virtual one. Null restores it.
Timers& shellTimers();
void setShellTimers(Timers* timers);

} // namespace quorvane
