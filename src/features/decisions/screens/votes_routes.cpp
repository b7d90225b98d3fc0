/*
 * Connects the votes address to a factory that builds a VotesScreen from the group id in the
 * matched route.
 */
#include "votes_routes.h"

#include "ui/app_context.h"
#include "ui/router/router.h"
#include "votes_screen.h"

namespace quorvane {

// The factory keeps a reference to timers, which must outlive the route, and its own copy of now.
void registerVotesRoutes(Router& router, Timers& timers, std::function<QDateTime()> now) {
    // Without the groups service the route keeps its placeholder.
    router.addRoute(routeRow("/groups/:id/votes", "Voturi"),
                    [&timers, now](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups) return nullptr;
                        return new VotesScreen(*c.groups, timers, m.param("id"), now);
                    });
}

} // namespace quorvane
