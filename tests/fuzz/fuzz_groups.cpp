// The records of groups, decisions, supergroups, domains, events, roles and
// calendar items, and what the decision screens work out of a decision. The
// first byte picks the reader (mod their count), the rest is the reply.

#include "fuzz_support.h"

#include "features/calendar/cal_item.h"
#include "features/calendar/programare.h"
#include "features/decisions/decision_display.h"
#include "features/decisions/vote_lines.h"
#include "features/decisions/vote_stages.h"
#include "features/domenii/dom_records.h"
#include "features/evenimente/ev_loc.h"
#include "features/evenimente/ev_numere.h"
#include "features/evenimente/ev_records.h"
#include "features/gog/gog_records.h"
#include "features/gog/split_records.h"
#include "features/groups/chat_message.h"
#include "features/groups/decision_records.h"
#include "features/groups/dom_cod.h"
#include "features/groups/drafting_records.h"
#include "features/groups/group_online.h"
#include "features/groups/groups_records.h"
#include "features/groups/notice_records.h"
#include "features/groups/proposal_records.h"
#include "features/groups/topic_records.h"
#include "features/roles/roles_records.h"

#include <QDateTime>
#include <array>

namespace quorvane::fuzz {
namespace {

// Every line the decision screen, its cards and the vote lists derive.
void showDecision(const DecisionView& d) {
    // Midnight UTC at the start of 1 January 2026. The lines that depend on time
    // (presentUntilLine, voteStateLine, timeLeft) take this value instead of the system clock, so
    // the same input gives them the same instant on each run and a crash can be replayed later.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1767225600); // a fixed instant
    (void)statusTitle(d.status);
    (void)subjectLine(d);
    (void)detailsPlace(d);
    (void)levelLine(d);
    (void)attachedFiles(d);
    (void)raisedLocation(d);
    (void)raisedGogName(d);
    (void)supportHeadline(d);
    (void)supportProgress(d);
    (void)supportRule(d);
    (void)candidateVote(d);
    (void)isCandidate(d, QStringLiteral("u1"));
    (void)candidatesLine(d);
    (void)voteOpen(d);
    (void)personsVote(d);
    (void)myOption(d);
    (void)canVote(d, false);
    (void)canVote(d, true);
    (void)yesTotal(d);
    (void)majorityRule(d);
    (void)countLine(d);
    (void)resultBanner(d.status);
    // Worked out once, outside the loop, because personShare needs the total of the whole decision
    // beside each option. With no options the loop is skipped, but yesTotal has still run.
    const qint64 voters = yesTotal(d);
    for (const auto& option : d.options) {
        (void)scoreCaption(option);
        (void)personRowLabel(option, true);
        (void)personShare(option, voters);
        (void)myVoteText(option);
        (void)myVoteLine(d, option, QStringLiteral("u1"));
    }
    (void)votePeriod(d);
    (void)ballotRows(d);
    (void)ballotHeading(d);
    (void)countModeLine(d);
    (void)groupVotesTotal(d);
    const qint64 level = gogLevel(d);
    // An absent groupVotes becomes an empty list. The named copy has to outlive the loop: rows
    // reach their vote through node.vote, and before C++23 a temporary passed to groupRows in the
    // loop header would be destroyed before the first row is read.
    const auto votes = d.groupVotes.value_or(std::vector<GroupWeightVote>{});
    for (const GroupRowNode& node : groupRows(votes)) {
        (void)groupRowTitle(*node.vote, node.depth, level);
        (void)groupRowLeader(*node.vote);
        (void)groupRowFigures(*node.vote);
    }
    (void)presentUntilLine(d, now);
    (void)presentLiveLine(d);
    (void)voteCountsLine(d);
    (void)voteEndLine(d);
    (void)whoVoted(d, QStringLiteral("yes"));
    // The stages are tried on every decision, whatever its own status or kind, so the helpers also
    // meet pairs that do not match.
    for (const VoteStage stage :
         {VoteStage::decisions, VoteStage::initiatives, VoteStage::proposals}) {
        (void)placeOf(d, stage);
        (void)voteStateLine(d, stage, now);
    }
    (void)voteMade(d);
    (void)voteLast(d);
    (void)voteKindLine(d);
    (void)voteTypeLabel(d.kind, d.subkind, splitMinLeave(d), d.roundMode, d.voteType);
    (void)categoryOf(d.kind, d.subkind);
    (void)voteDayTime(d.createdAt);
    (void)timeLeft(d.deadline, now);
    (void)supergroupLevel(d);
    (void)yesCount(d);
    (void)noCount(d);
    (void)hasCountdown(d);
    (void)pendingSummary(d);
    (void)voteOutcome(d);
}

// A decision, or a list of them as the vote lists take it.
void decisions(const Json& value) {
    // The JSON shape alone picks the branch. An empty array counts as a list, so voteYears runs on
    // no decisions and showDecision is not called; null, numbers and strings go to the single read
    // below.
    if (value.is_array()) {
        // The whole list is read before anything is derived from it, so an exception from one bad
        // element means that no decision of that reply is shown.
        const auto list = read::replyList<DecisionView>(value);
        (void)voteYears(list);
        for (const auto& d : list)
            showDecision(d);
    } else {
        const auto d = read::reply<DecisionView>(value);
        // Only a decision that comes alone is written back here; those in a list go straight to
        // the display lines.
        writeBack(d);
        showDecision(d);
    }
}

// A reader's position is part of the input format. With 73 entries, first byte 0, 73, 146 or 219
// picks decisions, and 75 picks index 2, Group. Inserting or reordering entries makes saved inputs
// reach other readers; even an entry added at the end changes the modulus, so byte 73 would then
// pick the new one. One byte can reach at most 256 entries.
constexpr auto kReaders = std::to_array<Reader>({
    decisions,
    readRecord<GroupRef>,
    readRecord<Group>,
    readRecord<GroupView>,
    readRecord<Member>,
    readRecord<NewMember>,
    readRecord<InviteView>,
    readRecord<GroupDetail>,
    readRecord<DecisionOption>,
    readRecord<DecisionAction>,
    readRecord<Ballot>,
    readRecord<GroupSupport>,
    readRecord<GroupWeightVote>,
    readRecord<DocKey>,
    readRecord<DocCycleView>,
    readRecord<ParagraphItem>,
    readRecord<ParagraphsView>,
    readRecord<AmendmentItem>,
    readRecord<ArticleItem>,
    readRecord<ArticlesView>,
    readRecord<DecisionMessage>,
    readRecord<DecisionMessages>,
    readRecord<OnlineMember>,
    readRecord<GroupOnline>,
    readRecord<GroupProposalNotice>,
    readRecord<GroupVoteNotice>,
    readRecord<GroupLiveNotice>,
    readRecord<GroupChatNotice>,
    readRecord<GroupPostNotice>,
    readRecord<ProposalTypeView>,
    readRecord<VoteLevel>,
    readRecord<ProposalField>,
    readRecord<ProposalIdView>,
    readRecord<ProposalFieldDef>,
    readRecord<RightSetting>,
    readRecord<Topic>,
    readRecord<DomCod>,
    readRecord<ChatMessage>,
    readRecord<GogRef>,
    readRecord<GogTerm>,
    readRecord<GogView>,
    readRecord<GogChild>,
    readRecord<GogGroupVote>,
    readRecord<GogSession>,
    readRecord<Gog>,
    readRecord<GroupGog>,
    readRecord<GogCandidate>,
    readRecord<SplitPerson>,
    readRecord<SplitView>,
    readRecord<SplitInfo>,
    readRecord<DomCaen>,
    readRecord<DomGrup>,
    readRecord<DomNivel>,
    readRecord<EvLoc>,
    readRecord<EvNumere>,
    readRecord<EvParticipare>,
    readRecord<Eveniment>,
    readRecord<Evenimente>,
    readRecord<RoleActionDef>,
    readRecord<RoleDef>,
    readRecord<RolesView>,
    readRecord<RoleUser>,
    readRecord<RoleUsers>,
    readRecord<UserRights>,
    readRecord<CalItem>,
    readRecord<Calendar>,
    readRecord<ProgInvitat>,
    readRecord<Programare>,
    readRecord<ProgramareReq>,
    readRecord<ProgLive>,
    readRecord<CalNivel>,
    readRecord<CalNiveluri>,
    readRecord<CalInvite>,
});

} // namespace
} // namespace quorvane::fuzz

// libFuzzer links to this exact name, so it needs C linkage. The engine may also call it with size
// 0, and that goes on to dispatch unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::fuzz::dispatch(quorvane::fuzz::kReaders, data, size);
    // Zero lets libFuzzer keep the input in its corpus if it reached new code, even when the reply
    // was refused; -1 would bar it.
    return 0;
}
