/*
 * Runs the decision screen, and the chat, live and document pages reached from it, against the
 * fake platform. A test writes a decision as JSON into the fake, open() routes to it and waits for
 * the first load, and the results are then read back from widgets by their keys. Delays and canned
 * replies on platform.server decide which answer lands first; clearReplies() ends them for later
 * requests, while one already on its way keeps its own. Many checks compare loadsStarted() or the
 * number of requests with a count taken before the action, so that count has to be read first.
 */
#include "../../docs/fake_office_frame.h"
#include "features/controls/group_live_name_page.h"
#include "features/decisions/screens/decision_routes.h"
#include "features/decisions/screens/initiative_chat_page.h"
#include "features/decisions/screens/proposal_fields_card.h"
#include "features/decisions/screens/vote_detail_screen.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/doc_view.h"
#include "features/groups/screens/groups_screens_fixture.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <iostream>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Qt::ISODate writes whole seconds, so a time that goes through here loses its fraction. A test
// that needs an exact countdown has to start from the written text, not from the time it was made
// of.
std::string iso(const QDateTime& t) {
    return t.toString(Qt::ISODate).toStdString();
}

// Ana leads "Vecinii" (g1) with Dan and Elena; in "Alții" (g2) Dan leads.
class DecisionScreenTest : public GroupsScreensFixture {
protected:
    // The groups and members go into the fake before groups->refresh(), which brings them to the
    // client. The groups differ in who leads: Ana in g1, Dan in g2, and that decides what Ana may
    // start.
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        registerDecisionRoutes(*router, clock);
        ana = &signInAna();
        ana->displayName = "Ana";
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan Stoica";
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addMember("g1", dan->uid);
        platform.groups.addGroup("g2", "Alții", dan->uid, "secondary");
        platform.groups.addMember("g2", ana->uid);
        run(groups->refresh());
    }

    // Returns the fake's own record, so fields set on it before open() are part of what the server
    // answers. An empty kind leaves the one the fake chose.
    Json& decision(const char* id, const char* status, const char* kind = "groupDecision",
                   const char* group = "g1") {
        Json& d = platform.groups.addDecision(group, id, QStringLiteral("Bănci în parc"));
        d["status"] = status;
        if (*kind) d["kind"] = kind;
        d["subkind"] = "other";
        return d;
    }

    // Null while another kind of page is on top. The waits use this to notice that the router is
    // back on a decision.
    VoteDetailScreen* screen() const {
        return qobject_cast<VoteDetailScreen*>(router->topScreen());
    }

    // Opens the decision screen and waits for its first load to land.
    VoteDetailScreen* open(const QString& id, const QString& group = QStringLiteral("g1")) {
        router->go("/groups/" + group + "/votes/" + id);
        // An error ends the wait as well as a decision does; otherwise opening a decision that no
        // longer exists would run into the timeout. It is EXPECT_TRUE because the ASSERT macros
        // return without a value and do not compile in a function that returns one.
        EXPECT_TRUE(waitUntil([&] {
            flush();
            return screen() && (screen()->decision() || screen()->error()) && !screen()->busy();
        }));
        flush();
        return screen();
    }

    // Takes the first bar that would be visible if the top screen were shown, so hidden bars do
    // not count. The text in brackets matches no expected title and makes a missing bar plain in
    // the failure.
    QString title() const {
        for (TopBar* bar : router->topScreen()->findChildren<TopBar*>())
            if (bar->isVisibleTo(router->topScreen())) return bar->title();
        return QStringLiteral("(no bar)");
    }
    // Reads the label at index among all the labels below the widget, however deep. A missing
    // widget or label gives an empty text, so the comparison fails instead of the test crashing.
    // In a score box, for example, index 0 is the figure and index 2 the "votul tău" mark.
    QString labelIn(const QString& key, int index = 0) const {
        QWidget* w = find(key);
        if (!w) return {};
        const auto labels = w->findChildren<QLabel*>();
        return index < labels.size() ? labels[index]->text() : QString();
    }
    BigButton* button(const QString& key) const { return find<BigButton>(key); }
    // Waits for the screen to be idle and redrawn after an action.
    void idle() {
        ASSERT_TRUE(waitUntil([&] { return screen() && !screen()->busy(); }));
        flush();
    }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

} // namespace

TEST_F(DecisionScreenTest, OpensADecisionInEachStage) {
    struct Row {
        const char* name;
        const char* status;
        const char* title; // of the top bar
        const char* panel; // the main panel's key
        bool chat;         // the chat and details buttons below it
    };
    // The last row sends a status that is none of the known stages. The screen still opens, with
    // an empty title and the result card, instead of failing.
    const Row rows[] = {
        {"proposal", "proposal", "Propunere", "vote-support-card", false},
        {"drafting", "drafting", "Propunere", "vote-doc-cycle", false},
        {"presenting", "presenting", "Inițiativă", "present-panel", false},
        {"paragraphs", "paragraphs", "Inițiativă", "vote-paragraphs", true},
        {"articles", "articles", "Inițiativă", "vote-articles", true},
        {"open", "open", "Inițiativă", "vote-result-card", true},
        {"passed", "passed", "Decizie", "vote-result-card", true},
        {"rejected", "rejected", "Respinsă", "vote-result-card", true},
        {"raised", "raised", "Inițiativa grupului", "vote-raised-card", false},
        {"unknown", "sosit-ieri", "", "vote-result-card", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The row's name is also the decision's id, so all ten stand side by side in g1 and each
        // pass opens a different address.
        decision(r.name, r.status);
        ASSERT_NE(open(QString::fromUtf8(r.name)), nullptr);
        EXPECT_EQ(title(), QString::fromUtf8(r.title));
        EXPECT_TRUE(shows(QString::fromUtf8(r.panel)));
        // The presenting stage has the chat button but not the details button, so the row's flag,
        // which stands for both, is widened here for that one stage.
        EXPECT_EQ(shows("initiative-chat"), r.chat || std::string(r.status) == "presenting");
        EXPECT_EQ(shows("vote-details"), r.chat);
        EXPECT_EQ(text("vote-title"), "Bănci în parc");
        EXPECT_EQ(text("vote-origin"), QStringLiteral("Decizie de grup · Altul · de la Ana · ") +
                                           QDate::currentDate().toString("dd.MM.yyyy"));
    }

    // A drafted document at the vote: the result, then both rounds' panels.
    Json& doc = decision("doc", "open", "document");
    doc["paragraphTotal"] = 4;
    doc["articleTotal"] = 2;
    open("doc");
    QWidget* list = find("vote-list");
    ASSERT_NE(list, nullptr);
    QStringList order;
    // Only direct children are asked for, since the panels hold named widgets of their own that
    // would mix into the order. Widgets without a name are skipped, and the comparison starts at
    // the result card, whatever stands above it.
    for (QWidget* w : list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty()) order << w->objectName();
    EXPECT_EQ(order.mid(order.indexOf("vote-result-card")),
              (QStringList{"vote-result-card", "vote-paragraphs", "vote-articles"}))
        << order.join(',').toStdString();

    // Gone from the group's list: the error in place of the body, "Vot" above.
    open("sters");
    EXPECT_EQ(text("vote-error"), "Votul nu mai există");
    EXPECT_EQ(title(), "Vot");
}

TEST_F(DecisionScreenTest, SupportAndCandidacyChangeTheDecision) {
    Json& d = decision("d1", "proposal", "externalRole");
    d["subkind"] = "congress";
    // No options means no candidate yet. With one support of the two needed, Ana's own support is
    // the one that tips the decision into the next stage.
    d["options"] = Json::array();
    d["supports"] = 1;
    d["supportsNeeded"] = 2;
    d["presentDays"] = 2;
    open("d1");
    EXPECT_EQ(text("vote-support"), "Susținere: 1 din 2");
    EXPECT_EQ(text("vote-candidates"), "Încă niciun candidat.");
    EXPECT_EQ(button("vote-candidate")->label(), "Candidez");

    // While the candidacy runs both buttons are off; only support spins.
    platform.server.setDelay("POST", "/api/decisions/d1/candidate", 300);
    click("vote-candidate");
    flush();
    EXPECT_TRUE(screen()->busy());
    EXPECT_FALSE(button("vote-candidate")->isEnabled());
    EXPECT_FALSE(button("vote-candidate")->busy());
    EXPECT_FALSE(button("vote-support-btn")->isEnabled());
    EXPECT_TRUE(button("vote-support-btn")->busy());
    idle();
    EXPECT_EQ(toast(), "Ești candidat");
    EXPECT_EQ(button("vote-candidate")->label(), "Candidezi ✓");
    EXPECT_FALSE(button("vote-candidate")->isEnabled());
    EXPECT_EQ(text("vote-candidates"), "Candidați: Ana");

    // The second support reaches the need: the server presents the initiative,
    // and the load that the change starts brings it in.
    const int loads = screen()->loadsStarted();
    click("vote-support-btn");
    idle();
    EXPECT_EQ(toast(), "Susții propunerea");
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return screen()->loadsStarted() > loads && shows("present-panel");
    }));
    EXPECT_EQ(title(), "Inițiativă");

    // A refusal: its text as a toast, the decision as it was.
    Json& other = decision("d2", "proposal");
    other["mySupport"] = false;
    open("d2");
    platform.server.setReply("POST", "/api/decisions/d2/support",
                             fake::Reply::error(409, "Termenul a trecut."));
    click("vote-support-btn");
    idle();
    EXPECT_EQ(toast(), "Termenul a trecut.");
    // Label and enabled state are as before the press, so the refused attempt leaves no trace and
    // the user can press again.
    EXPECT_EQ(button("vote-support-btn")->label(), "Susțin");
    EXPECT_TRUE(button("vote-support-btn")->isEnabled());
}

TEST_F(DecisionScreenTest, VotingAndChangingTheVote) {
    Json& d = decision("d1", "open");
    d["voters"] = 2;
    d["deadline"] = iso(QDateTime::currentDateTimeUtc().addDays(2));
    open("d1");
    EXPECT_TRUE(shows("vote-yes") && shows("vote-no") && shows("vote-abstain"));
    EXPECT_FALSE(shows("vote-mine"));
    EXPECT_FALSE(shows("vote-result"));
    EXPECT_EQ(text("vote-count"),
              "Au votat 0 din 2 · trece cu jumătate + 1 din voturi; la egalitate, votul liderului");

    // The clock moves the countdown and nothing else: an unfolded panel stays.
    const QDateTime base = QDateTime::fromString(QString::fromStdString(d["deadline"]), Qt::ISODate)
                               .addDays(-2)
                               .toLocalTime();
    screen()->setNow([base] { return base; });
    EXPECT_EQ(text("vote-clock"), "Se închide în 2 zile 00:00:00");
    click("vote-details");
    flush();
    EXPECT_TRUE(shows("vote-counts"));
    // Two steps are needed: setNow() changes the time the screen reads, and advancing the test
    // clock by a second fires the tick that redraws the countdown.
    screen()->setNow([base] { return base.addSecs(1); });
    clock.advance(1000);
    EXPECT_EQ(text("vote-clock"), "Se închide în 1 zi 23:59:59");
    EXPECT_TRUE(shows("vote-counts"));

    click("vote-yes");
    idle();
    EXPECT_EQ(toast(), "Ai votat: Da ✓");
    // The vote redraws the screen, and the details panel opened before it has to be still unfolded
    // afterwards.
    EXPECT_TRUE(shows("vote-counts"));
    EXPECT_EQ(text("vote-mine"), "Ai votat: Da ✓");
    EXPECT_TRUE(shows("vote-change"));
    EXPECT_FALSE(shows("vote-yes"));
    EXPECT_EQ(labelIn("score-yes"), "1");
    EXPECT_EQ(labelIn("score-yes", 2), "votul tău");

    click("vote-change");
    flush();
    EXPECT_TRUE(screen()->changing());
    EXPECT_FALSE(shows("vote-mine"));
    click("vote-no");
    idle();
    EXPECT_FALSE(screen()->changing());
    EXPECT_EQ(text("vote-mine"), "Ai votat: Nu ✓");
    // A changed vote moves and is not added: yes falls from 1 to 0, no rises from 0 to 1, and the
    // line still says that 1 of 2 has voted. The first 16 characters are exactly "Au votat 1 din
    // 2", without the rule that follows.
    EXPECT_EQ(labelIn("score-yes"), "0");
    EXPECT_EQ(labelIn("score-no"), "1");
    EXPECT_EQ(text("vote-count").left(16), "Au votat 1 din 2");

    // Changing again, then the vote closes and the screen reloads: the vote
    // line comes back without "Mă răzgândesc".
    click("vote-change");
    flush();
    // Three days from now is past the two-day deadline, so the fake treats the vote as closed when
    // the refresh asks. With one vote against and none for, it ends as rejected.
    platform.groups.clock = [] { return QDateTime::currentDateTimeUtc().addDays(3); };
    click("vote-refresh");
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return screen()->decision()->status == DecisionStatus::rejected;
    }));
    EXPECT_EQ(text("vote-mine"), "Ai votat: Nu ✓");
    EXPECT_FALSE(shows("vote-change"));
    EXPECT_FALSE(shows("vote-no"));
    EXPECT_EQ(text("vote-result"), "RESPINSĂ");

    // A vote the server refuses keeps the buttons for another try.
    decision("d2", "open");
    open("d2");
    platform.server.setReply("POST", "/api/decisions/d2/vote",
                             fake::Reply::error(409, "Votul nu este deschis."));
    click("vote-abstain");
    idle();
    EXPECT_EQ(toast(), "Votul nu este deschis.");
    EXPECT_TRUE(shows("vote-abstain"));
}

// The development server's decisions in a group of three, as Ana reads them:
// every figure on one screen tells the same votes.
TEST_F(DecisionScreenTest, EveryFigureOfADecisionAgrees) {
    fake::FakeUser& elena = platform.accounts.addUser("elena", "elena@quorvane.test", "parola123");
    elena.displayName = "Elena";
    // Elena joins before the stages are seeded, because the figures below are those of three
    // members.
    platform.groups.addMember("g1", elena.uid);
    platform.groups.seedDecisionStages("g1", dan->uid);
    struct Row {
        const char* name;
        const char* id;
        const char* press;  // Ana's vote first, when any
        const char* count;  // the count line, up to its rule
        const char* scores; // yes, no, abstain as the score boxes show them
        const char* counts; // the "Votul" panel
        const char* table;  // the open ballot's heading, "" for a secret one
        const char* mine;
    };
    // The columns have to add up within a row. In the first, 1 yes, 0 no and 1 abstention make the
    // 2 who voted, and 3 members less 2 leave 1 who has not. In the closed rows 2 + 1 + 0 and 1 +
    // 2 + 0 both give 3, with nobody left over.
    const Row rows[] = {
        {"open, Dan voted yes and Ana abstains", "d-vot", "vote-abstain", "Au votat 2 din 3",
         "1 0 1", "Pentru: 1 · Împotrivă: 0 · Abțineri: 1 · Nu au votat: 1",
         "Voturile (au votat 2 din 3)", "Te-ai abținut ✓"},
        {"passed, everyone voted", "d-trecut", "", "Au votat 3 din 3", "2 1 0",
         "Pentru: 2 · Împotrivă: 1 · Abțineri: 0 · Nu au votat: 0", "", "Ai votat: Da ✓"},
        {"rejected, everyone voted", "d-respins", "", "Au votat 3 din 3", "1 2 0",
         "Pentru: 1 · Împotrivă: 2 · Abțineri: 0 · Nu au votat: 0", "", "Ai votat: Nu ✓"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(open(QString::fromUtf8(r.id)), nullptr);
        // Only the open decision has a button to press. Ana's abstention has to be counted before
        // the figures are read, since the row's numbers include it.
        if (*r.press) {
            click(QString::fromUtf8(r.press));
            idle();
        }
        click("vote-details");
        flush();
        // Cuts the line at its first separator, so "Au votat 2 din 3 · trece cu…" is compared
        // without its rule.
        EXPECT_EQ(text("vote-count").section(QStringLiteral(" · "), 0, 0),
                  QString::fromUtf8(r.count));
        EXPECT_EQ(labelIn("score-yes") + ' ' + labelIn("score-no") + ' ' + labelIn("score-abstain"),
                  QString::fromUtf8(r.scores));
        EXPECT_EQ(text("vote-counts"), QString::fromUtf8(r.counts));
        EXPECT_EQ(text("vote-table-heading"), QString::fromUtf8(r.table));
        EXPECT_EQ(text("vote-mine"), QString::fromUtf8(r.mine));
    }

    // A quarter of three members is one support.
    open("d-propunere");
    EXPECT_EQ(text("vote-support"), "Susținere: 0 din 1");
    // 25% of 3 is 0.75, which is rounded up to one whole support.
    EXPECT_EQ(text("vote-to-initiative"),
              "La 1 susțineri (25% din membri) devine INIȚIATIVĂ și merge la vot.");
}

TEST_F(DecisionScreenTest, AVoteOnPersonsListsOnlyTheCandidatesStillInWhileOpen) {
    Json& d = decision("d1", "open", "externalRole");
    d["subkind"] = "mayor";
    d["round"] = 2;
    // A majority given in the data replaces the fraction rule in the count line: it reads "trece
    // cine are 2", not half plus one.
    d["majority"] = 2;
    d["voters"] = 0;
    // The ref of an option ends the keys of its row and of its button, as in vote-person-usr:u1
    // and vote-for-usr:u1. Dan is not active, so while the vote is open he has neither.
    d["options"] = Json::array(
        {{{"id", 1}, {"label", "Ana"}, {"ref", "usr:u1"}, {"votes", 1}, {"active", true}},
         {{"id", 2}, {"label", "Dan"}, {"ref", "usr:u2"}, {"votes", 0}, {"active", false}}});
    open("d1");
    EXPECT_EQ(text("vote-round"), "Turul 2");
    EXPECT_TRUE(shows("vote-person-usr:u1"));
    EXPECT_FALSE(shows("vote-person-usr:u2"));
    EXPECT_FALSE(shows("vote-for-usr:u2"));
    EXPECT_EQ(text("vote-count"), "Au votat 0 din 0 · trece cine are 2");
    click("vote-for-usr:u1");
    idle();
    EXPECT_EQ(toast(), "Ai votat: Ana");
    EXPECT_EQ(labelIn("vote-person-usr:u1"), "Ana · votul tău");

    // Closed: every candidate, the fallen one grey, no round.
    platform.groups.stepDecision("d1");
    click("vote-refresh");
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return shows("vote-result");
    }));
    EXPECT_FALSE(shows("vote-round"));
    EXPECT_EQ(labelIn("vote-person-usr:u2"), "Dan · a căzut");
}

TEST_F(DecisionScreenTest, ResultBannerAndOpenBallotTable) {
    Json& d = decision("d1", "passed");
    d["voteType"] = "twoThirds";
    d["openBallot"] = true;
    d["voted"] = 3;
    d["voters"] = 4;
    platform.groups.seedVote("d1", ana->uid, 99, false); // no such option: not voted
    // Option 1 shows as "Da" and option 3 as "Ab.", while 42 is none of the options. The names
    // also test the sorting: by plain character codes the lower-case "andrei" would come after
    // "Cezar".
    d["ballots"] = Json::array({
        {{"user", {{"uid", "u2"}, {"name", "Bogdan"}}}, {"optionId", 1}},
        {{"user", {{"uid", "u3"}, {"name", "andrei"}}}, {"optionId", 3}},
        {{"user", {{"uid", "u4"}, {"name", "Cezar"}}}, {"optionId", 42}},
    });
    // Those who have not voted arrive in a list of their own but share the table with the voters.
    // Ana sorts first, so row 0 is hers, with a dash for a chip.
    d["notVoted"] = Json::array({{{"uid", "u5"}, {"name", "Ana"}}});
    open("d1");
    EXPECT_EQ(text("vote-result"), "A TRECUT");
    EXPECT_EQ(text("vote-kind"), "Vot deschis: se vede cine ce a votat");
    EXPECT_EQ(text("vote-mine"), "N-ai votat.");
    EXPECT_FALSE(shows("vote-yes"));
    EXPECT_EQ(text("vote-count"), "Au votat 3 din 4 · trece cu două treimi din voturi");
    EXPECT_EQ(text("vote-table-heading"), "Voturile (au votat 3 din 4)");
    // Names by lower case; the ballot of no known option has no chip but counts.
    const QStringList expected{"Ana", "andrei", "Bogdan", "Cezar"};
    const QStringList chips{"–", "Ab.", "Da", "–"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labelIn("vote-row-" + QString::number(i)), expected[i]);
        EXPECT_EQ(labelIn("vote-row-" + QString::number(i), 1), chips[i]);
    }

    // A secret rejected vote: the status as the banner, no table.
    Json& secret = decision("d2", "rejected");
    // The secret vote gets the same ballots as the open one, so the missing table is due to the
    // kind of vote and not to a lack of data.
    secret["ballots"] = d["ballots"];
    open("d2");
    EXPECT_EQ(text("vote-result"), "RESPINSĂ");
    EXPECT_EQ(text("vote-kind"), "Vot secret");
    EXPECT_FALSE(shows("vote-table"));
    EXPECT_FALSE(shows("vote-table-heading"));

    // Open, with nobody on either list yet.
    Json& empty = decision("d3", "passed");
    empty["openBallot"] = true;
    open("d3");
    EXPECT_EQ(text("vote-table-heading"), "Voturile (au votat 0 din 0)");
    EXPECT_EQ(text("vote-table-empty"), "Încă n-a votat nimeni.");
}

TEST_F(DecisionScreenTest, GroupVotesTreeOpensEachGroupsDecision) {
    Json& d = decision("d1", "open");
    // The level of the whole tree, from which each supergroup's level is counted down by depth:
    // Nord, one step below 3, is level 2, and Sub, inside Nord, is level 1.
    d["details"] = {{"gogLevel", 3}};
    // A node with a "children" entry is a supergroup even when the list is empty, as Sub shows; a
    // node without one is a plain group. Only Alfa has a decisionId and can therefore be opened.
    // Its ids hold a space and a slash, which the address has to carry unharmed.
    d["groupVotes"] = Json::array({
        {{"groupId", "g a"},
         {"name", "Alfa"},
         {"members", 10},
         {"choice", "yes"},
         {"decisionId", "d/9"},
         {"leader", "Ion"},
         {"yes", 6},
         {"no", 2},
         {"abstain", 1},
         {"voted", 9}},
        {{"groupId", "sg"},
         {"name", "Nord"},
         {"members", 20},
         {"children",
          Json::array({{{"groupId", "gb"}, {"name", "Beta"}, {"members", 5}, {"choice", "no"}},
                       {{"groupId", "sg2"},
                        {"name", "Sub"},
                        {"members", 3},
                        {"children", Json::array()}}})}},
    });
    open("d1");
    EXPECT_EQ(text("vote-type"), "Numărare: vot pe grup (votul majorității grupului)");
    EXPECT_EQ(text("vote-weights"), "Grupuri pentru: 1 din 2 · trebuie 2");
    EXPECT_FALSE(shows("vote-yes"));
    const QStringList keys{"vote-group-g a", "vote-group-sg", "vote-group-gb", "vote-group-sg2"};
    const QStringList titles{"Alfa – grup", "Nord – supergrup nivel 2", "Beta – grup",
                             "Sub – supergrup nivel 1"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labelIn(keys[i]), titles[i]);
    }
    EXPECT_EQ(labelIn("vote-group-g a", 1), "Lider: Ion · 10 membri");
    EXPECT_EQ(labelIn("vote-group-g a", 2),
              "Pentru 6 · Împotrivă 2 · Abțineri 1 · au votat 9 din 10");
    // Beta has no leader in the data, so a dash stands in the leader's place, while the number of
    // members is still given.
    EXPECT_EQ(labelIn("vote-group-gb", 1), "Lider: – · 5 membri");
    EXPECT_EQ(labelIn("vote-group-gb", 3), "Împotrivă");
    // The depth in the tree shows as a larger left margin, so a child has to start further right
    // than its parent.
    EXPECT_GT(find("vote-group-gb")->layout()->contentsMargins().left(),
              find("vote-group-sg")->layout()->contentsMargins().left());

    // No decision of its own: the row does nothing.
    const int depth = router->depth();
    tap("vote-group-gb");
    EXPECT_EQ(router->depth(), depth);
    // The ids travel encoded and arrive whole.
    tap("vote-group-g a");
    ASSERT_TRUE(waitUntil([&] { return router->depth() == depth + 1 && screen(); }));
    EXPECT_EQ(screen()->groupId(), "g a");
    EXPECT_EQ(screen()->decisionId(), "d/9");
}

TEST_F(DecisionScreenTest, LeaderStartsThePresentationLiveThenNamesItThenPrechecks) {
    Json& d = decision("d1", "presenting");
    d["presentUntil"] = iso(QDateTime::currentDateTimeUtc().addDays(2));
    d["voteDays"] = 1;
    open("d1");
    EXPECT_EQ(text("present-live-state"), "Live-ul de prezentare: încă nu s-a ținut.");
    // voteDays is 1, so the text has to use the singular "1 zi".
    EXPECT_TRUE(text("present-until").endsWith(", pentru 1 zi."));
    EXPECT_EQ(button("present-live")->label(), "Pornește live-ul de prezentare");

    // Busy from the press: a second press starts nothing.
    platform.server.setDelay("POST", "/api/decisions/d1/presentation-live", 300);
    // Taken before the press, so that the wait after the return can tell a new load from the first
    // one.
    const int loads = screen()->loadsStarted();
    click("present-live");
    flush();
    EXPECT_TRUE(button("present-live")->busy());
    click("present-live");
    // The delay leaves time for the second click to fall while the first request is still out.
    // Once the name page is up, a single POST proves that the second press was ignored.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
    EXPECT_EQ(requests("POST", "/api/decisions/d1/presentation-live"), 1);
    click("live-name-next");
    ASSERT_TRUE(waitUntil([&] { return router->path().startsWith("/precheck/"); }));
    // The name page was left as it opened, so the title sent is the one it proposes, made from the
    // group's name.
    const Json live = lastBody("POST", "/api/lives");
    EXPECT_EQ(live.value("title", std::string()), "Live în Vecinii");

    // Back on the decision: it was loaded again and shows the live as held.
    router->pop();
    router->pop();
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return screen() && screen()->loadsStarted() > loads && !screen()->startingLive() &&
               text("present-live-state").startsWith("Live-ul de prezentare s-a ținut");
    }));
    EXPECT_EQ(button("present-live")->label(), "Pornește din nou live-ul de prezentare");
    EXPECT_TRUE(button("present-live")->isEnabled());

    // A refusal: a toast, no page.
    platform.server.setReply("POST", "/api/decisions/d1/presentation-live",
                             fake::Reply::error(403, "Doar liderul grupului poate face asta."));
    const int depth = router->depth();
    click("present-live");
    ASSERT_TRUE(waitUntil([&] { return !screen()->startingLive(); }));
    EXPECT_EQ(toast(), "Doar liderul grupului poate face asta.");
    EXPECT_EQ(router->depth(), depth);

    // A member who does not lead sees no start button.
    decision("d2", "presenting", "groupDecision", "g2");
    open("d2", "g2");
    EXPECT_TRUE(shows("present-panel"));
    EXPECT_FALSE(shows("present-live"));
}

TEST_F(DecisionScreenTest, DraftingPanelsOutliveReloadsAndFollowTheStage) {
    decision("doc", "drafting", "document");
    open("doc");
    // A QPointer turns null when its widget is destroyed. It can therefore show both that the
    // panel survived a reload and, later, that it is really gone and not just hidden.
    QPointer<QWidget> cycle = find("vote-doc-cycle");
    ASSERT_TRUE(cycle) << "the drafting stage hosts the cycle panel";

    // A reload rebuilds the screen around the same panel, so nothing typed
    // into it is lost.
    const auto reload = [&] {
        const int before = screen()->loadsStarted();
        click("vote-refresh");
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return screen()->loadsStarted() > before && !screen()->busy();
        }));
        // Leaves time for the rebuilt screen, and for widgets whose deletion was put off to the
        // event loop, before pointers are compared.
        settle(60);
        flush();
    };
    reload();
    EXPECT_EQ(find("vote-doc-cycle"), cycle.data());

    // Changes the stage in the fake without telling the client, so the reload alone has to swap
    // the panels.
    platform.groups.decision("doc")->operator[]("status") = "paragraphs";
    reload();
    EXPECT_TRUE(shows("vote-paragraphs"));
    EXPECT_FALSE(cycle) << "a panel the stage no longer wants goes";
}

TEST_F(DecisionScreenTest, ReloadsKeepTheNewestReplyAndTheShownDecision) {
    Json& d = decision("d1", "open");
    d["title"] = "Vechi";
    open("d1");
    EXPECT_EQ(text("vote-title"), "Vechi");

    // An older load that lands last changes nothing.
    platform.server.setDelay("GET", "/api/groups/g1/decisions", 300);
    click("vote-refresh");
    // The first refresh is already on its way and keeps its 300 ms; the second is answered at
    // once, with the new title, and overtakes it.
    platform.server.clearReplies();
    platform.groups.decision("d1")->operator[]("title") = "Nou";
    click("vote-refresh");
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return text("vote-title") == "Nou";
    }));
    // 400 ms outlast the delay of 300, so the older reply has landed by the time the title is
    // checked again.
    settle(400);
    flush();
    EXPECT_EQ(text("vote-title"), "Nou");

    // A failed or empty reload leaves the decision shown.
    platform.server.setReply("GET", "/api/groups/g1/decisions",
                             fake::Reply::error(500, "Serverul nu răspunde."));
    click("vote-refresh");
    // There is no visible change to wait for here, so a fixed pause gives the failed reply time to
    // arrive.
    settle(80);
    flush();
    EXPECT_EQ(text("vote-title"), "Nou");
    EXPECT_FALSE(shows("vote-error"));

    // Changes of another group reload nothing; a change of all groups does.
    platform.server.clearReplies();
    int loads = screen()->loadsStarted();
    // The signal carries the id of the changed group, or nullopt when all the groups may have
    // changed.
    emit groups->changes(QStringLiteral("g2"));
    settle();
    EXPECT_EQ(screen()->loadsStarted(), loads);
    emit groups->changes(std::nullopt);
    settle();
    EXPECT_EQ(screen()->loadsStarted(), loads + 1);

    // F5 stands for the pull gesture.
    router->activateWindow();
    QTest::keyClick(screen(), Qt::Key_F5);
    settle();
    // Two above the starting count: one load for the change of all groups and one for F5. The
    // change in g2 added none.
    EXPECT_EQ(screen()->loadsStarted(), loads + 2);
}

TEST_F(DecisionScreenTest, AnOlderFoundReplyNeverUndoesANewerNotFound) {
    decision("d1", "open");
    // The first load finds the decision but answers late; a refresh after it
    // hears that the decision is gone.
    platform.server.setDelay("GET", "/api/groups/g1/decisions", 300);
    // Not open(), which would wait until the first load has landed, while this test needs it still
    // on its way.
    router->go("/groups/g1/votes/d1");
    // Once the server has counted the request, its delay is fixed and clearReplies() can no longer
    // speed it up.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1/decisions") == 1; }));
    platform.server.clearReplies();
    // An empty list is a good reply in which the decision is missing; the screen takes that as
    // gone, not as a failed load.
    platform.server.setReply("GET", "/api/groups/g1/decisions", fake::Reply::json(Json::array()));
    click("vote-refresh");
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return shows("vote-error");
    }));
    // By now the delayed reply that does contain the decision has arrived too. The screen has to
    // drop it by the order of the requests, not by the order in which they were answered.
    settle(400);
    flush();
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(screen()->decision().has_value());
    EXPECT_EQ(text("vote-error"), "Votul nu mai există");
}

// A chat load that a newer load or a sent message overtook fails quietly.
TEST_F(DecisionScreenTest, ChatLoadOvertakenFailsQuietly) {
    decision("d1", "open");
    const DecisionView d =
        DecisionView::fromJson({{"id", "d1"}, {"title", "Bănci"}, {"status", "open"}});
    const QString messages = QStringLiteral("/api/decisions/d1/messages");
    struct Row {
        const char* name;
        bool bySending; // else by a newer load
    };
    for (const Row& r : {Row{"a newer load", false}, Row{"a message sent", true}}) {
        SCOPED_TRACE(r.name);
        router->go("/home");
        flush();
        auto* page = new InitiativeChatPage(*groups, d, "g1");
        pushPage(router->topScreen(), page);
        flush();
        // The opening load has to be over before asked is read, or its request would be mixed up
        // with the ones counted below.
        ASSERT_TRUE(
            waitUntil([&] { return !page->messages().empty() || requests("GET", messages); }));
        settle(50);
        const int asked = requests("GET", messages);
        fake::Reply failing = fake::Reply::error(500, "Serverul nu răspunde.");
        // The failure is held back for 300 ms, so it lands after the newer load or the message
        // that overtakes it.
        failing.delayMs = 300;
        platform.server.setReply("GET", messages, failing);
        emit groups->changes(QStringLiteral("g1"));
        ASSERT_TRUE(waitUntil([&] { return requests("GET", messages) == asked + 1; }));
        // From here on requests succeed again; only the load already sent still carries its error.
        platform.server.clearReplies();
        if (r.bySending) {
            find<QPlainTextEdit>("initiative-chat-text")->setPlainText("Bună");
            click("initiative-chat-send");
            ASSERT_TRUE(waitUntil([&] { return !page->sending(); }));
        } else {
            emit groups->changes(QStringLiteral("g1"));
            ASSERT_TRUE(waitUntil([&] { return requests("GET", messages) == asked + 2; }));
        }
        // Waits beyond the 300 ms, so the error has surely come in. An empty toast then means that
        // it was dropped, not that it is still due.
        settle(400);
        flush();
        EXPECT_EQ(toast(), "");
    }
}

TEST_F(DecisionScreenTest, ChatReadsAlwaysAndWritesOnlyWhilePresentingOrOpen) {
    struct Row {
        const char* status;
        bool writable;
    };
    const Row rows[] = {{"presenting", true},  {"open", true},    {"proposal", false},
                        {"paragraphs", false}, {"passed", false}, {"lapsed", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        // Each status gets an id of its own, so the messages requested for one row cannot count
        // for another.
        const std::string id = std::string("c-") + r.status;
        const DecisionView d =
            DecisionView::fromJson({{"id", id}, {"title", "Bănci"}, {"status", r.status}});
        decision(id.c_str(), r.status);
        router->go("/home");
        flush();
        pushPage(router->topScreen(), new InitiativeChatPage(*groups, d, "g1"));
        flush();
        EXPECT_EQ(shows("initiative-chat-text"), r.writable);
        EXPECT_EQ(shows("initiative-chat-send"), r.writable);
        EXPECT_EQ(shows("initiative-chat-closed"), !r.writable);
        // Asked in every row, the closed ones too: a chat that takes no more messages still loads
        // those it has.
        EXPECT_TRUE(waitUntil([&] {
            return requests("GET", "/api/decisions/" + QString::fromStdString(id) + "/messages") >
                   0;
        }));
    }
}

// Enter sends and Shift+Enter breaks the line; what is typed while a message
// goes out is kept when its reply lands.
TEST_F(DecisionScreenTest, ChatKeepsWhatIsTypedWhileSending) {
    decision("d1", "open");
    open("d1");
    click("initiative-chat");
    auto* page = qobject_cast<InitiativeChatPage*>(router->topScreen());
    ASSERT_NE(page, nullptr);
    auto* field = find<QPlainTextEdit>("initiative-chat-text");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "Prima");
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), "Prima\n");
    EXPECT_EQ(requests("POST", "/api/decisions/d1/messages"), 0);
    // A whole second, so that the next text is typed well before the reply lands.
    platform.server.setDelay("POST", "/api/decisions/d1/messages", 1000);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return requests("POST", "/api/decisions/d1/messages") == 1; }));
    // The field held "Prima" and a line break, but the message goes out without the break.
    EXPECT_EQ(lastBody("POST", "/api/decisions/d1/messages"), Json({{"text", "Prima"}}));
    QTest::keyClicks(field, "A doua");
    ASSERT_TRUE(waitUntil([&] { return page->messages().size() == 1; }));
    EXPECT_EQ(field->toPlainText(), "A doua");
    // The cursor stays at the end of what the user types.
    EXPECT_EQ(field->textCursor().position(), 6);
}

TEST_F(DecisionScreenTest, ChatSendsTrimmedAndNoOlderLoadHidesTheNewMessage) {
    Json& d = decision("d1", "open");
    d["messages"] = 0;
    open("d1");
    EXPECT_EQ(button("initiative-chat")->label(), "✉  Chatul inițiativei · 0");
    click("initiative-chat");
    auto* page = qobject_cast<InitiativeChatPage*>(router->topScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shows("initiative-chat-empty"); }));
    EXPECT_EQ(text("initiative-chat-empty"), "Niciun mesaj încă.");

    auto* field = find<QPlainTextEdit>("initiative-chat-text");
    // Spaces and line breaks alone trim to nothing, so pressing send must not start a request.
    field->setPlainText("   \n ");
    click("initiative-chat-send");
    settle(50);
    EXPECT_EQ(requests("POST", "/api/decisions/d1/messages"), 0);

    // A load that the group's change starts answers after the message went out,
    // with the list as it was before it.
    platform.server.setDelay("GET", "/api/decisions/d1/messages", 300);
    emit groups->changes(QStringLiteral("g1"));
    // The second request: the first was the load made when the page opened. It has to reach the
    // server before the delay is lifted, or it would be answered at once and overtake nothing.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/decisions/d1/messages") == 2; }));
    platform.server.clearReplies();
    field->setPlainText("  Bună idee \n");
    click("initiative-chat-send");
    ASSERT_TRUE(waitUntil([&] { return page->messages().size() == 1; }));
    EXPECT_EQ(lastBody("POST", "/api/decisions/d1/messages"), Json({{"text", "Bună idee"}}));
    EXPECT_TRUE(field->toPlainText().isEmpty());
    // Lets the old, empty list arrive. The count after it has to stay at exactly 1: 0 would mean
    // that the old list replaced the message, 2 that it was added twice.
    settle(400);
    EXPECT_EQ(page->messages().size(), 1u);
    flush();
    EXPECT_TRUE(shows("initiative-chat-list"));
    EXPECT_EQ(text("initiative-chat-body"), "Bună idee");
    EXPECT_TRUE(text("initiative-chat-by").startsWith("Ana · "));

    // A change of the group reloads the list into the rows it showed.
    const QPointer<QWidget> list = find("initiative-chat-list");
    const QPointer<QWidget> message =
        find("initiative-chat-msg-" + QString::number(page->messages().front().id));
    ASSERT_TRUE(list && message);
    const int asked = requests("GET", "/api/decisions/d1/messages");
    emit groups->changes(QStringLiteral("g1"));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/decisions/d1/messages") > asked; }));
    settle(400);
    flush();
    EXPECT_EQ(find("initiative-chat-list"), list.data());
    EXPECT_EQ(find("initiative-chat-msg-" + QString::number(page->messages().front().id)),
              message.data());

    // A message still on its way when the page closes changes nothing.
    platform.server.setDelay("POST", "/api/decisions/d1/messages", 200);
    field->setPlainText("Încă una");
    click("initiative-chat-send");
    EXPECT_TRUE(page->sending());
    // Closing the page may destroy it, so page is not used from here on. The request has been
    // started and still reaches the server.
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return requests("POST", "/api/decisions/d1/messages") == 2; }));
    settle(300);
    flush();
    platform.server.clearReplies();

    // Back on the decision, the count follows.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return screen() && button("initiative-chat") &&
               button("initiative-chat")->label().endsWith("· 2");
    }));
}

TEST_F(DecisionScreenTest, ScreenshotOfAnOpenVote) {
    Json& d = decision("d1", "open");
    d["title"] = "Iluminat pe aleea mare";
    d["openBallot"] = true;
    d["voters"] = 3;
    d["openedAt"] = iso(QDateTime::currentDateTimeUtc().addDays(-1));
    d["deadline"] = iso(QDateTime::currentDateTimeUtc().addDays(2));
    // The first entry of files is a bare text and not an object. It has to be passed over without
    // hiding the valid file after it.
    d["details"] = {{"loc", {{"descriere", "Aleea mare"}, {"lat", 46.7712}, {"lon", 23.6236}}},
                    {"files", Json::array({"nu", {{"id", "f1"}, {"name", "Planul.pdf"}}})}};
    d["notVoted"] = Json::array({{{"uid", dan->uid.toStdString()}, {"name", "Dan Stoica"}}});
    // Tall enough to get a long stretch of the screen, from the title down to the panels, into one
    // picture.
    router->resize(520, 1400);
    open("d1");
    click("vote-yes");
    idle();
    EXPECT_TRUE(shows("vote-place"));
    EXPECT_TRUE(shows("vote-file-f1"));
    const QString path = QDir(outDir()).filePath("decision_screen.png");
    ASSERT_TRUE(router->grab().save(path));
    std::cout << "decision screen: " << path.toStdString() << std::endl;
    EXPECT_TRUE(QFileInfo(path).size() > 0);
}

namespace {

// The proposal's own fields as the server lists them, with two files.
TEST_F(DecisionScreenTest, TheProposalCardShowsTheFieldsAndOpensItsFiles) {
    Json& d = decision("d-fields", "SUPPORT", "event");
    d["subkind"] = "rally";
    // The fields cover the cases of the card. loc holds markup that must show as typed, nota an
    // empty value that reads "necompletat", and sponsor no value at all, so it gets no row even
    // though it is required. plan has a path with a file name, while the path of aviz ends in a
    // slash and its row still has to appear.
    platform.groups.listedFields["d-fields"] = Json::array({
        {{"field", "loc"},
         {"label", "Locul"},
         {"type", "text"},
         {"value", "Piața <b>Unirii</b>"},
         {"required", true}},
        {{"field", "nota"},
         {"label", "Nota"},
         {"type", "longtext"},
         {"value", ""},
         {"required", false}},
        {{"field", "sponsor"}, {"label", "Sponsor"}, {"type", "text"}, {"required", true}},
        {{"field", "plan"},
         {"label", "Plan"},
         {"type", "file"},
         {"value", "pf-1"},
         {"path", "g1/propuneri/d-fields/plan.pdf"},
         {"required", false}},
        {{"field", "aviz"},
         {"label", "Aviz"},
         {"type", "file"},
         {"value", "pf-2"},
         {"path", "g1/propuneri/d-fields/"},
         {"required", false}},
    });
    platform.docs.addGroup("g1", "Vecinii", ana->uid);
    platform.docs.proposalFiles.push_back(
        {"pf-1", "g1", "d-fields", "plan.pdf", ana->uid, "%PDF-1.4 planul"});
    // docs and frames live in this test, while context belongs to the fixture. They are set before
    // the screen opens, so that the pages opened from it can use them.
    DocsService docs(*store);
    context.docs = &docs;
    FakeOfficeFrames frames;
    context.officeFrames = frames.maker();

    VoteDetailScreen* s = open("d-fields");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shows("prop-card-files"); }));
    EXPECT_EQ(text("prop-card-kind"), "Propuneri pentru evenimente · Miting");
    EXPECT_EQ(text("prop-card-id"), "Numărul: d-fields");
    EXPECT_EQ(text("prop-card-loc"), "Piața <b>Unirii</b>");
    EXPECT_EQ(text("prop-card-nota-empty"), "necompletat");
    EXPECT_FALSE(shows("prop-card-sponsor"));
    EXPECT_FALSE(shows("prop-card-sponsor-empty"));
    EXPECT_EQ(text("prop-card-files"), "Fișiere atașate · opțional");
    EXPECT_TRUE(shows("prop-card-file-aviz"));

    // A reload of the decision keeps the card and asks for no fields again.
    const int asked = requests("GET", "/api/decisions/d-fields/fields");
    QWidget* card = find("prop-card");
    const int loads = requests("GET", "/api/groups/g1/decisions");
    QTest::keyClick(s, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1/decisions") > loads; }));
    flush();
    EXPECT_EQ(find("prop-card"), card);
    EXPECT_EQ(requests("GET", "/api/decisions/d-fields/fields"), asked);

    // Scrolled, with a control in focus: a refresh and a change of the group
    // leave the screen as it stands.
    auto* scroll = s->findChild<QScrollArea*>("vote-scroll");
    ASSERT_NE(scroll, nullptr);
    // A window this low makes the content taller than the view, so there is something to scroll.
    // ASSERT_GT below guards that: with a position of 0 the later comparison would hold even if
    // the reload had jumped to the top.
    router->resize(520, 360);
    flush();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QWidget* row = find("prop-card-file-aviz");
    // The row is given a focus policy so that it surely accepts the focus; a rebuilt row would
    // lose it.
    row->setFocusPolicy(Qt::StrongFocus);
    row->setFocus();
    const int before = requests("GET", "/api/groups/g1/decisions");
    QTest::keyClick(s, Qt::Key_F5);
    emit groups->changes(QStringLiteral("g1"));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1/decisions") > before; }));
    flush();
    EXPECT_EQ(find("prop-card"), card);
    EXPECT_EQ(find("prop-card-file-aviz"), row);
    // The window's own focusWidget() remembers its widget even when the window is not the active
    // one, so the check does not depend on the desktop.
    EXPECT_EQ(router->window()->focusWidget(), row);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    router->resize(520, 900);
    flush();

    tap("prop-card-file-plan");
    ASSERT_TRUE(waitUntil([&] { return router->topScreen()->findChild<DocView*>() != nullptr; }));
    EXPECT_EQ(title(), "plan.pdf");
    auto* view = router->topScreen()->findChild<DocView*>();
    // The view exists before its frame does, so the frame is waited for separately before the test
    // plays the part of the page inside it.
    ASSERT_TRUE(waitUntil([&] { return view->frame() != nullptr; }));
    FakeOfficeFrame* page = frames.last();
    EXPECT_EQ(page->page, "pdf.html");
    // The page says that it is ready, and the document is sent in answer, in a single load
    // message: the name, the read-only flag and the bytes as base64. Decoding them has to give
    // back exactly the content stored in the fake.
    page->post({{"type", "ready"}});
    const auto load = page->sentOf("load");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0]["name"], "plan.pdf");
    EXPECT_EQ(load[0]["readOnly"], true);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(load[0]["b64"])), "%PDF-1.4 planul");
    EXPECT_EQ(
        platform.storage.node.requestsTo("GET", "/api/docs/proposal-files/pf-1/content").size(), 1);
    // The document page is left first and the pointer cleared after it, so that no page still
    // shown uses docs when it is destroyed at the end of the test.
    router->go("/home");
    flush();
    context.docs = nullptr;
}

} // namespace
