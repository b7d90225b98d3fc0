#pragma once

// Wire format of the decisions of groups and supergroups: a decision as the
// server reports it, with its options, effects, ballots and per-group counts,
// and the body of a vote. Keys are written in the order the fields are
// declared.

#include "enum_text.h"

#include "core/json.h"
#include "core/user.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

enum class DecisionStatus {
    proposal,
    drafting,
    validating,
    presenting,
    paragraphs,
    articles,
    open,
    passed,
    rejected,
    expired,
    cancelled,
    lapsed,
    raised,
    unknown
};
template <> struct EnumNames<DecisionStatus> {
    static constexpr std::string_view type = "DecisionStatus";
    static constexpr auto names =
        enumWireNames("proposal", "drafting", "validating", "presenting", "paragraphs", "articles",
                      "open", "passed", "rejected", "expired", "cancelled", "lapsed", "raised");
    static_assert(names.size() == std::size_t(DecisionStatus::unknown));
};

// Majority rule of a vote.
enum class VoteType { simple, twoThirds, topTwo, dropLast, unknown };
template <> struct EnumNames<VoteType> {
    static constexpr std::string_view type = "VoteType";
    static constexpr auto names = enumWireNames("simple", "twoThirds", "topTwo", "dropLast");
    static_assert(names.size() == std::size_t(VoteType::unknown));
};

// How a supergroup vote is counted.
enum class CountMode { group, persons, unknown };
template <> struct EnumNames<CountMode> {
    static constexpr std::string_view type = "CountMode";
    static constexpr auto names = enumWireNames("group", "persons");
    static_assert(names.size() == std::size_t(CountMode::unknown));
};

// How the rounds of a vote on persons proceed.
enum class RoundMode { dropLast, topTwo, divide, unknown };
template <> struct EnumNames<RoundMode> {
    static constexpr std::string_view type = "RoundMode";
    static constexpr auto names = enumWireNames("dropLast", "topTwo", "divide");
    static_assert(names.size() == std::size_t(RoundMode::unknown));
};

// How far the effects of a passed decision have been applied.
enum class ApplyState { running, done, failed, unknown };
template <> struct EnumNames<ApplyState> {
    static constexpr std::string_view type = "ApplyState";
    static constexpr auto names = enumWireNames("running", "done", "failed");
    static_assert(names.size() == std::size_t(ApplyState::unknown));
};

// The kind of one effect of a decision ("gog" is the supergroup).
enum class ActionType {
    acceptMember,
    excludeMember,
    setLeader,
    addDocument,
    removeDocument,
    setRepresentatives,
    setSetting,
    gogVote,
    gogJoin,
    gogLeave,
    gogSplit,
    inviteMember,
    createEvent,
    documentDraft,
    documentValidate,
    caenNew,
    projectNew,
    topicNew,
    topicAdopt,
    externalRole,
    unknown
};
template <> struct EnumNames<ActionType> {
    static constexpr std::string_view type = "ActionType";
    static constexpr auto names = enumWireNames(
        "acceptMember", "excludeMember", "setLeader", "addDocument", "removeDocument",
        "setRepresentatives", "setSetting", "gogVote", "gogJoin", "gogLeave", "gogSplit",
        "inviteMember", "createEvent", "documentDraft", "documentValidate", "caenNew", "projectNew",
        "topicNew", "topicAdopt", "externalRole");
    static_assert(names.size() == std::size_t(ActionType::unknown));
};

enum class ProposalKind { groupDecision, document, event, externalRole, unknown };
template <> struct EnumNames<ProposalKind> {
    static constexpr std::string_view type = "ProposalKind";
    static constexpr auto names =
        enumWireNames("groupDecision", "document", "event", "externalRole");
    static_assert(names.size() == std::size_t(ProposalKind::unknown));
};

// One choice of a vote.
struct DecisionOption {
    qint64 id = 0; // the value a vote sends
    QString label{};
    std::optional<QString> ref{}; // "yes", "no", "abstain" or "usr:" + a candidate's uid
    qint64 votes = 0;
    bool active = false; // rounds drop options

    static DecisionOption fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DecisionOption&) const = default;
};

// One effect of a decision; its parameters travel as they came.
struct DecisionAction {
    ActionType type = ActionType::unknown;
    Json params{}; // null when missing, and then written as null
    bool done = false;

    static DecisionAction fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DecisionAction&) const = default;
};

// One voter's open ballot.
struct Ballot {
    UserRef user{};
    qint64 optionId = 0;

    static Ballot fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Ballot&) const = default;
};

// The support a supergroup proposal has gathered in one member group.
struct GroupSupport {
    QString groupId{};
    QString name{};
    qint64 have = 0;
    qint64 need = 0;

    static GroupSupport fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupSupport&) const = default;
};

// One group's weighted vote in a supergroup decision; a member that is itself
// a grouping carries its own groups under "children", to any depth.
struct GroupWeightVote {
    QString groupId{};
    QString name{};
    qint64 members = 0;
    double importance = 0;
    double weight = 0;
    std::optional<QString> choice{}; // "yes", "no", or another text for none
    std::optional<QString> decisionId{};
    std::optional<QString> leader{}; // the leader's name
    std::optional<qint64> yes{};
    std::optional<qint64> no{};
    std::optional<qint64> abstain{};
    std::optional<qint64> voted{};
    std::optional<std::vector<GroupWeightVote>> children{};

    static GroupWeightVote fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const GroupWeightVote&) const = default;
};

// One decision.
struct DecisionView {
    QString id{};
    QString groupId{};
    QString title{};
    std::optional<QString> description{}; // shown only for a free proposal (no typeId)
    DecisionStatus status = DecisionStatus::unknown;
    UserRef createdBy{};
    QString createdAt{};
    QString deadline{}; // empty when there is none
    qint64 voters = 0;
    qint64 majority = 0;
    qint64 voted = 0;
    std::vector<DecisionOption> options{};
    std::vector<DecisionAction> actions{};
    std::optional<qint64> myVote{}; // id of the option the user voted for
    RoundMode roundMode = RoundMode::unknown;
    qint64 round = 0;
    std::optional<UserRef> subject{}; // the person the decision is about
    std::optional<std::vector<UserRef>> waitingFor{};
    std::optional<ProposalKind> kind{};
    std::optional<QString> subkind{};
    std::optional<Json> details{}; // kept as the server sent it
    std::optional<qint64> supports{};
    std::optional<qint64> supportsNeeded{};
    std::optional<QString> supportDeadline{};
    std::optional<bool> mySupport{};
    std::optional<QString> openedAt{};
    std::optional<QString> closedAt{};
    std::optional<bool> openBallot{};
    std::optional<std::vector<Ballot>> ballots{};
    std::optional<std::vector<UserRef>> notVoted{};
    std::optional<std::vector<GroupSupport>> groupSupports{};
    std::optional<std::vector<GroupWeightVote>> groupVotes{};
    std::optional<VoteType> voteType{};
    std::optional<CountMode> countMode{};
    std::optional<QString> presentUntil{};
    std::optional<qint64> presentDays{};
    std::optional<qint64> voteDays{};
    std::optional<QString> presentLiveAt{};
    std::optional<qint64> yes{};
    std::optional<qint64> no{};
    std::optional<qint64> abstain{};
    std::optional<bool> tieByLeader{};
    std::optional<qint64> messages{};
    std::optional<ApplyState> applied{};
    std::optional<qint64> typeId{}; // absent for a free proposal
    std::optional<qint64> paragraphPhase{};
    std::optional<qint64> paragraphTotal{};
    std::optional<qint64> paragraphFallen{};
    std::optional<qint64> articlePhase{};
    std::optional<qint64> articleTotal{};
    std::optional<qint64> articleFallen{};

    static DecisionView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DecisionView&) const = default;
};

// Body of a vote.
struct VoteReq {
    qint64 optionId = 0;

    Json toJson() const;
};

} // namespace quorvane
