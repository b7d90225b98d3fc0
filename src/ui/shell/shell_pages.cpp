/*
 * Ties the shell's paths to functions that build a new screen each time a route is opened. These
 * functions hold references to the router, config, session and timers, which must therefore
 * outlive the routes; the groups pointer and the port are copied.
 */
#include "shell_pages.h"

#include "lives_screen.h"
#include "notifications_screen.h"
#include "profile_screen.h"
#include "search_screen.h"
#include "settings_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerShellPages(Router& router, AppConfig& config, Session& session, GroupsService* groups,
                        Timers& timers, quint16 natPort) {
    router.addRoute(routeRow("/lives", "Live-uri"), [&session, groups, &timers](const RouteMatch&) {
        return new LivesScreen(session, groups, timers);
    });
    router.addRoute(routeRow("/search", "Căutare"),
                    [&session](const RouteMatch&) { return new SearchScreen(session); });
    router.addRoute(routeRow("/inbox", "Anunțuri"),
                    [&session](const RouteMatch&) { return new NotificationsScreen(session); });
    router.addRoute(routeRow("/profile", "Profil"),
                    [&session](const RouteMatch&) { return new ProfileScreen(session); });
    // The cache-clearing hook is read from the router's context when the page opens, so one set
    // after registration still reaches the screen.
    router.addRoute(
        routeRow("/settings", "Setări"), [&router, &config, &session, natPort](const RouteMatch&) {
            return new SettingsScreen(config, session, natPort, router.context().clearWebCaches);
        });
}

} // namespace quorvane
