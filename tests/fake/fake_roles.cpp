/*
 * Answers role and rights requests over the accounts it holds by reference. Each request passes a
 * guard, adminRoute or userRoute, before its handler runs. Saving rights stores the role codes in
 * the account and the direct grants in directActions, then folds both into the account's action
 * list. That list is derived: changing roles or directActions from outside does not refresh it
 * until rights are saved again for that user. An action list without a value means that everything
 * is allowed.
 */
#include "fake_roles.h"

namespace quorvane::fake {

namespace {
std::string s8(const QString& s) {
    return s.toStdString();
}

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const auto& s : list)
        out.push_back(s8(s));
    return out;
}

// Goes by the role codes alone; a role whose all flag is set does not make its holder an
// administrator here.
bool isAdmin(const FakeUser& u) {
    return u.roles.contains("admin") || u.roles.contains("superadmin");
}

// A body list of texts, or nothing when the value is not one.
std::optional<QStringList> textsOf(const Json& body, const char* key) {
    // The contains check comes before the const index, which must not be used with a missing key.
    // An empty array gives an empty list, which differs from nothing, and one item that is no text
    // rejects the whole value.
    if (!body.is_object() || !body.contains(key) || !body[key].is_array()) return std::nullopt;
    QStringList out;
    for (const auto& item : body[key]) {
        if (!item.is_string()) return std::nullopt;
        out << QString::fromStdString(item.get<std::string>());
    }
    return out;
}

Reply refused() {
    return Reply::error(403,
                        QStringLiteral("Doar administratorii pot schimba rolurile și drepturile."),
                        QStringLiteral("forbidden"));
}
} // namespace

FakeRoles::FakeRoles(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    catalog = Json::array({
        {{"code", "home.roles"}, {"category", "Acasă"}, {"label", "Roluri și drepturi"}},
        {{"code", "home.org"}, {"category", "Acasă"}, {"label", "Organizare"}},
        {{"code", "groups.create"}, {"category", "Grupuri"}, {"label", "Face grupuri"}},
        {{"code", "lives.start"}, {"category", "Live"}, {"label", "Pornește live-uri"}},
    });
    roles = Json::array({
        {{"code", "admin"},
         {"name", "Administrator"},
         {"builtin", true},
         {"all", true},
         {"actions", Json::array()}},
        {{"code", "moderator"},
         {"name", "Moderator"},
         {"builtin", false},
         {"all", false},
         {"actions", Json::array({"home.org", "lives.start"})}},
    });
    install(server);
}

// The pointer leads into roles and holds only until that list changes. An unknown code gives null.
const Json* FakeRoles::roleByCode(const QString& code) const {
    for (const auto& r : roles)
        if (r.value("code", std::string()) == s8(code)) return &r;
    return nullptr;
}

Json FakeRoles::roleUser(const FakeUser& u) const {
    return {{"uid", s8(u.uid)},
            {"username", s8(u.username)},
            {"displayName", s8(u.displayName)},
            {"email", s8(u.email)},
            {"roles", textList(u.roles)}};
}

Json FakeRoles::rightsOf(const FakeUser& u) const {
    // Unlimited through the account itself or through one role with the all flag. The actions sent
    // back are the direct grants alone, without those that come from roles.
    bool all = !u.actions.has_value();
    for (const auto& code : u.roles)
        if (const Json* r = roleByCode(code); r && r->value("all", false)) all = true;
    return {{"user", roleUser(u)},
            {"all", all},
            {"roles", textList(u.roles)},
            {"actions", textList(directActions.value(u.uid))}};
}

void FakeRoles::applyRights(FakeUser& u) {
    // Starts from the direct grants and adds what the roles bring, without repeating any. Direct
    // lives.start and groups.create plus the seeded moderator role give lives.start,
    // groups.create, home.org. Role codes missing from roles add nothing.
    QStringList actions = directActions.value(u.uid);
    for (const auto& code : u.roles) {
        const Json* r = roleByCode(code);
        if (!r) continue;
        if (r->value("all", false)) {
            u.actions.reset();
            return;
        }
        for (const auto& a : r->value("actions", Json::array()))
            if (a.is_string() && !actions.contains(QString::fromStdString(a.get<std::string>())))
                actions << QString::fromStdString(a.get<std::string>());
    }
    u.actions = actions;
}

void FakeRoles::adminRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                           AdminHandler handler) {
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* me = m_accounts.userOf(r);
        if (!me) return FakeAccounts::unauthorized();
        if (!isAdmin(*me)) return refused();
        return (this->*handler)(r);
    });
}

void FakeRoles::userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                          UserHandler handler) {
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* me = m_accounts.userOf(r);
        if (!me) return FakeAccounts::unauthorized();
        if (!isAdmin(*me)) return refused();
        // Looked up after the administrator check, so other callers get the same 403 whether or
        // not the uid exists.
        FakeUser* u = m_accounts.byUid(r.param("uid"));
        if (!u) return Reply::error(404, QStringLiteral("Utilizatorul nu există."));
        return (this->*handler)(r, *u);
    });
}

void FakeRoles::install(FakeServer& server) {
    adminRoute(server, "GET", "/api/roles", &FakeRoles::listRoles);
    adminRoute(server, "GET", "/api/roles/search", &FakeRoles::searchUsers);
    userRoute(server, "GET", "/api/roles/users/:uid/rights", &FakeRoles::rights);
    userRoute(server, "PUT", "/api/roles/users/:uid/rights", &FakeRoles::saveRights);
}

Reply FakeRoles::listRoles(Request&) {
    Json list = Json::array();
    // A copy of each role, so that the holder count goes into the reply and not into the stored
    // list.
    for (Json role : roles) {
        int holders = 0;
        for (const FakeUser* u : m_accounts.all())
            if (u->roles.contains(QString::fromStdString(role.value("code", std::string()))))
                ++holders;
        role["users"] = holders;
        list.push_back(role);
    }
    return Reply::json({{"catalog", catalog}, {"roles", list}});
}

Reply FakeRoles::searchUsers(Request& r) {
    // A missing parameter counts as empty text and fails the length check, as does one made of
    // blanks.
    const QString text = r.queryValue("email").value_or(QString()).trimmed();
    if (text.size() < 3)
        return Reply::error(400, QStringLiteral("Scrie cel puțin 3 litere din email"));
    Json users = Json::array();
    for (const FakeUser* u : m_accounts.all())
        if (u->email.contains(text, Qt::CaseInsensitive)) users.push_back(roleUser(*u));
    return Reply::json({{"users", users}});
}

Reply FakeRoles::rights(Request&, FakeUser& u) {
    return Reply::json(rightsOf(u));
}

Reply FakeRoles::saveRights(Request& r, FakeUser& u) {
    const Json body = r.json();
    const auto roleCodes = textsOf(body, "roles");
    const auto actions = textsOf(body, "actions");
    if (!roleCodes || !actions)
        return Reply::error(400,
                            QStringLiteral("Trimite rolurile și acțiunile ca liste de texte."));
    // Everything is checked before the first change, so a refused request leaves the user as
    // before.
    for (const auto& code : *roleCodes)
        if (!roleByCode(code))
            return Reply::error(400, QStringLiteral("Rol necunoscut: %1").arg(code));
    u.roles = *roleCodes;
    // Must precede applyRights, which reads the direct grants from here.
    directActions.insert(u.uid, *actions);
    applyRights(u);
    return Reply::json(rightsOf(u));
}

} // namespace quorvane::fake
