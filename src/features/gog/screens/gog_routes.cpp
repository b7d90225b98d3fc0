/*
 * Adds three routes to the router; each builder checks the services it dereferences and creates
 * its screen, handing on the id from the path where there is one.
 */
#include "gog_routes.h"

#include "supergroup_groups_page.h"
#include "supergroup_screen.h"
#include "supergroups_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerGogRoutes(Router& router, Timers& timers) {
    // Without the services a route keeps its placeholder.
    router.addRoute(routeRow("/gog", "Supergrupurile mele"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups || !c.session) return nullptr;
        return new SupergroupsScreen(*c.session, *c.groups);
    });
    // The builder keeps a reference to timers and uses it each time it runs, so timers must live
    // as long as the route can be opened.
    router.addRoute(routeRow("/gog/:id", "Supergrup"), [&timers](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups || !c.session || !c.config) return nullptr;
        return new SupergroupScreen(*c.session, *c.groups, *c.config, c.params, c.posts, timers,
                                    m.param("id"));
    });
    router.addRoute(routeRow("/gog/:id/grupuri", "Componența supergrupului"),
                    [](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups || !c.session) return nullptr;
                        // c.calls goes in as a pointer and may be null; the page tests it before
                        // each call.
                        return new SupergroupGroupsPage(*c.session, *c.groups, c.calls,
                                                        m.param("id"));
                    });
}

} // namespace quorvane
