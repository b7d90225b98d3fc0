/*
 * Tests the voting box on a group's page by pressing its buttons and reading its texts, with a
 * fake server behind it. Decisions are seeded first, openGroup then opens the page and hands back
 * the box, and press casts a vote and waits until the box is no longer busy. After a vote the box
 * loads its list again, so what a card shows next comes from the decision stored on the server and
 * not from the reply to the vote. That is why some tests change both.
 */
#include "features/decisions/screens/group_votes.h"
#include "features/groups/screens/group_screen.h"
#include "features/groups/screens/groups_screens_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Ana leads "Vecinii" (g1) with Ion; the box sits on the group's page.
class GroupVotesTest : public GroupsScreensFixture {
protected:
    // The group has exactly two members, Ana and Ion, which is where "din 2" in the expected
    // summaries comes from.
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        ion = &platform.accounts.addUser("ion", "ion@quorvane.test", "parola123");
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addMember("g1", ion->uid);
    }
    // Returns the stored object, so a later change to it is what the next load brings. The status
    // is open unless given, since open decisions are the ones the box shows.
    Json& decision(const char* id, const char* title, const char* status = "open") {
        Json& d = platform.groups.addDecision("g1", id, title);
        d["status"] = status;
        return d;
    }
    // Seed the decisions before calling this. Going through /home makes a second call in the same
    // test open the group page anew instead of staying on it.
    GroupVotes* openGroup() {
        run(groups->refresh());
        router->go("/home");
        flush();
        // Counted before the page opens, so the wait ends on a load this opening caused and not on
        // one from an earlier call.
        const int before = requests("GET", "/api/groups/g1/decisions");
        router->go("/groups/g1");
        auto* screen = qobject_cast<GroupScreen*>(router->topScreen());
        EXPECT_TRUE(waitUntil([&] {
            flush();
            return screen && screen->votes() &&
                   requests("GET", "/api/groups/g1/decisions") > before;
        }));
        // The request has been seen by now, but its reply may still be under way; the pause lets
        // the cards be built.
        settle(60);
        flush();
        return screen ? screen->votes() : nullptr;
    }
    QPushButton* button(const QString& key) const { return find<QPushButton>(key); }
    // Presses a vote button and waits for the box to settle.
    void press(GroupVotes* box, const QString& key) {
        // The box turns busy within the click itself, so the wait cannot pass before the vote has
        // begun. A failed ASSERT here ends only this helper, and the test goes on.
        click(key);
        ASSERT_TRUE(waitUntil([&] { return !box->busy(); }));
        flush();
    }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* ion = nullptr;
};

} // namespace

// One decision is already closed and one is not yet open to votes. The box object still exists but
// stays hidden, title included.
TEST_F(GroupVotesTest, WithoutAnOpenDecisionThereIsNoBox) {
    decision("d1", "Statutul", "passed");
    decision("d2", "Cotizația", "proposal");
    GroupVotes* box = openGroup();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->open().empty());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(shows("vote-box-title"));
}

TEST_F(GroupVotesTest, VotingShowsTheVoteThenChangingItVotesAgain) {
    decision("d1", "Cotizația");
    decision("d2", "Statutul");
    GroupVotes* box = openGroup();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(text("vote-box-title"), QStringLiteral("De votat"));
    EXPECT_EQ(text("vote-d1-summary"),
              QStringLiteral("Au votat 0 din 2: da 0, nu 0, mă abțin 0 · trebuie 2 da"));

    press(box, "vote-d1-yes");
    // The yes button sends option 1.
    EXPECT_EQ(lastBody("POST", "/api/decisions/d1/vote"), Json({{"optionId", 1}}));
    EXPECT_EQ(toast(), QStringLiteral("Ai votat. Mai așteptăm ceilalți membri"));
    // The box loaded again: the tally and the vote come from the server.
    EXPECT_EQ(text("vote-d1-summary"),
              QStringLiteral("Au votat 1 din 2: da 1, nu 0, mă abțin 0 · trebuie 2 da"));
    EXPECT_EQ(text("vote-d1-mine"), QStringLiteral("Ai votat: Da ✓"));
    EXPECT_FALSE(shows("vote-d1-yes"));
    EXPECT_NE(button("vote-d2-yes"), nullptr) << "the other card keeps its buttons";

    // A plain click is enough, since this only brings the buttons of d1 back. The checks on d2
    // show that the other card is not touched by it.
    click("vote-d1-change");
    EXPECT_FALSE(shows("vote-d1-mine"));
    ASSERT_NE(button("vote-d1-no"), nullptr);
    EXPECT_TRUE(shows("vote-d2-yes"));
    EXPECT_FALSE(shows("vote-d2-mine"));

    press(box, "vote-d1-no");
    EXPECT_EQ(text("vote-d1-mine"), QStringLiteral("Ai votat: Nu ✓"));
    EXPECT_FALSE(shows("vote-d1-no"));
}

// Each row gives the server's reply to a yes vote and the toast it must produce. A decision with a
// subject is told as an admission by that person's name, while one without it gets the general
// text.
TEST_F(GroupVotesTest, TheToastTellsWhereTheDecisionStands) {
    const Json mara = {{"uid", "u9"}, {"name", "Mara"}};
    struct Row {
        const char* name;
        Json reply; // keys the server's reply adds to the decision
        bool closes;
        QString toast;
    };
    const Row rows[] = {
        {"AdmissionPassed",
         {{"status", "passed"}, {"subject", mara}},
         true,
         "Gata: Mara a intrat în grup"},
        {"AdmissionRejected",
         {{"status", "rejected"}, {"subject", mara}},
         true,
         "Mara nu a fost primit"},
        {"Passed", {{"status", "passed"}}, true, "Votul a trecut"},
        {"StillWaiting",
         {{"waitingFor", Json::array({{{"uid", "u2"}, {"name", "Ion"}}})}},
         false,
         "Ai votat. Mai așteptăm Ion"},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets an id of its own, d1 to d4, so votes and replies of one row cannot reach
        // the next.
        const QString id = QStringLiteral("d%1").arg(++n);
        Json& d = decision(id.toUtf8().constData(), "Primirea Marei");
        GroupVotes* box = openGroup();
        ASSERT_NE(box, nullptr);
        // The server closes the vote as it counts this ballot.
        Json reply = d;
        // The reply is a copy of the decision with the row's keys laid over it, so the stored
        // decision itself stays open for now.
        for (auto it = r.reply.begin(); it != r.reply.end(); ++it)
            reply[it.key()] = it.value();
        platform.server.setReply("POST", "/api/decisions/" + id + "/vote",
                                 fake::Reply::json(reply));
        // The prepared reply does not alter the stored decision, so its status is set by hand.
        // Without this the load after the vote would still find it open and the box would stay
        // visible.
        if (r.closes) d["status"] = reply["status"];
        press(box, "vote-" + id + "-yes");
        EXPECT_EQ(toast(), r.toast);
        EXPECT_EQ(box->isVisible(), !r.closes);
        platform.server.clearReplies();
        // Closes the decision left open, so that no open card is carried over to a following row.
        if (!r.closes) d["status"] = "passed";
    }
}

TEST_F(GroupVotesTest, OneVoteAtATimeAndAFailureKeepsTheButtons) {
    decision("d1", "Cotizația");
    decision("d2", "Statutul");
    GroupVotes* box = openGroup();
    ASSERT_NE(box, nullptr);

    // The delay keeps the first vote under way long enough to look at the box while it is busy.
    platform.server.setDelay("POST", "/api/decisions/d1/vote", 200);
    click("vote-d1-yes");
    ASSERT_TRUE(box->busy());
    // The list takes in a button of d2 on purpose: the whole box is locked during a vote, not just
    // the card that was pressed.
    for (const char* key : {"vote-d1-yes", "vote-d1-no", "vote-d1-abstain", "vote-d2-yes"}) {
        auto* b = button(key);
        ASSERT_NE(b, nullptr) << key;
        EXPECT_FALSE(b->isEnabled()) << key;
    }
    // Called directly because the disabled button could not start it. It must finish without a
    // request, which the count of 0 below confirms.
    run(box->vote("d2", 1)); // while one is in flight, no second vote leaves
    ASSERT_TRUE(waitUntil([&] { return !box->busy(); }));
    flush();
    EXPECT_EQ(requests("POST", "/api/decisions/d2/vote"), 0);
    platform.server.clearReplies();

    // The member changes the vote and the server refuses it.
    click("vote-d1-change");
    // From here the server answers with a refusal, and its own message is what the toast has to
    // show.
    platform.server.setReply("POST", "/api/decisions/d1/vote",
                             fake::Reply::error(409, QStringLiteral("Votul nu este deschis.")));
    press(box, "vote-d1-no");
    EXPECT_EQ(toast(), QStringLiteral("Votul nu este deschis."));
    ASSERT_NE(button("vote-d1-no"), nullptr) << "the card keeps its buttons";
    EXPECT_TRUE(button("vote-d1-no")->isEnabled());
    // The refused card stays open for another try, so the earlier vote is not put back in place of
    // the buttons.
    EXPECT_FALSE(shows("vote-d1-mine"));
}

// The candidates' buttons are named by their ref and not by their id. Dan is inactive, so he gets
// no button and is also absent from the summary.
TEST_F(GroupVotesTest, CandidatesStandOneUnderTheOtherAndDroppedOnesGetNoButton) {
    Json& d = decision("e1", "Primar");
    d["kind"] = "externalRole";
    d["round"] = 2;
    d["majority"] = 2;
    d["options"] = Json::array(
        {{{"id", 1}, {"label", "Ana"}, {"ref", "usr:u1"}, {"votes", 1}, {"active", true}},
         {{"id", 2}, {"label", "Ion"}, {"ref", "usr:u2"}, {"votes", 0}, {"active", true}},
         {{"id", 3}, {"label", "Dan"}, {"ref", "usr:u3"}, {"votes", 0}, {"active", false}}});
    // A vote that matches no option shows the buttons.
    platform.groups.seedVote("e1", ana->uid, 42, false);
    // Ana's stored vote is for option 42, while the options run from 1 to 3, so the card treats
    // her as not having chosen.
    openGroup();
    auto* first = button("vote-e1-usr:u1");
    auto* second = button("vote-e1-usr:u2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(shows("vote-e1-usr:u3"));
    // A larger y with the same x means below and aligned, so two buttons side by side would fail.
    EXPECT_GT(second->y(), first->y());
    EXPECT_EQ(second->x(), first->x());
    // The names and numbers are read from the options, hence "Ana 1" beside "au votat 0": the test
    // sets the two independently.
    EXPECT_EQ(text("vote-e1-summary"),
              QStringLiteral("Turul 2 · au votat 0 din 2: Ana 1, Ion 0 · trebuie 2; fără "
                             "majoritate cade ultimul"));
}

// Compares request counts around a change signalled first with the group page on top and then with
// the chat page covering it.
TEST_F(GroupVotesTest, ReloadsOnItsGroupsChangesOnlyWhileShown) {
    decision("d1", "Cotizația");
    openGroup();
    const int before = requests("GET", "/api/groups/g1/decisions");
    run(groups->groupChanged("g1"));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1/decisions") > before; }));
    // Lets the reload finish before the count is taken, so that the comparison made under the chat
    // page starts from a quiet state.
    settle(60);
    const int shown = requests("GET", "/api/groups/g1/decisions");

    // Covered by another page it waits for the return, which loads it.
    router->push("/groups/g1/chat");
    flush();
    run(groups->groupChanged("g1"));
    settle(80);
    EXPECT_EQ(requests("GET", "/api/groups/g1/decisions"), shown);
    // Added while the box is covered and without a further signal, so its card can only appear if
    // the return itself loads the list.
    decision("d2", "Statutul");
    router->pop();
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return shows("vote-d2");
    }));
}

// Draws both states of a card in one picture: d1 with Ana's vote already cast, and d2, an
// admission, still waiting for hers.
TEST_F(GroupVotesTest, Screenshot) {
    decision("d1", "Cotizația lunară");
    platform.groups.seedVote("d1", ana->uid, 1);
    Json& admission = decision("d2", "Mara Pop intră în grup");
    admission["subject"] = {{"uid", "u9"}, {"name", "Mara Pop"}};
    openGroup();
    const QString file = QDir(outDir()).filePath("group-votes.png");
    // The format follows from the .png ending, and save returns false when the file cannot be
    // written, for example into a folder that does not exist.
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}
