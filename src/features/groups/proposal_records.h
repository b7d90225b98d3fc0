#pragma once

// Wire format of the proposal catalogue (proposal types, the levels a group
// may propose at, the filled standard fields of a decision, a reserved
// proposal id), the realtime list of a group's online members, and the bodies
// of group creation, invitations and a group's notification settings. Keys are
// written in the order the fields are declared.

#include "decision_records.h"
#include "groups_records.h"

#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// A proposal type the server offers.
struct ProposalTypeView {
    qint64 id = 0;
    QString categorie{}; // listed under this heading
    ProposalKind kind = ProposalKind::unknown;
    QString subkind{};
    QString label{};
    bool activ = false; // may be proposed now

    static ProposalTypeView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalTypeView&) const = default;
};

// A level at which a group may make a proposal.
struct VoteLevel {
    QString cod{}; // "supergrup" for the group's supergroup
    QString eticheta{};
    bool activ = false;
    std::optional<QString> nota{}; // shown beside an inactive level
    std::optional<QString> gogId{};
    std::optional<qint64> nivel{};

    static VoteLevel fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const VoteLevel&) const = default;
};

// One standard field as filled in a decision.
struct ProposalField {
    std::optional<qint64> fieldDefId{};
    std::optional<qint64> typeId{};
    QString field{};
    QString label{};
    ProposalFieldType type = ProposalFieldType::unknown;
    std::optional<QString> value{};
    std::optional<QString> path{}; // the file of a file field
    bool required = false;
    bool used = false;

    static ProposalField fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalField&) const = default;
};

// A proposal number reserved in advance.
struct ProposalIdView {
    QString id{};

    static ProposalIdView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const ProposalIdView&) const = default;
};

struct OnlineMember {
    QString uid{};
    QString peerId{};

    static OnlineMember fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const OnlineMember&) const = default;
};

// Realtime message "groupOnline": the members of a group online now.
struct GroupOnline {
    QString groupId{};
    std::vector<OnlineMember> members{};

    static GroupOnline fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupOnline&) const = default;
};

// Body of a new group; its id is made by the client.
struct CreateGroupReq {
    QString id{};
    QString name{};
    GroupTier tier = GroupTier::unknown;
    QString kind{};
    std::optional<QString> description{};
    Admission admission = Admission::unknown;

    Json toJson() const;
};

// Body of an invitation: a user name or an e-mail address.
struct InviteReq {
    std::optional<QString> username{};
    std::optional<QString> email{};

    Json toJson() const;
};

// Body of a group's notification settings, set by its leader.
struct GroupNotifyReq {
    bool notifyPosts = false;
    bool notifyChat = false;
    std::optional<Admission> admission{};
    std::optional<qint64> noticeKeepHours{};

    Json toJson() const;
};

} // namespace quorvane
