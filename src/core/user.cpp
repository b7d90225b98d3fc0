#include "user.h"

namespace quorvane {

User User::fromJson(const Json& obj) {
    User u;
    u.id = read::requiredInteger(obj, "id");
    u.uid = read::text(obj, "uid");
    u.username = read::text(obj, "username");
    u.displayName = read::text(obj, "displayName", u.username);
    u.email = read::textOpt(obj, "email");
    u.bio = read::textOpt(obj, "bio");
    u.guest = read::flag(obj, "guest");
    u.mustChangePassword = read::flag(obj, "mustChangePassword");
    u.emailVerified = read::truthOpt(obj, "emailVerified");
    if (const Json* roles = read::find(obj, "roles")) {
        if (!roles->is_array()) throw JsonTypeError(QStringLiteral("Răspuns neașteptat: cheia \"roles\" nu este listă."));
        u.roles = read::textForms(*roles);
    }
    if (const Json* actions = read::find(obj, "actions"); actions && actions->is_array())
        u.actions = read::textForms(*actions);
    u.emailVerificationRequired = read::flag(obj, "emailVerificationRequired");
    return u;
}

bool User::can(const QString& action) const { return !actions || actions->contains(action); }

bool User::isAdmin() const { return roles.contains("admin") || roles.contains("superadmin"); }

UserRef UserRef::fromJson(const Json& obj) {
    UserRef r;
    r.uid = read::text(obj, "uid");
    r.name = read::text(obj, "name");
    r.legacyId = read::integerOpt(obj, "legacyId");
    r.avatar = read::textOpt(obj, "avatar");
    return r;
}

Json UserRef::toJson() const {
    Json j = Json::object();
    j["uid"] = ss(uid);
    j["name"] = ss(name);
    write::opt(j, "legacyId", legacyId);
    write::opt(j, "avatar", avatar);
    return j;
}

} // namespace quorvane
