/*
 * Converts the rights records to and from JSON. Reading goes through each fromJson, which picks
 * its keys by hand, while writing goes through writeFields and the key list in the record's Fields
 * specialization. A key added or renamed must therefore change in both places, or a record written
 * out will not read back the same.
 */
#include "roles_records.h"

#include "core/record_fields.h"

namespace quorvane {

RoleActionDef RoleActionDef::fromJson(const Json& o) {
    // Values are matched to members by position, so swapping two of these texts would still
    // compile and mix them up.
    return {read::text(o, "code"), read::text(o, "category"), read::text(o, "label")};
}

// Stands before toJson because a specialization must be declared before the first use that would
// instantiate it.
template <> struct Fields<RoleActionDef> {
    static void list(auto& r, auto& v) {
        v("code", r.code);
        v("category", r.category);
        v("label", r.label);
    }
};

Json RoleActionDef::toJson() const {
    return writeFields(*this);
}

RoleDef RoleDef::fromJson(const Json& o) {
    RoleDef r;
    r.code = read::text(o, "code");
    r.name = read::text(o, "name");
    r.builtin = read::boolean(o, "builtin");
    r.all = read::boolean(o, "all");
    r.actions = read::texts(o, "actions");
    // An integer here, whereas RoleUsers reads a list of records under the same "users" key.
    r.users = read::integer(o, "users");
    return r;
}

template <> struct Fields<RoleDef> {
    static void list(auto& r, auto& v) {
        v("code", r.code);
        v("name", r.name);
        v("builtin", r.builtin);
        v("all", r.all);
        v("actions", r.actions);
        v("users", r.users);
    }
};

Json RoleDef::toJson() const {
    return writeFields(*this);
}

RolesView RolesView::fromJson(const Json& o) {
    return {read::list<RoleActionDef>(o, "catalog"), read::list<RoleDef>(o, "roles")};
}

template <> struct Fields<RolesView> {
    static void list(auto& r, auto& v) {
        v("catalog", r.catalog);
        v("roles", r.roles);
    }
};

Json RolesView::toJson() const {
    return writeFields(*this);
}

RoleUser RoleUser::fromJson(const Json& o) {
    return {read::text(o, "uid"), read::text(o, "username"), read::text(o, "displayName"),
            read::text(o, "email"), read::texts(o, "roles")};
}

template <> struct Fields<RoleUser> {
    static void list(auto& r, auto& v) {
        v("uid", r.uid);
        v("username", r.username);
        v("displayName", r.displayName);
        v("email", r.email);
        v("roles", r.roles);
    }
};

Json RoleUser::toJson() const {
    return writeFields(*this);
}

RoleUsers RoleUsers::fromJson(const Json& o) {
    return {read::list<RoleUser>(o, "users")};
}

template <> struct Fields<RoleUsers> {
    static void list(auto& r, auto& v) { v("users", r.users); }
};

Json RoleUsers::toJson() const {
    return writeFields(*this);
}

UserRights UserRights::fromJson(const Json& o) {
    // Roles can arrive twice, inside "user" and at the top level; both are kept as read, and
    // nothing here reconciles them.
    return {read::record<RoleUser>(o, "user"), read::boolean(o, "all"), read::texts(o, "roles"),
            read::texts(o, "actions")};
}

template <> struct Fields<UserRights> {
    static void list(auto& r, auto& v) {
        v("user", r.user);
        v("all", r.all);
        v("roles", r.roles);
        v("actions", r.actions);
    }
};

Json UserRights::toJson() const {
    return writeFields(*this);
}

// Carries neither "user" nor "all", unlike UserRights; RolesApi::saveRights names the user in the
// path instead.
template <> struct Fields<UserRightsSave> {
    static void list(auto& r, auto& v) {
        v("roles", r.roles);
        v("actions", r.actions);
    }
};

Json UserRightsSave::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
