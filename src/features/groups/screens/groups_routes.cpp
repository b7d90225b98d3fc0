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
    router.setScreen(QStringLiteral("/groups"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups) return nullptr;
        return new GroupsScreen(*c.groups, c.params, c.session);
    });
    router.setScreen(QStringLiteral("/groups/:id"), [&timers](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups || !c.session || !c.config) return nullptr;
        return new GroupScreen(*c.session, *c.groups, *c.config, c.params, timers, m.param("id"));
    });
    router.setScreen(QStringLiteral("/groups/:id/members"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups || !c.calls || !c.session) return nullptr;
        return new MembersScreen(*c.groups, *c.calls, *c.session, m.param("id"));
    });
    router.setScreen(QStringLiteral("/groups/:id/membri-noi"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups) return nullptr;
        return new NewMembersPage(*c.groups, m.param("id"));
    });
    router.setScreen(QStringLiteral("/groups/:id/setarile-mele"),
                     [](const RouteMatch& m) -> QWidget* {
                         AppContext& c = m.context();
                         if (!c.groups || !c.session) return nullptr;
                         return new MyGroupSettingsPage(*c.groups, c.session->api(), m.param("id"));
                     });
    router.setScreen(QStringLiteral("/groups/:id/leave"), [](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.groups) return nullptr;
        return new LeaveGroupPage(*c.groups, m.param("id"));
    });
    router.setScreen(QStringLiteral("/domenii"), [&timers](const RouteMatch& m) -> QWidget* {
        AppContext& c = m.context();
        if (!c.session) return nullptr;
        return new DomeniiScreen(c.session->api(), QString(), false, timers);
    });
}

} // namespace quorvane
