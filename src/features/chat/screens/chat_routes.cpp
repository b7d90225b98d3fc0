#include "chat_routes.h"

#include "chat_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerChatRoutes(Router& router) {
    // Without the services the route keeps its placeholder.
    router.addRoute(routeRow("/groups/:id/chat", "Chat"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.chat || !c.session) return nullptr;
        return new ChatScreen(*c.session, *c.chat, c.groups, m.param("id"));
    });
}

} // namespace quorvane
