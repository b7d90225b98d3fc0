#include "roles_records.h"

namespace quorvane {

RoleActionDef RoleActionDef::fromJson(const Json& o) {
    return {read::text(o, "code"), read::text(o, "category"), read::text(o, "label")};
}

Json RoleActionDef::toJson() const {
    Json j = Json::object();
    j["code"] = ss(code);
    j["category"] = ss(category);
    j["label"] = ss(label);
    return j;
}

RoleDef RoleDef::fromJson(const Json& o) {
    RoleDef r;
    r.code = read::text(o, "code");
    r.name = read::text(o, "name");
    r.builtin = read::boolean(o, "builtin");
    r.all = read::boolean(o, "all");
    r.actions = read::texts(o, "actions");
    r.users = read::integer(o, "users");
    return r;
}

Json RoleDef::toJson() const {
    Json j = Json::object();
    j["code"] = ss(code);
    j["name"] = ss(name);
    j["builtin"] = builtin;
    j["all"] = all;
    j["actions"] = write::texts(actions);
    j["users"] = users;
    return j;
}

RolesView RolesView::fromJson(const Json& o) {
    return {read::list<RoleActionDef>(o, "catalog"), read::list<RoleDef>(o, "roles")};
}

Json RolesView::toJson() const {
    Json j = Json::object();
    j["catalog"] = write::records(catalog);
    j["roles"] = write::records(roles);
    return j;
}

RoleUser RoleUser::fromJson(const Json& o) {
    return {read::text(o, "uid"), read::text(o, "username"), read::text(o, "displayName"),
            read::text(o, "email"), read::texts(o, "roles")};
}

Json RoleUser::toJson() const {
    Json j = Json::object();
    j["uid"] = ss(uid);
    j["username"] = ss(username);
    j["displayName"] = ss(displayName);
    j["email"] = ss(email);
    j["roles"] = write::texts(roles);
    return j;
}

RoleUsers RoleUsers::fromJson(const Json& o) { return {read::list<RoleUser>(o, "users")}; }

Json RoleUsers::toJson() const {
    Json j = Json::object();
    j["users"] = write::records(users);
    return j;
}

UserRights UserRights::fromJson(const Json& o) {
    return {read::record<RoleUser>(o, "user"), read::boolean(o, "all"), read::texts(o, "roles"),
            read::texts(o, "actions")};
}

Json UserRights::toJson() const {
    Json j = Json::object();
    j["user"] = user.toJson();
    j["all"] = all;
    j["roles"] = write::texts(roles);
    j["actions"] = write::texts(actions);
    return j;
}

Json UserRightsSave::toJson() const {
    Json j = Json::object();
    j["roles"] = write::texts(roles);
    j["actions"] = write::texts(actions);
    return j;
}

} // namespace quorvane
