/*
 * Serves the routes for voting, standing as a candidate, supporting, and reading the fields and
 * messages of a decision, which is held as a JSON object. The handlers for votes, candidates and
 * support change the decision through the reference they receive and answer with decisionFor,
 * which lays the asking user's own state over a copy. Who chose what sits in m_votes and who
 * supports in m_supporters, both keyed by decision id, while the totals sit in the decision, so
 * both sides must change together. castVote does that for votes, whether they come from a request
 * or from seedVote.
 */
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

int optionVotes(const Json& o) {
    return o.value("votes", 0);
}

} // namespace

// Works on a copy, so one user's myVote and mySupport never reach the stored decision. Both keys
// are erased first, because d may carry values that are not this user's. mySupport ends up true
// for a supporter, false when the decision counts supports, and absent otherwise.
Json FakeGroups::decisionFor(const Json& d, const QString& uid) const {
    Json view = d;
    const QString id = qtext(d, "id");
    view.erase("myVote");
    if (const auto votes = m_votes.find(id); votes != m_votes.end())
        if (const auto mine = votes->find(uid); mine != votes->end()) view["myVote"] = *mine;
    view.erase("mySupport");
    if (m_supporters.value(id).contains(uid))
        view["mySupport"] = true;
    else if (d.contains("supports"))
        view["mySupport"] = false;
    // Derives the yes, no and abstain totals from the options. Two options with ref yes holding 2
    // and 1 votes and one with ref no holding 4 give yes 3 and no 4; abstain is left as it was,
    // because no option offers it.
    if (d.contains("options") && d["options"].is_array())
        for (const char* ref : {"yes", "no", "abstain"}) {
            bool offered = false;
            int sum = 0;
            for (const auto& o : d["options"])
                if (o.value("ref", std::string()) == ref) {
                    offered = true;
                    sum += optionVotes(o);
                }
            if (offered) view[ref] = sum;
        }
    return view;
}

Reply FakeGroups::listDecisions(Request& r, FakeUser& u, Group&, const Member&) {
    // Runs before the loop so that the list shows the decisions as it leaves them.
    settleDecisions();
    Json list = Json::array();
    for (const auto& d : m_decisions)
        if (d.value("groupId", std::string()) == s8(r.param("gid")))
            list.push_back(decisionFor(d, u.uid));
    return Reply::json(list);
}

// Moves a user's vote rather than adding a second one: the previous option loses a vote, the new
// one gains it, and voted grows only for a first vote. Going from option 1 (3 votes) to option 2
// (0 votes) gives 2 and 1 with voted unchanged. Choosing the same option again takes one off and
// puts it back.
void FakeGroups::castVote(Json& d, const QString& uid, int optionId) {
    QHash<QString, int>& votes = m_votes[qtext(d, "id")];
    const auto before = votes.find(uid);
    if (d.contains("options") && d["options"].is_array())
        for (auto& o : d["options"]) {
            const int id = o.value("id", -1);
            if (before != votes.end() && id == *before)
                o["votes"] = std::max(0, optionVotes(o) - 1);
            if (id == optionId) o["votes"] = optionVotes(o) + 1;
        }
    if (before == votes.end()) d["voted"] = d.value("voted", 0) + 1;
    // Must stay after the last use of before, since an insert can rehash the table and invalidate
    // the iterator.
    votes.insert(uid, optionId);
    recordBallot(d, uid, optionId);
}

// With counted false only the choice is remembered, for a decision whose totals already include
// this vote; a later castVote then moves it without raising voted. With counted true the totals
// grow too, and an unknown decision id does nothing.
void FakeGroups::seedVote(const QString& decisionId, const QString& uid, int optionId,
                          bool counted) {
    if (!counted)
        m_votes[decisionId].insert(uid, optionId);
    else if (Json* d = decision(decisionId))
        castVote(*d, uid, optionId);
}

Reply FakeGroups::vote(Request& r, FakeUser& u, Json& d) {
    const Json body = r.json();
    if (!body.is_object() || !body.contains("optionId") || !body["optionId"].is_number_integer())
        return Reply::error(400, QStringLiteral("Alege o opțiune."));
    if (d.value("status", std::string()) != "open")
        return Reply::error(409, QStringLiteral("Votul nu este deschis."));
    const int option = body["optionId"].get<int>();
    // A decision without options has nothing to match, so each choice is refused with 400 before
    // castVote can touch the totals.
    const bool offered = std::any_of(d["options"].begin(), d["options"].end(),
                                     [&](const Json& o) { return o.value("id", -1) == option; });
    if (!offered) return Reply::error(400, QStringLiteral("Opțiunea nu există."));
    castVote(d, u.uid, option);
    changed(qtext(d, "groupId"), "decisions");
    return Reply::json(decisionFor(d, u.uid));
}

Reply FakeGroups::standAsCandidate(Request&, FakeUser& u, Json& d) {
    const std::string ref = "usr:" + s8(u.uid);
    int maxId = 0;
    for (const auto& o : d["options"]) {
        if (o.value("ref", std::string()) == ref)
            return Reply::error(409, QStringLiteral("Ești deja candidat."));
        maxId = std::max(maxId, o.value("id", 0));
    }
    // The highest id in use plus one keeps the new id unique even with gaps: 1, 2 and 5 lead to 6,
    // and an empty list starts at 1.
    d["options"].push_back({{"id", maxId + 1},
                            {"label", s8(u.displayName)},
                            {"ref", ref},
                            {"votes", 0},
                            {"active", true}});
    return Reply::json(decisionFor(d, u.uid));
}

Reply FakeGroups::support(Request&, FakeUser& u, Json& d) {
    QSet<QString>& supporters = m_supporters[qtext(d, "id")];
    if (supporters.contains(u.uid))
        return Reply::error(409, QStringLiteral("Susții deja propunerea."));
    supporters.insert(u.uid);
    // The count is kept apart from the set of supporters, so it may start above the set's size.
    // With supportsNeeded 3 and supports at 2, this call reaches 3 and steps the proposal; a
    // decision with groupSupports is not stepped here.
    d["supports"] = d.value("supports", 0) + 1;
    // Enough support makes the proposal an initiative.
    if (d.value("status", std::string()) == "proposal" && !d.contains("groupSupports") &&
        d["supports"].get<int>() >= d.value("supportsNeeded", 1))
        stepDecision(qtext(d, "id"));
    return Reply::json(decisionFor(d, u.uid));
}

Reply FakeGroups::presentationLive(Request&, FakeUser& u, Json& d) {
    d["presentLiveAt"] = s8(clock().toString(Qt::ISODate));
    return Reply::json(decisionFor(d, u.uid));
}

Reply FakeGroups::decisionFields(Request& r, FakeUser&, Json&) {
    // A prepared list for this id is returned exactly as it stands and hides whatever m_fields
    // holds.
    if (listedFields.contains(r.param("id"))) return Reply::json(listedFields.value(r.param("id")));
    Json out = Json::array();
    for (const auto& f : m_fields.value(r.param("id"), Json::array())) {
        Json field = {{"field", f.value("field", std::string())},
                      {"label", f.value("field", std::string())},
                      {"type", "text"}};
        // Value and path are copied only when present, so a client can tell a missing value from
        // an empty one.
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
    // The id is computed before the push, so the first message gets 1 and ids follow the order of
    // posting.
    items.push_back({{"id", int(items.size()) + 1},
                     {"user", userRef(u.uid)},
                     {"text", s8(text)},
                     {"at", s8(nowIso())}});
    // Keeps the count on the decision equal to the stored thread, so lists can show it without
    // reading the messages.
    d["messages"] = int(items.size());
    return Reply::json({{"items", items}});
}

} // namespace quorvane::fake
