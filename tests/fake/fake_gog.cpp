/*
 * Holds supergroups made of the groups in FakeGroups, and each group's own state towards them.
 * Tests add supergroups with addGog, which also writes the link into each child group and into
 * m_groupGog; the routes then list them, show one, or show a group's state and candidates. Joining
 * and leaving don't change membership: they open a decision in the group and note it in the
 * group's state as "openVote". That note and the "gog" key decide whether a further request is
 * accepted.
 */
#include "fake_gog.h"

#include <QDateTime>
#include <algorithm>

namespace quorvane::fake {

namespace {
std::string s8(const QString& s) {
    return s.toStdString();
}
// Gives "" when v is not an object or lacks the key, so a malformed request body ends as an empty
// id. A key that holds something other than a string makes value throw.
QString q8(const Json& v, const char* key) {
    return QString::fromStdString(v.is_object() ? v.value(key, std::string()) : std::string());
}
QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}
// One day ago, for the dates from which a group may join or leave: a client sees them as already
// passed.
QString pastIso() {
    return QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
}

Reply noGroup() {
    return Reply::error(404, QStringLiteral("Grupul nu există."));
}
Reply notMember() {
    return Reply::error(403, QStringLiteral("Nu ești membru al acestui grup."),
                        QStringLiteral("forbidden"));
}
} // namespace

FakeGog::FakeGog(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups)
    : m_accounts(accounts), m_groups(groups) {
    install(server);
}

// Links existing groups to a new supergroup, so the groups must be added first: ids that m_groups
// doesn't know are skipped. Returns the stored object, to which a test can add optional keys such
// as "leaderNow".
Json& FakeGog::addGog(const QString& id, const QString& name, int level,
                      const QStringList& groupIds) {
    Json children = Json::array();
    int people = 0;
    const Json ref = {{"id", s8(id)}, {"name", s8(name)}, {"level", level}};
    for (const auto& gid : groupIds) {
        FakeGroups::Group* g = m_groups.group(gid);
        if (!g) continue;
        const int members = int(g->members.size());
        // Adds up memberships, not persons: somebody who belongs to two of the groups counts
        // twice.
        people += members;
        Json child = {{"group",
                       {{"id", s8(gid)},
                        {"name", g->group.value("name", std::string())},
                        {"tier", g->group.value("tier", std::string())},
                        {"kind", g->group.value("kind", std::string())}}},
                      {"members", members}};
        if (g->group.contains("leader")) child["leader"] = g->group["leader"];
        // Has to be read before the push_back below: the list is empty only for the first group
        // found, which becomes the mother.
        child["mother"] = children.empty();
        // Integer division over the ids passed in, skipped ones included: three ids give 33 each,
        // which adds up to 99.
        child["sharePct"] = groupIds.isEmpty() ? 0 : 100 / int(groupIds.size());
        child["joinedAt"] = s8(nowIso());
        child["active"] = true;
        children.push_back(child);
        // push_back turns a null into an array, so a group that has no "gogIds" yet needs no
        // preparation.
        g->group["gogIds"].push_back(s8(id));
        // Replaces the state the group had, so an earlier "openVote" or "canJoinAt" is gone and
        // the "gog" key makes join refuse.
        m_groupGog.insert(gid, {{"groupId", s8(gid)},
                                {"gog", ref},
                                {"since", s8(nowIso())},
                                {"canLeaveAt", s8(pastIso())},
                                {"active", true}});
    }
    // Level 1 is written as "secondary" and each other level as "tertiary".
    m_gogs.push_back({{"id", s8(id)},
                      {"name", s8(name)},
                      {"level", level},
                      {"tier", level == 1 ? "secondary" : "tertiary"},
                      {"kind", "altele"},
                      {"state", "active"},
                      {"createdAt", s8(nowIso())},
                      {"children", children},
                      {"members", people},
                      {"sessions", Json::array()}});
    return m_gogs.back();
}

Json* FakeGog::gog(const QString& id) {
    for (auto& g : m_gogs)
        if (q8(g, "id") == id) return &g;
    return nullptr;
}

// Creates the state on first use. A state made here has no "gog" key, which is how join and leave
// recognise a group outside any supergroup; an unknown group gets an empty "since" and is not
// active. The reference is to the stored state, so what callers write through it is kept.
Json& FakeGog::groupGog(const QString& groupId) {
    auto it = m_groupGog.find(groupId);
    if (it != m_groupGog.end()) return *it;
    const FakeGroups::Group* g = m_groups.group(groupId);
    const bool active = g && g->group.value("status", std::string()) == "active";
    return *m_groupGog.insert(
        groupId, {{"groupId", s8(groupId)},
                  {"since", g ? g->group.value("createdAt", std::string()) : std::string()},
                  {"canJoinAt", s8(pastIso())},
                  {"active", active}});
}

Json FakeGog::candidatesFor(const QString& groupId) {
    // A list set by the test wins, even an empty one, which leaves the group nothing to join.
    // Otherwise each supergroup added so far is offered.
    if (candidates.contains(groupId)) return candidates.value(groupId);
    Json list = Json::array();
    for (const auto& g : m_gogs)
        list.push_back({{"id", g["id"]},
                        {"name", g["name"]},
                        {"isGog", true},
                        {"groups", g["children"].size()},
                        {"members", g["members"]}});
    return list;
}

Json FakeGog::splitFor(const QString& groupId) {
    if (splits.contains(groupId)) return splits.value(groupId);
    const FakeGroups::Group* g = m_groups.group(groupId);
    const int members = g ? int(g->members.size()) : 0;
    // A group of five may split, with 1 to 4 people leaving; a group of one is refused with a
    // reason and gets maxPeople 0. An unknown group counts as having no members, and max keeps its
    // upper bound at 0 instead of -1.
    Json info = {{"allowed", members >= 2}};
    if (members < 2) info["reason"] = "Grupul are prea puțini membri.";
    info["path"] = "normal";
    info["minPeople"] = 1;
    info["maxPeople"] = std::max(0, members - 1);
    return info;
}

// Adds the decision to the group and then marks it as a supergroup vote of the given subkind. The
// counter goes up before each use, so two votes never share an id. The caller must make sure the
// group exists, which memberRoute does for join and leave.
Json& FakeGog::openVote(const QString& groupId, const QString& subkind, const QString& title,
                        const QString& uid) {
    Json& d = m_groups.addDecision(groupId, QStringLiteral("gogdec_%1").arg(++m_seq), title);
    FakeUser* u = m_accounts.byUid(uid);
    // A uid without an account still gets a "createdBy", with an empty name.
    d["createdBy"] = {{"uid", s8(uid)}, {"name", u ? s8(u->displayName) : std::string()}};
    d["kind"] = "groupDecision";
    d["subkind"] = s8(subkind);
    return d;
}

void FakeGog::userRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                        Handler handler) {
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        return (this->*handler)(r, *u);
    });
}

// For patterns that contain ":gid". The checks run from general to particular: 401 without a user,
// 404 for an unknown group, 403 for a user outside it. Handlers behind it can therefore rely on
// the group and the membership.
void FakeGog::memberRoute(FakeServer& server, const QByteArray& method, const QString& pattern,
                          Handler handler) {
    server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        if (!m_groups.group(r.param("gid"))) return noGroup();
        if (!m_groups.member(r.param("gid"), u->uid)) return notMember();
        return (this->*handler)(r, *u);
    });
}

void FakeGog::install(FakeServer& server) {
    userRoute(server, "GET", "/api/gog", &FakeGog::listGogs);
    userRoute(server, "GET", "/api/gog/:id", &FakeGog::gogDetail);
    memberRoute(server, "GET", "/api/groups/:gid/gog", &FakeGog::groupState);
    memberRoute(server, "GET", "/api/groups/:gid/gog/candidates", &FakeGog::groupCandidates);
    memberRoute(server, "POST", "/api/groups/:gid/gog/join", &FakeGog::join);
    memberRoute(server, "POST", "/api/groups/:gid/gog/leave", &FakeGog::leave);
    installSplit(server);
}

Reply FakeGog::listGogs(Request&, FakeUser& u) {
    Json list = Json::array();
    for (const auto& g : m_gogs)
        for (const auto& child : g["children"]) {
            const QString gid = q8(child["group"], "id");
            // Only supergroups with a child group of this user are listed, unlike gogDetail, which
            // answers any signed-in user.
            if (!m_groups.member(gid, u.uid)) continue;
            Json view = {{"gog", {{"id", g["id"]}, {"name", g["name"]}, {"level", g["level"]}}},
                         {"state", g["state"]},
                         {"groups", g["children"].size()},
                         {"members", g["members"]},
                         {"myGroup", child["group"]}};
            // addGog writes neither "leaderNow" nor "groupId", so they appear only when they were
            // added to the stored object afterwards.
            if (g.contains("leaderNow")) view["leaderNow"] = g["leaderNow"];
            if (g.contains("groupId")) view["groupId"] = g["groupId"];
            list.push_back(view);
            // One entry per supergroup: a user in two of its groups sees the first one as
            // "myGroup".
            break;
        }
    return Reply::json(list);
}

Reply FakeGog::gogDetail(Request& r, FakeUser&) {
    const Json* g = gog(r.param("id"));
    if (!g) return Reply::error(404, QStringLiteral("Supergrupul nu există."));
    return Reply::json(*g);
}

Reply FakeGog::groupState(Request& r, FakeUser&) {
    return Reply::json(groupGog(r.param("gid")));
}

Reply FakeGog::groupCandidates(Request& r, FakeUser&) {
    return Reply::json(candidatesFor(r.param("gid")));
}

// Refuses with 409 while the group is in a supergroup or has a vote open, and with 400 for a
// target that is not among the candidates. state stays in use after candidatesFor and openVote, so
// neither may insert into m_groupGog.
Reply FakeGog::join(Request& r, FakeUser& u) {
    Json& state = groupGog(r.param("gid"));
    if (state.contains("gog"))
        return Reply::error(409, QStringLiteral("Grupul este deja într-un supergrup."));
    if (state.contains("openVote"))
        return Reply::error(409,
                            QStringLiteral("Grupul are deja un vot deschis despre supergrup."));
    const Json body = r.json();
    const QString target = q8(body, "target");
    bool known = false;
    // Checks the same list that groupCandidates sends, so a candidate set by the test is accepted
    // even if no supergroup was added under its id.
    for (const auto& c : candidatesFor(r.param("gid")))
        if (q8(c, "id") == target) known = true;
    if (!known) return Reply::error(400, QStringLiteral("Alege un supergrup din listă."));
    Json& d = openVote(r.param("gid"), "gogJoin", QStringLiteral("Cerem afilierea"), u.uid);
    // Stores a copy of the decision, so openVote must have filled in its fields by now; later
    // changes to the decision don't reach the state. While the key is there, both join and leave
    // reply 409.
    state["openVote"] = d;
    return Reply::json(d);
}

// The mirror of join: it needs the "gog" key that join refuses. The key stays after the vote is
// opened, so the group still shows as part of the supergroup.
Reply FakeGog::leave(Request& r, FakeUser& u) {
    Json& state = groupGog(r.param("gid"));
    if (!state.contains("gog"))
        return Reply::error(409, QStringLiteral("Grupul nu este într-un supergrup."));
    if (state.contains("openVote"))
        return Reply::error(409,
                            QStringLiteral("Grupul are deja un vot deschis despre supergrup."));
    Json& d = openVote(r.param("gid"), "gogLeave", QStringLiteral("Ieșim din supergrup"), u.uid);
    state["openVote"] = d;
    return Reply::json(d);
}

} // namespace quorvane::fake
