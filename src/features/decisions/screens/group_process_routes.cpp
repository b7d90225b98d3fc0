/*
 * Connects the group topics and events pages to the router and works out what the user may do on
 * them. The rights are read from the groups service when a route builds its screen and passed in
 * as plain flags, so an open screen keeps the ones it started with.
 */
#include "group_process_routes.h"

#include "core/session.h"
#include "features/groups/groups_service.h"
#include "group_events_screen.h"
#include "group_topics_screen.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

namespace {

struct GroupRights {
    bool leader = false;
    bool mayPropose = false;
};

// A group the user is not in (an administrator looking on) offers nothing.
GroupRights rightsIn(const GroupsService& groups, const QString& groupId) {
    // A group the service does not know gives neither right. A missing observer mark counts as
    // false. The two rights are separate: the leader of a group that has a supergroup may create
    // events but not propose them.
    const std::optional<GroupView> view = groups.byId(groupId);
    if (!view) return {};
    const bool observer = view->observer.value_or(false);
    return {.leader = view->myRole == MemberRole::leader,
            .mayPropose =
                !observer && view->myRole != MemberRole::pending && !view->group.supergroupId};
}

} // namespace

void registerGroupProcessRoutes(Router& router) {
    // The callback is stored in the same context it refers to. It passes false for both rights, so
    // the screen it builds offers neither creating nor proposing.
    router.context().plainGroupEvents = [&context = router.context()](const QString& groupId) {
        // The casts give both returns the same type, which the lambda needs to deduce one.
        if (!context.groups || !context.session) return static_cast<QWidget*>(nullptr);
        return static_cast<QWidget*>(
            new GroupEventsScreen(*context.groups, context.session->api(), groupId, false, false));
    };
    // Without the groups service the routes keep their placeholders.
    router.addRoute(
        routeRow("/groups/:id/topicuri", "Topicuri"), [](const RouteMatch& m) -> QWidget* {
            AppContext& c = m.context();
            if (!c.groups) return nullptr;
            const QString id = m.param("id");
            return new GroupTopicsScreen(*c.groups, id, rightsIn(*c.groups, id).mayPropose);
        });
    router.addRoute(routeRow("/groups/:id/evenimente", "Evenimente"),
                    [](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.groups || !c.session) return nullptr;
                        const QString id = m.param("id");
                        const GroupRights rights = rightsIn(*c.groups, id);
                        return new GroupEventsScreen(*c.groups, c.session->api(), id, rights.leader,
                                                     rights.mayPropose);
                    });
}

} // namespace quorvane
