/*
 * Registers the home route, taking services from the match's context at opening time, while
 * `timers` is held by reference and must outlive the route.
 */
#include "shell_screens.h"

#include "ui/app_context.h"
#include "ui/router/router.h"
#include "welcome_screen.h"

namespace quorvane {

void registerShellRoutes(Router& router, Timers& timers) {
    router.addRoute(routeRow("/home", "Bun venit"), [&timers](const RouteMatch& m) {
        const AppContext& c = m.context();
        return new WelcomeScreen(c.session, c.groups, c.config, timers);
    });
}

} // namespace quorvane
