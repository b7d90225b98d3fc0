/*
 * Ties each field of the topic records to its JSON key. One list per type serves both directions,
 * so reading and writing can't drift apart, and its order is the order of the keys written. A
 * specialisation must stand before the functions that use it, because C++ requires it to be
 * declared before its first implicit instantiation.
 */
#include "topic_records.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<RightSetting> {
    static void list(auto& r, auto& v) {
        v("right", r.right);
        v("rule", r.rule);
        v("users", r.users);
        v("topicId", r.topicId);
    }
};

RightSetting RightSetting::fromJson(const Json& obj) {
    return readFields<RightSetting>(obj);
}
Json RightSetting::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Topic> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("kind", r.kind);
        v("description", r.description);
        v("order", r.order);
        v("rights", r.rights);
        v("closed", r.closed);
        v("fixed", r.fixed);
    }
};

Topic Topic::fromJson(const Json& obj) {
    return readFields<Topic>(obj);
}
Json Topic::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<TopicReq> {
    static void list(auto& r, auto& v) { v("name", r.name); }
};

Json TopicReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
