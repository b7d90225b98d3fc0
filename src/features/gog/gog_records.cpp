/*
 * Maps the supergroup records to and from JSON. For each record a Fields specialization pairs keys
 * with members in one list, and both readFields() and writeFields() walk that list, so the two
 * directions cannot drift apart. A member added to a struct must be added to its list too, or it
 * is neither read nor written. Each specialization stands before the functions that use it, as C++
 * requires.
 */
#include "gog_records.h"

#include "core/record_fields.h"

namespace quorvane {

template <> struct Fields<GogRef> {
    // Both parameters are templates so that one list serves reading into a mutable record and
    // writing from a const one.
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("level", r.level);
    }
};

GogRef GogRef::fromJson(const Json& obj) {
    return readFields<GogRef>(obj);
}
Json GogRef::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GogTerm> {
    // The group is named by two flat keys here, not by a nested group object.
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("leader", r.leader);
        v("start", r.start);
        v("end", r.end);
    }
};

GogTerm GogTerm::fromJson(const Json& obj) {
    return readFields<GogTerm>(obj);
}
Json GogTerm::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GogView> {
    // The supergroup's id, name and level sit inside the nested "gog" object, while "groupId" at
    // the top level is a different id: that of the supergroup's own group.
    static void list(auto& r, auto& v) {
        v("gog", r.gog);
        v("state", r.state);
        v("groups", r.groups);
        v("members", r.members);
        v("myGroup", r.myGroup);
        v("leaderNow", r.leaderNow);
        v("groupId", r.groupId);
    }
};

GogView GogView::fromJson(const Json& obj) {
    return readFields<GogView>(obj);
}
Json GogView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GogChild> {
    // "group" and "gog" are separate keys: the first is there for every member, the second is
    // optional and marks a member that is a supergroup itself.
    static void list(auto& r, auto& v) {
        v("group", r.group);
        v("members", r.members);
        v("leader", r.leader);
        v("mother", r.mother);
        v("sharePct", r.sharePct);
        v("joinedAt", r.joinedAt);
        v("active", r.active);
        v("gog", r.gog);
    }
};

GogChild GogChild::fromJson(const Json& obj) {
    return readFields<GogChild>(obj);
}
Json GogChild::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GogGroupVote> {
    // "decisionId" is optional, so a vote can be held without a linked decision.
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("groupName", r.groupName);
        v("choice", r.choice);
        v("decisionId", r.decisionId);
    }
};

GogGroupVote GogGroupVote::fromJson(const Json& obj) {
    return readFields<GogGroupVote>(obj);
}
Json GogGroupVote::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GogSession> {
    // "votes" is a list of GogGroupVote records, while "voters" and "majority" are plain counts
    // sent beside it and not derived from it here.
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("gogId", r.gogId);
        v("kind", r.kind);
        v("title", r.title);
        v("subject", r.subject);
        v("status", r.status);
        v("createdAt", r.createdAt);
        v("deadline", r.deadline);
        v("voters", r.voters);
        v("majority", r.majority);
        v("votes", r.votes);
    }
};

GogSession GogSession::fromJson(const Json& obj) {
    return readFields<GogSession>(obj);
}
Json GogSession::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Gog> {
    // Unlike GogView, the id, name and level are direct keys here, with no nested "gog" object.
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("level", r.level);
        v("tier", r.tier);
        v("kind", r.kind);
        v("state", r.state);
        v("createdAt", r.createdAt);
        v("children", r.children);
        v("members", r.members);
        v("leaderNow", r.leaderNow);
        v("nextLeader", r.nextLeader);
        v("sessions", r.sessions);
        v("groupId", r.groupId);
    }
};

Gog Gog::fromJson(const Json& obj) {
    return readFields<Gog>(obj);
}
Json Gog::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupGog> {
    // Two different votes travel here: "openVote" is a DecisionView of the group itself, "pending"
    // a GogSession of the target supergroup.
    static void list(auto& r, auto& v) {
        v("groupId", r.groupId);
        v("gog", r.gog);
        v("since", r.since);
        v("canLeaveAt", r.canLeaveAt);
        v("canJoinAt", r.canJoinAt);
        v("active", r.active);
        v("openVote", r.openVote);
        v("pending", r.pending);
    }
};

GroupGog GroupGog::fromJson(const Json& obj) {
    return readFields<GroupGog>(obj);
}
Json GroupGog::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GogCandidate> {
    // "id" is what GogJoinReq later sends back as its target.
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("isGog", r.isGog);
        v("groups", r.groups);
        v("members", r.members);
    }
};

GogCandidate GogCandidate::fromJson(const Json& obj) {
    return readFields<GogCandidate>(obj);
}
Json GogCandidate::toJson() const {
    return writeFields(*this);
}

// Only written, so the record has no fromJson(). A target "g7" becomes {"target":"g7"}.
template <> struct Fields<GogJoinReq> {
    static void list(auto& r, auto& v) { v("target", r.target); }
};

Json GogJoinReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
