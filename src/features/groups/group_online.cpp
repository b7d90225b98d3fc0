/*
 * Reads and writes the groupOnline message as a group id and a list of members, each member
 * through its own key list.
 */
#include "group_online.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<OnlineMember> {
    static void list(auto& r, auto& v) {
        v("uid", r.uid);
        // Both members are plain strings, so swapping them here would still compile.
        v("peerId", r.peerId);
    }
};

OnlineMember OnlineMember::fromJson(const Json& obj) {
    return readFields<OnlineMember>(obj);
}

Json OnlineMember::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupOnline> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("members", r.members);
    }
};

GroupOnline GroupOnline::fromJson(const Json& obj) {
    return readFields<GroupOnline>(obj);
}

Json GroupOnline::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
