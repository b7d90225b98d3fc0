#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the splash ("/"), the account screens ("/login", "/signup",
// "/forgot", "/reset") and the account gates ("/confirm-email",
// "/change-password"). The splash waits on `timers`.
void registerAuthScreens(Router& router);
void registerAuthScreens(Router& router, Timers& timers);

} // namespace quorvane
