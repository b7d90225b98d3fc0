/*
 * Turns server records into users and person references and answers what a user may do. User is
 * read key by key with its own rules, while UserRef goes through one shared field list.
 */
#include "user.h"

#include "record_fields.h"

namespace quorvane {

User User::fromJson(const Json& obj) {
    User u;
    u.id = read::requiredInteger(obj, "id");
    u.uid = read::text(obj, "uid");
    u.username = read::text(obj, "username");
    // The username is the default here, so it has to be read first.
    u.displayName = read::text(obj, "displayName", u.username);
    u.email = read::textOpt(obj, "email");
    u.bio = read::textOpt(obj, "bio");
    u.guest = read::flag(obj, "guest");
    u.mustChangePassword = read::flag(obj, "mustChangePassword");
    u.emailVerified = read::truthOpt(obj, "emailVerified");
    if (const Json* roles = read::find(obj, "roles")) {
        if (!roles->is_array())
            throw JsonTypeError(
                QStringLiteral("Răspuns neașteptat: cheia \"roles\" nu este listă."));
        u.roles = read::textForms(*roles);
    }
    if (const Json* actions = read::find(obj, "actions"); actions && actions->is_array())
        u.actions = read::textForms(*actions);
    u.emailVerificationRequired = read::flag(obj, "emailVerificationRequired");
    return u;
}

bool User::can(const QString& action) const {
    // An absent list and an empty one differ: without a list every action passes, with [] none
    // does.
    return !actions || actions->contains(action);
}

bool User::isAdmin() const {
    return roles.contains("admin") || roles.contains("superadmin");
}

// Reading, writing and the written-form check are all instantiated for UserRef, so a field is
// added here once, under its JSON key.
template <> struct Fields<UserRef> {
    static void list(auto& r, auto& v) {
        v("uid", r.uid);
        v("name", r.name);
        v("legacyId", r.legacyId);
        v("avatar", r.avatar);
    }
};

UserRef UserRef::fromJson(const Json& obj) {
    return readFields<UserRef>(obj);
}
Json UserRef::toJson() const {
    return writeFields(*this);
}
bool UserRef::isWrittenForm(const Json& obj) {
    return quorvane::isWrittenForm<UserRef>(obj);
}

} // namespace quorvane
