/*
 * Checks the Romanian sentences that describe a decision: its state in a list, the summary of an
 * open vote, the reader's own vote and the outcome after voting. Nearly every test is a table
 * whose rows build a decision from JSON, so the parsing in DecisionView::fromJson is exercised
 * along with the wording. Countdowns are measured from a fixed moment passed in by the test, and
 * calendar days are shown in the time zone the fixture sets, which keeps the expected texts the
 * same on any machine and day.
 */
#include "features/decisions/vote_lines.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include "time_zone.h"

using namespace quorvane;

namespace {

// Texts of decisions read from their wire form, on a device two hours ahead
// of UTC, against a fixed clock.
class VoteLinesTest : public ::testing::Test {
protected:
    // The POSIX sign is reversed: "UTC-2" lies two hours east of UTC. As a fixture member it is in
    // force before a test body builds its rows and until that test ends.
    test::ScopedTimeZone m_zone{"UTC-2"};
};

// Given explicitly in UTC, because this constant is created before any fixture has set the time
// zone.
const QDateTime now = QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);

// A wire time the given number of seconds after now; negative values lie in the past, so at(-1) is
// a deadline that has just been missed.
std::string at(qint64 secs) {
    return now.addSecs(secs).toString(Qt::ISODate).toStdString();
}

// The ids are what "myVote" refers to, and the refs tell yes, no and abstain apart. Tests also
// rely on the order: index 2 is the abstention.
Json options(int yes, int no) {
    return Json::array(
        {{{"id", 1}, {"label", "Da"}, {"ref", "yes"}, {"votes", yes}, {"active", true}},
         {{"id", 2}, {"label", "Nu"}, {"ref", "no"}, {"votes", no}, {"active", true}},
         {{"id", 3}, {"label", "Mă abțin"}, {"ref", "abstain"}, {"votes", 0}, {"active", true}}});
}

// A decision of kind groupDecision made on 05.03.2025, with the given keys.
DecisionView decision(const char* status, Json extra = Json::object()) {
    // The defaults give 4 votes for and 1 against, which is where those numbers come from in rows
    // that set no votes of their own.
    Json j = {{"id", "d1"},
              {"title", "Cotizația"},
              {"status", status},
              {"kind", "groupDecision"},
              {"createdAt", "2025-03-05T10:00:00Z"},
              {"options", options(4, 1)}};
    // Each extra key replaces the whole default value, without merging into it: passing "options"
    // drops the 4 and 1, and passing "kind" turns the decision into another sort.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return DecisionView::fromJson(j);
}

} // namespace

TEST_F(VoteLinesTest, StateLineOfEachStatusInItsStage) {
    using V = VoteStage;
    // The status chooses the sentence and the stage may change it, so both are inputs of a row.
    // The names reach the failure message through SCOPED_TRACE.
    struct Row {
        const char* name;
        DecisionView d;
        VoteStage stage;
        const char* expected;
    };
    // Group "a" has the 5 it needs and "b" has 1 of 4, so the line counts one group of two. It
    // counts groups that reached their need, not the supports added together.
    const Json groups = Json::array({{{"groupId", "a"}, {"name", "A"}, {"have", 5}, {"need", 5}},
                                     {{"groupId", "b"}, {"name", "B"}, {"have", 1}, {"need", 4}}});
    // Both dates are set on purpose: the expected day is 05.03.2025, so the closing time wins over
    // the deadline. The row that failed to apply has only a deadline and shows that one,
    // 01.03.2025.
    const Json applying = {{"applied", "running"},
                           {"closedAt", "2025-03-05T10:00:00Z"},
                           {"deadline", "2025-03-01T10:00:00Z"}};
    // A copy, so that the plain version stays without support counts. With 10 of 10 the proposals
    // list says it became an initiative; without counts it falls back to the line about applying.
    Json applyingWithSupport = applying;
    applyingWithSupport["supportsNeeded"] = 10;
    applyingWithSupport["supports"] = 10;
    // Some values sit on an edge. 86430 s is one day and 30 s, giving "1 zi 00:00:30". A deadline
    // of 23:30 UTC on 9 April falls on 10 April local time. A minLeave of 4.9 is cut to 4, not
    // rounded. Counters present in the record beat the option votes, even a zero: "no" is 0 while
    // the option has 1. A missing deadline leaves the clock sign with nothing after it, an unknown
    // paragraph phase drops the round, and details sent as an array instead of an object give an
    // empty name.
    const Row rows[] = {
        {"ProposalGathersSupport",
         decision("proposal",
                  {{"supports", 3}, {"supportsNeeded", 10}, {"supportDeadline", at(86430)}}),
         V::proposals, "susținere 3 din 10 ➜ inițiativă · ⏱ 1 zi 00:00:30"},
        {"ProposalWithoutCountsShowsZeroOfZero",
         decision("proposal", {{"supportDeadline", at(60)}}), V::proposals,
         "susținere 0 din 0 ➜ inițiativă · ⏱ 00:01:00"},
        {"ProposalOfSupergroupCountsGroupsAtNeed",
         decision("proposal", {{"groupSupports", groups}, {"supportDeadline", at(23 * 3600)}}),
         V::proposals, "grupuri cu 25%: 1 din 2 ➜ inițiativă · ⏱ 23:00:00"},
        {"PresentationWithoutLive",
         decision("presenting", {{"messages", 4}, {"presentUntil", at(2 * 86400)}}), V::initiatives,
         "în prezentare · live de organizat de lider · chat 4 · votul în ⏱ 2 zile 00:00:00"},
        {"PresentationWithLiveHeld",
         decision("presenting", {{"presentLiveAt", at(-60)}, {"presentUntil", at(-1)}}),
         V::initiatives, "în prezentare · live ținut · chat 0 · votul în ⏱ termenul a trecut"},
        {"DraftingWithSupport", decision("drafting", {{"supports", 2}, {"supportsNeeded", 5}}),
         V::initiatives, "în curs de redactare · susținere 2 din 5"},
        {"DraftingWithoutSupport", decision("drafting"), V::initiatives, "în curs de redactare"},
        {"Validating", decision("validating"), V::initiatives, "în curs de validare"},
        {"ParagraphsSecondRound",
         decision("paragraphs",
                  {{"paragraphPhase", 3}, {"paragraphTotal", 12}, {"deadline", at(-1)}}),
         V::initiatives,
         "vot pe paragrafe, runda 2 (formele noi) · 12 paragrafe · ⏱ termenul a trecut"},
        {"ParagraphsUnknownRound", decision("paragraphs", {{"paragraphPhase", 9}}), V::initiatives,
         "vot pe paragrafe · 0 paragrafe · ⏱ "},
        {"ArticlesAmendmentVote",
         decision("articles", {{"articlePhase", 2}, {"articleTotal", 7}, {"deadline", at(5)}}),
         V::initiatives, "vot pe amendamente · 7 articole · ⏱ 00:00:05"},
        {"ArticlesWithoutRound", decision("articles", {{"deadline", at(5)}}), V::initiatives,
         "votul pe articole · 0 articole · ⏱ 00:00:05"},
        {"OpenCountsTheYesOptionWithoutCounter",
         decision("open", {{"voted", 5}, {"voters", 9}, {"deadline", at(3599)}}), V::initiatives,
         "la vot · pentru 4 · împotrivă 1 · au votat 5 din 9 · ⏱ 00:59:59"},
        {"OpenCountersOverTheOptions",
         decision("open", {{"yes", 7}, {"no", 0}, {"voted", 7}, {"voters", 9}}), V::initiatives,
         "la vot · pentru 7 · împotrivă 0 · au votat 7 din 9 · ⏱ "},
        {"OpenByGroups", decision("open", {{"groupVotes", Json::array()}, {"deadline", at(1)}}),
         V::initiatives, "la vot · votează grupurile · ⏱ 00:00:01"},
        {"OpenElection",
         decision("open", {{"kind", "externalRole"}, {"round", 2}, {"voted", 3}, {"voters", 8}}),
         V::initiatives, "la vot · turul 2 · au votat 3 din 8 · ⏱ "},
        {"OpenSplitCutsMinLeave",
         decision("open", {{"subkind", "split"}, {"details", {{"minLeave", 4.9}}}}), V::initiatives,
         "la vot · vor să plece: 4 · trebuie cel puțin 4 · ⏱ "},
        {"PassedApplyingAsDecision", decision("passed", applying), V::decisions,
         "se aplică · pentru 4 · împotrivă 1 · 05.03.2025"},
        {"PassedApplyingAsInitiative", decision("passed", applying), V::initiatives,
         "Decizie · a trecut · pentru 4 · împotrivă 1 · 05.03.2025"},
        {"PassedApplyingAsProposalWithSupport", decision("passed", applyingWithSupport),
         V::proposals, "susținere 10 din 10 ➜ a devenit inițiativă"},
        {"PassedApplyingAsProposalWithoutSupport", decision("passed", applying), V::proposals,
         "se aplică · pentru 4 · împotrivă 1 · 05.03.2025"},
        {"PassedFailedToApply",
         decision("passed", {{"applied", "failed"}, {"deadline", "2025-03-01T10:00:00Z"}}),
         V::decisions, "n-a putut fi făcută · pentru 4 · împotrivă 1 · 01.03.2025"},
        {"LapsedProposal",
         decision("lapsed",
                  {{"supports", 3}, {"supportsNeeded", 10}, {"closedAt", "2025-04-02T10:00:00Z"}}),
         V::proposals, "susținere 3 din 10 · n-a strâns susținerea · 02.04.2025"},
        {"CancelledDaysFromSupportDeadline",
         decision("cancelled",
                  {{"groupSupports", groups}, {"supportDeadline", "2025-04-09T23:30:00Z"}}),
         V::proposals, "grupuri cu 25%: 1 din 2 · retrasă · 10.04.2025"},
        {"LapsedWithoutCountsFallsToItsStatus",
         decision("lapsed", {{"deadline", "2025-04-02T10:00:00Z"}}), V::proposals,
         "A căzut (fără susținere) · pentru 4 · împotrivă 1 · 02.04.2025"},
        {"RaisedToSupergroup", decision("raised", {{"details", {{"gogName", "Nord"}}}}),
         V::proposals, "la supergrupul „Nord”: trebuie 25% din fiecare grup"},
        {"RaisedWithoutName", decision("raised", {{"details", Json::array()}}), V::proposals,
         "la supergrupul „”: trebuie 25% din fiecare grup"},
        {"RejectedDaysFromDeadline",
         decision("rejected", {{"options", options(0, 3)}, {"deadline", "2025-03-05T12:00:00Z"}}),
         V::initiatives, "Respinsă · pentru 0 · împotrivă 3 · 05.03.2025"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Compared as UTF-8 bytes, so separators, diacritics and a trailing space all have to
        // match exactly.
        EXPECT_EQ(voteStateLine(r.d, r.stage, now).toStdString(), r.expected);
    }
}

TEST_F(VoteLinesTest, OnlyProposalsPresentationsAndOpenVotesCountDown) {
    // None of these decisions carries a deadline: the answer depends on the status alone.
    for (const char* s : {"proposal", "presenting", "open"})
        EXPECT_TRUE(hasCountdown(decision(s))) << s;
    // The last entry is a status that does not exist, which must give false like the others.
    // Paragraph and article votes are also false here, although their state lines include a clock
    // sign.
    for (const char* s : {"drafting", "paragraphs", "articles", "passed", "raised", "whatever"})
        EXPECT_FALSE(hasCountdown(decision(s))) << s;
}

TEST_F(VoteLinesTest, PendingSummaryOfTheOpenVote) {
    // The third candidate is inactive, and the election's summary leaves him out: "Ana 3, Ion 1".
    Json candidates = Json::array(
        {{{"id", 1}, {"label", "Ana"}, {"ref", "usr:u1"}, {"votes", 3}, {"active", true}},
         {{"id", 2}, {"label", "Ion"}, {"ref", "usr:u2"}, {"votes", 1}, {"active", true}},
         {{"id", 3}, {"label", "Dan"}, {"ref", "usr:u3"}, {"votes", 0}, {"active", false}}});
    // Switches off the abstention by its position. An ordinary vote still lists it, as "mă abțin
    // 0", unlike an inactive candidate in an election.
    Json dropped = options(2, 1);
    dropped[2]["active"] = false;
    struct Row {
        const char* name;
        DecisionView d;
        const char* expected;
    };
    // The requirement at the end comes from different fields: "majority" for ordinary votes and
    // elections, but details.minLeave for a split, which needs 4 leavers here. Ordinary labels are
    // put in lower case, while candidate names keep their capitals.
    const Row rows[] = {
        {"OrdinaryListsEveryOptionInLowerCase",
         decision("open", {{"voted", 3}, {"voters", 5}, {"majority", 3}, {"options", dropped}}),
         "Au votat 3 din 5: da 2, nu 1, mă abțin 0 · trebuie 3 da"},
        {"SplitNeedsItsLeavers",
         decision("open", {{"subkind", "split"},
                           {"details", {{"minLeave", 4}}},
                           {"voted", 3},
                           {"voters", 5},
                           {"options", options(2, 1)}}),
         "Au votat 3 din 5: da 2, nu 1, mă abțin 0 · trebuie cel puțin 4 „Plec”"},
        {"ElectionListsOnlyActiveCandidates",
         decision("open", {{"kind", "externalRole"},
                           {"round", 2},
                           {"voted", 4},
                           {"voters", 6},
                           {"majority", 4},
                           {"options", candidates}}),
         "Turul 2 · au votat 4 din 6: Ana 3, Ion 1 · trebuie 4; fără majoritate cade ultimul"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(pendingSummary(r.d).toStdString(), r.expected);
    }
}

TEST_F(VoteLinesTest, MyVoteAndItsNoteOnOwnInvitation) {
    // The reader is "u1" throughout, so decisions created by ana are the reader's own and those
    // created by mara are someone else's.
    const Json ana = {{"uid", "u1"}, {"name", "Ana"}};
    const Json mara = {{"uid", "u9"}, {"name", "Mara"}};
    struct Row {
        const char* name;
        DecisionView d;
        const char* expected; // "" when no option matches myVote
    };
    // The note about the invitation appears only when four things hold together: the reader
    // created the decision, it has a subject, its subkind is absent or "memberNew", and the
    // reader's vote is yes. The other rows break one of these at a time, for instance by voting 2
    // (no) or by proposing an exclusion.
    const Row rows[] = {
        {"OwnInvitationCountsAsYes",
         decision("open", {{"myVote", 1}, {"subject", mara}, {"createdBy", ana}}),
         "Ai votat: Da ✓ (invitația ta contează ca Da)"},
        {"SomeoneElsesInvitation",
         decision("open", {{"myVote", 1}, {"subject", mara}, {"createdBy", mara}}),
         "Ai votat: Da ✓"},
        {"OwnExclusionProposalIsNoInvitation",
         decision(
             "open",
             {{"myVote", 1}, {"subject", mara}, {"createdBy", ana}, {"subkind", "memberExclude"}}),
         "Ai votat: Da ✓"},
        {"OwnLeaderProposalIsNoInvitation",
         decision("open",
                  {{"myVote", 1}, {"subject", mara}, {"createdBy", ana}, {"subkind", "leaderNew"}}),
         "Ai votat: Da ✓"},
        {"OwnNewMemberProposal",
         decision("open",
                  {{"myVote", 1}, {"subject", mara}, {"createdBy", ana}, {"subkind", "memberNew"}}),
         "Ai votat: Da ✓ (invitația ta contează ca Da)"},
        {"OwnInvitationVotedNo",
         decision("open", {{"myVote", 2}, {"subject", mara}, {"createdBy", ana}}),
         "Ai votat: Nu ✓"},
        {"NoSubject", decision("open", {{"myVote", 1}, {"createdBy", ana}}), "Ai votat: Da ✓"},
        {"Abstained", decision("open", {{"myVote", 3}}), "Te-ai abținut ✓"},
        {"VoteMatchingNoOption", decision("open", {{"myVote", 42}}), ""},
        {"NotVoted", decision("open"), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Empty both when there is no vote and when the voted id, such as 42, matches no option.
        const std::optional<DecisionOption> mine = myOption(r.d);
        // The option is dereferenced only when there is one; otherwise the row expects an empty
        // text.
        EXPECT_EQ(mine ? myVoteLine(r.d, *mine, QStringLiteral("u1")).toStdString() : "",
                  r.expected);
    }
}

TEST_F(VoteLinesTest, OutcomeAfterAVote) {
    const Json mara = {{"uid", "u9"}, {"name", "Mara"}};
    // Names are joined in the order of this list, giving "Ion, Dan".
    const Json waiting =
        Json::array({{{"uid", "u2"}, {"name", "Ion"}}, {{"uid", "u3"}, {"name", "Dan"}}});
    struct Row {
        const char* name;
        DecisionView d;
        const char* expected;
    };
    // A subject without a subkind is read as an admission, so it gives the same text as
    // "memberNew"; without a subject the wording stays general. For an exclusion the result is
    // turned round: passed means the person has left, rejected means they stay. While the vote is
    // still open, a missing waiting list and an empty one both fall back to "ceilalți membri".
    const Row rows[] = {
        {"Passed", decision("passed"), "Votul a trecut"},
        {"AdmissionPassed", decision("passed", {{"subject", mara}}), "Gata: Mara a intrat în grup"},
        {"Rejected", decision("rejected"), "Votul a fost respins"},
        {"AdmissionRejected", decision("rejected", {{"subject", mara}}), "Mara nu a fost primit"},
        {"NewMemberPassed", decision("passed", {{"subject", mara}, {"subkind", "memberNew"}}),
         "Gata: Mara a intrat în grup"},
        {"ExclusionPassed", decision("passed", {{"subject", mara}, {"subkind", "memberExclude"}}),
         "Gata: Mara nu mai este în grup"},
        {"ExclusionRejected",
         decision("rejected", {{"subject", mara}, {"subkind", "memberExclude"}}),
         "Mara rămâne în grup"},
        {"NewLeaderPassed", decision("passed", {{"subject", mara}, {"subkind", "leaderNew"}}),
         "Gata: Mara este noul lider"},
        {"NewLeaderRejected", decision("rejected", {{"subject", mara}, {"subkind", "leaderNew"}}),
         "Mara nu a fost ales lider"},
        {"StillOpenWaitingForSome", decision("open", {{"waitingFor", waiting}}),
         "Ai votat. Mai așteptăm Ion, Dan"},
        {"StillOpenWaitingListEmpty", decision("open", {{"waitingFor", Json::array()}}),
         "Ai votat. Mai așteptăm ceilalți membri"},
        {"StillOpenWithoutList", decision("open"), "Ai votat. Mai așteptăm ceilalți membri"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(voteOutcome(r.d).toStdString(), r.expected);
    }
}
