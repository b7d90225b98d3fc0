#include "decision_records.h"

namespace quorvane {

namespace {
// Any JSON value, kept as it came; absent when missing or null.
std::optional<Json> anyOpt(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    return v ? std::optional<Json>(*v) : std::nullopt;
}
} // namespace

DecisionOption DecisionOption::fromJson(const Json& obj) {
    DecisionOption o;
    o.id = read::integer(obj, "id");
    o.label = read::text(obj, "label");
    o.ref = read::textOpt(obj, "ref");
    o.votes = read::integer(obj, "votes");
    o.active = read::boolean(obj, "active");
    return o;
}

Json DecisionOption::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["label"] = ss(label);
    write::opt(j, "ref", ref);
    j["votes"] = votes;
    j["active"] = active;
    return j;
}

DecisionAction DecisionAction::fromJson(const Json& obj) {
    DecisionAction a;
    a.type = read::enumeration<ActionType>(obj, "type");
    a.params = anyOpt(obj, "params").value_or(Json());
    a.done = read::boolean(obj, "done");
    return a;
}

Json DecisionAction::toJson() const {
    Json j = Json::object();
    j["type"] = ss(wireName(type));
    j["params"] = params;
    j["done"] = done;
    return j;
}

Ballot Ballot::fromJson(const Json& obj) {
    Ballot b;
    b.user = read::record<UserRef>(obj, "user");
    b.optionId = read::integer(obj, "optionId");
    return b;
}

Json Ballot::toJson() const {
    Json j = Json::object();
    j["user"] = user.toJson();
    j["optionId"] = optionId;
    return j;
}

GroupSupport GroupSupport::fromJson(const Json& obj) {
    GroupSupport s;
    s.groupId = read::text(obj, "groupId");
    s.name = read::text(obj, "name");
    s.have = read::integer(obj, "have");
    s.need = read::integer(obj, "need");
    return s;
}

Json GroupSupport::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["name"] = ss(name);
    j["have"] = have;
    j["need"] = need;
    return j;
}

GroupWeightVote GroupWeightVote::fromJson(const Json& obj) {
    GroupWeightVote v;
    v.groupId = read::text(obj, "groupId");
    v.name = read::text(obj, "name");
    v.members = read::integer(obj, "members");
    v.importance = read::real(obj, "importance");
    v.weight = read::real(obj, "weight");
    v.choice = read::textOpt(obj, "choice");
    v.decisionId = read::textOpt(obj, "decisionId");
    v.leader = read::textOpt(obj, "leader");
    v.yes = read::integerOpt(obj, "yes");
    v.no = read::integerOpt(obj, "no");
    v.abstain = read::integerOpt(obj, "abstain");
    v.voted = read::integerOpt(obj, "voted");
    v.children = read::listOpt<GroupWeightVote>(obj, "children");
    return v;
}

Json GroupWeightVote::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["name"] = ss(name);
    j["members"] = members;
    j["importance"] = importance;
    j["weight"] = weight;
    write::opt(j, "choice", choice);
    write::opt(j, "decisionId", decisionId);
    write::opt(j, "leader", leader);
    write::opt(j, "yes", yes);
    write::opt(j, "no", no);
    write::opt(j, "abstain", abstain);
    write::opt(j, "voted", voted);
    write::optRecords(j, "children", children);
    return j;
}

DecisionView DecisionView::fromJson(const Json& obj) {
    DecisionView d;
    d.id = read::text(obj, "id");
    d.groupId = read::text(obj, "groupId");
    d.title = read::text(obj, "title");
    d.description = read::textOpt(obj, "description");
    d.status = read::enumeration<DecisionStatus>(obj, "status");
    d.createdBy = read::record<UserRef>(obj, "createdBy");
    d.createdAt = read::text(obj, "createdAt");
    d.deadline = read::text(obj, "deadline");
    d.voters = read::integer(obj, "voters");
    d.majority = read::integer(obj, "majority");
    d.voted = read::integer(obj, "voted");
    d.options = read::list<DecisionOption>(obj, "options");
    d.actions = read::list<DecisionAction>(obj, "actions");
    d.myVote = read::integerOpt(obj, "myVote");
    d.roundMode = read::enumeration<RoundMode>(obj, "roundMode");
    d.round = read::integer(obj, "round");
    d.subject = read::recordOpt<UserRef>(obj, "subject");
    d.waitingFor = read::listOpt<UserRef>(obj, "waitingFor");
    d.kind = read::enumerationOpt<ProposalKind>(obj, "kind");
    d.subkind = read::textOpt(obj, "subkind");
    d.details = anyOpt(obj, "details");
    d.supports = read::integerOpt(obj, "supports");
    d.supportsNeeded = read::integerOpt(obj, "supportsNeeded");
    d.supportDeadline = read::textOpt(obj, "supportDeadline");
    d.mySupport = read::booleanOpt(obj, "mySupport");
    d.openedAt = read::textOpt(obj, "openedAt");
    d.closedAt = read::textOpt(obj, "closedAt");
    d.openBallot = read::booleanOpt(obj, "openBallot");
    d.ballots = read::listOpt<Ballot>(obj, "ballots");
    d.notVoted = read::listOpt<UserRef>(obj, "notVoted");
    d.groupSupports = read::listOpt<GroupSupport>(obj, "groupSupports");
    d.groupVotes = read::listOpt<GroupWeightVote>(obj, "groupVotes");
    d.voteType = read::enumerationOpt<VoteType>(obj, "voteType");
    d.countMode = read::enumerationOpt<CountMode>(obj, "countMode");
    d.presentUntil = read::textOpt(obj, "presentUntil");
    d.presentDays = read::integerOpt(obj, "presentDays");
    d.voteDays = read::integerOpt(obj, "voteDays");
    d.presentLiveAt = read::textOpt(obj, "presentLiveAt");
    d.yes = read::integerOpt(obj, "yes");
    d.no = read::integerOpt(obj, "no");
    d.abstain = read::integerOpt(obj, "abstain");
    d.tieByLeader = read::booleanOpt(obj, "tieByLeader");
    d.messages = read::integerOpt(obj, "messages");
    d.applied = read::enumerationOpt<ApplyState>(obj, "applied");
    d.typeId = read::integerOpt(obj, "typeId");
    d.paragraphPhase = read::integerOpt(obj, "paragraphPhase");
    d.paragraphTotal = read::integerOpt(obj, "paragraphTotal");
    d.paragraphFallen = read::integerOpt(obj, "paragraphFallen");
    d.articlePhase = read::integerOpt(obj, "articlePhase");
    d.articleTotal = read::integerOpt(obj, "articleTotal");
    d.articleFallen = read::integerOpt(obj, "articleFallen");
    return d;
}

Json DecisionView::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["title"] = ss(title);
    write::opt(j, "description", description);
    j["status"] = ss(wireName(status));
    j["createdBy"] = createdBy.toJson();
    j["createdAt"] = ss(createdAt);
    j["deadline"] = ss(deadline);
    j["voters"] = voters;
    j["majority"] = majority;
    j["voted"] = voted;
    j["options"] = write::records(options);
    j["actions"] = write::records(actions);
    write::opt(j, "myVote", myVote);
    j["roundMode"] = ss(wireName(roundMode));
    j["round"] = round;
    write::optRecord(j, "subject", subject);
    write::optRecords(j, "waitingFor", waitingFor);
    write::optEnum(j, "kind", kind);
    write::opt(j, "subkind", subkind);
    if (details) j["details"] = *details;
    write::opt(j, "supports", supports);
    write::opt(j, "supportsNeeded", supportsNeeded);
    write::opt(j, "supportDeadline", supportDeadline);
    write::opt(j, "mySupport", mySupport);
    write::opt(j, "openedAt", openedAt);
    write::opt(j, "closedAt", closedAt);
    write::opt(j, "openBallot", openBallot);
    write::optRecords(j, "ballots", ballots);
    write::optRecords(j, "notVoted", notVoted);
    write::optRecords(j, "groupSupports", groupSupports);
    write::optRecords(j, "groupVotes", groupVotes);
    write::optEnum(j, "voteType", voteType);
    write::optEnum(j, "countMode", countMode);
    write::opt(j, "presentUntil", presentUntil);
    write::opt(j, "presentDays", presentDays);
    write::opt(j, "voteDays", voteDays);
    write::opt(j, "presentLiveAt", presentLiveAt);
    write::opt(j, "yes", yes);
    write::opt(j, "no", no);
    write::opt(j, "abstain", abstain);
    write::opt(j, "tieByLeader", tieByLeader);
    write::opt(j, "messages", messages);
    write::optEnum(j, "applied", applied);
    write::opt(j, "typeId", typeId);
    write::opt(j, "paragraphPhase", paragraphPhase);
    write::opt(j, "paragraphTotal", paragraphTotal);
    write::opt(j, "paragraphFallen", paragraphFallen);
    write::opt(j, "articlePhase", articlePhase);
    write::opt(j, "articleTotal", articleTotal);
    write::opt(j, "articleFallen", articleFallen);
    return j;
}

Json ProposalFieldIn::toJson() const {
    Json j = Json::object();
    j["field"] = ss(field);
    write::opt(j, "value", value);
    write::opt(j, "path", path);
    j["used"] = used;
    return j;
}

Json ProposalReq::toJson() const {
    Json j = Json::object();
    j["kind"] = ss(wireName(kind));
    j["subkind"] = ss(subkind);
    j["title"] = ss(title);
    write::opt(j, "description", description);
    j["details"] = details;
    write::opt(j, "nivel", nivel);
    write::opt(j, "gogId", gogId);
    write::opt(j, "supportDays", supportDays);
    write::opt(j, "presentDays", presentDays);
    write::opt(j, "voteDays", voteDays);
    write::optEnum(j, "voteType", voteType);
    write::optEnum(j, "countMode", countMode);
    write::opt(j, "id", id);
    write::optRecords(j, "fields", fields);
    return j;
}

ProposalFieldDef ProposalFieldDef::fromJson(const Json& obj) {
    ProposalFieldDef d;
    d.id = read::integer(obj, "id");
    d.typeId = read::integer(obj, "typeId");
    d.field = read::text(obj, "field");
    d.label = read::text(obj, "label");
    d.type = read::enumeration<ProposalFieldType>(obj, "type");
    d.required = read::boolean(obj, "required");
    d.maxChars = read::integerOpt(obj, "maxChars");
    return d;
}

Json ProposalFieldDef::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["typeId"] = typeId;
    j["field"] = ss(field);
    j["label"] = ss(label);
    j["type"] = ss(wireName(type));
    j["required"] = required;
    write::opt(j, "maxChars", maxChars);
    return j;
}

Json VoteReq::toJson() const {
    return Json{{"optionId", optionId}};
}

} // namespace quorvane
