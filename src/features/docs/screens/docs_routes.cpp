#include "docs_routes.h"

#include "docs_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerDocsRoutes(Router& router, Timers& timers) {
    // Without the services the route keeps its placeholder.
    router.addRoute(routeRow("/groups/:id/docs", "Documente", Route::Key::Location),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.docs || !c.config) return nullptr;
                        return new DocsScreen(*c.docs, *c.config, timers, m.param("id"),
                                              m.queryOr("caen", QString()), m.query("project"));
                    });
}

} // namespace quorvane
