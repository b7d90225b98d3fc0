/*
 * Maps "/calendar" to a factory that makes a new page per call; the session is captured by
 * reference, so it must outlive the router's use of it.
 */
#include "calendar_routes.h"

#include "calendar_page.h"
#include "ui/router/router.h"

namespace quorvane {

void registerCalendarRoutes(Router& router, Session& session, GroupsService* groups) {
    router.addRoute(routeRow("/calendar", "Calendar"),
                    [&session, groups](const RouteMatch& m) -> QWidget* {
                        return new CalendarPage(
                            {.session = &session, .groups = groups, .group = m.query("group")});
                    });
}

} // namespace quorvane
