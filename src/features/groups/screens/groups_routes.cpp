/*
 * Connects the group paths and the domains path to functions that build their pages. When a path
 * is opened, its function takes the services from the match's context, returns null if a required
 * one is missing, and otherwise creates the page with the id from the path. Registration itself
 * builds no page.
 */
#include "groups_routes.h"

#include "core/session.h"
#include "features/domenii/screens/domenii_screen.h"
#include "group_screen.h"
#include "groups_screen.h"
#include "leave_group_page.h"
#include "members_screen.h"
#include "my_group_settings_page.h"
#include "new_members_page.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

void registerGroupsRoutes(Router& router, Timers& timers) {
    // Without the services a route keeps its placeholder.
    router.addRoute(routeRow("/groups", "Grupuri"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups) return nullptr;
        // Only groups is required here. params and session are passed on as pointers, unchecked,
        // so the page has to cope with either being null.
        return new GroupsScreen(*c.groups, c.params, c.session);
    });
    // timers is captured by reference and used whenever the route opens, so it must outlive the
    // router's use of this function.
    router.addRoute(routeRow("/groups/:id", "Grup"), [&timers](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups || !c.session || !c.config) return nullptr;
        // Required services are dereferenced after the check above; params and posts stay pointers
        // because GroupScreen accepts their absence.
        return new GroupScreen(*c.session, *c.groups, *c.config, c.params, c.posts, timers,
                               m.param("id"));
    });
    router.addRoute(routeRow("/groups/:id/members", "Membri"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        // Requires calls as well, so the member list can be missing while the group page itself
        // opens.
        if (!c.groups || !c.calls || !c.session) return nullptr;
        return new MembersScreen(*c.groups, *c.calls, *c.session, m.param("id"));
    });
    router.addRoute(routeRow("/groups/:id/membri-noi", "Membri noi"),
                    [](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups) return nullptr;
                        return new NewMembersPage(*c.groups, m.param("id"));
                    });
    router.addRoute(routeRow("/groups/:id/setarile-mele", "Setările mele în grup"),
                    [](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups || !c.session) return nullptr;
                        return new MyGroupSettingsPage(*c.groups, c.session->api(), m.param("id"));
                    });
    // GroupScreen::leave() pushes this path, so the two must change together.
    router.addRoute(routeRow("/groups/:id/leave", "Ieșire din grup"),
                    [](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups) return nullptr;
                        return new LeaveGroupPage(*c.groups, m.param("id"));
                    });
    router.addRoute(routeRow("/domenii", "Domenii de activitate"),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        // The one route here that does not need the groups service; a session is
                        // enough.
                        if (!c.session) return nullptr;
                        return new DomeniiScreen(c.session->api(), QString(), false, timers);
                    });
}

} // namespace quorvane
