/*
 * Binds the creator routes to functions that build their screens. Each function runs when its
 * route is matched, not at registration, and returns a new widget.
 */
#include "creator_routes.h"

#include "channel_bans_screen.h"
#include "channel_moderators_screen.h"
#include "coming_soon_screen.h"
#include "creator_center_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerCreatorRoutes(Router& router) {
    router.setScreen(QStringLiteral("/creator"),
                     [](const RouteMatch&) -> QWidget* { return new CreatorCenterScreen; });
    // Without a session the channel's pages keep their placeholders.
    router.setScreen(QStringLiteral("/channel/moderators"), [](const RouteMatch& m) -> QWidget* {
        // The session is read from the match at that moment, and the page keeps a reference to it,
        // so the session must outlive the page.
        Session* session = m.context().session;
        return session ? new ChannelModeratorsScreen(*session) : nullptr;
    });
    router.setScreen(QStringLiteral("/channel/bans"), [](const RouteMatch& m) -> QWidget* {
        Session* session = m.context().session;
        return session ? new ChannelBansScreen(*session) : nullptr;
    });
    // The :title segment becomes the page's title, so one route serves any unfinished section.
    router.setScreen(QStringLiteral("/soon/:title"), [](const RouteMatch& m) -> QWidget* {
        return new ComingSoonScreen(m.param(QStringLiteral("title")));
    });
}

} // namespace quorvane
