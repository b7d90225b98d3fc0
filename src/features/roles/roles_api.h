#pragma once

#include "core/api.h"
#include "roles_records.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace quorvane {

// Client of the rights endpoints: the catalogue of roles, the user search by
// e-mail and one user's rights.
class RolesApi {
public:
    explicit RolesApi(Api& api) : m_api(api) {}

    QCoro::Task<RolesView> list();
    QCoro::Task<RoleUsers> search(QString email);
    QCoro::Task<UserRights> rights(QString uid);
    QCoro::Task<UserRights> saveRights(QString uid, QStringList roles, QStringList actions);

private:
    Api& m_api;
};

} // namespace quorvane
