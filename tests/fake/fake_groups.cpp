#include "fake_groups.h"

#include <QDateTime>
#include <QWebSocket>
#include <algorithm>
#include <utility>

namespace quorvane::fake {

namespace {
std::string s8(const QString& s) {
    return s.toStdString();
}

QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}

std::optional<QString> optText(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<bool> optBool(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    auto it = body.find(key);
    if (it == body.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

Reply notSignedIn() {
    return FakeAccounts::unauthorized();
}
Reply noGroup() {
    return Reply::error(404, QStringLiteral("Grupul nu există."));
}
Reply noDecision() {
    return Reply::error(404, QStringLiteral("Decizia nu există."));
}
Reply notMember() {
    return Reply::error(403, QStringLiteral("Nu ești membru al acestui grup."),
                        QStringLiteral("forbidden"));
}
Reply leaderOnly() {
    return Reply::error(403, QStringLiteral("Doar liderul grupului poate face asta."),
                        QStringLiteral("forbidden"));
}
Reply ok() {
    return Reply::json({{"ok", true}});
}

const QStringList kTiers = {"personal",  "private",  "startup",    "primary",
                            "secondary", "tertiary", "quaternary", "admin"};

bool validChoice(const QString& c) {
    return c == "yes" || c == "no";
}

// The number in a path segment, or -1.
int indexOf(const QString& segment) {
    bool good = false;
    const int n = segment.toInt(&good);
    return good && n >= 0 ? n : -1;
}
} // namespace

FakeGroups::FakeGroups(FakeServer& server, FakeAccounts& accounts)
    : m_server(server), m_accounts(accounts) {
    proposalTypes = Json::array({
        {{"id", 1},
         {"categorie", "Membri"},
         {"kind", "groupDecision"},
         {"subkind", "memberNew"},
         {"label", "Membru nou"},
         {"activ", true}},
        {{"id", 2},
         {"categorie", "Documente"},
         {"kind", "document"},
         {"subkind", "topicNew"},
         {"label", "Topic nou"},
         {"activ", true}},
        {{"id", 3},
         {"categorie", "Evenimente"},
         {"kind", "event"},
         {"subkind", "eventNew"},
         {"label", "Eveniment nou"},
         {"activ", true}},
    });
    fieldDefs = Json::array({
        {{"id", 1},
         {"typeId", 1},
         {"field", "motivare"},
         {"label", "Motivare"},
         {"type", "longtext"},
         {"required", true},
         {"maxChars", 2000}},
        {{"id", 2},
         {"typeId", 1},
         {"field", "anexa"},
         {"label", "Anexă"},
         {"type", "file"},
         {"required", false}},
    });
    install(server);
    installDecisions(server);
    installDrafting(server);

    // Answer a client's presence with the online members of its groups.
    auto previous = server.onSocketMessage;
    server.onSocketMessage = [this, previous](QWebSocket* ws, const Json& message) {
        if (previous) previous(ws, message);
        const auto origins = m_server.socketOrigin();
        if (auto it = origins.constFind(ws); it != origins.cend()) onSocketMessage(message, *it);
    };
}

QString FakeGroups::nextId(const QString& prefix) {
    return QStringLiteral("%1_%2").arg(prefix).arg(++m_seq);
}

FakeGroups::Group& FakeGroups::addGroup(const QString& id, const QString& name,
                                        const QString& leaderUid, const QString& tier) {
    Group g;
    g.group = {{"id", s8(id)},
               {"name", s8(name)},
               {"tier", s8(tier)},
               {"kind", "altele"},
               {"status", "active"},
               {"createdAt", s8(nowIso())},
               {"createdBy", userRef(leaderUid)},
               {"gogIds", Json::array()},
               {"sponsored", false},
               {"admission", "vote"}};
    if (!leaderUid.isEmpty()) g.group["leader"] = userRef(leaderUid);
    m_groups.push_back(std::move(g));
    Group& added = m_groups.back();
    if (!leaderUid.isEmpty()) added.members.append({leaderUid, "leader", nowIso(), true, {}, {}});
    return added;
}

void FakeGroups::addMember(const QString& groupId, const QString& uid, const QString& role) {
    if (Group* g = group(groupId)) g->members.append({uid, role, nowIso(), false, {}, {}});
}

QString FakeGroups::addInvite(const QString& groupId, const QString& byUid, const QString& toUid) {
    const QString id = nextId("inv");
    Json inv = {{"id", s8(id)},
                {"groupId", s8(groupId)},
                {"by", userRef(byUid)},
                {"to", userRef(toUid)},
                {"toUid", s8(toUid)},
                {"status", "pending"},
                {"createdAt", s8(nowIso())}};
    m_invites.push_back(std::move(inv));
    return id;
}

Json& FakeGroups::addTopic(const QString& groupId, const QString& id, const QString& name) {
    Group* g = group(groupId);
    if (!g) g = &addGroup(groupId, groupId, {});
    g->topics.push_back({{"id", s8(id)},
                         {"name", s8(name)},
                         {"kind", "discussion"},
                         {"order", int(g->topics.size())},
                         {"rights", Json::array()},
                         {"closed", false},
                         {"fixed", false}});
    return g->topics.back();
}

Json& FakeGroups::addDecision(const QString& groupId, const QString& id, const QString& title) {
    const Group* g = group(groupId);
    const int voters = g ? int(g->members.size()) : 0;
    QString creator;
    if (g)
        for (const auto& m : g->members)
            if (m.role == "leader") creator = m.uid;
    m_decisions.push_back(
        {{"id", s8(id)},
         {"groupId", s8(groupId)},
         {"title", s8(title)},
         {"status", "open"},
         {"createdBy", userRef(creator)},
         {"createdAt", s8(nowIso())},
         {"deadline", ""},
         {"voters", voters},
         {"majority", voters / 2 + 1},
         {"voted", 0},
         {"options",
          Json::array({
              {{"id", 1}, {"label", "Da"}, {"ref", "yes"}, {"votes", 0}, {"active", true}},
              {{"id", 2}, {"label", "Nu"}, {"ref", "no"}, {"votes", 0}, {"active", true}},
              {{"id", 3},
               {"label", "Mă abțin"},
               {"ref", "abstain"},
               {"votes", 0},
               {"active", true}},
          })},
         {"actions", Json::array()},
         {"roundMode", "dropLast"},
         {"round", 0}});
    return m_decisions.back();
}

FakeGroups::Group* FakeGroups::group(const QString& id) {
    return const_cast<Group*>(std::as_const(*this).group(id));
}

const FakeGroups::Group* FakeGroups::group(const QString& id) const {
    for (const auto& g : m_groups)
        if (g.group.value("id", std::string()) == s8(id)) return &g;
    return nullptr;
}

Json* FakeGroups::decision(const QString& id) {
    for (auto& d : m_decisions)
        if (d.value("id", std::string()) == s8(id)) return &d;
    return nullptr;
}

Json* FakeGroups::invite(const QString& id) {
    for (auto& i : m_invites)
        if (i.value("id", std::string()) == s8(id)) return &i;
    return nullptr;
}

const FakeGroups::Member* FakeGroups::member(const QString& groupId, const QString& uid) const {
    for (const auto& g : m_groups) {
        if (g.group.value("id", std::string()) != s8(groupId)) continue;
        for (const auto& m : g.members)
            if (m.uid == uid) return &m;
    }
    return nullptr;
}

FakeGroups::Drafting& FakeGroups::drafting(const QString& decisionId) {
    auto it = m_drafting.find(decisionId);
    if (it != m_drafting.end()) return *it;
    const Json* d = decision(decisionId);
    Drafting dr;
    dr.cycle = {
        {"groupId", d ? d->value("groupId", std::string()) : std::string()},
        {"trebuieValidat", true},
        {"round", 1},
        {"redactori", Json::array({d ? d->value("createdBy", Json::object()) : Json::object()})},
        {"validatori", Json::array()},
        {"keys", Json::array()},
        {"back", Json::array()}};
    dr.paragraphs = {
        {"phase", 1},
        {"total", 2},
        {"fallen", 0},
        {"items",
         Json::array({
             {{"idx", 0}, {"text", "Primul paragraf."}, {"state", "voting"}, {"yes", 0}, {"no", 0}},
             {{"idx", 1},
              {"text", "Al doilea paragraf."},
              {"state", "voting"},
              {"yes", 0},
              {"no", 0}},
         })}};
    auto article = [](int idx) {
        return Json{{"idx", idx},
                    {"number", std::to_string(idx + 1)},
                    {"text", "Textul articolului " + std::to_string(idx + 1) + "."},
                    {"abrogated", false},
                    {"state", "voting"},
                    {"yes", 0},
                    {"no", 0},
                    {"needsMerge", false},
                    {"amendments", Json::array()}};
    };
    dr.articles = {{"phase", 1},
                   {"total", 2},
                   {"fallen", 0},
                   {"items", Json::array({article(0), article(1)})}};
    return *m_drafting.insert(decisionId, dr);
}

Json FakeGroups::userRef(const QString& uid) const {
    FakeUser* u = m_accounts.byUid(uid);
    return {{"uid", s8(uid)}, {"name", u ? s8(u->displayName) : std::string()}};
}

Json FakeGroups::groupJson(const Group& g) const {
    Json j = g.group;
    // memberCount sits after "leader", as the record orders it.
    Json out = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "createdAt") out["memberCount"] = int(g.members.size());
        out[it.key()] = it.value();
    }
    if (!out.contains("memberCount")) out["memberCount"] = int(g.members.size());
    return out;
}

Json FakeGroups::groupRef(const Group& g) const {
    return {{"id", g.group.value("id", std::string())},
            {"name", g.group.value("name", std::string())},
            {"tier", g.group.value("tier", std::string())},
            {"kind", g.group.value("kind", std::string())}};
}

Json FakeGroups::viewOf(const Group& g, const Member& m) const {
    Json v = {{"group", groupJson(g)},
              {"myRole", s8(m.role)},
              {"acceptsCalls", m.acceptsCalls},
              {"joinedAt", s8(m.joinedAt)}};
    if (m.notifyPosts) v["notifyPosts"] = *m.notifyPosts;
    if (m.notifyChat) v["notifyChat"] = *m.notifyChat;
    return v;
}

Json FakeGroups::inviteViewOf(const Json& inv) const {
    Json v = inv;
    v.erase("toUid");
    const QString gid = QString::fromStdString(v.value("groupId", std::string()));
    v.erase("groupId");
    Json out = Json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
        out[it.key()] = it.value();
        if (it.key() == "id") {
            const Group* g = group(gid);
            out["group"] = g ? groupRef(*g) : Json{{"id", s8(gid)}};
        }
    }
    return out;
}

Json FakeGroups::detailOf(const Group& g, const Member& m) const {
    Json members = Json::array();
    for (const auto& x : g.members)
        members.push_back({{"user", userRef(x.uid)},
                           {"role", s8(x.role)},
                           {"joinedAt", s8(x.joinedAt)},
                           {"acceptsCalls", x.acceptsCalls}});
    Json invites = Json::array();
    for (const auto& inv : m_invites)
        if (inv.value("groupId", std::string()) == g.group.value("id", std::string()) &&
            inv.value("status", std::string()) == "pending")
            invites.push_back(inviteViewOf(inv));
    return {{"group", groupJson(g)},
            {"myRole", s8(m.role)},
            {"members", members},
            {"invites", invites}};
}

QList<Json> FakeGroups::invitesFor(const FakeUser& user) const {
    QList<Json> out;
    for (const auto& inv : m_invites) {
        if (inv.value("status", std::string()) != "pending") continue;
        const bool toUser = inv.value("toUid", std::string()) == s8(user.uid);
        const bool toEmail =
            !user.email.isEmpty() && inv.value("toEmail", std::string()) == s8(user.email);
        if (toUser || toEmail) out << inv;
    }
    return out;
}

void FakeGroups::pushOnline(const QString& groupId, const QStringList& uids) {
    Json members = Json::array();
    for (const auto& uid : uids)
        members.push_back({{"uid", s8(uid)}, {"peerId", s8("p-" + uid)}});
    m_server.push({{"type", "groupOnline"}, {"groupId", s8(groupId)}, {"members", members}});
}

void FakeGroups::pushChanged(const std::optional<QString>& groupId,
                             const std::optional<QString>& what) {
    Json msg = {{"type", "groupChanged"}};
    if (what) msg["what"] = s8(*what);
    if (groupId) msg["groupId"] = s8(*groupId);
    m_server.push(msg);
}

void FakeGroups::changed(const QString& groupId, const QString& what) {
    if (pushOnChange) pushChanged(groupId, what);
}

void FakeGroups::onSocketMessage(const Json& message, const Request& origin) {
    if (!message.is_object() || message.value("type", std::string()) != "groupPresence") return;
    FakeUser* u = m_accounts.userOfToken(origin.queryValue("token").value_or(QString()));
    if (!u) return;
    online.insert(u->uid);
    for (const auto& g : m_groups) {
        bool mine = false;
        QStringList here;
        for (const auto& m : g.members) {
            if (m.uid == u->uid) mine = true;
            if (online.contains(m.uid)) here << m.uid;
        }
        if (mine) pushOnline(QString::fromStdString(g.group.value("id", std::string())), here);
    }
}

void FakeGroups::install(FakeServer& server) {
    server.route("GET", "/api/groups", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json list = Json::array();
        for (const auto& g : m_groups)
            for (const auto& m : g.members)
                if (m.uid == u->uid) list.push_back(viewOf(g, m));
        return Reply::json(list);
    });

    server.route("POST", "/api/groups", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        const Json body = r.json();
        const QString id = textOf(body, "id");
        const QString name = textOf(body, "name").trimmed();
        const QString tier = textOf(body, "tier");
        if (id.isEmpty())
            return Reply::error(400, QStringLiteral("Lipsește identificatorul grupului."));
        if (group(id))
            return Reply::error(409, QStringLiteral("Există deja un grup cu acest identificator."));
        if (name.isEmpty()) return Reply::error(400, QStringLiteral("Scrie numele grupului."));
        if (!kTiers.contains(tier))
            return Reply::error(400, QStringLiteral("Nivelul grupului nu este valid."));
        Group& g = addGroup(id, name, u->uid, tier);
        g.group["kind"] = s8(textOf(body, "kind"));
        if (auto d = optText(body, "description")) g.group["description"] = s8(*d);
        if (auto a = optText(body, "admission")) g.group["admission"] = s8(*a);
        return Reply::json(viewOf(g, g.members.first()));
    });

    server.route("GET", "/api/invites", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json list = Json::array();
        for (const auto& inv : invitesFor(*u))
            list.push_back(inviteViewOf(inv));
        return Reply::json(list);
    });

    server.route("GET", "/api/groups/:gid", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        const Member* m = member(r.param("gid"), u->uid);
        if (!m) return notMember();
        return Reply::json(detailOf(*g, *m));
    });

    server.route("GET", "/api/groups/:gid/decisions", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        if (!group(r.param("gid"))) return noGroup();
        if (!member(r.param("gid"), u->uid)) return notMember();
        Json list = Json::array();
        for (const auto& d : m_decisions)
            if (d.value("groupId", std::string()) == s8(r.param("gid"))) list.push_back(d);
        return Reply::json(list);
    });

    server.route("GET", "/api/groups/:gid/topics", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        if (!member(r.param("gid"), u->uid)) return notMember();
        return Reply::json(g->topics);
    });

    server.route("POST", "/api/groups/:gid/topics", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        if (!group(r.param("gid"))) return noGroup();
        if (!member(r.param("gid"), u->uid)) return notMember();
        const QString name = textOf(r.json(), "name").trimmed();
        if (name.isEmpty()) return Reply::error(400, QStringLiteral("Scrie numele topicului."));
        Json topic = addTopic(r.param("gid"), nextId("top"), name);
        changed(r.param("gid"), "topics");
        return Reply::json(topic);
    });

    server.route("PUT", "/api/groups/:gid/me", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        for (auto& m : g->members) {
            if (m.uid != u->uid) continue;
            const Json body = r.json();
            if (auto v = optBool(body, "acceptsCalls")) m.acceptsCalls = *v;
            if (auto v = optBool(body, "notifyPosts")) m.notifyPosts = *v;
            if (auto v = optBool(body, "notifyChat")) m.notifyChat = *v;
            return Reply::json(viewOf(*g, m));
        }
        return notMember();
    });

    server.route("POST", "/api/groups/:gid/leave", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        if (textOf(r.json(), "motiv").trimmed().isEmpty())
            return Reply::error(400, QStringLiteral("Scrie motivul plecării"));
        for (int i = 0; i < g->members.size(); ++i) {
            if (g->members[i].uid != u->uid) continue;
            if (g->members[i].role == "leader") {
                g->group.erase("leader");
                g->group["status"] = "leaderless";
            }
            g->members.removeAt(i);
            changed(r.param("gid"), "members");
            return ok();
        }
        return notMember();
    });

    server.route("POST", "/api/groups/:gid/invites", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        if (!member(r.param("gid"), u->uid)) return notMember();
        const Json body = r.json();
        const auto username = optText(body, "username");
        const auto email = optText(body, "email");
        if (bool(username) == bool(email))
            return Reply::error(400, QStringLiteral("Scrie un nume de utilizator sau un e-mail."));
        const QString id = nextId("inv");
        Json inv = {{"id", s8(id)}, {"groupId", s8(r.param("gid"))}, {"by", userRef(u->uid)}};
        if (username) {
            FakeUser* to = nullptr;
            for (FakeUser* x : m_accounts.all())
                if (x->username == *username) to = x;
            if (!to)
                return Reply::error(404,
                                    QStringLiteral("Nu există utilizatorul %1.").arg(*username));
            inv["to"] = userRef(to->uid);
            inv["toUid"] = s8(to->uid);
        } else {
            if (!email->contains('@'))
                return Reply::error(400, QStringLiteral("Adresa de e-mail nu este validă."));
            inv["toEmail"] = s8(*email);
        }
        inv["status"] = "pending";
        inv["createdAt"] = s8(nowIso());
        if (email) {
            inv["link"] = "https://quorvane.test/app";
            inv["emailSent"] = true;
            inv["code"] = s8(QStringLiteral("QV%1").arg(m_seq, 6, 10, QChar('0')));
            inv["expiresAt"] = s8(QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate));
        }
        m_invites.push_back(inv);
        return Reply::json(inviteViewOf(inv));
    });

    server.route("POST", "/api/invites/:iid/accept", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json* inv = invite(r.param("iid"));
        if (!inv) return Reply::error(404, QStringLiteral("Invitația nu există."));
        if (!invitesFor(*u).contains(*inv) && inv->value("status", std::string()) == "pending")
            return Reply::error(403, QStringLiteral("Invitația nu este pentru tine."));
        if (inv->value("status", std::string()) != "pending")
            return Reply::error(409, QStringLiteral("Invitația nu mai este valabilă."));
        const QString gid = QString::fromStdString(inv->value("groupId", std::string()));
        Group* g = group(gid);
        if (!g) return noGroup();
        (*inv)["status"] = "accepted";
        if (!member(gid, u->uid)) addMember(gid, u->uid);
        changed(gid, "members");
        for (const auto& m : g->members)
            if (m.uid == u->uid) return Reply::json(viewOf(*g, m));
        return noGroup();
    });

    server.route("POST", "/api/invites/:iid/decline", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json* inv = invite(r.param("iid"));
        if (!inv) return Reply::error(404, QStringLiteral("Invitația nu există."));
        if (!invitesFor(*u).contains(*inv))
            return Reply::error(403, QStringLiteral("Invitația nu este pentru tine."));
        (*inv)["status"] = "declined";
        return ok();
    });

    server.route("DELETE", "/api/invites/:iid", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json* inv = invite(r.param("iid"));
        if (!inv) return Reply::error(404, QStringLiteral("Invitația nu există."));
        const QString gid = QString::fromStdString(inv->value("groupId", std::string()));
        const Member* m = member(gid, u->uid);
        const bool inviter = (*inv)["by"].value("uid", std::string()) == s8(u->uid);
        if (!inviter && !(m && m->role == "leader"))
            return Reply::error(
                403, QStringLiteral("Doar cine a invitat sau liderul poate anula invitația."));
        (*inv)["status"] = "cancelled";
        return ok();
    });

    server.route("PUT", "/api/groups/:gid/notify", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        const Member* m = member(r.param("gid"), u->uid);
        if (!m) return notMember();
        if (m->role != "leader") return leaderOnly();
        const Json body = r.json();
        const auto posts = optBool(body, "notifyPosts");
        const auto chat = optBool(body, "notifyChat");
        if (!posts || !chat)
            return Reply::error(400, QStringLiteral("Lipsesc setările notificărilor."));
        g->group["notifyPosts"] = *posts;
        g->group["notifyChat"] = *chat;
        if (auto a = optText(body, "admission")) {
            if (g->group.value("admissionLocked", false))
                return Reply::error(
                    409, QStringLiteral("Admiterea a fost hotărâtă prin votul grupului."));
            g->group["admission"] = s8(*a);
        }
        if (body.is_object() && body.contains("noticeKeepHours") &&
            body["noticeKeepHours"].is_number())
            g->group["noticeKeepHours"] = body["noticeKeepHours"].get<int>();
        changed(r.param("gid"), "settings");
        return Reply::json(viewOf(*g, *m));
    });

    server.route("GET", "/api/proposal-types", [this](Request& r) {
        if (!m_accounts.userOf(r)) return notSignedIn();
        return Reply::json(proposalTypes);
    });

    server.route("GET", "/api/groups/:gid/vote-levels", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        if (!member(r.param("gid"), u->uid)) return notMember();
        const bool inGog = !g->group.value("gogIds", Json::array()).empty();
        Json levels = Json::array({{{"cod", "grup"}, {"eticheta", "Grupul"}, {"activ", true}}});
        Json sup = {{"cod", "supergrup"}, {"eticheta", "Supergrupul"}, {"activ", inGog}};
        if (!inGog)
            sup["nota"] = "Grupul nu este într-un supergrup.";
        else
            sup["gogId"] = g->group["gogIds"][0];
        levels.push_back(sup);
        return Reply::json(levels);
    });

    server.route("POST", "/api/groups/:gid/proposals/id", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        if (!group(r.param("gid"))) return noGroup();
        if (!member(r.param("gid"), u->uid)) return notMember();
        return Reply::json({{"id", s8(nextId("prop"))}});
    });

    server.route("GET", "/api/proposal-fields/:kind/:subkind", [this](Request& r) {
        if (!m_accounts.userOf(r)) return notSignedIn();
        return Reply::json(fieldDefs);
    });

    server.route("POST", "/api/groups/:gid/proposals", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        if (!group(r.param("gid"))) return noGroup();
        const Member* m = member(r.param("gid"), u->uid);
        if (!m || m->role == "pending") return notMember();
        const Json body = r.json();
        const QString title = textOf(body, "title").trimmed();
        if (title.isEmpty()) return Reply::error(400, QStringLiteral("Scrie titlul propunerii."));
        const QString id = optText(body, "id").value_or(nextId("dec"));
        if (decision(id)) return Reply::error(409, QStringLiteral("Propunerea există deja."));
        Json& d = addDecision(r.param("gid"), id, title);
        d["status"] = "proposal";
        d["createdBy"] = userRef(u->uid);
        if (auto desc = optText(body, "description")) d["description"] = s8(*desc);
        d["kind"] = body.value("kind", Json("groupDecision"));
        if (auto sub = optText(body, "subkind")) d["subkind"] = s8(*sub);
        if (body.contains("details")) d["details"] = body["details"];
        d["supports"] = 1;
        d["supportsNeeded"] = 2;
        if (body.contains("fields") && body["fields"].is_array())
            m_fields.insert(id, body["fields"]);
        changed(r.param("gid"), "decisions");
        return Reply::json(d);
    });
}

namespace {
// Moves a drafting round to its next phase; past the last one only results remain.
void nextPhase(Json& round, int last) {
    const int phase = round.value("phase", 0);
    if (phase >= last)
        round.erase("phase");
    else
        round["phase"] = phase + 1;
}
} // namespace

void FakeGroups::decisionRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                               DecisionHandler handler) {
    // Every decision call needs a signed-in member of the decision's group.
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json* d = decision(r.param("id"));
        if (!d) return noDecision();
        if (!member(QString::fromStdString(d->value("groupId", std::string())), u->uid))
            return notMember();
        return handler(r, *u, *d);
    });
}

void FakeGroups::installDecisions(FakeServer& server) {
    decisionRoute(
        server, "POST", "/api/decisions/:id/vote", [this](Request& r, FakeUser&, Json& d) {
            const Json body = r.json();
            if (!body.is_object() || !body.contains("optionId") ||
                !body["optionId"].is_number_integer())
                return Reply::error(400, QStringLiteral("Alege o opțiune."));
            if (d.value("status", std::string()) != "open")
                return Reply::error(409, QStringLiteral("Votul nu este deschis."));
            const int option = body["optionId"].get<int>();
            for (auto& o : d["options"]) {
                if (o.value("id", -1) != option) continue;
                o["votes"] = o.value("votes", 0) + 1;
                d["voted"] = d.value("voted", 0) + 1;
                d["myVote"] = option;
                changed(QString::fromStdString(d.value("groupId", std::string())), "decisions");
                return Reply::json(d);
            }
            return Reply::error(400, QStringLiteral("Opțiunea nu există."));
        });

    decisionRoute(server, "POST", "/api/decisions/:id/candidate",
                  [this](Request&, FakeUser& u, Json& d) {
                      const std::string ref = "usr:" + s8(u.uid);
                      int maxId = 0;
                      for (const auto& o : d["options"]) {
                          if (o.value("ref", std::string()) == ref)
                              return Reply::error(409, QStringLiteral("Ești deja candidat."));
                          maxId = std::max(maxId, o.value("id", 0));
                      }
                      d["options"].push_back({{"id", maxId + 1},
                                              {"label", s8(u.displayName)},
                                              {"ref", ref},
                                              {"votes", 0},
                                              {"active", true}});
                      return Reply::json(d);
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/support",
                  [this](Request&, FakeUser&, Json& d) {
                      if (d.value("mySupport", false))
                          return Reply::error(409, QStringLiteral("Susții deja propunerea."));
                      d["mySupport"] = true;
                      d["supports"] = d.value("supports", 0) + 1;
                      return Reply::json(d);
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/presentation-live",
                  [this](Request&, FakeUser&, Json& d) {
                      d["presentLiveAt"] =
                          s8(QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate));
                      return Reply::json(d);
                  });

    decisionRoute(server, "GET", "/api/decisions/:id/fields", [this](Request& r, FakeUser&, Json&) {
        Json out = Json::array();
        for (const auto& f : m_fields.value(r.param("id"), Json::array())) {
            Json field = {{"field", f.value("field", std::string())},
                          {"label", f.value("field", std::string())},
                          {"type", "text"}};
            if (f.contains("value")) field["value"] = f["value"];
            if (f.contains("path")) field["path"] = f["path"];
            field["required"] = false;
            field["used"] = f.value("used", false);
            out.push_back(field);
        }
        return Reply::json(out);
    });

    decisionRoute(server, "GET", "/api/decisions/:id/messages",
                  [this](Request& r, FakeUser&, Json&) {
                      return Reply::json({{"items", drafting(r.param("id")).messages}});
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/messages",
                  [this](Request& r, FakeUser& u, Json&) {
                      const QString text = textOf(r.json(), "text").trimmed();
                      if (text.isEmpty())
                          return Reply::error(400, QStringLiteral("Scrie mesajul."));
                      Json& items = drafting(r.param("id")).messages;
                      items.push_back({{"id", int(items.size()) + 1},
                                       {"user", userRef(u.uid)},
                                       {"text", s8(text)},
                                       {"at", s8(nowIso())}});
                      return Reply::json({{"items", items}});
                  });
}

void FakeGroups::installDrafting(FakeServer& server) {
    auto isCreator = [](const Json& d, const FakeUser& u) {
        return d["createdBy"].value("uid", std::string()) == u.uid.toStdString();
    };
    // The cycle as one user sees it: the permission flags are the user's own.
    auto cycleFor = [this, isCreator](const Json& d, const FakeUser& u) {
        Json c = drafting(QString::fromStdString(d.value("id", std::string()))).cycle;
        const Member* m = member(QString::fromStdString(d.value("groupId", std::string())), u.uid);
        bool validator = false, decided = false;
        for (const auto& k : c["keys"])
            if (k["validator"].value("uid", std::string()) == s8(u.uid)) {
                validator = true;
                decided = k.contains("ok");
            }
        const std::string status = d.value("status", std::string());
        c["canDone"] = isCreator(d, u) && status != "validating" && status != "cancelled";
        c["canSetValidators"] = m && m->role == "leader";
        c["canValidate"] = validator && !decided && status == "validating";
        c["canWithdraw"] = isCreator(d, u) && status != "cancelled";
        return c;
    };
    auto paragraphsFor = [this, isCreator](const Json& d, const FakeUser& u) {
        Json p = drafting(QString::fromStdString(d.value("id", std::string()))).paragraphs;
        p["mine"] = isCreator(d, u);
        return p;
    };
    auto articlesFor = [this](const Json& d, const FakeUser& u) {
        Json a = drafting(QString::fromStdString(d.value("id", std::string()))).articles;
        bool redactor = false;
        for (const auto& x :
             drafting(QString::fromStdString(d.value("id", std::string()))).cycle["redactori"])
            if (x.value("uid", std::string()) == s8(u.uid)) redactor = true;
        a["redactor"] = redactor;
        for (auto& item : a["items"])
            for (auto& am : item["amendments"])
                am["mine"] = am["author"].value("uid", std::string()) == s8(u.uid);
        return a;
    };

    decisionRoute(server, "GET", "/api/decisions/:id/cycle",
                  [=](Request&, FakeUser& u, Json& d) { return Reply::json(cycleFor(d, u)); });

    decisionRoute(server, "PUT", "/api/decisions/:id/validators",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      const Member* m =
                          member(QString::fromStdString(d.value("groupId", std::string())), u.uid);
                      if (!m || m->role != "leader") return leaderOnly();
                      const Json body = r.json();
                      if (!body.is_object() || !body.contains("uids") || !body["uids"].is_array())
                          return Reply::error(400, QStringLiteral("Alege validatorii."));
                      Json& c = drafting(r.param("id")).cycle;
                      c["validatori"] = Json::array();
                      c["keys"] = Json::array();
                      for (const auto& uid : body["uids"]) {
                          if (!uid.is_string())
                              return Reply::error(400, QStringLiteral("Alege validatorii."));
                          const Json ref = userRef(QString::fromStdString(uid.get<std::string>()));
                          c["validatori"].push_back(ref);
                          c["keys"].push_back({{"validator", ref}});
                      }
                      return Reply::json(cycleFor(d, u));
                  });

    decisionRoute(
        server, "POST", "/api/decisions/:id/validation",
        [=, this](Request& r, FakeUser& u, Json& d) {
            const Json body = r.json();
            const auto okValue = optBool(body, "ok");
            if (!okValue)
                return Reply::error(400, QStringLiteral("Spune dacă validezi documentul."));
            Json& c = drafting(r.param("id")).cycle;
            for (auto& k : c["keys"]) {
                if (k["validator"].value("uid", std::string()) != s8(u.uid)) continue;
                k["ok"] = *okValue;
                if (auto motiv = optText(body, "motiv")) {
                    k["motiv"] = s8(*motiv);
                    if (!*okValue) c["back"].push_back(s8(*motiv));
                }
                if (!*okValue) d["status"] = "drafting";
                return Reply::json(cycleFor(d, u));
            }
            return Reply::error(403, QStringLiteral("Nu ești validator al acestui document."),
                                QStringLiteral("forbidden"));
        });

    decisionRoute(server, "POST", "/api/decisions/:id/withdraw",
                  [=](Request&, FakeUser& u, Json& d) {
                      if (!isCreator(d, u))
                          return Reply::error(
                              403, QStringLiteral("Doar cine a propus poate retrage propunerea."));
                      d["status"] = "cancelled";
                      return Reply::json(cycleFor(d, u));
                  });

    decisionRoute(
        server, "POST", "/api/decisions/:id/drafting-done", [=](Request&, FakeUser& u, Json& d) {
            if (!isCreator(d, u))
                return Reply::error(403, QStringLiteral("Doar redactorii pot încheia redactarea."));
            d["status"] = "validating";
            return Reply::json(cycleFor(d, u));
        });

    decisionRoute(server, "GET", "/api/decisions/:id/paragraphs",
                  [=](Request&, FakeUser& u, Json& d) { return Reply::json(paragraphsFor(d, u)); });

    decisionRoute(server, "POST", "/api/decisions/:id/paragraphs/done",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      if (!isCreator(d, u))
                          return Reply::error(
                              403, QStringLiteral("Doar cine a propus poate încheia etapa."));
                      Json& p = drafting(r.param("id")).paragraphs;
                      nextPhase(p, 3);
                      return Reply::json(paragraphsFor(d, u));
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/paragraphs/:n/vote",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      const Json body = r.json();
                      const QString choice = textOf(body, "choice");
                      if (!validChoice(choice))
                          return Reply::error(400, QStringLiteral("Alege da sau nu."));
                      Json& items = drafting(r.param("id")).paragraphs["items"];
                      const int n = indexOf(r.param("n"));
                      if (n < 0 || n >= int(items.size()))
                          return Reply::error(404, QStringLiteral("Paragraful nu există."));
                      Json& item = items[n];
                      item[s8(choice)] = item.value(s8(choice), 0) + 1;
                      item["myChoice"] = s8(choice);
                      if (auto motiv = optText(body, "motiv")) {
                          if (!item.contains("reasons")) item["reasons"] = Json::array();
                          item["reasons"].push_back(s8(*motiv));
                      }
                      return Reply::json(paragraphsFor(d, u));
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/paragraphs/:n/rewrite",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      if (!isCreator(d, u))
                          return Reply::error(
                              403, QStringLiteral("Doar cine a propus poate rescrie paragraful."));
                      Json& items = drafting(r.param("id")).paragraphs["items"];
                      const int n = indexOf(r.param("n"));
                      if (n < 0 || n >= int(items.size()))
                          return Reply::error(404, QStringLiteral("Paragraful nu există."));
                      items[n]["newText"] = s8(textOf(r.json(), "text"));
                      items[n]["state"] = "rewritten";
                      return Reply::json(paragraphsFor(d, u));
                  });

    decisionRoute(server, "GET", "/api/decisions/:id/articles",
                  [=](Request&, FakeUser& u, Json& d) { return Reply::json(articlesFor(d, u)); });

    decisionRoute(server, "POST", "/api/decisions/:id/articles/done",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      if (!isCreator(d, u))
                          return Reply::error(
                              403, QStringLiteral("Doar cine a propus poate încheia etapa."));
                      Json& a = drafting(r.param("id")).articles;
                      nextPhase(a, 4);
                      return Reply::json(articlesFor(d, u));
                  });

    decisionRoute(
        server, "POST", "/api/decisions/:id/articles/:n/amendment",
        [=, this](Request& r, FakeUser& u, Json& d) {
            Json& a = drafting(r.param("id")).articles;
            const int n = indexOf(r.param("n"));
            if (n < 0 || n >= int(a["items"].size()))
                return Reply::error(404, QStringLiteral("Articolul nu există."));
            const Json body = r.json();
            const bool abrogate = optBool(body, "abrogate").value_or(false);
            const auto text = optText(body, "text");
            Json& list = a["items"][n]["amendments"];
            Json kept = Json::array();
            for (const auto& am : list)
                if (am["author"].value("uid", std::string()) != s8(u.uid)) kept.push_back(am);
            list = kept;
            if (abrogate || text) {
                Json am = {{"id", ++m_seq}, {"author", userRef(u.uid)}, {"abrogate", abrogate}};
                if (text) am["text"] = s8(*text);
                am["state"] = "proposed";
                am["yes"] = 0;
                am["no"] = 0;
                list.push_back(am);
            }
            return Reply::json(articlesFor(d, u));
        });

    decisionRoute(server, "POST", "/api/decisions/:id/articles/:n/final",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      if (!articlesFor(d, u).value("redactor", false))
                          return Reply::error(
                              403, QStringLiteral("Doar redactorii scriu forma finală."));
                      Json& items = drafting(r.param("id")).articles["items"];
                      const int n = indexOf(r.param("n"));
                      if (n < 0 || n >= int(items.size()))
                          return Reply::error(404, QStringLiteral("Articolul nu există."));
                      const Json body = r.json();
                      items[n]["abrogated"] = optBool(body, "abrogate").value_or(false);
                      if (auto text = optText(body, "text")) items[n]["finalText"] = s8(*text);
                      items[n]["needsMerge"] = false;
                      return Reply::json(articlesFor(d, u));
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/articles/:n/vote",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      const QString choice = textOf(r.json(), "choice");
                      if (!validChoice(choice))
                          return Reply::error(400, QStringLiteral("Alege da sau nu."));
                      Json& items = drafting(r.param("id")).articles["items"];
                      const int n = indexOf(r.param("n"));
                      if (n < 0 || n >= int(items.size()))
                          return Reply::error(404, QStringLiteral("Articolul nu există."));
                      items[n][s8(choice)] = items[n].value(s8(choice), 0) + 1;
                      items[n]["myChoice"] = s8(choice);
                      return Reply::json(articlesFor(d, u));
                  });

    decisionRoute(server, "POST", "/api/decisions/:id/amendments/:n/vote",
                  [=, this](Request& r, FakeUser& u, Json& d) {
                      const QString choice = textOf(r.json(), "choice");
                      if (!validChoice(choice))
                          return Reply::error(400, QStringLiteral("Alege da sau nu."));
                      const int n = indexOf(r.param("n"));
                      for (auto& item : drafting(r.param("id")).articles["items"])
                          for (auto& am : item["amendments"])
                              if (am.value("id", -1) == n) {
                                  am[s8(choice)] = am.value(s8(choice), 0) + 1;
                                  am["myChoice"] = s8(choice);
                                  return Reply::json(articlesFor(d, u));
                              }
                      return Reply::error(404, QStringLiteral("Amendamentul nu există."));
                  });
}

} // namespace quorvane::fake
