#pragma once

namespace quorvane {

class Router;
class Timers;

// The shell's routes: the home hub "/home", whose poll runs on `timers`.
void registerShellRoutes(Router& router, Timers& timers);

} // namespace quorvane
