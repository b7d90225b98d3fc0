/*
 * Value records for the catalogue of roles and actions, for accounts and for one account's rights,
 * built from Json and written back to it. The defaulted comparisons go member by member and
 * respect list order, so two records holding the same codes in a different order are unequal.
 */
#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

// The catalogue of rights and roles ("/roles") and one user's rights.

struct RoleActionDef {
    QString code;
    QString category;
    QString label;

    static RoleActionDef fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const RoleActionDef&) const = default;
};

struct RoleDef {
    QString code;
    QString name;
    bool builtin = false;
    bool all = false;
    QStringList actions;
    qint64 users = 0;

    static RoleDef fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const RoleDef&) const = default;
};

struct RolesView {
    std::vector<RoleActionDef> catalog;
    std::vector<RoleDef> roles;

    static RolesView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const RolesView&) const = default;
};

struct RoleUser {
    QString uid;
    QString username;
    QString displayName;
    QString email;
    QStringList roles;

    static RoleUser fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const RoleUser&) const = default;
};

struct RoleUsers {
    std::vector<RoleUser> users;

    static RoleUsers fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const RoleUsers&) const = default;
};

// Carries two role lists: `roles` here and `user.roles` inside the account. The rights page fills
// its editable set from `roles` and leaves `user.roles` alone, so the two are not interchangeable.
struct UserRights {
    RoleUser user;
    bool all = false;
    QStringList roles;
    QStringList actions;

    static UserRights fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const UserRights&) const = default;
};

// Body that sets a user's rights; only written.
struct UserRightsSave {
    QStringList roles;
    QStringList actions;

    Json toJson() const;
};

} // namespace quorvane
