/*
 * Adds the "/live/:id" route, whose factory turns the path and its query into a LiveScreen, or
 * returns null when the context can't carry a live.
 */
#include "live_routes.h"

#include "live_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

// The factory keeps `timers` by reference, so it must live as long as the route can be opened.
void registerLiveRoutes(Router& router, Timers& timers) {
    // Without a session or the live platform the route keeps its placeholder.
    router.addRoute(routeRow("/live/:id", "Live", Route::Key::Live),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.session || !c.live) return nullptr;
                        std::optional<QString> call = m.query(QStringLiteral("call"));
                        // LiveScreen only asks whether a call id is set, so an empty "?call=" must
                        // become none or a plain live would show the call view.
                        if (call && call->isEmpty()) call.reset();
                        return new LiveScreen(c, timers, m.param(QStringLiteral("id")),
                                              std::move(call),
                                              m.queryIs(QStringLiteral("audio"), "1"));
                    });
}

} // namespace quorvane
