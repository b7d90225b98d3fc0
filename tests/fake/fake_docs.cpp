/*
 * Serves a document service from memory for tests: seeded groups, projects, topics and files are
 * answered as JSON under /api/docs. The add methods fill shared containers, and the route handlers
 * read and change those same containers, so a test can seed state, send requests and then inspect
 * the result. A request first has its ticket resolved to a user, then in most routes passes a
 * group membership check, and the reply is put together by the Json builders. Placement rests on a
 * tree of codes, made of the domain nodes plus extensions that belong to one group, which parentOf
 * walks upward.
 */
#include "fake_docs.h"

#include <algorithm>
#include <map>

namespace quorvane::fake {

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}
// Reads a string field leniently: a body that is not an object, a missing key and a value of
// another type all give a null QString. Handlers can therefore test isEmpty() alone, but cannot
// tell a missing field from an empty one.
QString q(const Json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string()
               ? QString::fromStdString(body[key].get<std::string>())
               : QString();
}
Reply notFound() {
    return Reply::error(404, QStringLiteral("Nu există."));
}
// Carries the same "forbidden" code as the role refusals below, so a client can tell them apart
// only by the text.
Reply notMember() {
    return Reply::error(403, QStringLiteral("Nu ești membru al grupului."), "forbidden");
}

Reply forbidden(const QString& text) {
    return Reply::error(403, text, "forbidden");
}
Reply leaderOnly() {
    return forbidden(QStringLiteral("Doar liderul documentelor poate face asta."));
}
Reply notYours() {
    return forbidden(QStringLiteral("Topicul nu e al tău."));
}

// Starting from an explicit array makes an empty list go out as [] and not as null.
Json names(const QStringList& list) {
    Json out = Json::array();
    for (const QString& n : list)
        out.push_back(s(n));
    return out;
}

using NodeHandler = std::function<Reply(Request&, const QString& uid)>;

} // namespace

// Routes are installed before any data is seeded, which works because handlers look everything up
// when a request arrives. They capture this, so the object must stay alive and in place for as
// long as the storage node can dispatch to them.
FakeDocs::FakeDocs(FakeStorage& storage, const FakeDomenii& domenii)
    : m_storage(storage), m_domenii(domenii) {
    installNode();
}

// One counter serves all prefixes, so the numbers never repeat across kinds: if it stands at 4, a
// new project gets "p5" and the topic created next gets "t6". Ids that a test passes to the add
// methods are not checked against it.
QString FakeDocs::nextId(const char* prefix) {
    return QString::fromLatin1(prefix) + QString::number(++m_ids);
}

// The leader becomes the first member and holds all three roles at once. addMember finds the group
// by id and takes the first match, so ids must be unique or the leader would land in the older
// group. An id of "g1" gives the code "G1".
FakeDocs::Group& FakeDocs::addGroup(const QString& id, const QString& name,
                                    const QString& leaderUid) {
    groups.push_back(Group{id, id.toUpper(), name, 100, {}, {}});
    Member& m = addMember(id, leaderUid);
    m.leader = m.creator = m.validator = true;
    return groups.back();
}

// The group must have been added before its members. Without a name the uid is used as the name,
// and the member code is the first four characters of the uid in upper case, so "user12" becomes
// "USER".
FakeDocs::Member& FakeDocs::addMember(const QString& groupId, const QString& uid,
                                      const QString& name) {
    Group* g = group(groupId);
    g->members.push_back(Member{uid, name.isEmpty() ? uid : name, uid.left(4).toUpper()});
    return g->members.back();
}

// Sets only what is needed to find and place the topic. Project, scope, owner and permission flags
// keep the defaults of the struct, and callers change them through the returned reference, as the
// route that creates topics does.
FakeDocs::Topic& FakeDocs::addTopic(const QString& groupId, const QString& id, const QString& name,
                                    const QString& caen) {
    Topic t;
    t.id = id;
    t.groupId = groupId;
    t.caen = caen;
    t.name = name;
    topics.push_back(t);
    return topics.back();
}

// The group id is copied from the topic, so the topic has to be added first; with an unknown topic
// the file is left with an empty group id. The file starts with version 1 and no author, which
// callers set afterwards if they need one.
FakeDocs::File& FakeDocs::addFile(const QString& topicId, const QString& id, const QString& name,
                                  const QByteArray& bytes, const QString& folder) {
    File f;
    f.id = id;
    f.topicId = topicId;
    f.groupId = topic(topicId) ? topic(topicId)->groupId : QString();
    f.name = name;
    f.folder = folder;
    f.versions.push_back(Version{1, bytes, {}});
    files.push_back(f);
    return files.back();
}

// The code is taken as given, even when a parent project is named; the two are not compared.
FakeDocs::Project& FakeDocs::addProject(const QString& groupId, const QString& id,
                                        const QString& name, const QString& caen,
                                        const QString& parentId) {
    projects.push_back(Project{id, groupId, caen, name, parentId});
    return projects.back();
}

FakeDocs::Extension& FakeDocs::addExtension(const QString& groupId, const QString& code,
                                            const QString& parent, const QString& name) {
    extensions.push_back(Extension{groupId, code, parent, name});
    return extensions.back();
}

// Extension codes belong to one group, so the same code used in another group does not count.
bool FakeDocs::isExtension(const QString& groupId, const QString& code) const {
    for (const auto& e : extensions)
        if (e.groupId == groupId && e.code == code) return true;
    return false;
}

// Extensions are searched first, so inside a group an extension hides a domain node with the same
// code. A root and an unknown code both give an empty string, and that empty string is what ends
// the walks up the tree.
QString FakeDocs::parentOf(const QString& groupId, const QString& code) const {
    for (const auto& e : extensions)
        if (e.groupId == groupId && e.code == code) return e.parent;
    for (const auto& n : m_domenii.nodes)
        if (n.cod == code) return n.parinte;
    return {};
}

// Tells whether code equals top or lies somewhere below it. With x3 under C1 and C1 under C,
// asking for C compares x3, C1 and then C, and answers true.
bool FakeDocs::underCode(const QString& groupId, const QString& code, const QString& top) const {
    QString at = code;
    // The bound ends the walk, with false as the answer, if the parents ever form a cycle.
    for (int guard = 0; guard < 64; ++guard) {
        // This test comes before the one for an empty code, so an empty top matches any chain that
        // reaches the root.
        if (at == top) return true;
        if (at.isEmpty()) return false;
        at = parentOf(groupId, at);
    }
    return false;
}

// Callers also use this as the existence test: nullopt means that the code is neither an extension
// of the group nor a domain node. The counts cover the code itself and everything below it, and
// leave out archived topics together with their files.
std::optional<Json> FakeDocs::nodeJson(const QString& groupId, const QString& code) {
    qint64 docs = 0, items = 0;
    for (const auto& t : topics)
        if (t.groupId == groupId && !t.archived && underCode(groupId, t.caen, code)) {
            // A topic adds one to items and each of its files adds one to docs, so a topic with
            // three files gives 1 and 3. Projects add to items only.
            ++items;
            for (const auto& f : files)
                if (f.topicId == t.id) ++docs;
        }
    for (const auto& p : projects)
        if (p.groupId == groupId && underCode(groupId, p.caen, code)) ++items;
    // Extensions can hang under domain nodes and under other extensions, so both branches below
    // need this flag to decide whether the node is a leaf.
    bool hasExtensions = false;
    for (const auto& e : extensions)
        if (e.groupId == groupId && e.parent == code) hasExtensions = true;
    // Extensions are tried before domain nodes, in the same order as in parentOf, so that the node
    // described is the one the walk would follow.
    for (const auto& e : extensions)
        if (e.groupId == groupId && e.code == code)
            return Json{{"code", s(e.code)},  {"parent", s(e.parent)},  {"name", s(e.name)},
                        {"label", s(e.name)}, {"leaf", !hasExtensions}, {"docs", docs},
                        {"ext", true},        {"items", items}};
    for (const auto& n : m_domenii.nodes) {
        if (n.cod != code) continue;
        bool codeChildren = false;
        for (const auto& c : m_domenii.nodes)
            if (c.parinte == code) codeChildren = true;
        Json j = {{"code", s(n.cod)}};
        // A root has no "parent" key at all, rather than an empty one.
        if (!n.parinte.isEmpty()) j["parent"] = s(n.parinte);
        j["name"] = s(n.nume);
        j["label"] = s(n.eticheta);
        j["leaf"] = !codeChildren && !hasExtensions;
        j["docs"] = docs;
        j["items"] = items;
        return j;
    }
    return std::nullopt;
}

// Lists the nodes from the root down to code. An empty code gives an empty array.
Json FakeDocs::pathJson(const QString& groupId, const QString& code) {
    Json path = Json::array();
    QStringList chain;
    // The walk goes upward, so prepending turns the order into root first. The size limit stops it
    // if the parents form a cycle.
    for (QString at = code; !at.isEmpty() && chain.size() < 64; at = parentOf(groupId, at))
        chain.prepend(at);
    // A code with no node behind it is left out of the path instead of failing the whole reply.
    for (const auto& c : chain)
        if (auto j = nodeJson(groupId, c)) path.push_back(*j);
    return path;
}

// The rule for changing a topic: a leader may change any topic of the group, another member only a
// private topic that they own. Membership is tested first, so an owner who is no longer in the
// group is refused.
bool FakeDocs::mine(const Topic& t, const QString& uid) {
    const Member* m = memberOf(t.groupId, uid);
    if (!m) return false;
    return m->leader || (t.scope == QLatin1String("private") && t.ownerUid == uid);
}

// The lookups return a pointer to the stored element, so a change made through it is a change to
// the served state. Null means that the id is unknown.
FakeDocs::Group* FakeDocs::group(const QString& id) {
    for (auto& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}
FakeDocs::Topic* FakeDocs::topic(const QString& id) {
    for (auto& t : topics)
        if (t.id == id) return &t;
    return nullptr;
}
FakeDocs::File* FakeDocs::file(const QString& id) {
    for (auto& f : files)
        if (f.id == id) return &f;
    return nullptr;
}
// Callers pass an empty id for "no project" and rely on getting null back, so no stored project
// may have an empty id.
FakeDocs::Project* FakeDocs::project(const QString& id) {
    for (auto& p : projects)
        if (p.id == id) return &p;
    return nullptr;
}
// Null covers both an unknown group and a user outside the group. A caller that must answer these
// differently looks the group up first, as inGroup does.
FakeDocs::Member* FakeDocs::memberOf(const QString& groupId, const QString& uid) {
    Group* g = group(groupId);
    if (!g) return nullptr;
    for (auto& m : g->members)
        if (m.uid == uid) return &m;
    return nullptr;
}

// A ticket without a user becomes an empty string, which the route wrapper in installNode turns
// into a refusal.
QString FakeDocs::userOf(const Request& r) const {
    return m_storage.ticketUser(r).value_or(QString());
}

// A path set on the file wins. Otherwise it is built on demand from the topic and file names, such
// as "Notes/plan.docx", so renaming either one changes the path that is listed.
QString FakeDocs::pathOf(const File& f) {
    if (!f.path.isEmpty()) return f.path;
    const Topic* t = topic(f.topicId);
    return (t ? t->name : QStringLiteral("topic")) + '/' + f.name;
}

Json FakeDocs::groupJson(const Group& g, const QString& uid) {
    // Every version counts towards the used space, not just the latest: a file with versions of 10
    // and 15 bytes adds 25.
    qint64 used = 0;
    for (const auto& f : files)
        if (f.groupId == g.id)
            for (const auto& v : f.versions)
                used += v.bytes.size();
    Json members = Json::array();
    // Stays an empty object when uid is not among the members.
    Json me = Json::object();
    for (const auto& m : g.members) {
        Json j = {{"uid", s(m.uid)},    {"name", s(m.name)},    {"code", s(m.code)},
                  {"leader", m.leader}, {"creator", m.creator}, {"validator", m.validator}};
        if (m.uid == uid) me = j;
        members.push_back(j);
    }
    return {{"groupId", s(g.id)}, {"code", s(g.code)}, {"name", s(g.name)}, {"quotaMb", g.quotaMb},
            {"usedBytes", used},  {"me", me},          {"members", members}};
}

// Goes through nodeJson so that an extension shows the same counts and leaf flag here as it does
// in the tree.
Json FakeDocs::extensionJson(const Extension& e) {
    return nodeJson(e.groupId, e.code).value_or(Json::object());
}

// The dates are fixed text, so the same state gives the same reply on every run.
Json FakeDocs::projectJson(const Project& p) {
    Json j = {{"id", s(p.id)},
              {"groupId", s(p.groupId)},
              {"caen", s(p.caen)},
              {"name", s(p.name)},
              {"slug", s(p.name.toLower())},
              {"local", true},
              {"createdAt", "2026-12-01T10:00:00Z"},
              {"docs", 0}};
    // Counts the files of topics placed directly in this project, archived ones included. Files in
    // inner projects are counted by those projects and not here.
    qint64 docs = 0;
    for (const auto& t : topics)
        if (t.projectId == p.id)
            for (const auto& f : files)
                if (f.topicId == t.id) ++docs;
    j["docs"] = docs;
    if (!p.parentId.isEmpty()) j["parentId"] = s(p.parentId);
    return j;
}

// The uid affects only the "mine" entry of the proposal; the rest of the reply is the same for
// every user.
Json FakeDocs::topicJson(const Topic& t, const QString& uid) {
    int docs = 0;
    for (const auto& f : files)
        if (f.topicId == t.id) ++docs;
    Json j = {{"id", s(t.id)}, {"groupId", s(t.groupId)}, {"caen", s(t.caen)}};
    if (!t.projectId.isEmpty()) j["projectId"] = s(t.projectId);
    j["name"] = s(t.name);
    j["slug"] = s(t.name.toLower());
    j["scope"] = s(t.scope);
    // The owner's code is first derived from the uid and then replaced by the code of the matching
    // member. An owner who is not in the group therefore still gets a code.
    if (t.scope == QLatin1String("private") && !t.ownerUid.isEmpty()) {
        j["ownerUid"] = s(t.ownerUid);
        j["ownerCode"] = s(t.ownerUid.left(4).toUpper());
        if (const Group* g = group(t.groupId))
            for (const auto& m : g->members)
                if (m.uid == t.ownerUid) j["ownerCode"] = s(m.code);
    }
    j["createdAt"] = "2026-12-01T10:00:00Z";
    j["updatedAt"] = "2026-12-01T10:00:00Z";
    j["archived"] = t.archived;
    j["docs"] = docs;
    // A topic without a preset proposal still shows one as soon as somebody has voted on it.
    if (t.proposal || !t.proposalVotes.isEmpty()) {
        // Works on a copy, so votes are added to the preset counts afresh for each reply and do
        // not pile up. A preset "yes" of 2 with one recorded yes vote is sent as 3.
        Json p = t.proposal.value_or(Json{{"open", true}, {"yes", 0}, {"no", 0}});
        for (auto it = t.proposalVotes.cbegin(); it != t.proposalVotes.cend(); ++it)
            p[s(it.value())] = p.value(s(it.value()), 0) + 1;
        if (t.proposalVotes.contains(uid)) p["mine"] = s(t.proposalVotes.value(uid));
        j["proposal"] = p;
    }
    if (t.paragrafe) j["paragrafe"] = *t.paragrafe;
    return j;
}

// Turns the stored choices into totals, plus the choices of uid itself under "mine". Nothing is
// cached, so a changed vote shows up in the next reply.
Json FakeDocs::ballotJson(const Ballot& b, const QString& uid) const {
    qint64 yes = 0, no = 0;
    // The loop runs over the map's values, which are the choices. Anything other than "yes" counts
    // as "no", so only those two may be stored.
    for (const QString& c : b.whole)
        (c == QLatin1String("yes") ? yes : no) += 1;
    Json j = {{"open", b.open},         {"version", b.version}, {"members", b.members},
              {"majority", b.majority}, {"yes", yes},           {"no", no}};
    if (b.whole.contains(uid)) j["mine"] = s(b.whole.value(uid));
    // The key is absent until an outcome has been set, so a client can tell "not decided" from
    // false.
    if (b.passed) j["passed"] = *b.passed;
    // Votes are stored per user and then per part, and are regrouped here by part. The ordered map
    // sends the parts in rising index order, and a part nobody voted on does not appear. Two yes
    // and one no on part 2 give index 2, yes 2, no 1.
    std::map<qint64, std::pair<qint64, qint64>> counts;
    for (const auto& byPart : b.parts)
        for (auto it = byPart.cbegin(); it != byPart.cend(); ++it)
            (it.value() == QLatin1String("yes") ? counts[it.key()].first
                                                : counts[it.key()].second) += 1;
    Json parts = Json::array();
    for (const auto& [index, yesNo] : counts) {
        Json part = {{"index", index}, {"yes", yesNo.first}, {"no", yesNo.second}};
        if (b.parts.value(uid).contains(index)) part["mine"] = s(b.parts.value(uid).value(index));
        parts.push_back(part);
    }
    j["parts"] = parts;
    return j;
}

// Lists the circuits this user may publish the file to; an empty array means none. The publish
// route accepts exactly what this returns, so the offer shown to the client and the permission
// cannot drift apart.
Json FakeDocs::publishTo(const File& f, const QString& uid) {
    Json out = Json::array();
    const Member* m = memberOf(f.groupId, uid);
    if (!m || f.folder != QLatin1String("draft")) return out;
    // Authorship comes from the oldest version still held, so saving a later version does not by
    // itself give someone the right to publish. With no author recorded, any member may publish.
    const QString author = f.versions.front().authorUid;
    if (!author.isEmpty() && author != uid && !m->leader) return out;
    const Group* g = group(f.groupId);
    // The validators circuit is offered only when the group has somebody who could validate.
    if (g && std::any_of(g->members.begin(), g->members.end(),
                         [](const Member& x) { return x.validator; }))
        out.push_back("validators");
    out.push_back("group");
    return out;
}

// Describes the file by its latest version, so at least one version must exist. addFile creates
// the first one, and the route that deletes versions refuses to remove the last.
Json FakeDocs::fileJson(const File& f, const QString& uid) {
    const Version& v = f.versions.back();
    // Takes the text after the last dot, in lower case, so "Plan.PDF" gives "pdf". A name without
    // a dot comes back whole and normally ends up as "other".
    const QString ext = f.name.section('.', -1).toLower();
    Json j = {{"id", s(f.id)},
              {"topicId", s(f.topicId)},
              {"groupId", s(f.groupId)},
              {"folder", s(f.folder)},
              {"name", s(f.name)},
              {"format",
               s(QStringList{"docx", "xlsx", "pptx", "txt", "pdf"}.contains(ext) ? ext : "other")},
              {"lineage", s(f.id)},
              {"version", v.n},
              {"hash", s(FakeStorage::hashOf(v.bytes))},
              {"size", f.recordSize.value_or(v.bytes.size())},
              {"authorCode", s(v.authorUid.left(4).toUpper())},
              {"createdAt", "2026-12-01T10:00:00Z"},
              {"updatedAt", "2026-12-01T10:00:00Z"},
              {"canEdit", memberOf(f.groupId, uid) != nullptr},
              {"canDelete", memberOf(f.groupId, uid) != nullptr},
              {"onStorage", f.onStorage}};
    // The key is left out entirely when the file has never been through validation.
    if (f.validation)
        j["validation"] = {{"open", f.validation->open},
                           {"validators", names(f.validation->validators)},
                           {"closedBy", names(f.validation->closedBy)}};
    // A ballot takes precedence over the plain JSON vote. Only the ballot is rendered for the
    // asking user; the plain vote is sent as stored.
    if (f.ballot)
        j["vote"] = ballotJson(*f.ballot, uid);
    else if (f.vote)
        j["vote"] = *f.vote;
    return j;
}

Json FakeDocs::fileViewJson(const File& f, const QString& uid) {
    Json versions = Json::array();
    for (const auto& v : f.versions)
        versions.push_back({{"n", v.n},
                            {"hash", s(FakeStorage::hashOf(v.bytes))},
                            {"size", v.bytes.size()},
                            {"authorUid", s(v.authorUid)},
                            {"authorCode", s(v.authorUid.left(4).toUpper())},
                            {"createdAt", "2026-12-01T10:00:00Z"}});
    const Member* m = memberOf(f.groupId, uid);
    // The user must not have closed already, and must be a listed validator, or the leader when
    // the list is empty. Validators are matched by member name and not by uid, so names have to be
    // distinct within a group. The close-validation route applies the same rule.
    const bool canClose = m && f.validation && f.validation->open &&
                          !f.validation->closedBy.contains(m->name) &&
                          (f.validation->validators.contains(m->name) ||
                           (f.validation->validators.isEmpty() && m->leader));
    // With a ballot, voting needs an open ballot and a member. Without one, it is enough that a
    // plain vote is present.
    return {{"file", fileJson(f, uid)},
            {"versions", versions},
            {"diskPath", s(pathOf(f))},
            {"publishTo", publishTo(f, uid)},
            {"canCloseValidation", canClose},
            {"canVote", f.ballot ? f.ballot->open && m : f.vote.has_value()},
            {"canSend", m != nullptr}};
}

// The folders are listed in this order even when they are empty. A file whose folder is not one of
// these names does not appear in the view.
Json FakeDocs::topicViewJson(const Topic& t, const QString& uid) {
    Json folders = Json::array();
    for (const char* folder :
         {"draft", "validated", "groupDraft", "finals", "external", "input", "bibliography"}) {
        Json list = Json::array();
        for (const auto& f : files)
            if (f.topicId == t.id && f.folder == QLatin1String(folder))
                list.push_back(fileJson(f, uid));
        Json entry = {{"folder", folder}};
        if (t.folderOwners.contains(folder)) {
            entry["ownerCode"] = s(t.folderOwners.value(folder).code);
            if (!t.folderOwners.value(folder).name.isEmpty())
                entry["ownerName"] = s(t.folderOwners.value(folder).name);
        }
        // Without an addable list every folder accepts files, while a list that is present but
        // empty closes them all.
        entry["canAdd"] = !t.addable || t.addable->contains(QLatin1String(folder));
        entry["files"] = list;
        folders.push_back(entry);
    }
    const Group* g = group(t.groupId);
    Json j = {{"topic", topicJson(t, uid)},
              {"groupCode", s(g ? g->code : QString())},
              {"path", t.caen.isEmpty() ? Json::array() : pathJson(t.groupId, t.caen)}};
    if (Project* p = project(t.projectId)) j["project"] = projectJson(*p);
    j["folders"] = folders;
    // These flags are sent as set on the topic and do not depend on uid. The routes decide by
    // mine() and the membership checks and do not read them, so a test can show a button that the
    // route would still refuse.
    j["canDelete"] = t.canDelete;
    j["canPropose"] = t.canPropose;
    j["canArchive"] = t.canArchive;
    j["canMove"] = t.canMove;
    j["mustMove"] = t.mustMove;
    return j;
}

// Sets up the shared guards first and then the routes built on them. A new route should go through
// one of these guards, so that unknown ids and outsiders get the same replies everywhere.
void FakeDocs::installNode() {
    // Puts the ticket check and the optional delay around a handler. The key into delayMs is the
    // method, a space and the pattern without its prefix, for example "GET /groups/:g".
    const auto on = [this](const QByteArray& method, const QString& pattern, NodeHandler handler) {
        const QString route = QString::fromLatin1(method) + ' ' + pattern;
        m_storage.node.route(method, "/api/docs" + pattern, [this, handler, route](Request& r) {
            const QString uid = userOf(r);
            // Refuses before the handler runs, so a handler can count on a non-empty uid.
            if (uid.isEmpty()) return FakeStorage::badTicket();
            Reply reply = handler(r, uid);
            // The delay is looked up for each request, so a test may set it at any time after
            // construction.
            if (delayMs.contains(route)) reply.delayMs = delayMs.value(route);
            return reply;
        });
    };
    const auto leader = [this](const Group& g, const QString& uid) {
        const Member* m = memberOf(g.id, uid);
        return m && m->leader;
    };
    // Runs `then` on a group the user belongs to.
    const auto inGroup = [this](const QString& groupId, const QString& uid,
                                const std::function<Reply(Group&)>& then) {
        Group* g = group(groupId);
        if (!g) return notFound();
        // Past this point memberOf for this group and user is not null. The quota and
        // close-validation handlers depend on that and use the pointer directly.
        if (!memberOf(groupId, uid)) return notMember();
        return then(*g);
    };
    // Looks for the topic before checking membership, so an unknown id gives 404 and a topic of a
    // foreign group gives 403. withFile and withProject keep the same order.
    const auto withTopic = [this, inGroup](const QString& id, const QString& uid,
                                           const std::function<Reply(Topic&)>& then) {
        Topic* t = topic(id);
        if (!t) return notFound();
        return inGroup(t->groupId, uid, [&](Group&) { return then(*t); });
    };
    const auto withFile = [this, inGroup](const QString& id, const QString& uid,
                                          const std::function<Reply(File&)>& then) {
        File* f = file(id);
        if (!f) return notFound();
        return inGroup(f->groupId, uid, [&](Group&) { return then(*f); });
    };
    const auto withProject = [this, inGroup](const QString& id, const QString& uid,
                                             const std::function<Reply(Project&)>& then) {
        Project* p = project(id);
        if (!p) return notFound();
        return inGroup(p->groupId, uid, [&](Group&) { return then(*p); });
    };

    // Group and tree.
    on("GET", "/groups/:g", [=, this](Request& r, const QString& uid) {
        // Handlers outlive installNode, so they copy the guard lambdas. The inner lambda may
        // capture by reference because it has run by the time the handler returns.
        return inGroup(r.param("g"), uid, [&](Group& g) { return Reply::json(groupJson(g, uid)); });
    });
    on("GET", "/groups/:g/tree", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            // A missing code means the top level, since roots are stored with an empty parent and
            // so match it below.
            const QString caen = r.queryValue("caen").value_or("");
            if (!caen.isEmpty() && !nodeJson(g.id, caen))
                return Reply::error(404, QStringLiteral("Codul CAEN nu există."));
            Json children = Json::array(), projectList = Json::array(), topicList = Json::array();
            // Domain nodes do not hang under extensions, so the search is skipped for one. This
            // also keeps an extension that shares a domain code from showing that code's children.
            if (!isExtension(g.id, caen))
                for (const auto& n : m_domenii.nodes)
                    if (n.parinte == caen) children.push_back(*nodeJson(g.id, n.cod));
            for (const auto& e : extensions)
                if (e.groupId == g.id && e.parent == caen) children.push_back(extensionJson(e));
            // Inner projects, and topics that sit in a project, are left out because the project's
            // own route lists them.
            for (const auto& p : projects)
                if (p.groupId == g.id && p.caen == caen && p.parentId.isEmpty())
                    projectList.push_back(projectJson(p));
            for (const auto& t : topics)
                if (t.groupId == g.id && t.caen == caen && t.projectId.isEmpty() && !t.archived)
                    topicList.push_back(topicJson(t, uid));
            return Reply::json({{"path", pathJson(g.id, caen)},
                                {"children", children},
                                {"projects", projectList},
                                {"topics", topicList}});
        });
    });
    on("GET", "/groups/:g/archive", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            Json list = Json::array();
            for (const auto& t : topics)
                if (t.groupId == g.id && t.archived) list.push_back(topicJson(t, uid));
            return Reply::json({{"topics", list}});
        });
    });
    on("PUT", "/groups/:g/quota", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            if (!memberOf(g.id, uid)->leader)
                return Reply::error(403, QStringLiteral("Doar liderul schimbă spațiul."));
            const Json body = r.json();
            // The null default makes a missing value fail the integer test. Zero is accepted,
            // while -1 and 2.5 are refused.
            if (!body.is_object() || !body.value("quotaMb", Json()).is_number_integer() ||
                body["quotaMb"].get<qint64>() < 0)
                return Reply::error(400, QStringLiteral("Spațiu nevalid."));
            g.quotaMb = body["quotaMb"].get<qint64>();
            return Reply::json(groupJson(g, uid));
        });
    });
    on("PUT", "/groups/:g/members", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            if (!leader(g, uid)) return leaderOnly();
            const Json body = r.json();
            if (!body.is_object() || !body.value("members", Json()).is_array())
                return Reply::error(400, QStringLiteral("Listă nevalidă."));
            // Entries for unknown users are skipped, and members who are not listed keep their
            // roles. Within an entry a missing flag means false, so sending only "creator" takes
            // the validator role away. The leader flag cannot be changed here.
            for (const auto& item : body["members"])
                if (Member* m = memberOf(g.id, q(item, "uid"))) {
                    m->creator = item.value("creator", false);
                    m->validator = item.value("validator", false);
                }
            return Reply::json(groupJson(g, uid));
        });
    });
    on("GET", "/groups/:g/sync", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            Json list = Json::array();
            for (const auto& f : files) {
                const Topic* t = topic(f.topicId);
                // Files of archived topics are left out. A file whose topic cannot be found is
                // still listed.
                if (f.groupId != g.id || (t && t->archived)) continue;
                const QByteArray& bytes = f.versions.back().bytes;
                // The hash and size can be overridden per file, and the size may be any JSON
                // value, so a test can make the list disagree with the real content or hold an odd
                // type.
                list.push_back({{"id", s(f.id)},
                                {"path", s(pathOf(f))},
                                {"hash", s(f.hashOverride.value_or(FakeStorage::hashOf(bytes)))},
                                {"size", f.listedSize.value_or(Json(bytes.size()))},
                                {"onStorage", f.onStorage}});
            }
            return Reply::json(
                {{"quotaMb", g.listedQuota.value_or(Json(g.quotaMb))}, {"files", list}});
        });
    });
    on("PUT", "/groups/:g/blobs/:hex", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            // The hash is computed from the received bytes, so the name in the URL is checked and
            // not just believed. The first seven characters of the result are a prefix that the
            // URL does not carry.
            const QString hash = FakeStorage::hashOf(r.body);
            if (hash.mid(7) != r.param("hex"))
                return Reply::error(400,
                                    QStringLiteral("Conținutul nu se potrivește cu amprenta."));
            blobs.insert(r.param("hex"), r.body);
            // One upload can serve several files, so every file of the group whose latest content
            // has this hash is marked as present. Older versions are not compared.
            for (auto& f : files)
                if (f.groupId == g.id && FakeStorage::hashOf(f.versions.back().bytes) == hash)
                    f.onStorage = true;
            return Reply::empty(204);
        });
    });

    // Extensions.
    on("POST", "/groups/:g/extensions", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            if (!leader(g, uid)) return leaderOnly();
            const Json body = r.json();
            const QString parent = q(body, "parent");
            // Starts as true for a missing or unknown parent, so those get the same 400 as a code
            // that has domain nodes below it. An extension can be the parent of another extension.
            bool codeChildren = parent.isEmpty() || !nodeJson(g.id, parent);
            for (const auto& n : m_domenii.nodes)
                if (n.parinte == parent) codeChildren = true;
            if (codeChildren || q(body, "name").trimmed().isEmpty())
                return Reply::error(400, QStringLiteral("Extensiile se fac sub un cod de jos."));
            // The code is generated here and not taken from the client.
            extensions.push_back(Extension{g.id, nextId("x"), parent, q(body, "name")});
            return Reply::json(extensionJson(extensions.back()));
        });
    });
    on("POST", "/groups/:g/extensions/:code/rename", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            if (!leader(g, uid)) return leaderOnly();
            for (auto& e : extensions)
                if (e.groupId == g.id && e.code == r.param("code")) {
                    e.name = q(r.json(), "name");
                    return Reply::json(extensionJson(e));
                }
            return notFound();
        });
    });
    on("DELETE", "/groups/:g/extensions/:code", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            if (!leader(g, uid)) return leaderOnly();
            // Removing a code that does not exist also answers 204, so a repeated delete gets the
            // same reply.
            std::erase_if(extensions, [&](const Extension& e) {
                return e.groupId == g.id && e.code == r.param("code");
            });
            return Reply::empty(204);
        });
    });

    // Projects.
    on("GET", "/projects/:p", [=, this](Request& r, const QString& uid) {
        return withProject(r.param("p"), uid, [&](Project& p) {
            Json topicList = Json::array(), inner = Json::array();
            for (const auto& t : topics)
                if (t.projectId == p.id && !t.archived) topicList.push_back(topicJson(t, uid));
            for (const auto& c : projects)
                if (c.parentId == p.id) inner.push_back(projectJson(c));
            Json parents = Json::array();
            // Climbs from the direct parent and inserts each one at the front, so the outermost
            // project comes first. The size limit ends the climb if the parents form a cycle.
            for (Project* up = project(p.parentId); up && parents.size() < 64;
                 up = project(up->parentId))
                parents.insert(parents.begin(), projectJson(*up));
            return Reply::json({{"project", projectJson(p)},
                                {"path", pathJson(p.groupId, p.caen)},
                                {"topics", topicList},
                                {"parents", parents},
                                {"projects", inner}});
        });
    });
    on("POST", "/groups/:g/projects", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            if (!leader(g, uid)) return leaderOnly();
            const Json body = r.json();
            projects.push_back(
                Project{nextId("p"), g.id, q(body, "caen"), q(body, "name"), q(body, "parentId")});
            return Reply::json(projectJson(projects.back()));
        });
    });
    on("POST", "/projects/:p/rename", [=, this](Request& r, const QString& uid) {
        return withProject(r.param("p"), uid, [&](Project& p) {
            if (!leader(*group(p.groupId), uid)) return leaderOnly();
            p.name = q(r.json(), "name");
            return Reply::json(projectJson(p));
        });
    });
    // Copy and move differ only in their last steps, so one loop registers both. The flag is a
    // local of each round and is captured by value, so each route keeps its own.
    for (const char* verb : {"copy", "move"}) {
        const bool move = QByteArray(verb) == "move";
        on("POST", QStringLiteral("/projects/:p/") + verb,
           [=, this](Request& r, const QString& uid) {
               return withProject(r.param("p"), uid, [&](Project& p) {
                   if (!leader(*group(p.groupId), uid)) return leaderOnly();
                   const Json body = r.json();
                   // Refuses a destination that is the project itself or lies inside it, since a
                   // move would otherwise create a cycle. With p2 inside p1, moving p1 into p2
                   // climbs from p2 to p1 and answers 409. Copies are held to the same rule.
                   for (Project* up = project(q(body, "projectId")); up; up = project(up->parentId))
                       if (up->id == p.id)
                           return Reply::error(
                               409, QStringLiteral("Un proiect nu se pune în el însuși."));
                   // Changes are prepared on a copy, so in the copy case the original stays
                   // untouched.
                   Project target = p;
                   if (!move) target.id = nextId("p");
                   if (body.contains("caen")) target.caen = q(body, "caen");
                   // Without a "projectId" the project goes to the top level, outside any other
                   // project.
                   target.parentId = q(body, "projectId");
                   // The code of the destination project wins over a code in the body, so the
                   // project lands under the same code as its new parent.
                   if (const Project* into = project(target.parentId)) target.caen = into->caen;
                   if (move) {
                       p = target;
                       return Reply::json(projectJson(p));
                   }
                   // Only the project record is duplicated. Topics and inner projects refer to the
                   // original id and stay with it.
                   projects.push_back(target);
                   return Reply::json(projectJson(projects.back()));
               });
           });
    }
    on("DELETE", "/projects/:p", [=, this](Request& r, const QString& uid) {
        return withProject(r.param("p"), uid, [&](Project& p) {
            if (!leader(*group(p.groupId), uid)) return leaderOnly();
            // The id is copied because p lives in the container being erased from, and its
            // contents may change while elements are shifted.
            const QString id = p.id;
            std::erase_if(projects, [&](const Project& x) { return x.id == id; });
            return Reply::empty(204);
        });
    });

    // Topics.
    on("GET", "/topics/:t", [=, this](Request& r, const QString& uid) {
        return withTopic(r.param("t"), uid,
                         [&](Topic& t) { return Reply::json(topicViewJson(t, uid)); });
    });
    on("POST", "/groups/:g/topics", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            const Json body = r.json();
            // A missing scope means "local". Any member may create a private topic, while every
            // other scope needs the leader.
            const QString scope = q(body, "scope").isEmpty() ? "local" : q(body, "scope");
            if (scope != "private" && !leader(g, uid)) return leaderOnly();
            QString caen = q(body, "caen");
            // A known project decides the code, and the one in the body is then ignored.
            if (const Project* p = project(q(body, "projectId"))) caen = p->caen;
            Topic& t = addTopic(g.id, nextId("t"), q(body, "name"), caen);
            t.projectId = q(body, "projectId");
            t.scope = scope;
            // The owner is recorded so that mine() later lets this member rename, move or delete
            // the topic.
            if (scope == "private") t.ownerUid = uid;
            return Reply::json(topicJson(t, uid));
        });
    });
    on("POST", "/topics/:t/rename", [=, this](Request& r, const QString& uid) {
        return withTopic(r.param("t"), uid, [&](Topic& t) {
            if (!mine(t, uid)) return notYours();
            t.name = q(r.json(), "name");
            return Reply::json(topicJson(t, uid));
        });
    });
    for (const char* verb : {"copy", "move"}) {
        const bool move = QByteArray(verb) == "move";
        on("POST", QStringLiteral("/topics/:t/") + verb, [=, this](Request& r, const QString& uid) {
            return withTopic(r.param("t"), uid, [&](Topic& t) {
                if (!mine(t, uid)) return notYours();
                const Json body = r.json();
                // As with projects, the changes are made on a copy. A copied topic gets a new id
                // but no files, because files refer to the id of the original.
                Topic target = t;
                if (!move) target.id = nextId("t");
                if (body.contains("caen")) target.caen = q(body, "caen");
                if (const Project* p = project(q(body, "projectId"))) target.caen = p->caen;
                // Leaving "projectId" out takes the topic out of its project.
                target.projectId = q(body, "projectId");
                if (move) {
                    t = target;
                    return Reply::json(topicJson(t, uid));
                }
                topics.push_back(target);
                return Reply::json(topicJson(topics.back(), uid));
            });
        });
    }
    on("DELETE", "/topics/:t", [=, this](Request& r, const QString& uid) {
        return withTopic(r.param("t"), uid, [&](Topic& t) {
            if (!mine(t, uid)) return notYours();
            // Copied for the same reason as when deleting a project: t is an element of the
            // container that is erased from.
            const QString id = t.id;
            // The files go together with their topic, so none is left pointing at an id that no
            // longer exists.
            std::erase_if(files, [&](const File& f) { return f.topicId == id; });
            std::erase_if(topics, [&](const Topic& x) { return x.id == id; });
            return Reply::empty(204);
        });
    });
    for (const char* verb : {"archive", "restore"}) {
        const bool archive = QByteArray(verb) == "archive";
        on("POST", QStringLiteral("/topics/:t/") + verb, [=, this](Request& r, const QString& uid) {
            return withTopic(r.param("t"), uid, [&](Topic& t) {
                // The flag is set and not toggled, so archiving twice leaves the topic archived.
                // An archived topic drops out of the tree, project and sync lists but can still be
                // opened by its id.
                t.archived = archive;
                return Reply::empty(204);
            });
        });
    }
    on("POST", "/topics/:t/vote", [=, this](Request& r, const QString& uid) {
        return withTopic(r.param("t"), uid, [&](Topic& t) {
            const QString choice = q(r.json(), "choice");
            if (choice != "yes" && choice != "no")
                return Reply::error(400, QStringLiteral("Alegere necunoscută."));
            // Votes are keyed by user, so a second vote replaces the first and each user counts
            // once.
            t.proposalVotes[uid] = choice;
            return Reply::json(topicViewJson(t, uid));
        });
    });
    on("POST", "/topics/:t/files", [=, this](Request& r, const QString& uid) {
        return withTopic(r.param("t"), uid, [&](Topic& t) {
            const QString name = r.queryValue("name").value_or("");
            if (name.isEmpty()) return Reply::error(400, QStringLiteral("Fișierul nu are nume."));
            // The request body is the raw content, which is why the name and folder come from the
            // query. Without a folder the file becomes a draft.
            File& f =
                addFile(t.id, nextId("f"), name, r.body, r.queryValue("folder").value_or("draft"));
            // addFile leaves the author empty. It must be filled in before the reply is built, and
            // publishTo later uses it to decide who may publish.
            f.versions.back().authorUid = uid;
            return Reply::json(fileJson(f, uid));
        });
    });

    // Files.
    on("GET", "/files/:f", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid,
                        [&](File& f) { return Reply::json(fileViewJson(f, uid)); });
    });
    on("GET", "/files/:f/content", [=, this](Request& r, const QString& uid) {
        // A live's link opens the file to its viewers, members or not.
        if (const auto link = r.queryValue("link")) {
            File* f = file(r.param("f"));
            if (!f) return notFound();
            // Once a link is given it alone decides: a wrong one gives 403 even to a member. The
            // request still needs a ticket, because the wrapper around each route has already
            // checked it.
            if (!liveLinks.contains(f->id) || liveLinks.value(f->id) != *link)
                return Reply::error(403, QStringLiteral("Linkul documentului nu e valid."));
            // A link always opens the latest version; the "v" parameter and the onStorage flag are
            // not looked at.
            return Reply::raw(200, f->versions.back().bytes, "application/octet-stream");
        }
        return withFile(r.param("f"), uid, [&](File& f) {
            // The bytes are still in memory here. The flag lets a test act out a file that is
            // recorded but whose content has not reached the storage.
            if (!f.onStorage)
                return Reply::error(404, QStringLiteral("Conținutul lipsește de pe storage."));
            const auto v = r.queryValue("v");
            if (!v) return Reply::raw(200, f.versions.back().bytes, "application/octet-stream");
            // Numbers are compared as text, so a value such as "abc" or "02" matches nothing and
            // ends in the 404 below.
            for (const auto& version : f.versions)
                if (QString::number(version.n) == *v)
                    return Reply::raw(200, version.bytes, "application/octet-stream");
            return Reply::error(404, QStringLiteral("Versiunea nu există."));
        });
    });
    on("PUT", "/files/:f/content", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            // Replacing overwrites the latest version in place and keeps its number. Any other
            // value, or none, appends a new version.
            if (r.queryValue("replace") == QStringLiteral("true")) {
                f.versions.back().bytes = r.body;
                f.versions.back().authorUid = uid;
            } else {
                // Numbers continue from the latest version and not from the count: with versions 1
                // and 4 left, the next one is 5.
                f.versions.push_back(Version{f.versions.back().n + 1, r.body, uid});
            }
            // Either way the latest content has just been received, so it can be downloaded even
            // if it was missing before.
            f.onStorage = true;
            return Reply::json(fileJson(f, uid));
        });
    });
    on("POST", "/files/:f/rename", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            f.name = q(r.json(), "name");
            return Reply::json(fileJson(f, uid));
        });
    });
    on("DELETE", "/files/:f", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            // Copied because f is an element of the container that is erased from.
            const QString id = f.id;
            std::erase_if(files, [&](const File& x) { return x.id == id; });
            return Reply::empty(204);
        });
    });
    on("DELETE", "/files/:f/versions/:n", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            // One version must always remain, since fileJson reads the last one and publishTo the
            // first.
            if (f.versions.size() < 2)
                return Reply::error(409, QStringLiteral("Ultima versiune nu se șterge."));
            const auto before = f.versions.size();
            std::erase_if(f.versions,
                          [&](const Version& v) { return QString::number(v.n) == r.param("n"); });
            // An unchanged size shows that no version had this number.
            if (f.versions.size() == before) return notFound();
            return Reply::json(fileJson(f, uid));
        });
    });
    on("POST", "/files/:f/vote", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            // With a ballot, votes are checked and kept per user. Without one, the plain JSON
            // tally further down is updated.
            if (f.ballot) {
                const Json body = r.json();
                const QString choice = q(body, "choice");
                const Json part = body.is_object() ? body.value("part", Json()) : Json();
                // The part is required here, even for a vote on the whole document, which is sent
                // as a negative number.
                if ((choice != "yes" && choice != "no") || !part.is_number_integer())
                    return Reply::error(400, QStringLiteral("Vot nevalid."));
                if (!f.ballot->open)
                    return Reply::error(409, QStringLiteral("Votul s-a încheiat."));
                // A negative part votes on the whole document, while 0 is a real part index.
                // Storing by user, and by part where there is one, makes a later choice replace
                // the earlier one.
                if (part.get<qint64>() < 0)
                    f.ballot->whole[uid] = choice;
                else
                    f.ballot->parts[uid][part.get<qint64>()] = choice;
                return Reply::json(fileViewJson(f, uid));
            }
            // This tally is not keyed by user: two yes votes from the same person give a "yes" of
            // 2. An unknown choice leaves the counts as they are and still answers with the file
            // view.
            Json vote = f.vote.value_or(
                Json{{"open", true}, {"yes", 0}, {"no", 0}, {"parts", Json::array()}});
            const Json body = r.json();
            const QString choice = q(body, "choice");
            const qint64 part = body.value("part", qint64(-1));
            if (choice == "yes" || choice == "no") {
                if (part < 0) {
                    vote[s(choice)] = vote.value(s(choice), 0) + 1;
                    vote["mine"] = s(choice);
                } else {
                    // Each vote on a part is appended as an entry of its own and is not merged
                    // with earlier entries for the same index.
                    vote["parts"].push_back({{"index", part}, {s(choice), 1}, {"mine", s(choice)}});
                }
            }
            f.vote = vote;
            return Reply::json(fileViewJson(f, uid));
        });
    });
    on("POST", "/files/:f/close-validation", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            if (!f.validation || !f.validation->open)
                return Reply::error(409, QStringLiteral("Perioada de validare nu e deschisă."));
            // Not null, because withFile has already checked membership.
            const Member* m = memberOf(f.groupId, uid);
            Validation& v = *f.validation;
            if (!v.validators.contains(m->name) && !(v.validators.isEmpty() && m->leader))
                return forbidden(QStringLiteral("Nu ești validator al acestui document."));
            // Guards against listing a validator twice when they close again while others are
            // still pending.
            if (!v.closedBy.contains(m->name)) v.closedBy << m->name;
            // The period ends once every listed validator has closed it. With two validators the
            // first close changes nothing else, and the second moves the file to the group draft.
            // For an empty list the test is true at once, so a single close by the leader is
            // enough.
            if (std::all_of(v.validators.begin(), v.validators.end(),
                            [&](const QString& n) { return v.closedBy.contains(n); })) {
                v.open = false;
                f.folder = QStringLiteral("groupDraft");
            }
            return Reply::json(fileViewJson(f, uid));
        });
    });
    on("POST", "/files/:f/publish", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            const QString circuit = q(r.json(), "circuit");
            if (circuit != "group" && circuit != "validators")
                return Reply::error(400, QStringLiteral("Circuit necunoscut."));
            // An array's contains() looks for an object key: search the elements.
            const Json offered = publishTo(f, uid);
            if (std::find(offered.begin(), offered.end(), s(circuit)) == offered.end())
                return forbidden(QStringLiteral("Nu poți publica acest fișier."));
            // The group circuit goes straight to the group draft. The validators circuit stops in
            // the "validated" folder first, and reaches the group draft when the validation is
            // closed.
            if (circuit == "group") {
                f.folder = QStringLiteral("groupDraft");
            } else {
                f.folder = QStringLiteral("validated");
                // A fresh record replaces any earlier validation. The names are fixed at this
                // moment, so later changes to the validator role do not affect a running period.
                Validation v;
                for (const auto& m : group(f.groupId)->members)
                    if (m.validator) v.validators << m.name;
                f.validation = v;
            }
            return Reply::json(fileViewJson(f, uid));
        });
    });
    on("POST", "/files/:f/send", [=, this](Request& r, const QString& uid) {
        return withFile(r.param("f"), uid, [&](File& f) {
            const QString code = q(r.json(), "groupCode");
            // Group codes are matched without regard to case, but recorded as the client wrote
            // them. Sending only adds an entry to the sent list for the test to inspect; no file
            // is created in the other group.
            for (const auto& g : groups)
                if (g.code.compare(code, Qt::CaseInsensitive) == 0) {
                    sent.push_back(Sent{f.id, code});
                    return Reply::empty(204);
                }
            return Reply::error(404, QStringLiteral("Grupul nu există."));
        });
    });

    // Proposal files.
    on("POST", "/groups/:g/proposals/:pid/files", [=, this](Request& r, const QString& uid) {
        return inGroup(r.param("g"), uid, [&](Group& g) {
            // Every upload attempt by a member is counted, failed ones included, so exactly one
            // attempt fails and a retry goes through. With the counter at 0 and failUploadAt at 2,
            // the second upload gets the 500 and is not stored.
            if (++uploadsSeen == failUploadAt)
                return Reply::error(500, QStringLiteral("Încărcarea a eșuat."));
            const QString name = r.queryValue("name").value_or("");
            proposalFiles.push_back(
                ProposalFile{nextId("pf"), g.id, r.param("pid"), name, uid, r.body});
            // "ord" in the reply is the number of proposal files held so far across all groups and
            // proposals, and not a position within this proposal.
            const ProposalFile& p = proposalFiles.back();
            return Reply::json({{"id", s(p.id)},
                                {"groupId", s(p.groupId)},
                                {"proposalId", s(p.proposalId)},
                                {"an", 2026},
                                {"luna", 12},
                                {"ord", int(proposalFiles.size())},
                                {"name", s(p.name)},
                                {"size", p.bytes.size()},
                                {"path", s("2026/12/" + p.name)},
                                {"byUid", s(p.byUid)},
                                {"createdAt", "2026-12-01T10:00:00Z"}});
        });
    });
    on("GET", "/proposal-files/:id/content", [=, this](Request& r, const QString& uid) {
        for (const auto& p : proposalFiles)
            if (p.id == r.param("id"))
                return inGroup(p.groupId, uid, [&](Group&) {
                    return Reply::raw(200, p.bytes, "application/octet-stream");
                });
        return notFound();
    });

    // Domains: the final documents of every group, each under the code of
    // its topic and every code above it.
    const auto finals = [this](const QString& caen, const std::optional<QStringList>& only) {
        // The result points into the files container and is usable only until that container
        // changes. No membership is checked, so the domain routes show final documents of every
        // group to any user with a ticket.
        std::vector<const File*> out;
        for (const auto& f : files) {
            const Topic* t = topic(f.topicId);
            // Files without a topic are dropped, which lets the list route use the topic of a
            // result without a null test.
            if (f.folder != "finals" || !t) continue;
            if (!caen.isEmpty() && !underCode(f.groupId, t->caen, caen)) continue;
            // No filter lets every group through, whereas an empty filter lets none through.
            if (only && !only->contains(f.groupId)) continue;
            out.push_back(&f);
        }
        return out;
    };
    // The counterpart of nodeJson across groups: it counts only final documents, and extensions do
    // not affect whether a node is a leaf.
    const auto domainNode = [=, this](const FakeDomenii::Node& n,
                                      const std::optional<QStringList>& only) {
        bool leaf = true;
        for (const auto& c : m_domenii.nodes)
            if (c.parinte == n.cod) leaf = false;
        Json j = {{"code", s(n.cod)}};
        if (!n.parinte.isEmpty()) j["parent"] = s(n.parinte);
        j["name"] = s(n.nume);
        j["label"] = s(n.eticheta);
        j["leaf"] = leaf;
        j["docs"] = finals(n.cod, only).size();
        return j;
    };
    // The level of "caen": the codes from the root down to it, the codes below
    // it with their documents counted, its documents newest first, at most
    // 50; "groups" narrows to those ids (present but empty: to none).
    on("GET", "/domains", [=, this](Request& r, const QString& uid) {
        std::optional<QStringList> only;
        if (const auto g = r.queryValue("groups")) only = g->split(',', Qt::SkipEmptyParts);
        const QString caen = r.queryValue("caen").value_or("");
        // Searches the domain nodes only, so the code of a group's extension gives 404 here
        // although the group tree accepts it.
        const auto nodeOf = [this](const QString& code) -> const FakeDomenii::Node* {
            for (const auto& n : m_domenii.nodes)
                if (n.cod == code) return &n;
            return nullptr;
        };
        if (!caen.isEmpty() && !nodeOf(caen))
            return Reply::error(404, QStringLiteral("Codul CAEN nu există."));
        Json path = Json::array();
        // An empty code finds no node and gives an empty path. Inserting at the front puts the
        // root first.
        for (const FakeDomenii::Node* n = nodeOf(caen); n && path.size() < 64;
             n = nodeOf(n->parinte))
            path.insert(path.begin(), domainNode(*n, only));
        Json children = Json::array();
        for (const auto& n : m_domenii.nodes)
            if (n.parinte == caen) children.push_back(domainNode(n, only));
        std::vector<const File*> found = finals(caen, only);
        // Dates are compared as text, so they must share a format in which text order is time
        // order. The stable sort keeps files with equal dates in the order in which they are
        // stored.
        std::stable_sort(found.begin(), found.end(),
                         [](const File* a, const File* b) { return a->updatedAt > b->updatedAt; });
        constexpr size_t kListed = 50;
        Json docs = Json::array();
        // With 51 documents the first 50 are listed and "more" is true; with exactly 50 it is
        // false.
        for (size_t i = 0; i < found.size() && i < kListed; ++i) {
            const File* f = found[i];
            const Group* g = group(f->groupId);
            // Taken from fileJson so that format and version are worked out in one place. The date
            // comes from the file itself, because fileJson sends a fixed one that would not match
            // the sort order.
            const Json j = fileJson(*f, uid);
            docs.push_back({{"id", j["id"]},
                            {"name", j["name"]},
                            {"format", j["format"]},
                            {"version", j["version"]},
                            {"updatedAt", s(f->updatedAt)},
                            {"caen", s(topic(f->topicId)->caen)},
                            {"groupId", s(f->groupId)},
                            {"groupCode", s(g ? g->code : QString())},
                            {"groupName", s(g ? g->name : QString())},
                            {"topicId", s(f->topicId)},
                            {"where", s(pathOf(*f))}});
        }
        return Reply::json({{"path", path},
                            {"children", children},
                            {"docs", docs},
                            {"more", found.size() > kListed}});
    });
    on("GET", "/domains/counts", [=](Request&, const QString&) {
        Json counts = Json::object();
        // A group without final documents has no key at all, rather than a zero.
        for (const File* f : finals({}, std::nullopt))
            counts[s(f->groupId)] = counts.value(s(f->groupId), 0) + 1;
        return Reply::json({{"counts", counts}});
    });
    on("GET", "/domains/files/:f", [=, this](Request& r, const QString& uid) {
        // Searching the finals and not all files keeps drafts out: the id of a draft gives 404 as
        // if it did not exist.
        for (const File* f : finals({}, std::nullopt))
            if (f->id == r.param("f")) return Reply::json(fileJson(*f, uid));
        return notFound();
    });
    on("GET", "/domains/files/:f/content", [=](Request& r, const QString&) {
        // Served from the latest version, with the same restriction to final documents and no look
        // at onStorage.
        for (const File* f : finals({}, std::nullopt))
            if (f->id == r.param("f"))
                return Reply::raw(200, f->versions.back().bytes, "application/octet-stream");
        return notFound();
    });
}

} // namespace quorvane::fake
