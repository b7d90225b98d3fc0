#pragma once

// Wire format of the notices that announce a group's activity to a device.
// They arrive as messages whose "type" ("groupProposalNotice",
// "groupVoteNotice", "groupLiveNotice", "groupChatNotice", "groupPostNotice")
// names the record; "type" belongs to the message, not to the record. Keys are
// written in the order the fields are declared.

#include "core/json.h"
#include "core/user.h"

#include <QString>
#include <optional>

namespace quorvane {

// A new proposal in a group.
struct GroupProposalNotice {
    QString groupId{};
    QString groupName{};
    QString decisionId{};
    QString title{};
    UserRef from{};
    bool mine = false; // the proposal is the user's own

    static GroupProposalNotice fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupProposalNotice&) const = default;
};

// A decision opened for the vote.
struct GroupVoteNotice {
    QString groupId{};
    QString groupName{};
    QString decisionId{};
    QString title{};
    UserRef from{};

    static GroupVoteNotice fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupVoteNotice&) const = default;
};

// A live started in a group.
struct GroupLiveNotice {
    QString groupId{};
    QString groupName{};
    QString liveId{};
    QString title{};
    UserRef from{};

    static GroupLiveNotice fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupLiveNotice&) const = default;
};

// New chat messages in a group.
struct GroupChatNotice {
    QString groupId{};
    QString groupName{};
    UserRef from{};

    static GroupChatNotice fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupChatNotice&) const = default;
};

// A new post in a group.
struct GroupPostNotice {
    QString groupId{};
    QString groupName{};
    UserRef from{};
    std::optional<QString> postId{}; // when the server names the post

    static GroupPostNotice fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupPostNotice&) const = default;
};

} // namespace quorvane
