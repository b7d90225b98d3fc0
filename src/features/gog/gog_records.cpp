#include "gog_records.h"

namespace quorvane {

GogRef GogRef::fromJson(const Json& obj) {
    GogRef r;
    r.id = read::text(obj, "id");
    r.name = read::text(obj, "name");
    r.level = read::integer(obj, "level");
    return r;
}

Json GogRef::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    j["level"] = level;
    return j;
}

GogTerm GogTerm::fromJson(const Json& obj) {
    GogTerm t;
    t.groupId = read::text(obj, "groupId");
    t.groupName = read::text(obj, "groupName");
    t.leader = read::recordOpt<UserRef>(obj, "leader");
    t.start = read::text(obj, "start");
    t.end = read::text(obj, "end");
    return t;
}

Json GogTerm::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["groupName"] = ss(groupName);
    write::optRecord(j, "leader", leader);
    j["start"] = ss(start);
    j["end"] = ss(end);
    return j;
}

GogView GogView::fromJson(const Json& obj) {
    GogView v;
    v.gog = read::record<GogRef>(obj, "gog");
    v.state = read::enumeration<GogState>(obj, "state");
    v.groups = read::integer(obj, "groups");
    v.members = read::integer(obj, "members");
    v.myGroup = read::record<GroupRef>(obj, "myGroup");
    v.leaderNow = read::recordOpt<GogTerm>(obj, "leaderNow");
    v.groupId = read::textOpt(obj, "groupId");
    return v;
}

Json GogView::toJson() const {
    Json j = Json::object();
    j["gog"] = gog.toJson();
    j["state"] = ss(wireName(state));
    j["groups"] = groups;
    j["members"] = members;
    j["myGroup"] = myGroup.toJson();
    write::optRecord(j, "leaderNow", leaderNow);
    write::opt(j, "groupId", groupId);
    return j;
}

GogChild GogChild::fromJson(const Json& obj) {
    GogChild c;
    c.group = read::record<GroupRef>(obj, "group");
    c.members = read::integer(obj, "members");
    c.leader = read::recordOpt<UserRef>(obj, "leader");
    c.mother = read::boolean(obj, "mother");
    c.sharePct = read::integer(obj, "sharePct");
    c.joinedAt = read::text(obj, "joinedAt");
    c.active = read::boolean(obj, "active");
    c.gog = read::recordOpt<GogRef>(obj, "gog");
    return c;
}

Json GogChild::toJson() const {
    Json j = Json::object();
    j["group"] = group.toJson();
    j["members"] = members;
    write::optRecord(j, "leader", leader);
    j["mother"] = mother;
    j["sharePct"] = sharePct;
    j["joinedAt"] = ss(joinedAt);
    j["active"] = active;
    write::optRecord(j, "gog", gog);
    return j;
}

GogGroupVote GogGroupVote::fromJson(const Json& obj) {
    GogGroupVote v;
    v.groupId = read::text(obj, "groupId");
    v.groupName = read::text(obj, "groupName");
    v.choice = read::enumeration<GroupChoice>(obj, "choice");
    v.decisionId = read::textOpt(obj, "decisionId");
    return v;
}

Json GogGroupVote::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    j["groupName"] = ss(groupName);
    j["choice"] = ss(wireName(choice));
    write::opt(j, "decisionId", decisionId);
    return j;
}

GogSession GogSession::fromJson(const Json& obj) {
    GogSession s;
    s.id = read::text(obj, "id");
    s.gogId = read::textOpt(obj, "gogId");
    s.kind = read::enumeration<GogSessionKind>(obj, "kind");
    s.title = read::text(obj, "title");
    s.subject = read::record<GroupRef>(obj, "subject");
    s.status = read::enumeration<GogSessionStatus>(obj, "status");
    s.createdAt = read::text(obj, "createdAt");
    s.deadline = read::text(obj, "deadline");
    s.voters = read::integer(obj, "voters");
    s.majority = read::integer(obj, "majority");
    s.votes = read::list<GogGroupVote>(obj, "votes");
    return s;
}

Json GogSession::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    write::opt(j, "gogId", gogId);
    j["kind"] = ss(wireName(kind));
    j["title"] = ss(title);
    j["subject"] = subject.toJson();
    j["status"] = ss(wireName(status));
    j["createdAt"] = ss(createdAt);
    j["deadline"] = ss(deadline);
    j["voters"] = voters;
    j["majority"] = majority;
    j["votes"] = write::records(votes);
    return j;
}

Gog Gog::fromJson(const Json& obj) {
    Gog g;
    g.id = read::text(obj, "id");
    g.name = read::text(obj, "name");
    g.level = read::integer(obj, "level");
    g.tier = read::enumeration<GroupTier>(obj, "tier");
    g.kind = read::text(obj, "kind");
    g.state = read::enumeration<GogState>(obj, "state");
    g.createdAt = read::text(obj, "createdAt");
    g.children = read::list<GogChild>(obj, "children");
    g.members = read::integer(obj, "members");
    g.leaderNow = read::recordOpt<GogTerm>(obj, "leaderNow");
    g.nextLeader = read::recordOpt<GogTerm>(obj, "nextLeader");
    g.sessions = read::list<GogSession>(obj, "sessions");
    g.groupId = read::textOpt(obj, "groupId");
    return g;
}

Json Gog::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    j["level"] = level;
    j["tier"] = ss(wireName(tier));
    j["kind"] = ss(kind);
    j["state"] = ss(wireName(state));
    j["createdAt"] = ss(createdAt);
    j["children"] = write::records(children);
    j["members"] = members;
    write::optRecord(j, "leaderNow", leaderNow);
    write::optRecord(j, "nextLeader", nextLeader);
    j["sessions"] = write::records(sessions);
    write::opt(j, "groupId", groupId);
    return j;
}

GroupGog GroupGog::fromJson(const Json& obj) {
    GroupGog g;
    g.groupId = read::text(obj, "groupId");
    g.gog = read::recordOpt<GogRef>(obj, "gog");
    g.since = read::text(obj, "since");
    g.canLeaveAt = read::textOpt(obj, "canLeaveAt");
    g.canJoinAt = read::textOpt(obj, "canJoinAt");
    g.active = read::boolean(obj, "active");
    g.openVote = read::recordOpt<DecisionView>(obj, "openVote");
    g.pending = read::recordOpt<GogSession>(obj, "pending");
    return g;
}

Json GroupGog::toJson() const {
    Json j = Json::object();
    j["groupId"] = ss(groupId);
    write::optRecord(j, "gog", gog);
    j["since"] = ss(since);
    write::opt(j, "canLeaveAt", canLeaveAt);
    write::opt(j, "canJoinAt", canJoinAt);
    j["active"] = active;
    write::optRecord(j, "openVote", openVote);
    write::optRecord(j, "pending", pending);
    return j;
}

GogCandidate GogCandidate::fromJson(const Json& obj) {
    GogCandidate c;
    c.id = read::text(obj, "id");
    c.name = read::text(obj, "name");
    c.isGog = read::boolean(obj, "isGog");
    c.groups = read::integer(obj, "groups");
    c.members = read::integer(obj, "members");
    return c;
}

Json GogCandidate::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    j["isGog"] = isGog;
    j["groups"] = groups;
    j["members"] = members;
    return j;
}

SplitPerson SplitPerson::fromJson(const Json& obj) {
    SplitPerson p;
    p.user = read::record<UserRef>(obj, "user");
    p.answer = read::enumeration<SplitAnswer>(obj, "answer");
    return p;
}

Json SplitPerson::toJson() const {
    Json j = Json::object();
    j["user"] = user.toJson();
    j["answer"] = ss(wireName(answer));
    return j;
}

SplitView SplitView::fromJson(const Json& obj) {
    SplitView s;
    s.id = read::text(obj, "id");
    s.fromGroup = read::record<GroupRef>(obj, "fromGroup");
    s.name = read::text(obj, "name");
    s.initiator = read::record<UserRef>(obj, "initiator");
    s.status = read::enumeration<SplitStatus>(obj, "status");
    s.path = read::enumeration<SplitPath>(obj, "path");
    s.createdAt = read::text(obj, "createdAt");
    s.people = read::list<SplitPerson>(obj, "people");
    s.minPeople = read::integer(obj, "minPeople");
    s.maxPeople = read::integer(obj, "maxPeople");
    s.newGroupId = read::textOpt(obj, "newGroupId");
    return s;
}

Json SplitView::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["fromGroup"] = fromGroup.toJson();
    j["name"] = ss(name);
    j["initiator"] = initiator.toJson();
    j["status"] = ss(wireName(status));
    j["path"] = ss(wireName(path));
    j["createdAt"] = ss(createdAt);
    j["people"] = write::records(people);
    j["minPeople"] = minPeople;
    j["maxPeople"] = maxPeople;
    write::opt(j, "newGroupId", newGroupId);
    return j;
}

SplitInfo SplitInfo::fromJson(const Json& obj) {
    SplitInfo s;
    s.allowed = read::boolean(obj, "allowed");
    s.reason = read::textOpt(obj, "reason");
    s.path = read::enumerationOpt<SplitPath>(obj, "path");
    s.minPeople = read::integer(obj, "minPeople");
    s.maxPeople = read::integer(obj, "maxPeople");
    s.open = read::recordOpt<SplitView>(obj, "open");
    return s;
}

Json SplitInfo::toJson() const {
    Json j = Json::object();
    j["allowed"] = allowed;
    write::opt(j, "reason", reason);
    write::optEnum(j, "path", path);
    j["minPeople"] = minPeople;
    j["maxPeople"] = maxPeople;
    write::optRecord(j, "open", open);
    return j;
}

Json GogJoinReq::toJson() const {
    return Json{{"target", ss(target)}};
}

Json SplitVoteReq::toJson() const {
    return Json{{"name", ss(name)}};
}

} // namespace quorvane
