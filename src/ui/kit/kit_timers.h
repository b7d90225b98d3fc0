#pragma once

class QWidget;

namespace quorvane {

class Timers;

// The clock of the widgets' own delays (a toast's hold and fade, the chrome's
// fade, the home hub's poll, the update offer's rate limit): the one set on the
// widget or the nearest of its ancestors (the root view sets its own, a test
// its host's), else the system clock.
Timers& timersOf(const QWidget* widget);
// Sets the clock for `root` and everything under it; null takes it back.
void setTimersOf(QWidget* root, Timers* timers);

} // namespace quorvane
