/*
 * Answers requests about a code tree kept as a flat list of nodes, together with the codes each
 * group works on. The GET route walks up and down that list from one code, while the PUT route
 * checks a new list and hands it to setCodes, which tests can also call directly. Path, children
 * and counts are worked out on each request, so added nodes show at once. The copy that setCodes
 * puts in the group's record keeps the labels found at that moment, so nodes belong in the tree
 * first.
 */
#include "fake_domenii.h"

#include <QUrl>

namespace quorvane::fake {

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}
} // namespace

FakeDomenii::FakeDomenii(FakeServer& server, FakeAccounts& accounts, FakeGroups& groups)
    : m_accounts(accounts), m_groups(groups) {
    // The handlers capture this, so the object has to stay alive as long as the server may call
    // them.
    install(server);
}

void FakeDomenii::seedSample() {
    addNode({"A", "", "A", "Agricultură, silvicultură și pescuit"});
    addNode({"01", "A", "01", "Agricultură, vânătoare și servicii anexe"});
    addNode({"011", "01", "01.1", "Cultivarea plantelor nepermanente"});
    addNode({"0111", "011", "01.11",
             "Cultivarea cerealelor, plantelor leguminoase și a plantelor producătoare de semințe "
             "oleaginoase"});
    addNode({"0113", "011", "01.13",
             "Cultivarea legumelor și a pepenilor, a rădăcinoaselor și tuberculilor"});
    addNode({"C", "", "C", "Industria prelucrătoare"});
    addNode({"10", "C", "10", "Industria alimentară"});
}

// Replaces the whole list, so an empty one clears the group's codes. Codes are not checked here;
// the PUT route does that before calling. For an unknown group only codesOf changes, and the GET
// route then leaves that entry out of its groups.
void FakeDomenii::setCodes(const QString& groupId, const QStringList& coduri) {
    codesOf.insert(groupId, coduri);
    if (FakeGroups::Group* g = m_groups.group(groupId)) {
        Json list = Json::array();
        for (const auto& c : coduri)
            list.push_back(codJson(c));
        g->group["domenii"] = list;
    }
}

const FakeDomenii::Node* FakeDomenii::node(const QString& cod) const {
    for (const auto& n : nodes)
        if (n.cod == cod) return &n;
    return nullptr;
}

// A node is a leaf until some other node names it as parent: in the sample, 01 is not a leaf but
// 10 is. The group count takes exact codes only, so a group working on 0111 adds nothing to 011.
Json FakeDomenii::caenJson(const Node& n) const {
    bool leaf = true;
    for (const auto& c : nodes)
        if (c.parinte == n.cod) leaf = false;
    int working = 0;
    for (const auto& codes : codesOf)
        if (codes.contains(n.cod)) ++working;
    Json j = {{"cod", s(n.cod)}};
    if (!n.parinte.isEmpty()) j["parinte"] = s(n.parinte);
    j["eticheta"] = s(n.eticheta);
    j["nume"] = s(n.nume);
    j["frunza"] = leaf;
    j["grupuri"] = working;
    return j;
}

// A code outside the tree still gives an object, with empty label and name.
Json FakeDomenii::codJson(const QString& cod) const {
    const Node* n = node(cod);
    return {{"cod", s(cod)}, {"eticheta", n ? s(n->eticheta) : ""}, {"nume", n ? s(n->nume) : ""}};
}

void FakeDomenii::install(FakeServer& server) {
    server.route("GET", "/api/domenii", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const QString cod = r.queryValue("cod").value_or("");
        const QString q = r.queryValue("q").value_or("").trimmed();
        if (!cod.isEmpty() && !node(cod))
            return Reply::error(404, QStringLiteral("Codul CAEN nu există."));

        Json drum = Json::array();
        // Climbs from the code to its section, inserting in front so the section comes first: 011
        // gives A, 01, 011. The walk ends when a parent is not found, so parents must never form a
        // loop. An empty cod gives an empty path.
        for (const Node* n = node(cod); n; n = node(n->parinte))
            drum.insert(drum.begin(), caenJson(*n));
        Json copii = Json::array();
        // With an empty cod this matches the sections, whose parent is empty too. The q filter
        // looks at direct children only: under 011, "cereal" keeps 0111 and "01.13" keeps 0113.
        for (const auto& n : nodes)
            if (n.parinte == cod && (q.isEmpty() || n.nume.contains(q, Qt::CaseInsensitive) ||
                                     n.eticheta.contains(q, Qt::CaseInsensitive)))
                copii.push_back(caenJson(n));
        Json grupuri = Json::array();
        // QHash has no fixed order, so the groups may come in any order.
        for (auto it = codesOf.cbegin(); it != codesOf.cend(); ++it) {
            const FakeGroups::Group* g = m_groups.group(it.key());
            if (cod.isEmpty() || !g || !it->contains(cod)) continue;
            Json coduri = Json::array();
            for (const auto& c : *it)
                coduri.push_back(codJson(c));
            Json one = {{"id", s(it.key())},
                        {"nume", g->group.value("name", std::string())},
                        {"membri", g->members.size()}};
            if (g->group.contains("leader"))
                one["lider"] = g->group["leader"].value("name", std::string());
            one["membru"] = m_groups.member(it.key(), u->uid) != nullptr;
            one["coduri"] = coduri;
            grupuri.push_back(one);
        }
        return Reply::json({{"drum", drum}, {"copii", copii}, {"grupuri", grupuri}});
    });

    server.route("PUT", "/api/groups/:id/domenii", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const QString id = r.param("id");
        const FakeGroups::Group* g = m_groups.group(id);
        if (!g) return Reply::error(404, QStringLiteral("Grupul nu există."));
        const FakeGroups::Member* m = m_groups.member(id, u->uid);
        if (!m || m->role != "leader")
            return Reply::error(403,
                                QStringLiteral("Doar liderul grupului poate alege domeniile."));
        const Json body = r.json();
        if (!body.is_object() || !body.contains("coduri") || !body["coduri"].is_array())
            return Reply::error(400, QStringLiteral("Lipsește lista de coduri."));
        QStringList coduri;
        // The whole list is checked before anything is stored, so one bad code leaves the old list
        // in place.
        for (const auto& c : body["coduri"]) {
            if (!c.is_string() || !node(QString::fromStdString(c.get<std::string>())))
                return Reply::error(400, QStringLiteral("Un cod CAEN nu există."));
            coduri << QString::fromStdString(c.get<std::string>());
        }
        setCodes(id, coduri);
        // The user's membership, as the groups endpoints list it.
        Json group = g->group;
        // The group is copied after setCodes so the reply carries the new codes; memberCount goes
        // into the copy, not the stored record.
        group["memberCount"] = g->members.size();
        return Reply::json({{"group", group},
                            {"myRole", s(m->role)},
                            {"acceptsCalls", m->acceptsCalls},
                            {"joinedAt", s(m->joinedAt)}});
    });
}

} // namespace quorvane::fake
