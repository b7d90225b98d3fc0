#include "help_routes.h"

#include "help_page.h"
#include "ui/router/router.h"

namespace quorvane {

void registerHelpRoutes(Router& router) {
    router.setScreen(QStringLiteral("/documentatie"),
                     [](const RouteMatch&) { return new HelpPage(); });
}

} // namespace quorvane
