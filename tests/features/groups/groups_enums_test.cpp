/*
 * Checks that the enumerations used by the group records convert to and from their wire names.
 * Each table row ties an enum type to its names, and a template wraps the typed check in a
 * std::function so that rows for different enums fit in one vector. The first test hands each row
 * to its own check; the second covers the plain-text reader, which the table does not reach.
 */
#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"
#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"
#include "features/groups/topic_records.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvane;

namespace {

// The check receives the row as an argument instead of capturing it, so copying a row into the
// vector leaves no reference to the original. Both pointers are unowned and point to string
// literals here.
struct EnumRow {
    const char* type;
    const char* members; // wire names in declaration order, `unknown` last
    std::function<void(const EnumRow&)> check;
};

template <typename E> EnumRow enumRow(const char* type, const char* members) {
    return {type, members, [](const EnumRow& row) {
                const QStringList names = QString::fromUtf8(row.members).split(' ');
                // This relies on enumerators numbered from 0 without gaps and `unknown` last. For
                // GroupTier, `unknown` is 8, so nine names are expected.
                const auto count = std::size_t(E::unknown) + 1;
                // A mismatch leaves this lambda before the loop can index past the names; the
                // remaining rows still run.
                ASSERT_EQ(std::size_t(names.size()), count) << row.type;
                for (std::size_t i = 0; i < count; ++i) {
                    const E member = static_cast<E>(i);
                    const Json wire = ss(names[qsizetype(i)]);
                    EXPECT_EQ(wireName(member), names[qsizetype(i)]) << row.type;
                    EXPECT_EQ(enumFromJson<E>(&wire), member) << row.type << " " << wire;
                    EXPECT_EQ(enumText(member),
                              QString::fromUtf8(row.type) + '.' + names[qsizetype(i)]);
                }
                // Names match exactly: letter case counts, other JSON types give unknown.
                QString capital = names.front();
                capital[0] = capital[0].toUpper();
                // Json(0) guards against reading a number as an enumerator index, and the trailing
                // space shows that text is not trimmed.
                for (const Json& other : {Json(ss(capital)), Json(0), Json(true), Json(nullptr),
                                          Json::object(), Json(ss(names.front() + ' '))})
                    EXPECT_EQ(enumFromJson<E>(&other), E::unknown) << row.type << " " << other;
                // A null pointer means there is no JSON value at all, unlike the JSON null tried
                // above.
                EXPECT_EQ(enumFromJson<E>(nullptr), E::unknown) << row.type;
            }};
}

} // namespace

TEST(GroupsEnumerations, WireNamesInDeclarationOrder) {
    // A new enumerator needs its name at the same position here, because the check pairs names
    // with values by index.
    const std::vector<EnumRow> rows{
        enumRow<GroupTier>("GroupTier", "personal private startup primary secondary tertiary "
                                        "quaternary admin unknown"),
        enumRow<GroupStatus>("GroupStatus", "active leaderless dissolved absorbed unknown"),
        enumRow<MemberRole>("MemberRole", "leader member pending unknown"),
        enumRow<Admission>("Admission", "vote leader unknown"),
        enumRow<InviteStatus>("InviteStatus", "pending accepted declined cancelled unknown"),
        enumRow<NewMemberStatus>("NewMemberStatus", "proposal presenting voting invited unknown"),
        enumRow<TopicKind>("TopicKind", "discussion feed documents unknown"),
        enumRow<RightName>("RightName", "post comment write documents startLive watchLive "
                                        "speakLive invite createTopic unknown"),
        enumRow<RightRule>("RightRule", "all none list unknown"),
        enumRow<DecisionStatus>("DecisionStatus",
                                "proposal drafting validating presenting paragraphs articles open "
                                "passed rejected expired cancelled lapsed raised unknown"),
        enumRow<VoteType>("VoteType", "simple twoThirds topTwo dropLast unknown"),
        enumRow<CountMode>("CountMode", "group persons unknown"),
        enumRow<RoundMode>("RoundMode", "dropLast topTwo divide unknown"),
        enumRow<ApplyState>("ApplyState", "running done failed unknown"),
        enumRow<ActionType>("ActionType",
                            "acceptMember excludeMember setLeader addDocument removeDocument "
                            "setRepresentatives setSetting gogVote gogJoin gogLeave gogSplit "
                            "inviteMember createEvent documentDraft documentValidate caenNew "
                            "projectNew topicNew topicAdopt externalRole unknown"),
        enumRow<ProposalKind>("ProposalKind", "groupDecision document event externalRole unknown"),
        enumRow<ProposalFieldType>("ProposalFieldType", "text longtext file special unknown"),
        enumRow<ParagraphState>("ParagraphState",
                                "voting admitted rejected rewritten fallen amended unknown"),
        enumRow<ArticleState>("ArticleState", "voting passed fallen unknown"),
        enumRow<AmendmentState>("AmendmentState", "proposed passed rejected unknown"),
    };
    for (const auto& row : rows) {
        // The trace puts the enum's name on failures raised inside the check.
        SCOPED_TRACE(row.type);
        row.check(row);
    }
}

// Text goes in directly, without a Json value around it, yet the same exact match applies: "Event"
// and the empty text both give `unknown`.
TEST(GroupsEnumerations, RouteParameterReadsLikeTheWire) {
    EXPECT_EQ(enumFromText<ProposalKind>("event"), ProposalKind::event);
    EXPECT_EQ(enumFromText<ProposalKind>("Event"), ProposalKind::unknown);
    EXPECT_EQ(enumFromText<ProposalKind>(""), ProposalKind::unknown);
}
