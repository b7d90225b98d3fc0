#include "notice_records.h"

namespace quorvane {

namespace {
// The two keys every notice starts with.
void writeGroup(Json& j, const QString& groupId, const QString& groupName) {
    j["groupId"] = ss(groupId);
    j["groupName"] = ss(groupName);
}
} // namespace

GroupProposalNotice GroupProposalNotice::fromJson(const Json& obj) {
    GroupProposalNotice n;
    n.groupId = read::text(obj, "groupId");
    n.groupName = read::text(obj, "groupName");
    n.decisionId = read::text(obj, "decisionId");
    n.title = read::text(obj, "title");
    n.from = read::record<UserRef>(obj, "from");
    n.mine = read::boolean(obj, "mine");
    return n;
}

Json GroupProposalNotice::toJson() const {
    Json j = Json::object();
    writeGroup(j, groupId, groupName);
    j["decisionId"] = ss(decisionId);
    j["title"] = ss(title);
    j["from"] = from.toJson();
    j["mine"] = mine;
    return j;
}

GroupVoteNotice GroupVoteNotice::fromJson(const Json& obj) {
    GroupVoteNotice n;
    n.groupId = read::text(obj, "groupId");
    n.groupName = read::text(obj, "groupName");
    n.decisionId = read::text(obj, "decisionId");
    n.title = read::text(obj, "title");
    n.from = read::record<UserRef>(obj, "from");
    return n;
}

Json GroupVoteNotice::toJson() const {
    Json j = Json::object();
    writeGroup(j, groupId, groupName);
    j["decisionId"] = ss(decisionId);
    j["title"] = ss(title);
    j["from"] = from.toJson();
    return j;
}

GroupLiveNotice GroupLiveNotice::fromJson(const Json& obj) {
    GroupLiveNotice n;
    n.groupId = read::text(obj, "groupId");
    n.groupName = read::text(obj, "groupName");
    n.liveId = read::text(obj, "liveId");
    n.title = read::text(obj, "title");
    n.from = read::record<UserRef>(obj, "from");
    return n;
}

Json GroupLiveNotice::toJson() const {
    Json j = Json::object();
    writeGroup(j, groupId, groupName);
    j["liveId"] = ss(liveId);
    j["title"] = ss(title);
    j["from"] = from.toJson();
    return j;
}

GroupChatNotice GroupChatNotice::fromJson(const Json& obj) {
    GroupChatNotice n;
    n.groupId = read::text(obj, "groupId");
    n.groupName = read::text(obj, "groupName");
    n.from = read::record<UserRef>(obj, "from");
    return n;
}

Json GroupChatNotice::toJson() const {
    Json j = Json::object();
    writeGroup(j, groupId, groupName);
    j["from"] = from.toJson();
    return j;
}

GroupPostNotice GroupPostNotice::fromJson(const Json& obj) {
    GroupPostNotice n;
    n.groupId = read::text(obj, "groupId");
    n.groupName = read::text(obj, "groupName");
    n.from = read::record<UserRef>(obj, "from");
    n.postId = read::textOpt(obj, "postId");
    return n;
}

Json GroupPostNotice::toJson() const {
    Json j = Json::object();
    writeGroup(j, groupId, groupName);
    j["from"] = from.toJson();
    write::opt(j, "postId", postId);
    return j;
}

} // namespace quorvane
