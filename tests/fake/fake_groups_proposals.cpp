/*
 * Answers the endpoints around making a proposal: the types and form fields on offer, the levels
 * of voting, a reserved id and the proposal itself. installProposals() ties each path to its
 * handler. The lookups store no decision, while propose() checks the request, adds a decision in
 * the "proposal" stage with its supporters and fields, announces the change and replies with the
 * decision built for the caller.
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

namespace quorvane::fake {

using namespace groups;

void FakeGroups::installProposals() {
    userRoute("GET", "/api/proposal-types", &FakeGroups::proposalTypeList);
    memberRoute("GET", "/api/groups/:gid/vote-levels", &FakeGroups::voteLevels);
    memberRoute("POST", "/api/groups/:gid/proposals/id", &FakeGroups::reserveProposalId);
    userRoute("GET", "/api/proposal-fields/:kind/:subkind", &FakeGroups::proposalFieldDefs);
    memberRoute("POST", "/api/groups/:gid/proposals", &FakeGroups::propose);
}

Reply FakeGroups::proposalTypeList(Request&, FakeUser&) {
    return Reply::json(proposalTypes);
}

Reply FakeGroups::voteLevels(Request&, FakeUser&, Group& g, const Member&) {
    // A missing gogIds counts as an empty list: the second level is still listed, but inactive and
    // with a note. Otherwise it carries the first id of the list.
    const bool inGog = !g.group.value("gogIds", Json::array()).empty();
    Json levels = Json::array({{{"cod", "grup"}, {"eticheta", "Grupul"}, {"activ", true}}});
    Json sup = {{"cod", "supergrup"}, {"eticheta", "Supergrupul"}, {"activ", inGog}};
    if (!inGog)
        sup["nota"] = "Grupul nu este într-un supergrup.";
    else
        sup["gogId"] = g.group["gogIds"][0];
    levels.push_back(sup);
    return Reply::json(levels);
}

Reply FakeGroups::reserveProposalId(Request&, FakeUser&, Group&, const Member&) {
    return Reply::json({{"id", s8(nextId("prop"))}});
}

Reply FakeGroups::proposalFieldDefs(Request& r, FakeUser&) {
    // Kind "document" with subkind "draft" is looked up as "document/draft"; a pair without an
    // entry falls back to the shared fieldDefs.
    const auto own = fieldDefsByType.constFind(r.param("kind") + '/' + r.param("subkind"));
    return Reply::json(own != fieldDefsByType.cend() ? *own : fieldDefs);
}

Reply FakeGroups::propose(Request& r, FakeUser& u, Group&, const Member& m) {
    if (m.role == "pending") return notMember();
    const Json body = r.json();
    const QString title = textOf(body, "title").trimmed();
    // A body that is not an object ends here too, as textOf() gives an empty text for it; value()
    // further down needs an object.
    if (title.isEmpty()) return Reply::error(400, QStringLiteral("Scrie titlul propunerii."));
    const QString id = optText(body, "id").value_or(nextId("dec"));
    if (decision(id)) return Reply::error(409, QStringLiteral("Propunerea există deja."));
    Json& d = addDecision(r.param("gid"), id, title);
    d["status"] = "proposal";
    d["createdBy"] = userRef(u.uid);
    if (auto desc = optText(body, "description")) d["description"] = s8(*desc);
    d["kind"] = body.value("kind", Json("groupDecision"));
    if (auto sub = optText(body, "subkind")) d["subkind"] = s8(*sub);
    if (body.contains("details")) d["details"] = body["details"];
    // The proposer's own support is the first.
    d["supports"] = 1;
    // Keep this in step with the count in "supports": one name, one support, so one more is needed
    // to reach two.
    m_supporters[id].insert(u.uid);
    d["supportsNeeded"] = 2;
    if (body.contains("fields") && body["fields"].is_array()) m_fields.insert(id, body["fields"]);
    changed(r.param("gid"), "decisions");
    return Reply::json(decisionFor(d, u.uid));
}

} // namespace quorvane::fake
