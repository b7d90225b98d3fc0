#include "fake_groups.h"

#include "fake_groups_support.h"

#include <algorithm>

namespace quorvane::fake {

using namespace groups;

void FakeGroups::installDecisions() {
    memberRoute("GET", "/api/groups/:gid/decisions", &FakeGroups::listDecisions);
    decisionRoute("POST", "/api/decisions/:id/vote", &FakeGroups::vote);
    decisionRoute("POST", "/api/decisions/:id/candidate", &FakeGroups::standAsCandidate);
    decisionRoute("POST", "/api/decisions/:id/support", &FakeGroups::support);
    decisionRoute("POST", "/api/decisions/:id/presentation-live", &FakeGroups::presentationLive);
    decisionRoute("GET", "/api/decisions/:id/fields", &FakeGroups::decisionFields);
    decisionRoute("GET", "/api/decisions/:id/messages", &FakeGroups::decisionMessages);
    decisionRoute("POST", "/api/decisions/:id/messages", &FakeGroups::postDecisionMessage);
}

namespace {

// The "yes", "no" and "abstain" counters a decision carries follow the votes
// of its options, so that a vote shows in the lists.
void tallyCounters(Json& d) {
    if (!d.contains("options") || !d["options"].is_array()) return;
    for (const char* ref : {"yes", "no", "abstain"}) {
        if (!d.contains(ref)) continue;
        for (const auto& o : d["options"])
            if (o.value("ref", std::string()) == ref) {
                d[ref] = o.value("votes", 0);
                break;
            }
    }
}

} // namespace

Reply FakeGroups::listDecisions(Request& r, FakeUser&, Group&, const Member&) {
    settleDecisions();
    Json list = Json::array();
    for (const auto& d : m_decisions)
        if (d.value("groupId", std::string()) == s8(r.param("gid"))) {
            list.push_back(d);
            tallyCounters(list.back());
        }
    return Reply::json(list);
}

Reply FakeGroups::vote(Request& r, FakeUser& u, Json& d) {
    const Json body = r.json();
    if (!body.is_object() || !body.contains("optionId") || !body["optionId"].is_number_integer())
        return Reply::error(400, QStringLiteral("Alege o opțiune."));
    if (d.value("status", std::string()) != "open")
        return Reply::error(409, QStringLiteral("Votul nu este deschis."));
    const int option = body["optionId"].get<int>();
    Json* chosen = nullptr;
    for (auto& o : d["options"])
        if (o.value("id", -1) == option) chosen = &o;
    if (!chosen) return Reply::error(400, QStringLiteral("Opțiunea nu există."));
    // A second vote replaces the first: the tallies move, the turnout stays.
    const bool again = d.contains("myVote") && d["myVote"].is_number_integer();
    if (again)
        for (auto& o : d["options"])
            if (o.value("id", -1) == d["myVote"].get<int>())
                o["votes"] = std::max(0, o.value("votes", 0) - 1);
    (*chosen)["votes"] = chosen->value("votes", 0) + 1;
    if (!again) d["voted"] = d.value("voted", 0) + 1;
    d["myVote"] = option;
    recordBallot(d, u, option);
    changed(qtext(d, "groupId"), "decisions");
    return Reply::json(d);
}

Reply FakeGroups::standAsCandidate(Request&, FakeUser& u, Json& d) {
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
}

Reply FakeGroups::support(Request&, FakeUser&, Json& d) {
    if (d.value("mySupport", false))
        return Reply::error(409, QStringLiteral("Susții deja propunerea."));
    d["mySupport"] = true;
    d["supports"] = d.value("supports", 0) + 1;
    // Enough support makes the proposal an initiative.
    if (d.value("status", std::string()) == "proposal" && !d.contains("groupSupports") &&
        d["supports"].get<int>() >= d.value("supportsNeeded", 1))
        stepDecision(qtext(d, "id"));
    return Reply::json(d);
}

Reply FakeGroups::presentationLive(Request&, FakeUser&, Json& d) {
    d["presentLiveAt"] = s8(clock().toString(Qt::ISODate));
    return Reply::json(d);
}

Reply FakeGroups::decisionFields(Request& r, FakeUser&, Json&) {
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
}

Reply FakeGroups::decisionMessages(Request& r, FakeUser&, Json&) {
    return Reply::json({{"items", drafting(r.param("id")).messages}});
}

Reply FakeGroups::postDecisionMessage(Request& r, FakeUser& u, Json& d) {
    const std::string status = d.value("status", std::string());
    if (status != "presenting" && status != "open")
        return Reply::error(409, QStringLiteral("Discuția s-a încheiat."));
    const QString text = textOf(r.json(), "text").trimmed();
    if (text.isEmpty()) return Reply::error(400, QStringLiteral("Scrie mesajul."));
    Json& items = drafting(r.param("id")).messages;
    items.push_back({{"id", int(items.size()) + 1},
                     {"user", userRef(u.uid)},
                     {"text", s8(text)},
                     {"at", s8(nowIso())}});
    d["messages"] = int(items.size());
    return Reply::json({{"items", items}});
}

} // namespace quorvane::fake
