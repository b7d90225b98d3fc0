/*
 * Ties each record of the groups wire format to its JSON keys. A Fields specialization names every
 * key once, and readFields and writeFields both walk that list, so reading and writing cannot
 * drift apart. Records that come from the server have fromJson and toJson; request bodies are only
 * written and have toJson alone.
 */
#include "groups_records.h"

#include "core/record_fields.h"

namespace quorvane {

// The record parameter is deduced, so one list serves a mutable record being filled and the const
// one that toJson passes. The specialization has to stand before the functions below that use it.
template <> struct Fields<GroupRef> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("tier", r.tier);
        v("kind", r.kind);
    }
};

GroupRef GroupRef::fromJson(const Json& obj) {
    return readFields<GroupRef>(obj);
}
Json GroupRef::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Group> {
    // A member added to Group without a line here still compiles, but it keeps its default after
    // reading and is lost on writing, while operator== goes on comparing it. Keep the lines in the
    // order of the struct, which is the order of the written keys.
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        v("description", r.description);
        v("avatar", r.avatar);
        v("tier", r.tier);
        v("kind", r.kind);
        v("status", r.status);
        v("leader", r.leader);
        v("memberCount", r.memberCount);
        v("createdAt", r.createdAt);
        v("createdBy", r.createdBy);
        v("gogIds", r.gogIds);
        v("relayNodeId", r.relayNodeId);
        v("sponsored", r.sponsored);
        v("notifyPosts", r.notifyPosts);
        v("notifyChat", r.notifyChat);
        v("admission", r.admission);
        v("geo", r.geo);
        v("domenii", r.domenii);
        v("supergroupId", r.supergroupId);
        v("admissionLocked", r.admissionLocked);
        v("noticeKeepHours", r.noticeKeepHours);
    }
};

Group Group::fromJson(const Json& obj) {
    return readFields<Group>(obj);
}
Json Group::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupView> {
    static void list(auto& r, auto& v) {
        v("group", r.group);
        v("myRole", r.myRole);
        v("acceptsCalls", r.acceptsCalls);
        v("joinedAt", r.joinedAt);
        v("vote", r.vote);
        // The same two keys also occur inside "group": there they are the leader's switches, here
        // the user's own.
        v("notifyPosts", r.notifyPosts);
        v("notifyChat", r.notifyChat);
        v("observer", r.observer);
    }
};

GroupView GroupView::fromJson(const Json& obj) {
    return readFields<GroupView>(obj);
}
Json GroupView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<Member> {
    static void list(auto& r, auto& v) {
        v("user", r.user);
        v("role", r.role);
        v("joinedAt", r.joinedAt);
        v("acceptsCalls", r.acceptsCalls);
        v("geo", r.geo);
    }
};

Member Member::fromJson(const Json& obj) {
    return readFields<Member>(obj);
}
Json Member::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<NewMember> {
    static void list(auto& r, auto& v) {
        v("name", r.name);
        v("status", r.status);
        v("decisionId", r.decisionId);
        v("supports", r.supports);
        v("supportsNeeded", r.supportsNeeded);
        v("since", r.since);
    }
};

NewMember NewMember::fromJson(const Json& obj) {
    return readFields<NewMember>(obj);
}
Json NewMember::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<InviteView> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("group", r.group);
        v("by", r.by);
        // Nothing here checks that one of "to" and "toEmail" is present, so code that shows an
        // invitation has to cope with either being unset.
        v("to", r.to);
        v("toEmail", r.toEmail);
        v("status", r.status);
        v("createdAt", r.createdAt);
        v("link", r.link);
        v("emailSent", r.emailSent);
        v("code", r.code);
        v("expiresAt", r.expiresAt);
    }
};

InviteView InviteView::fromJson(const Json& obj) {
    return readFields<InviteView>(obj);
}
Json InviteView::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupDetail> {
    static void list(auto& r, auto& v) {
        v("group", r.group);
        v("myRole", r.myRole);
        v("members", r.members);
        v("invites", r.invites);
        v("observer", r.observer);
        // Optional, unlike members and invites, so a reply without this list can be told from one
        // with an empty list.
        v("newMembers", r.newMembers);
    }
};

GroupDetail GroupDetail::fromJson(const Json& obj) {
    return readFields<GroupDetail>(obj);
}
Json GroupDetail::toJson() const {
    return writeFields(*this);
}

// A switch set to false is sent, an unset one is left out: with only notifyChat set to false, the
// body holds that single key.
template <> struct Fields<MemberSettingsReq> {
    static void list(auto& r, auto& v) {
        v("acceptsCalls", r.acceptsCalls);
        v("notifyPosts", r.notifyPosts);
        v("notifyChat", r.notifyChat);
    }
};

Json MemberSettingsReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<LeaveReq> {
    static void list(auto& r, auto& v) { v("motiv", r.motiv); }
};

Json LeaveReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<CreateGroupReq> {
    static void list(auto& r, auto& v) {
        v("id", r.id);
        v("name", r.name);
        // GroupTier::unknown, the default, lies one past the last wire name (index 8 with 8
        // names), so it has no text of its own. The caller must set the tier before writing, and
        // admission likewise.
        v("tier", r.tier);
        v("kind", r.kind);
        v("description", r.description);
        v("admission", r.admission);
    }
};

Json CreateGroupReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<InviteReq> {
    static void list(auto& r, auto& v) {
        v("username", r.username);
        v("email", r.email);
    }
};

Json InviteReq::toJson() const {
    return writeFields(*this);
}

template <> struct Fields<GroupNotifyReq> {
    static void list(auto& r, auto& v) {
        // Both switches are plain bools that start as false, so a body in which only one was
        // filled in says false for the other.
        v("notifyPosts", r.notifyPosts);
        v("notifyChat", r.notifyChat);
        v("admission", r.admission);
        // Unset and 0 differ: 0 asks that notices are not kept, unset says nothing about them.
        v("noticeKeepHours", r.noticeKeepHours);
    }
};

Json GroupNotifyReq::toJson() const {
    return writeFields(*this);
}

} // namespace quorvane
