/*
 * Checks how a decision is presented in the voting screens: the stage and sub-list it belongs to,
 * its Romanian labels, its dates and countdown, and whether a search or period filter keeps it.
 * Most tests build DecisionView values with the decision() helper and compare a table of rows
 * against free functions. Days and years are judged in the device's local time, so the fixture
 * pins the zone, and a fixed now() keeps countdowns and periods repeatable.
 */
#include "features/decisions/process_filter.h"
#include "features/decisions/vote_stages.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include "time_zone.h"

using namespace quorvane;

namespace {

// Runs the cases on a device two hours ahead of UTC, against a fixed clock.
class VoteStagesTest : public ::testing::Test {
protected:
    // The sign follows the POSIX TZ convention, where the offset is what must be added to local
    // time to reach UTC, so UTC-2 lies east. A moment at 07:07Z therefore reads 09:07.
    test::ScopedTimeZone m_zone{"UTC-2"};
    static QDateTime now() { return QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC); }
};

// Builds the smallest decision the tests need. Passing nullopt as the kind gives a decision that
// did not begin as a proposal, which changes both its place and its label.
DecisionView decision(DecisionStatus status,
                      std::optional<ProposalKind> kind = ProposalKind::event) {
    DecisionView d;
    d.id = QStringLiteral("d1");
    d.status = status;
    d.kind = kind;
    d.createdAt = QStringLiteral("2025-03-05T07:07:00Z");
    return d;
}

using Place = std::optional<VoteSub>;
constexpr auto none = std::nullopt;

} // namespace

// One decision can stand in several stages at once, each asked for separately. An open vote that
// came from a proposal is accepted among proposals and running among initiatives, and has no place
// yet among decisions.
TEST_F(VoteStagesTest, PlaceOfPutsEachStatusInItsStages) {
    using S = DecisionStatus;
    using V = VoteSub;
    struct Row {
        const char* name;
        DecisionView d;
        Place proposals, initiatives, decisions;
    };
    // A raised proposal keeps one status throughout, so the raisedResult entry in its details is
    // what tells a finished one from one still running.
    auto raised = [](bool result) {
        DecisionView d = decision(S::raised);
        d.details = result ? Json{{"raisedResult", "passed"}} : Json{{"gogName", "Cluj"}};
        return d;
    };
    // The apply state matters only for the decisions stage. An absent or unknown state counts as
    // accepted there, while running and failed map to running and refused.
    auto passed = [](std::optional<ApplyState> applied) {
        DecisionView d = decision(S::passed);
        d.applied = applied;
        return d;
    };
    // The three places after each decision are proposals, initiatives and decisions. Without a
    // kind the proposals place is empty whatever the status, as openWithoutKind shows. An unknown
    // status with a kind still counts as an accepted proposal but appears in no later stage.
    const Row rows[] = {
        {"proposal", decision(S::proposal), V::running, none, none},
        {"proposalWithoutKind", decision(S::proposal, std::nullopt), none, none, none},
        {"raisedWhileRunning", raised(false), V::running, none, none},
        {"raisedWithResult", raised(true), V::accepted, none, none},
        {"drafting", decision(S::drafting), V::drafting, none, none},
        {"validating", decision(S::validating), V::validating, none, none},
        {"lapsed", decision(S::lapsed), V::refused, none, none},
        {"cancelled", decision(S::cancelled), V::refused, none, none},
        {"presenting", decision(S::presenting), V::accepted, V::running, none},
        {"paragraphs", decision(S::paragraphs), V::accepted, V::running, none},
        {"articles", decision(S::articles), V::accepted, V::running, none},
        {"open", decision(S::open), V::accepted, V::running, none},
        {"openWithoutKind", decision(S::open, std::nullopt), none, V::running, none},
        {"rejected", decision(S::rejected), V::accepted, V::refused, none},
        {"expired", decision(S::expired), V::accepted, V::refused, none},
        {"unknown", decision(S::unknown), V::accepted, none, none},
        {"passedAppliedAbsent", passed(std::nullopt), V::accepted, V::accepted, V::accepted},
        {"passedApplying", passed(ApplyState::running), V::accepted, V::accepted, V::running},
        {"passedApplyFailed", passed(ApplyState::failed), V::accepted, V::accepted, V::refused},
        {"passedApplied", passed(ApplyState::done), V::accepted, V::accepted, V::accepted},
        {"passedApplyUnknown", passed(ApplyState::unknown), V::accepted, V::accepted, V::accepted},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(placeOf(r.d, VoteStage::proposals), r.proposals);
        EXPECT_EQ(placeOf(r.d, VoteStage::initiatives), r.initiatives);
        EXPECT_EQ(placeOf(r.d, VoteStage::decisions), r.decisions);
    }
}

TEST_F(VoteStagesTest, StatusAndKindTexts) {
    using S = DecisionStatus;
    EXPECT_EQ(statusText(S::raised), QStringLiteral("Inițiativa grupului · trimisă la supergrup"));
    EXPECT_EQ(statusText(S::lapsed), QStringLiteral("A căzut (fără susținere)"));
    // A status this client does not know gives an empty text.
    EXPECT_EQ(statusText(S::unknown), QString());

    // The kind is left empty so that the line has to be worked out from the actions.
    auto withActions = [](std::vector<DecisionAction> actions) {
        DecisionView d = decision(S::open, std::nullopt);
        d.actions = std::move(actions);
        return d;
    };
    // By default the parameters are JSON null, which is neither the object nor the array that the
    // gogVote rows tell apart.
    auto action = [](ActionType type, Json params = nullptr) {
        DecisionAction a;
        a.type = type;
        a.params = std::move(params);
        return a;
    };
    DecisionView topic = decision(S::proposal, ProposalKind::document);
    topic.subkind = QStringLiteral("topicNew");
    DecisionView odd = decision(S::proposal, ProposalKind::groupDecision);
    odd.subkind = QStringLiteral("somethingNew");
    struct Row {
        const char* name;
        DecisionView d;
        const char* line;
    };
    // A setting change outranks a new member even when it comes second in the list. For gogVote
    // the parameters decide: an object with a count means a vote on a supergroup initiative, an
    // array means admitting a group. An unlisted subkind is shown as its raw text, and a kind
    // without a subkind keeps the separator with nothing after it.
    const Row rows[] = {
        {"kindAndKnownSubkind", topic, "Document · Topic nou: redactarea unui document"},
        {"unlistedSubkindShowsItself", odd, "Decizie de grup · somethingNew"},
        {"kindWithoutSubkind", decision(S::open), "Eveniment · "},
        {"setting", withActions({action(ActionType::acceptMember), action(ActionType::setSetting)}),
         "Decizie de grup · O setare a grupului"},
        {"member", withActions({action(ActionType::acceptMember)}), "Decizie de grup · Membru nou"},
        {"gogVoteCounted",
         withActions({action(ActionType::gogVote), action(ActionType::gogVote, {{"count", 2}})}),
         "Decizie de grup · Votul grupului la inițiativa supergrupului"},
        {"gogVoteAdmission", withActions({action(ActionType::gogVote, Json::array())}),
         "Decizie de grup · Primirea unui grup în supergrup"},
        {"noActions", withActions({}), "Decizie de grup"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(voteKindLine(r.d), QString::fromUtf8(r.line));
    }
    EXPECT_EQ(subkindLabel(std::nullopt), QString());
}

TEST_F(VoteStagesTest, TypeVoteAndCategoryTexts) {
    const auto split = std::optional<QString>(QStringLiteral("split"));
    // For a split the label states the required number of members, here 4, and the simple vote
    // type passed along does not show.
    EXPECT_EQ(
        voteTypeLabel(ProposalKind::groupDecision, split, 4, RoundMode::unknown, VoteType::simple),
        QStringLiteral("Minimum 4 membri"));
    // An event with a simple vote keeps the simple majority text even though the round mode passed
    // is topTwo.
    EXPECT_EQ(
        voteTypeLabel(ProposalKind::event, std::nullopt, 3, RoundMode::topTwo, VoteType::simple),
        QStringLiteral("Majoritate simplă"));
    EXPECT_EQ(voteTypeLabel(ProposalKind::externalRole, std::nullopt, 3, RoundMode::topTwo,
                            VoteType::topTwo),
              QStringLiteral("Două tururi: primii doi în turul final"));
    EXPECT_EQ(voteTypeLabel(ProposalKind::externalRole, std::nullopt, 3, RoundMode::dropLast,
                            VoteType::dropLast),
              QStringLiteral("Mai multe tururi: ultimul eliminat"));

    DecisionOption abstain{1, QStringLiteral("Mă abțin"), QStringLiteral("abstain"), 0, true};
    DecisionOption yes{2, QStringLiteral("Da"), QStringLiteral("yes"), 0, true};
    // Abstaining has its own sentence, while a yes vote quotes the label of the option.
    EXPECT_EQ(myVoteText(abstain), QStringLiteral("Te-ai abținut ✓"));
    EXPECT_EQ(myVoteText(yes), QStringLiteral("Ai votat: Da ✓"));

    // A supergroup subkind decides the category by itself: gogLeave does so without a kind, and
    // gogJoin does so over groupDecision. With neither kind nor subkind the category falls back to
    // the group.
    EXPECT_EQ(categoryOf(ProposalKind::event, std::nullopt), QStringLiteral("evenimente"));
    EXPECT_EQ(categoryOf(std::nullopt, QStringLiteral("gogLeave")), QStringLiteral("supergrup"));
    EXPECT_EQ(categoryOf(ProposalKind::groupDecision, QStringLiteral("gogJoin")),
              QStringLiteral("supergrup"));
    EXPECT_EQ(categoryOf(std::nullopt, std::nullopt), QStringLiteral("grup"));
}

TEST_F(VoteStagesTest, DatesAreLocalAndCountdownsFollowTheClock) {
    EXPECT_EQ(voteDay(QStringLiteral("2025-03-05T07:07:00Z")), QStringLiteral("05.03.2025"));
    EXPECT_EQ(voteDayTime(QStringLiteral("2025-03-05T07:07:00Z")),
              QStringLiteral("05.03.2025 09:07"));
    // Unreadable or missing dates give an empty text, so a caller can show the result without
    // checking it first.
    EXPECT_EQ(voteDay(QStringLiteral("mâine")), QString());
    EXPECT_EQ(voteDayTime(std::nullopt), QString());

    struct Row {
        const char* name;
        qint64 seconds; // from now
        const char* text;
    };
    // The day part appears only from 24 hours up, with the singular for one day, so 86430 seconds
    // read "1 zi 00:00:30" and 3599 read "00:59:59". Zero still counts as time left, and the
    // deadline has passed only one second later.
    const Row rows[] = {
        {"dayAndThirtySeconds", 86400 + 30, "1 zi 00:00:30"},
        {"exactlyTwoDays", 2 * 86400, "2 zile 00:00:00"},
        {"threeDaysAndMore", 3 * 86400 + 4 * 3600 + 5 * 60 + 6, "3 zile 04:05:06"},
        {"twentyThreeHours", 23 * 3600, "23:00:00"},
        {"underAnHour", 3599, "00:59:59"},
        {"exactlyNow", 0, "00:00:00"},
        {"oneSecondPast", -1, "termenul a trecut"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Since now() is in UTC, the ISO text ends in Z and the countdown does not depend on the
        // device zone.
        const QString at = now().addSecs(r.seconds).toString(Qt::ISODate);
        EXPECT_EQ(timeLeft(at, now()), QString::fromUtf8(r.text));
    }
    EXPECT_EQ(timeLeft(QStringLiteral("nu"), now()), QString());
    EXPECT_EQ(timeLeft(std::nullopt, now()), QString());
}

TEST_F(VoteStagesTest, YearsAndLastStepOrderByLocalTime) {
    DecisionView newYearEve = decision(DecisionStatus::open);
    newYearEve.createdAt = QStringLiteral("2024-12-31T23:30:00Z"); // 2025 two hours east
    DecisionView older = decision(DecisionStatus::open);
    older.createdAt = QStringLiteral("2023-05-01T10:00:00Z");
    DecisionView unreadable = decision(DecisionStatus::open);
    unreadable.createdAt = QStringLiteral("ieri");
    DecisionView sameYear = decision(DecisionStatus::open);
    sameYear.createdAt = QStringLiteral("2025-02-01T10:00:00Z");
    // Years are distinct and newest first. Two decisions fall in 2025, one of them only by local
    // time, and the unreadable date adds no year.
    EXPECT_EQ(voteYears({older, newYearEve, unreadable, sameYear}), (std::vector<int>{2025, 2023}));

    // Created in 2023 but closed in 2026, it must sort after a decision created at the turn of
    // 2025, so the closing date outweighs the creation date.
    DecisionView closed = older;
    closed.closedAt = QStringLiteral("2026-01-01T00:00:00Z");
    EXPECT_GT(voteLast(closed), voteLast(newYearEve));
    // A decision without a readable date still needs a place in the order, and it comes before the
    // dated one.
    EXPECT_LT(voteLast(unreadable), voteLast(older));
    EXPECT_FALSE(voteMade(unreadable).has_value());
}

TEST_F(VoteStagesTest, DetailsAreReadOnlyFromAnObject) {
    auto with = [](Json details) {
        DecisionView d = decision(DecisionStatus::open);
        d.details = std::move(details);
        return d;
    };
    struct Row {
        const char* name;
        Json details;
        qint64 minLeave;
        bool supergroup;
    };
    // The minimum falls back to 3 when details are a list, lack the entry or hold it as text, so
    // "5" is not converted. A fraction is cut rather than rounded, 4.9 giving 4. The level is read
    // independently, which is why the text row is still at supergroup level.
    const Row rows[] = {
        {"list", Json::array({1, 2}), 3, false},
        {"missing", Json{{"level", "grup"}}, 3, false},
        {"text", Json{{"minLeave", "5"}, {"level", "supergrup"}}, 3, true},
        {"fractionCut", Json{{"minLeave", 4.9}}, 4, false},
        {"whole", Json{{"minLeave", 7}}, 7, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(splitMinLeave(with(r.details)), r.minLeave);
        EXPECT_EQ(supergroupLevel(with(r.details)), r.supergroup);
    }
    // Details that were never set must read as empty rather than fail.
    DecisionView bare = decision(DecisionStatus::open);
    EXPECT_TRUE(voteDetails(bare).empty());
}

TEST_F(VoteStagesTest, FilterMatchesTextMonthAndPeriod) {
    const QDateTime may = QDateTime(QDate(2025, 5, 20), QTime(10, 0), Qt::UTC);
    struct Row {
        const char* name;
        const char* query;
        const char* text;
        std::optional<QDateTime> date;
        bool hit;
    };
    // A query can match the text or the Romanian month and year of the date, ignoring case. Thus
    // "mai" hits both a May date and the word "Mai" in a title. With no date only the text counts,
    // so "2025" misses even though the filter's clock is in that year.
    const Row rows[] = {
        {"spacesMatchAll", "   ", "Curățenie", may, true},
        {"titleAnyCase", "CURĂȚENIE", "Curățenie în parc", may, true},
        {"number", "d42", "Vot d42 text", std::nullopt, true},
        {"monthName", "mai", "Curățenie", may, true},
        {"monthNameInText", "mai", "Mai mulți copaci", std::nullopt, true},
        {"monthAndYear", "mai 2025", "Curățenie", may, true},
        {"otherYear", "mai 2024", "Curățenie", may, false},
        {"noDateOnlyText", "2025", "Curățenie", std::nullopt, false},
        {"miss", "iunie", "Curățenie", may, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The fields are the chosen year, the query and the clock. No year means the last twelve
        // months.
        ProcessFilter f{std::nullopt, QString::fromUtf8(r.query), now()};
        EXPECT_EQ(f.hit(QString::fromUtf8(r.text), r.date), r.hit);
    }

    ProcessFilter last12{std::nullopt, {}, now()};
    // That many milliseconds are exactly 365 days. The start of the window is exclusive, so this
    // moment is out and one second later is in.
    const QDateTime yearAgo = now().addMSecs(-31536000000LL);
    EXPECT_FALSE(last12.inPeriod(yearAgo));
    EXPECT_TRUE(last12.inPeriod(yearAgo.addSecs(1)));
    // An item without a date is never hidden by the period, here or under a chosen year below.
    EXPECT_TRUE(last12.inPeriod(std::nullopt));
    ProcessFilter in2024{2024, {}, now()};
    // The year is the local one: 21:30Z is 23:30 on 31 December and stays in 2024, while 22:30Z is
    // already 00:30 on 1 January 2025.
    EXPECT_TRUE(in2024.inPeriod(QDateTime(QDate(2024, 12, 31), QTime(21, 30), Qt::UTC)));
    EXPECT_FALSE(in2024.inPeriod(QDateTime(QDate(2024, 12, 31), QTime(22, 30), Qt::UTC)));
    EXPECT_TRUE(in2024.inPeriod(std::nullopt));
}
