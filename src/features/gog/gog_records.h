#pragma once

// Wire format of supergroups ("gog"): a supergroup with its member groups and
// leadership terms, the votes among its member groups, a group's own side of
// the relation, the candidates a group may join, and the body of the join
// request. Keys are written in the order the fields are declared.

#include "features/groups/decision_records.h"
#include "features/groups/enum_text.h"
#include "features/groups/groups_records.h"

#include "core/json.h"
#include "core/user.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

enum class GogState { initiated, active, unknown };
template <> struct EnumNames<GogState> {
    static constexpr std::string_view type = "GogState";
    static constexpr auto names = enumWireNames("initiated", "active");
    static_assert(names.size() == std::size_t(GogState::unknown));
};

enum class GogSessionKind { admitGroup, initiative, unknown };
template <> struct EnumNames<GogSessionKind> {
    static constexpr std::string_view type = "GogSessionKind";
    static constexpr auto names = enumWireNames("admitGroup", "initiative");
    static_assert(names.size() == std::size_t(GogSessionKind::unknown));
};

enum class GogSessionStatus { open, passed, rejected, expired, cancelled, unknown };
template <> struct EnumNames<GogSessionStatus> {
    static constexpr std::string_view type = "GogSessionStatus";
    static constexpr auto names =
        enumWireNames("open", "passed", "rejected", "expired", "cancelled");
    static_assert(names.size() == std::size_t(GogSessionStatus::unknown));
};

// One member group's answer in a vote among member groups.
enum class GroupChoice { pending, yes, no, unknown };
template <> struct EnumNames<GroupChoice> {
    static constexpr std::string_view type = "GroupChoice";
    static constexpr auto names = enumWireNames("pending", "yes", "no");
    static_assert(names.size() == std::size_t(GroupChoice::unknown));
};

// A short reference to a supergroup.
struct GogRef {
    QString id;
    QString name;
    qint64 level = 0; // 1 gathers groups, n gathers supergroups of level n - 1

    static GogRef fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogRef&) const = default;
};

// A term of leadership: the leader of one member group leads the supergroup.
struct GogTerm {
    QString groupId;
    QString groupName;
    std::optional<UserRef> leader;
    QString start; // ISO 8601
    QString end;   // ISO 8601

    static GogTerm fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogTerm&) const = default;
};

// One of the user's supergroups, as listed.
struct GogView {
    GogRef gog;
    GogState state = GogState::unknown;
    qint64 groups = 0;  // member groups (member supergroups from level 2)
    qint64 members = 0; // people
    GroupRef myGroup;   // the user's group in it
    std::optional<GogTerm> leaderNow;
    std::optional<QString> groupId; // the supergroup's own group

    static GogView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogView&) const = default;
};

// One member of a supergroup.
struct GogChild {
    GroupRef group; // a member supergroup carries a group reference too
    qint64 members = 0;
    std::optional<UserRef> leader;
    bool mother = false;
    qint64 sharePct = 0; // weight in percent
    QString joinedAt;
    bool active = false;
    std::optional<GogRef> gog; // set when the member is itself a supergroup

    static GogChild fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogChild&) const = default;
};

// One group's choice in a vote among member groups.
struct GogGroupVote {
    QString groupId;
    QString groupName;
    GroupChoice choice = GroupChoice::unknown;
    std::optional<QString> decisionId; // the group's decision that makes its choice

    static GogGroupVote fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogGroupVote&) const = default;
};

// A vote among a supergroup's member groups.
struct GogSession {
    QString id;
    std::optional<QString> gogId;
    GogSessionKind kind = GogSessionKind::unknown;
    QString title;
    GroupRef subject; // the group the vote is about
    GogSessionStatus status = GogSessionStatus::unknown;
    QString createdAt;
    QString deadline;
    qint64 voters = 0;   // groups that vote
    qint64 majority = 0; // "yes" choices needed
    std::vector<GogGroupVote> votes;

    static GogSession fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogSession&) const = default;
};

// One supergroup in full.
struct Gog {
    QString id;
    QString name;
    qint64 level = 0;
    GroupTier tier = GroupTier::unknown;
    QString kind;
    GogState state = GogState::unknown;
    QString createdAt;
    std::vector<GogChild> children; // in the server's order
    qint64 members = 0;
    std::optional<GogTerm> leaderNow;
    std::optional<GogTerm> nextLeader;
    std::vector<GogSession> sessions;
    std::optional<QString> groupId; // the supergroup's own group

    static Gog fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Gog&) const = default;
};

// A group's side of the relation: independent (no gog) or a member of one.
struct GroupGog {
    QString groupId;
    std::optional<GogRef> gog;
    QString since; // since when the group is in its present situation
    std::optional<QString> canLeaveAt;
    std::optional<QString> canJoinAt;
    bool active = false;
    std::optional<DecisionView> openVote; // the group's own vote on joining or leaving
    std::optional<GogSession> pending;    // the admission vote in the target supergroup

    static GroupGog fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupGog&) const = default;
};

// A supergroup, or an independent group of the same level and kind, to join.
struct GogCandidate {
    QString id; // sent as the join target
    QString name;
    bool isGog = false;
    qint64 groups = 0;
    qint64 members = 0;

    static GogCandidate fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GogCandidate&) const = default;
};

// Body of asking to join a supergroup.
struct GogJoinReq {
    QString target; // the chosen candidate's id

    Json toJson() const;
};

} // namespace quorvane
