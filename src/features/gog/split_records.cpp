/*
 * Converts the split records to and from JSON. Each record has one list pairing wire keys with
 * members, which readFields and writeFields both go through, so a key added there is read and
 * written alike.
 */
#include "split_records.h"

#include "core/record_fields.h"

namespace quorvane {

// Must stand before the functions below that use it: C++ requires a specialization to be declared
// before its first use.
template <> struct Fields<SplitPerson> {
    static void list(auto& r, auto& v) {
        v("user", r.user);
        v("answer", r.answer);
    }
};

SplitPerson SplitPerson::fromJson(const Json& obj) {
    return readFields<SplitPerson>(obj);
}

Json SplitPerson::toJson() const {
    return writeFields(*this);
}

// A member missing from this list would be dropped silently in both directions.
template <> struct Fields<SplitView> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("fromGroup", r.fromGroup);
        v("name", r.name);
        v("initiator", r.initiator);
        v("status", r.status);
        v("path", r.path);
        v("createdAt", r.createdAt);
        v("people", r.people);
        v("minPeople", r.minPeople);
        v("maxPeople", r.maxPeople);
        v("newGroupId", r.newGroupId);
    }
};

SplitView SplitView::fromJson(const Json& obj) {
    return readFields<SplitView>(obj);
}

Json SplitView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<SplitInfo> {
    static void list(auto& r, auto& v) {
        v("allowed", r.allowed);
        v("reason", r.reason);
        v("path", r.path);
        v("minPeople", r.minPeople);
        v("maxPeople", r.maxPeople);
        v("open", r.open);
    }
};

SplitInfo SplitInfo::fromJson(const Json& obj) {
    return readFields<SplitInfo>(obj);
}

Json SplitInfo::toJson() const {
    return writeFields(*this);
}

// Used for writing only, since the request body has no fromJson.
template <> struct Fields<SplitVoteReq> {
    static void list(auto& r, auto& v) { v("name", r.name); }
};

Json SplitVoteReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
