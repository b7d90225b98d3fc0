/*
 * Keeps the state behind the group endpoints as JSON records and shapes it into the replies and
 * socket messages a client sees. Construction fills the proposal catalogue, lets each family of
 * endpoints register its routes and joins the server's socket handling. A request passes a route
 * guard, which finds the user and the record before it calls the handler named at registration.
 * The seeding methods write into the same stores the guards search, so a test can prepare state
 * without going through the endpoints. Lookups scan by id and hand out pointers into those stores,
 * so a handler edits the record itself.
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

#include <QDateTime>
#include <QWebSocket>
#include <algorithm>
#include <utility>

namespace quorvane::fake {

using namespace groups;

// The route guards and the socket handler installed from here capture this object, so it must stay
// alive and in place for as long as the server can still call them.
FakeGroups::FakeGroups(FakeServer& server, FakeAccounts& accounts)
    : m_server(server), m_accounts(accounts) {
    // The ids tie the catalogue to the field definitions through typeId: type 1 owns the two
    // entries of fieldDefs and type 2 the entry in fieldDefsByType. Type 3 has no definitions of
    // its own, so a request for its fields falls back to fieldDefs.
    proposalTypes = Json::array({
        {{"id", 1},
         {"categorie", "grup"},
         {"kind", "groupDecision"},
         {"subkind", "memberNew"},
         {"label", "Membru nou"},
         {"activ", true}},
        {{"id", 2},
         {"categorie", "documente"},
         {"kind", "document"},
         {"subkind", "topicNew"},
         {"label", "Topic nou"},
         {"activ", true}},
        {{"id", 3},
         {"categorie", "evenimente"},
         {"kind", "event"},
         {"subkind", "meeting"},
         {"label", "Întrunire"},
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
    // A new topic is drafted in the group: its proposal carries no CV.
    fieldDefsByType.insert(QStringLiteral("document/topicNew"),
                           Json::array({{{"id", 3},
                                         {"typeId", 2},
                                         {"field", "motivare"},
                                         {"label", "De ce e nevoie de acest document"},
                                         {"type", "longtext"},
                                         {"required", false},
                                         {"maxChars", 2000}}}));
    installMemberships();
    installInvites();
    installTopics();
    installProposals();
    installDecisions();
    installDrafting();

    // Answer a client's presence with the online members of its groups.
    auto previous = server.onSocketMessage;
    // The handler installed before is captured by value and runs first, so taking over the single
    // callback does not silence it. The origins are held in a local because the iterator points
    // into them, and a socket with no recorded origin is ignored, since its user could not be
    // found.
    server.onSocketMessage = [this, previous](QWebSocket* ws, const Json& message) {
        if (previous) previous(ws, message);
        const auto origins = m_server.socketOrigin();
        if (auto it = origins.constFind(ws); it != origins.cend()) onSocketMessage(message, *it);
    };
}

// One counter serves all prefixes, so ids stay distinct by number as well: after inv_1, the next
// id made with another prefix ends in _2.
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
    // An empty leader uid makes a group without a leader and without members; createdBy is still
    // written, with an empty uid and whatever name that looks up to.
    if (!leaderUid.isEmpty()) g.group["leader"] = userRef(leaderUid);
    m_groups.push_back(std::move(g));
    // The local was moved from, so the leader has to be added to the stored copy. That reference
    // is also what the caller gets, and it survives later addGroup calls because the deque only
    // grows at its end here.
    Group& added = m_groups.back();
    if (!leaderUid.isEmpty()) added.members.append({leaderUid, "leader", nowIso(), true, {}, {}});
    return added;
}

void FakeGroups::addMember(const QString& groupId, const QString& uid, const QString& role) {
    // An unknown group is ignored silently. Nothing checks for a uid already present: member()
    // would find the first entry while the member count includes both, so callers pass each uid
    // once per group.
    if (Group* g = group(groupId)) g->members.append({uid, role, nowIso(), false, {}, {}});
}

QString FakeGroups::addInvite(const QString& groupId, const QString& byUid, const QString& toUid) {
    const QString id = nextId("inv");
    // The invitation names its recipient twice: "to" is the reference clients see, while toUid is
    // what invitesFor matches and is stripped before sending.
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
    // A missing group is made on the spot, named after its id and without a leader or members, so
    // a topic can be seeded on its own; the member routes still refuse everybody there until a
    // member is added.
    if (!g) g = &addGroup(groupId, groupId, {});
    g->topics.push_back({{"id", s8(id)},
                         {"name", s8(name)},
                         {"kind", "discussion"},
                         {"order", int(g->topics.size())},
                         {"rights", Json::array()},
                         {"closed", false},
                         {"fixed", false}});
    // This refers to an element inside the group's JSON array, which may move when it grows, so
    // finish editing it before adding another topic to the same group.
    return g->topics.back();
}

Json& FakeGroups::addDecision(const QString& groupId, const QString& id, const QString& title) {
    const Group* g = group(groupId);
    // The electorate is counted once, at this moment, so add the members before the decision;
    // those added later change neither voters nor majority. The majority is more than half: 4
    // voters need 4 / 2 + 1 = 3, and 5 voters also need 3. An unknown group gives 0 voters and a
    // majority of 1.
    const int voters = g ? int(g->members.size()) : 0;
    QString creator;
    if (g)
        for (const auto& m : g->members)
            if (m.role == "leader") creator = m.uid;
    // Clients vote by option id, while ref marks the meaning that the yes, no and abstain counters
    // follow, so a changed label does no harm but a changed ref does.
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
    // std::as_const selects the const overload; without it this method would call itself without
    // end. Casting the const away is valid because the object is not const here.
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
    // Null covers both an unknown group and a uid outside the group; memberRoute looks the group
    // up first so that it can answer the two cases differently.
    return nullptr;
}

// The drafting state is made on the first request for it and returned as stored from then on, so
// edits persist. The group and creator are copied at that first call, and an id without a decision
// gets an empty group and an empty drafter. Unlike the deques, a QHash does not promise stable
// references, so do not hold the result while drafting for another decision is created.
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
    // idx counts from 0 and the displayed number from 1, so article(0) is number "1" with the text
    // "Textul articolului 1.".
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

// The name is read from the account at the time of the call. References stored in a record keep
// that name, while those built for a reply, such as the member list, follow a later change. An
// unknown uid gets an empty name.
Json FakeGroups::userRef(const QString& uid) const {
    FakeUser* u = m_accounts.byUid(uid);
    return {{"uid", s8(uid)}, {"name", u ? s8(u->displayName) : std::string()}};
}

Json FakeGroups::groupJson(const Group& g) const {
    Json j = g.group;
    // memberCount sits after "leader", as the record orders it.
    Json out = Json::object();
    // The count is worked out on each read, so it cannot drift from the member list; it includes
    // every entry whatever its role. It goes in just before createdAt, and a record without that
    // key gets it after the loop.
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
    // An unset preference is left out of the view, which keeps "not chosen yet" apart from an
    // explicit false.
    if (m.notifyPosts) v["notifyPosts"] = *m.notifyPosts;
    if (m.notifyChat) v["notifyChat"] = *m.notifyChat;
    return v;
}

// Works on a copy, so the stored invitation keeps toUid and groupId for matching. The object is
// rebuilt key by key to place the group right after the id, and a group that no longer resolves is
// sent as its bare id.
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
            {"invites", invites},
            {"newMembers", newMembersOf(g)}};
}

Json FakeGroups::newMembersOf(const Group& g) const {
    // Proposed members whose decision is still on its way, then the people
    // invited, named as the client matches them to their invitations.
    const std::string gid = g.group.value("id", std::string());
    Json out = Json::array();
    for (const auto& d : m_decisions) {
        if (d.value("groupId", std::string()) != gid ||
            d.value("subkind", std::string()) != "memberNew")
            continue;
        const std::string status = d.value("status", std::string());
        // An open decision is reported as "voting"; any status outside these three gives null, and
        // the decision is skipped as no longer on its way.
        const char* stage = status == "proposal"     ? "proposal"
                            : status == "presenting" ? "presenting"
                            : status == "open"       ? "voting"
                                                     : nullptr;
        if (!stage) continue;
        const Json details = d.value("details", Json::object());
        // The name comes from the username, then the email, then the title. With neither detail
        // present, the title "Membru nou: Ana" gives "Ana", and a title without the prefix is used
        // whole.
        QString name = textOf(details, "username");
        if (name.isEmpty()) name = textOf(details, "email");
        if (name.isEmpty()) {
            const QString prefix = QStringLiteral("Membru nou:");
            name = textOf(d, "title");
            if (name.startsWith(prefix)) name = name.mid(prefix.size()).trimmed();
        }
        Json row = {{"name", s8(name)}, {"status", stage}, {"decisionId", d["id"]}};
        if (status == "proposal") {
            row["supports"] = d.value("supports", 0);
            row["supportsNeeded"] = d.value("supportsNeeded", 0);
        }
        row["since"] = d.value("createdAt", std::string());
        out.push_back(std::move(row));
    }
    for (const auto& inv : m_invites) {
        if (inv.value("groupId", std::string()) != gid ||
            inv.value("status", std::string()) != "pending")
            continue;
        // An invitation made for an account carries "to", while one made for an address has only
        // toEmail, which then stands in for the name.
        const std::string name = inv.contains("to") ? inv["to"].value("name", std::string())
                                                    : inv.value("toEmail", std::string());
        out.push_back({{"name", name},
                       {"status", "invited"},
                       {"since", inv.value("createdAt", std::string())}});
    }
    return out;
}

QList<Json> FakeGroups::invitesFor(const FakeUser& user) const {
    QList<Json> out;
    for (const auto& inv : m_invites) {
        if (inv.value("status", std::string()) != "pending") continue;
        const bool toUser = inv.value("toUid", std::string()) == s8(user.uid);
        // The check for an empty address matters: an invitation without toEmail reads as an empty
        // string here and would otherwise match every user who has no email.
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
    // An absent argument leaves its key out of the message instead of sending an empty string, so
    // a change can be announced without naming a group or a kind.
    Json msg = {{"type", "groupChanged"}};
    if (what) msg["what"] = s8(*what);
    if (groupId) msg["groupId"] = s8(*groupId);
    m_server.push(msg);
}

// Handlers report changes through here so that pushOnChange decides whether clients hear of them;
// a test that wants a message regardless calls pushChanged.
void FakeGroups::changed(const QString& groupId, const QString& what) {
    if (pushOnChange) pushChanged(groupId, what);
}

void FakeGroups::onSocketMessage(const Json& message, const Request& origin) {
    if (!message.is_object() || message.value("type", std::string()) != "groupPresence") return;
    // The message itself names no user: identity comes from the token in the query of the request
    // that opened the socket, and an unknown token ends the matter here.
    FakeUser* u = m_accounts.userOfToken(origin.queryValue("token").value_or(QString()));
    if (!u) return;
    // Recorded before the loop so that the sender appears in its own groups' lists. A user in two
    // groups causes two messages, each listing only the members of that group who have announced
    // themselves, and other groups get none.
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

void FakeGroups::userRoute(const QByteArray& method, const QString& pattern, UserHandler handler) {
    m_server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        return (this->*handler)(r, *u);
    });
}

// Checks only the sign-in and the group, so a handler registered here also runs for users outside
// the group and must deal with that itself.
void FakeGroups::groupRoute(const QByteArray& method, const QString& pattern,
                            GroupHandler handler) {
    m_server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        return (this->*handler)(r, *u, *g);
    });
}

void FakeGroups::memberRoute(const QByteArray& method, const QString& pattern,
                             MemberHandler handler) {
    // The order of the checks decides which refusal is sent: sign-in, then the group, then
    // membership. The Member passed on lies inside the group's own list, so a handler that adds or
    // removes members must not use it afterwards.
    m_server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Group* g = group(r.param("gid"));
        if (!g) return noGroup();
        const Member* m = member(r.param("gid"), u->uid);
        if (!m) return notMember();
        return (this->*handler)(r, *u, *g, *m);
    });
}

void FakeGroups::inviteRoute(const QByteArray& method, const QString& pattern,
                             RecordHandler handler) {
    m_server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        Json* inv = invite(r.param("iid"));
        if (!inv) return noInvite();
        // The guard does not compare the user with the invitation, so whether this user may act on
        // it is left to the handler, which gets the stored record and can change its status
        // directly.
        return (this->*handler)(r, *u, *inv);
    });
}

void FakeGroups::decisionRoute(const QByteArray& method, const QString& pattern,
                               RecordHandler handler) {
    // Every decision call needs a signed-in member of the decision's group.
    m_server.route(method, pattern, [this, handler](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return notSignedIn();
        // Stages are brought up to date before the lookup, so the handler sees the decision as of
        // now: a vote sent after the deadline meets a decision already closed. A request without a
        // signed-in user returns earlier and moves nothing.
        settleDecisions();
        Json* d = decision(r.param("id"));
        if (!d) return noDecision();
        // The path names only the decision, so the group to check membership against comes from
        // the record.
        if (!member(qtext(*d, "groupId"), u->uid)) return notMember();
        return (this->*handler)(r, *u, *d);
    });
}

} // namespace quorvane::fake
