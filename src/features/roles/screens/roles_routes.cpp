/*
 * Maps the paths of the roles screens to functions that build a new page for each match. The
 * user-rights page also needs a UserRightsEdit passed along with the navigation, since its path
 * names no account.
 */
#include "roles_routes.h"

#include "leader_settings_page.h"
#include "roles_page.h"
#include "ui/router/router.h"
#include "user_rights_page.h"

namespace quorvane {

// The session is captured by reference and `groups` as a plain pointer, so both must outlive the
// routes. The domain picker is copied into the route and from there into each settings page.
void registerRolesRoutes(Router& router, Session& session, GroupsService* groups,
                         DomainPicker pickDomain) {
    router.addRoute(routeRow("/roles", "Roluri și drepturi"),
                    [&session](const RouteMatch&) { return new RolesPage(session); });
    // Without a user to edit, the roles page stands in.
    router.addExtraRoute<UserRightsEdit>(routeRow("/roles/user", "Drepturile utilizatorului",
                                                  Route::Key::Path, Route::Extra::OtherScreen,
                                                  "/roles"),
                                         [&session](const RouteMatch&, const UserRightsEdit& edit) {
                                             return new UserRightsPage(session, edit);
                                         });
    // Without the groups service the route keeps its placeholder.
    router.addRoute(routeRow("/groups/:id/setari-lider", "Setări lider de grup"),
                    [&session, groups, pickDomain](const RouteMatch& m) -> QWidget* {
                        if (!groups) return nullptr;
                        return new LeaderSettingsPage(session, *groups, m.param("id"), pickDomain);
                    });
}

} // namespace quorvane
