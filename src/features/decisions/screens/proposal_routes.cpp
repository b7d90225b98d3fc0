/*
 * Maps two group paths to the pages that compose or list proposals. Each handler builds its page
 * afresh from the match's AppContext and route passes, and gives up with a null widget when groups
 * or session is absent.
 */
#include "proposal_routes.h"

#include "proposal_page.h"
#include "proposals_menu_page.h"
#include "ui/app_context.h"
#include "ui/router/router.h"
#include "ui/routes/route_passes.h"

namespace quorvane {

// The first handler keeps a reference to timers, so timers must outlive the routes held by the
// router.
void registerProposalRoutes(Router& router, Timers& timers) {
    // Without the services a route keeps its placeholder.
    router.addRoute(routeRow("/groups/:id/votes/new", "Propunere nouă"),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups || !c.session) return nullptr;
                        const RoutePasses p = routePasses(m);
                        // params and docs go in as pointers without a check here, so the page has
                        // to cope with either being null.
                        return new ProposalPage({*c.session, *c.groups, c.params, c.docs, &timers},
                                                p.groupId, p.kind, p.subKind, p.query);
                    });
    router.addRoute(routeRow("/groups/:id/propuneri", "Propuneri"),
                    [](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups || !c.session) return nullptr;
                        const RoutePasses p = routePasses(m);
                        return new ProposalsMenuPage(*c.session, *c.groups, p.groupId, p.category,
                                                     p.supergroup);
                    });
}

} // namespace quorvane
