/*
 * Connects the decision's address to its screen, taking the services from the matched context and
 * both ids from the path.
 */
#include "decision_routes.h"

#include "ui/app_context.h"
#include "ui/router/router.h"
#include "vote_detail_screen.h"

namespace quorvane {

// The builder keeps a reference to timers, so timers must outlive the route.
void registerDecisionRoutes(Router& router, Timers& timers) {
    // Keyed by the whole location: another decision is always a fresh screen.
    router.addRoute(routeRow("/groups/:id/votes/:did", "Vot", Route::Key::Location),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        // Without all three services no screen is built.
                        if (!c.groups || !c.session || !c.config) return nullptr;
                        return new VoteDetailScreen(*c.session, *c.groups, *c.config, c.params,
                                                    timers, m.param("id"), m.param("did"));
                    });
}

} // namespace quorvane
