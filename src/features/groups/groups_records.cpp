#include "groups_records.h"

namespace quorvane {

GroupRef GroupRef::fromJson(const Json& obj) {
    GroupRef r;
    r.id = read::text(obj, "id");
    r.name = read::text(obj, "name");
    r.tier = read::enumeration<GroupTier>(obj, "tier");
    r.kind = read::text(obj, "kind");
    return r;
}

Json GroupRef::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    j["tier"] = ss(wireName(tier));
    j["kind"] = ss(kind);
    return j;
}

Group Group::fromJson(const Json& obj) {
    Group g;
    g.id = read::text(obj, "id");
    g.name = read::text(obj, "name");
    g.description = read::textOpt(obj, "description");
    g.avatar = read::textOpt(obj, "avatar");
    g.tier = read::enumeration<GroupTier>(obj, "tier");
    g.kind = read::text(obj, "kind");
    g.status = read::enumeration<GroupStatus>(obj, "status");
    g.leader = read::recordOpt<UserRef>(obj, "leader");
    g.memberCount = read::integer(obj, "memberCount");
    g.createdAt = read::text(obj, "createdAt");
    g.createdBy = read::record<UserRef>(obj, "createdBy");
    g.gogIds = read::texts(obj, "gogIds");
    g.relayNodeId = read::textOpt(obj, "relayNodeId");
    g.sponsored = read::boolean(obj, "sponsored");
    g.notifyPosts = read::booleanOpt(obj, "notifyPosts");
    g.notifyChat = read::booleanOpt(obj, "notifyChat");
    g.admission = read::enumerationOpt<Admission>(obj, "admission");
    g.geo = read::recordOpt<GeoPlace>(obj, "geo");
    g.domenii = read::listOpt<DomCod>(obj, "domenii");
    g.supergroupId = read::textOpt(obj, "supergroupId");
    g.admissionLocked = read::booleanOpt(obj, "admissionLocked");
    g.noticeKeepHours = read::integerOpt(obj, "noticeKeepHours");
    return g;
}

Json Group::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    write::opt(j, "description", description);
    write::opt(j, "avatar", avatar);
    j["tier"] = ss(wireName(tier));
    j["kind"] = ss(kind);
    j["status"] = ss(wireName(status));
    write::optRecord(j, "leader", leader);
    j["memberCount"] = memberCount;
    j["createdAt"] = ss(createdAt);
    j["createdBy"] = createdBy.toJson();
    j["gogIds"] = write::texts(gogIds);
    write::opt(j, "relayNodeId", relayNodeId);
    j["sponsored"] = sponsored;
    write::opt(j, "notifyPosts", notifyPosts);
    write::opt(j, "notifyChat", notifyChat);
    write::optEnum(j, "admission", admission);
    write::optRecord(j, "geo", geo);
    write::optRecords(j, "domenii", domenii);
    write::opt(j, "supergroupId", supergroupId);
    write::opt(j, "admissionLocked", admissionLocked);
    write::opt(j, "noticeKeepHours", noticeKeepHours);
    return j;
}

GroupView GroupView::fromJson(const Json& obj) {
    GroupView v;
    v.group = read::record<Group>(obj, "group");
    v.myRole = read::enumeration<MemberRole>(obj, "myRole");
    v.acceptsCalls = read::boolean(obj, "acceptsCalls");
    v.joinedAt = read::text(obj, "joinedAt");
    v.vote = read::recordOpt<DecisionView>(obj, "vote");
    v.notifyPosts = read::booleanOpt(obj, "notifyPosts");
    v.notifyChat = read::booleanOpt(obj, "notifyChat");
    v.observer = read::booleanOpt(obj, "observer");
    return v;
}

Json GroupView::toJson() const {
    Json j = Json::object();
    j["group"] = group.toJson();
    j["myRole"] = ss(wireName(myRole));
    j["acceptsCalls"] = acceptsCalls;
    j["joinedAt"] = ss(joinedAt);
    write::optRecord(j, "vote", vote);
    write::opt(j, "notifyPosts", notifyPosts);
    write::opt(j, "notifyChat", notifyChat);
    write::opt(j, "observer", observer);
    return j;
}

Member Member::fromJson(const Json& obj) {
    Member m;
    m.user = read::record<UserRef>(obj, "user");
    m.role = read::enumeration<MemberRole>(obj, "role");
    m.joinedAt = read::text(obj, "joinedAt");
    m.acceptsCalls = read::boolean(obj, "acceptsCalls");
    m.geo = read::recordOpt<GeoPlace>(obj, "geo");
    return m;
}

Json Member::toJson() const {
    Json j = Json::object();
    j["user"] = user.toJson();
    j["role"] = ss(wireName(role));
    j["joinedAt"] = ss(joinedAt);
    j["acceptsCalls"] = acceptsCalls;
    write::optRecord(j, "geo", geo);
    return j;
}

NewMember NewMember::fromJson(const Json& obj) {
    NewMember n;
    n.name = read::text(obj, "name");
    n.status = read::enumeration<NewMemberStatus>(obj, "status");
    n.decisionId = read::textOpt(obj, "decisionId");
    n.supports = read::integerOpt(obj, "supports");
    n.supportsNeeded = read::integerOpt(obj, "supportsNeeded");
    n.since = read::text(obj, "since");
    return n;
}

Json NewMember::toJson() const {
    Json j = Json::object();
    j["name"] = ss(name);
    j["status"] = ss(wireName(status));
    write::opt(j, "decisionId", decisionId);
    write::opt(j, "supports", supports);
    write::opt(j, "supportsNeeded", supportsNeeded);
    j["since"] = ss(since);
    return j;
}

InviteView InviteView::fromJson(const Json& obj) {
    InviteView i;
    i.id = read::text(obj, "id");
    i.group = read::record<GroupRef>(obj, "group");
    i.by = read::record<UserRef>(obj, "by");
    i.to = read::recordOpt<UserRef>(obj, "to");
    i.toEmail = read::textOpt(obj, "toEmail");
    i.status = read::enumeration<InviteStatus>(obj, "status");
    i.createdAt = read::text(obj, "createdAt");
    i.link = read::textOpt(obj, "link");
    i.emailSent = read::booleanOpt(obj, "emailSent");
    i.code = read::textOpt(obj, "code");
    i.expiresAt = read::textOpt(obj, "expiresAt");
    return i;
}

Json InviteView::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["group"] = group.toJson();
    j["by"] = by.toJson();
    write::optRecord(j, "to", to);
    write::opt(j, "toEmail", toEmail);
    j["status"] = ss(wireName(status));
    j["createdAt"] = ss(createdAt);
    write::opt(j, "link", link);
    write::opt(j, "emailSent", emailSent);
    write::opt(j, "code", code);
    write::opt(j, "expiresAt", expiresAt);
    return j;
}

GroupDetail GroupDetail::fromJson(const Json& obj) {
    GroupDetail d;
    d.group = read::record<Group>(obj, "group");
    d.myRole = read::enumeration<MemberRole>(obj, "myRole");
    d.members = read::list<Member>(obj, "members");
    d.invites = read::list<InviteView>(obj, "invites");
    d.observer = read::booleanOpt(obj, "observer");
    d.newMembers = read::listOpt<NewMember>(obj, "newMembers");
    return d;
}

Json GroupDetail::toJson() const {
    Json j = Json::object();
    j["group"] = group.toJson();
    j["myRole"] = ss(wireName(myRole));
    j["members"] = write::records(members);
    j["invites"] = write::records(invites);
    write::opt(j, "observer", observer);
    write::optRecords(j, "newMembers", newMembers);
    return j;
}

Json MemberSettingsReq::toJson() const {
    Json j = Json::object();
    write::opt(j, "acceptsCalls", acceptsCalls);
    write::opt(j, "notifyPosts", notifyPosts);
    write::opt(j, "notifyChat", notifyChat);
    return j;
}

Json LeaveReq::toJson() const {
    return Json{{"motiv", ss(motiv)}};
}

} // namespace quorvane
