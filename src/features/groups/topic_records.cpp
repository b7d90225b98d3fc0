#include "topic_records.h"

namespace quorvane {

RightSetting RightSetting::fromJson(const Json& obj) {
    RightSetting r;
    r.right = read::enumeration<RightName>(obj, "right");
    r.rule = read::enumeration<RightRule>(obj, "rule");
    r.users = read::texts(obj, "users");
    r.topicId = read::textOpt(obj, "topicId");
    return r;
}

Json RightSetting::toJson() const {
    Json j = Json::object();
    j["right"] = ss(wireName(right));
    j["rule"] = ss(wireName(rule));
    j["users"] = write::texts(users);
    write::opt(j, "topicId", topicId);
    return j;
}

Topic Topic::fromJson(const Json& obj) {
    Topic t;
    t.id = read::text(obj, "id");
    t.name = read::text(obj, "name");
    t.kind = read::enumeration<TopicKind>(obj, "kind");
    t.description = read::textOpt(obj, "description");
    t.order = read::integer(obj, "order");
    t.rights = read::list<RightSetting>(obj, "rights");
    t.closed = read::boolean(obj, "closed");
    t.fixed = read::boolean(obj, "fixed");
    return t;
}

Json Topic::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["name"] = ss(name);
    j["kind"] = ss(wireName(kind));
    write::opt(j, "description", description);
    j["order"] = order;
    j["rights"] = write::records(rights);
    j["closed"] = closed;
    j["fixed"] = fixed;
    return j;
}

Json TopicReq::toJson() const {
    return Json{{"name", ss(name)}};
}

ChatMessage ChatMessage::fromJson(const Json& obj) {
    ChatMessage m;
    m.id = read::text(obj, "id");
    m.groupId = read::text(obj, "groupId");
    m.author = read::record<UserRef>(obj, "author");
    m.text = read::text(obj, "text");
    m.createdAt = read::text(obj, "createdAt");
    return m;
}

Json ChatMessage::toJson() const {
    Json j = Json::object();
    j["id"] = ss(id);
    j["groupId"] = ss(groupId);
    j["author"] = author.toJson();
    j["text"] = ss(text);
    j["createdAt"] = ss(createdAt);
    return j;
}

} // namespace quorvane
