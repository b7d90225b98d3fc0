#include "roles_routes.h"

#include "leader_settings_page.h"
#include "roles_page.h"
#include "ui/router/router.h"
#include "user_rights_page.h"

namespace quorvane {

void registerRolesRoutes(Router& router, Session& session, GroupsService* groups,
                         DomainPicker pickDomain) {
    router.setScreen(QStringLiteral("/roles"),
                     [&session](const RouteMatch&) { return new RolesPage(session); });
    router.setExtraScreen<UserRightsEdit>(
        QStringLiteral("/roles/user"), [&session](const RouteMatch&, const UserRightsEdit& edit) {
            return new UserRightsPage(session, edit);
        });
    if (groups)
        router.setScreen(QStringLiteral("/groups/:id/setari-lider"), [&session, groups, pickDomain](
                                                                         const RouteMatch& m) {
            return new LeaderSettingsPage(session, *groups, m.param("id"), pickDomain);
        });
}

} // namespace quorvane
