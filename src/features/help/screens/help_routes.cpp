/*
 * Adds one route to the router, with a handler that makes a new HelpPage per call.
 */
#include "help_routes.h"

#include "help_page.h"
#include "ui/router/router.h"

namespace quorvane {

void registerHelpRoutes(Router& router) {
    router.addRoute(routeRow("/documentatie", "Documentația"),
                    [](const RouteMatch&) { return new HelpPage(); });
}

} // namespace quorvane
