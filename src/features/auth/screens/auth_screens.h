#pragma once

namespace quorvane {

class Router;
class Timers;

// The account routes: the splash ("/"), the account screens ("/login",
// "/signup", "/forgot", "/reset") and the account gates ("/confirm-email",
// "/change-password"). The splash waits on `timers`.
void registerAuthRoutes(Router& router);
void registerAuthRoutes(Router& router, Timers& timers);

} // namespace quorvane
