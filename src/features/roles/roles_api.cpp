/*
 * Sends the rights requests through the shared Api and turns each awaited reply into a typed
 * record. Reading and saving one user's rights share a path and differ in the verb.
 */
#include "roles_api.h"

#include "core/route_path.h"

#include <QUrl>

namespace quorvane {

namespace {
QString rightsPath(const QString& uid) {
    return RoutePath("/roles/users").id(uid).add("rights");
}
} // namespace

QCoro::Task<RolesView> RolesApi::list() {
    co_return read::reply<RolesView>(co_await m_api.get(QStringLiteral("/roles")));
}

QCoro::Task<RoleUsers> RolesApi::search(QString email) {
    // The address goes through formPart because a raw "&" or "+" would change the meaning of the
    // query.
    const QString path = QStringLiteral("/roles/search?email=") + Api::formPart(email);
    co_return read::reply<RoleUsers>(co_await m_api.get(path));
}

QCoro::Task<UserRights> RolesApi::rights(QString uid) {
    co_return read::reply<UserRights>(co_await m_api.get(rightsPath(uid)));
}

// The answer is parsed from the server's reply, not built from the lists sent.
QCoro::Task<UserRights> RolesApi::saveRights(QString uid, QStringList roles, QStringList actions) {
    const UserRightsSave body{std::move(roles), std::move(actions)};
    co_return read::reply<UserRights>(co_await m_api.put(rightsPath(uid), body.toJson()));
}

} // namespace quorvane
