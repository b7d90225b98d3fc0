/*
 * Converts the five group notices to and from JSON. Each record has one Fields specialization that
 * pairs its keys with its members, and readFields and writeFields both take the record from that
 * one list. A key added or renamed there therefore changes reading and writing together, and a
 * member left out of it travels in neither direction.
 */
#include "notice_records.h"

#include "core/record_fields.h"

namespace quorvane {

// Stands before fromJson and toJson because C++ wants a specialization declared before the first
// use that would instantiate it. The quoted key is what travels: a member can be renamed here
// alone, a key only together with the server.
template <> struct Fields<GroupProposalNotice> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("decisionId", r.decisionId);
        v("title", r.title);
        v("from", r.from);
        v("mine", r.mine);
    }
};

GroupProposalNotice GroupProposalNotice::fromJson(const Json& obj) {
    return readFields<GroupProposalNotice>(obj);
}
Json GroupProposalNotice::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupVoteNotice> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("decisionId", r.decisionId);
        v("title", r.title);
        v("from", r.from);
    }
};

GroupVoteNotice GroupVoteNotice::fromJson(const Json& obj) {
    return readFields<GroupVoteNotice>(obj);
}
Json GroupVoteNotice::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupLiveNotice> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("liveId", r.liveId);
        v("title", r.title);
        v("from", r.from);
    }
};

GroupLiveNotice GroupLiveNotice::fromJson(const Json& obj) {
    return readFields<GroupLiveNotice>(obj);
}
Json GroupLiveNotice::toJson() const {
    return writeFields(*this);
}

// Carries no message id, so a receiver learns the group and the sender but not which message came.
template <> struct Fields<GroupChatNotice> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("from", r.from);
    }
};

GroupChatNotice GroupChatNotice::fromJson(const Json& obj) {
    return readFields<GroupChatNotice>(obj);
}
Json GroupChatNotice::toJson() const {
    return writeFields(*this);
}

// postId is the one optional member here, so a reader must check it before using it.
template <> struct Fields<GroupPostNotice> {
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("from", r.from);
        v("postId", r.postId);
    }
};

GroupPostNotice GroupPostNotice::fromJson(const Json& obj) {
    return readFields<GroupPostNotice>(obj);
}
Json GroupPostNotice::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
