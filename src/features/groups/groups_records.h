#pragma once

// Wire format of the platform's groups: a group, a short reference to one, the
// signed-in user's membership, one group in full with its members, invitations
// and incoming members, an invitation, the bodies that change the user's own
// membership, and the bodies of group creation, invitations and a group's
// notification settings. Keys are written in the order the fields are
// declared.

#include "decision_records.h"
#include "enum_text.h"

#include "core/json.h"
#include "core/user.h"
#include "features/geo/geo_place.h"
#include "features/groups/dom_cod.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// `private` is a C++ keyword, hence the trailing underscore; the wire name is "private".
enum class GroupTier {
    personal,
    private_,
    startup,
    primary,
    secondary,
    tertiary,
    quaternary,
    admin,
    unknown
};
template <> struct EnumNames<GroupTier> {
    static constexpr std::string_view type = "GroupTier";
    static constexpr auto names = enumWireNames("personal", "private", "startup", "primary",
                                                "secondary", "tertiary", "quaternary", "admin");
    static_assert(names.size() == std::size_t(GroupTier::unknown));
};

enum class GroupStatus { active, leaderless, dissolved, absorbed, unknown };
template <> struct EnumNames<GroupStatus> {
    static constexpr std::string_view type = "GroupStatus";
    static constexpr auto names = enumWireNames("active", "leaderless", "dissolved", "absorbed");
    static_assert(names.size() == std::size_t(GroupStatus::unknown));
};

// `pending`: a person whose admission the members are still voting on.
enum class MemberRole { leader, member, pending, unknown };
template <> struct EnumNames<MemberRole> {
    static constexpr std::string_view type = "MemberRole";
    static constexpr auto names = enumWireNames("leader", "member", "pending");
    static_assert(names.size() == std::size_t(MemberRole::unknown));
};

// How new members come in: chosen by the members' vote or accepted by the leader.
enum class Admission { vote, leader, unknown };
template <> struct EnumNames<Admission> {
    static constexpr std::string_view type = "Admission";
    static constexpr auto names = enumWireNames("vote", "leader");
    static_assert(names.size() == std::size_t(Admission::unknown));
};

enum class InviteStatus { pending, accepted, declined, cancelled, unknown };
template <> struct EnumNames<InviteStatus> {
    static constexpr std::string_view type = "InviteStatus";
    static constexpr auto names = enumWireNames("pending", "accepted", "declined", "cancelled");
    static_assert(names.size() == std::size_t(InviteStatus::unknown));
};

// How far a person on the way into a group has come.
enum class NewMemberStatus { proposal, presenting, voting, invited, unknown };
template <> struct EnumNames<NewMemberStatus> {
    static constexpr std::string_view type = "NewMemberStatus";
    static constexpr auto names = enumWireNames("proposal", "presenting", "voting", "invited");
    static_assert(names.size() == std::size_t(NewMemberStatus::unknown));
};

// A short reference to a group.
struct GroupRef {
    QString id{};
    QString name{};
    GroupTier tier = GroupTier::unknown;
    QString kind{};

    static GroupRef fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupRef&) const = default;
};

// One group as the server describes it.
struct Group {
    QString id{}; // client-made groups use a "grp" id
    QString name{};
    std::optional<QString> description{};
    std::optional<QString> avatar{};
    GroupTier tier = GroupTier::unknown;
    QString kind{}; // one of the server's "groups.types"
    GroupStatus status = GroupStatus::unknown;
    std::optional<UserRef> leader{}; // absent when the group has none
    qint64 memberCount = 0;
    QString createdAt{};
    UserRef createdBy{};
    QStringList gogIds{};                 // only carried
    std::optional<QString> relayNodeId{}; // only carried
    bool sponsored = false;               // only carried
    std::optional<bool> notifyPosts{};    // leader's group-wide switch; absent means on
    std::optional<bool> notifyChat{};     // leader's group-wide switch; absent means on
    std::optional<Admission> admission{};
    std::optional<GeoPlace> geo{}; // the polling section of the leader
    std::optional<std::vector<DomCod>> domenii{};
    std::optional<QString> supergroupId{};   // set when this record stands for a supergroup
    std::optional<bool> admissionLocked{};   // the rule was voted; the leader can't change it
    std::optional<qint64> noticeKeepHours{}; // 0: notices are not kept

    static Group fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Group&) const = default;
};

// The signed-in user's membership in one group.
struct GroupView {
    Group group{};
    MemberRole myRole = MemberRole::unknown;
    bool acceptsCalls = false;
    QString joinedAt{};
    std::optional<DecisionView> vote{}; // the decision on the user's own admission
    std::optional<bool> notifyPosts{};  // the user's own switch; absent means on
    std::optional<bool> notifyChat{};   // the user's own switch; absent means on
    std::optional<bool> observer{};     // sees the group as an administrator, does not vote

    static GroupView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupView&) const = default;
};

// One member of a group.
struct Member {
    UserRef user{};
    MemberRole role = MemberRole::unknown;
    QString joinedAt{};
    bool acceptsCalls = false;
    std::optional<GeoPlace> geo{};

    static Member fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Member&) const = default;
};

// A person on the way into a group.
struct NewMember {
    QString name{};
    NewMemberStatus status = NewMemberStatus::unknown;
    std::optional<QString> decisionId{}; // the proposal, initiative or vote carrying it
    std::optional<qint64> supports{};
    std::optional<qint64> supportsNeeded{};
    QString since{};

    static NewMember fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const NewMember&) const = default;
};

// An invitation, addressed to a user ("to") or to an e-mail address ("toEmail").
struct InviteView {
    QString id{};
    GroupRef group{};
    UserRef by{};
    std::optional<UserRef> to{};
    std::optional<QString> toEmail{};
    InviteStatus status = InviteStatus::unknown;
    QString createdAt{};
    std::optional<QString> link{}; // where the invited person installs the application
    std::optional<bool> emailSent{};
    std::optional<QString> code{}; // entered when signing up
    std::optional<QString> expiresAt{};

    static InviteView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const InviteView&) const = default;
};

// One group in full.
struct GroupDetail {
    Group group{};
    MemberRole myRole = MemberRole::unknown;
    std::vector<Member> members{};
    std::vector<InviteView> invites{}; // the open invitations
    std::optional<bool> observer{};
    std::optional<std::vector<NewMember>> newMembers{};

    static GroupDetail fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupDetail&) const = default;
};

// Body that changes the user's own settings in a group; only the set keys go out.
struct MemberSettingsReq {
    std::optional<bool> acceptsCalls{};
    std::optional<bool> notifyPosts{};
    std::optional<bool> notifyChat{};

    Json toJson() const;
};

// Body of leaving a group.
struct LeaveReq {
    QString motiv{}; // the reason the user gives

    Json toJson() const;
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
