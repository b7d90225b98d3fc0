#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QStringList>

namespace quorvane::fake {

// The rights endpoints: the catalogue of actions and roles, the user search
// and one user's rights. Only administrators may use them.
class FakeRoles final {
public:
    FakeRoles(FakeServer& server, FakeAccounts& accounts);

    Json catalog; // list of {"code", "category", "label"}
    Json roles;   // list of {"code", "name", "builtin", "all", "actions"}
    // Actions granted to a user directly, by uid.
    QHash<QString, QStringList> directActions;

private:
    // Route guards: a signed-in administrator, and for the rights routes an
    // existing user of the path; the named handler gets that user.
    using AdminHandler = Reply (FakeRoles::*)(Request&);
    using UserHandler = Reply (FakeRoles::*)(Request&, FakeUser&);
    void adminRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                    AdminHandler handler);
    void userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                   UserHandler handler);

    void install(FakeServer& server);
    Reply listRoles(Request& r);
    Reply searchUsers(Request& r);
    Reply rights(Request& r, FakeUser& u);
    Reply saveRights(Request& r, FakeUser& u);
    Json roleUser(const FakeUser& user) const;
    Json rightsOf(const FakeUser& user) const;
    const Json* roleByCode(const QString& code) const;
    // Recomputes what the user may do from the roles and the direct actions.
    void applyRights(FakeUser& user);

    FakeAccounts& m_accounts;
};

} // namespace quorvane::fake
