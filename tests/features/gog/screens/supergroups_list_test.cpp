/*
 * Checks the list of ana's supergroups and independent groups, and the sheet that opens from an
 * independent group's card. The section reads the supergroups and then the state of each forming
 * group, and replaces both lists only when all reads succeed. Request counts, delays and failing
 * replies of the fake server show when it loads, how many reads run together and what a failure
 * leaves in place. The sheet is tested both through the list, with its requests, and built
 * directly from a state.
 */
#include "features/gog/gog_dates.h"
#include "features/gog/screens/gog_sheet.h"
#include "features/gog/screens/supergroups_screen.h"
#include "gog_screens_fixture.h"
#include "ui/kit/elided_label.h"

#include <QElapsedTimer>
#include <algorithm>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class SupergroupsList : public GogScreensFixture {
protected:
    SupergroupsSection* openList() {
        auto* screen = open<SupergroupsScreen>("/gog");
        if (!screen) return nullptr;
        SupergroupsSection* s = screen->section();
        // Either list is enough, since some tests fill only one. A timeout is not reported here,
        // so the caller's own checks on the section must catch it.
        waitUntil([&] { return !s->supergroups().empty() || !s->independent().empty(); }, 3000);
        flush();
        return s;
    }
    // The keys of the section's cards from top to bottom.
    QStringList cardOrder(SupergroupsSection* s) const {
        QList<GogCard*> cards;
        for (GogCard* c : s->findChildren<GogCard*>())
            if (c->isVisibleTo(s)) cards << c;
        // Cards may sit in different parent widgets, so their corners are mapped to the section
        // before the heights are compared. The order is then the one seen on screen, not the order
        // of creation.
        std::sort(cards.begin(), cards.end(), [s](GogCard* a, GogCard* b) {
            return a->mapTo(s, QPoint()).y() < b->mapTo(s, QPoint()).y();
        });
        QStringList keys;
        for (GogCard* c : cards)
            keys << c->objectName();
        return keys;
    }
};

} // namespace

TEST_F(SupergroupsList, IndependentGroupsComeBeforeSupergroupsWithTheirStatusLines) {
    addGroup("g-in", "În supergrup", "primary", dan);
    addGroup("g-later", "Mai târziu", "primary", dan);
    addGroup("g-vote", "La vot", "secondary", dan);
    addGroup("g-free", "Liber", "tertiary", dan);
    addGroup("g-start", "Pornire", "startup", dan);
    addGroup("g-rec", "Supergrupul ca grup", "primary", dan);
    // This mark makes g-rec the record that stands for a supergroup, which must get neither a card
    // nor a read of its state.
    platform.groups.group("g-rec")->group["supergroupId"] = "sg-x";
    platform.gog.addGog("sg-a", "Cluj", 1, {"g-in"});
    platform.gog.gog("sg-a")->operator[]("leaderNow") = {
        {"groupId", "g-in"},
        {"groupName", "În supergrup"},
        {"leader", {{"uid", s8(dan->uid)}, {"name", "Dan Stoica"}}},
        {"start", ""},
        {"end", ""}};
    platform.gog.addGog("sg-b", "Transilvania", 2, {});
    // Only a supergroup ana's group is in is listed: put g-in in both.
    (*platform.gog.gog("sg-b"))["children"].push_back((*platform.gog.gog("sg-a"))["children"][0]);
    (*platform.gog.gog("sg-b"))["members"] = 40;
    const QString future = isoFromNow(30);
    // g-later and g-vote share the same future date, so the line of g-vote shows that a pending
    // request is named ahead of the date.
    platform.gog.groupGog("g-later")["canJoinAt"] = s8(future);
    platform.gog.groupGog("g-vote")["canJoinAt"] = s8(future);
    platform.gog.groupGog("g-vote")["pending"] = {
        {"id", "s1"}, {"kind", "admitGroup"}, {"title", "Primim La vot"}, {"voters", 2}};
    // Unreadable text counts as a date already reached, so this group may ask at once.
    platform.gog.groupGog("g-free")["canJoinAt"] = "nu e dată";

    SupergroupsSection* s = openList();
    ASSERT_NE(s, nullptr);
    // The screen's title stands once, in its top bar.
    int titles = 0;
    // The title may be drawn by either label class, so both are searched and their counts are
    // added up.
    for (QLabel* l : router->topScreen()->findChildren<QLabel*>())
        titles += l->isVisible() && l->text() == "Supergrupurile mele";
    for (ElidedLabel* l : router->topScreen()->findChildren<ElidedLabel*>())
        titles += l->isVisible() && l->text() == "Supergrupurile mele";
    EXPECT_EQ(titles, 1);
    // The independent groups keep the order in which they were added. g-in is absent because it is
    // in a supergroup, g-start and g-rec because they are not asked about.
    EXPECT_EQ(cardOrder(s), (QStringList{"gog-independent-g-later", "gog-independent-g-vote",
                                         "gog-independent-g-free", "gog-sg-a", "gog-sg-b"}));
    EXPECT_EQ(text("gog-status-g-later"), "grup independent · afilierea de la " + gogDay(future));
    EXPECT_EQ(text("gog-status-g-vote"), "grup independent · cererea de afiliere e la vot");
    EXPECT_EQ(text("gog-status-g-free"), "grup independent · poate cere afilierea");
    EXPECT_EQ(text("gog-count-sg-a"), "1 grupuri · 2 membri");
    // The single child is counted as a supergroup because sg-b is of level 2, although the entry
    // was copied from sg-a, where the same child is counted as a group.
    EXPECT_EQ(text("gog-count-sg-b"), "1 supergrupuri · 40 membri");
    EXPECT_EQ(text("gog-leads-sg-a"), "Conduce: Dan Stoica (În supergrup)");
    EXPECT_FALSE(shows("gog-leads-sg-b"));
    // Neither a startup group nor a record standing for a supergroup is asked.
    EXPECT_EQ(requests("GET", "/api/groups/g-start/gog"), 0);
    EXPECT_EQ(requests("GET", "/api/groups/g-rec/gog"), 0);

    tap("gog-sg-a");
    // The card itself leads to the member groups, while the menu button on it leads to the
    // supergroup's screen.
    EXPECT_EQ(router->location(), "/gog/sg-a/grupuri");
    router->pop();
    flush();
    click("gog-menu-sg-b");
    EXPECT_EQ(router->location(), "/gog/sg-b");
}

TEST_F(SupergroupsList, WithoutSupergroupsOrFormingGroupsOnlyTheEmptyLineShows) {
    addGroup("g-start", "Pornire", "startup", dan);
    addGroup("g-wait", "Aștept", "primary", dan);
    // addGroup adds ana after the leader, so the last member is her. A pending membership must not
    // lead to a read of the group's state.
    platform.groups.group("g-wait")->members.back().role = "pending";
    auto* screen = open<SupergroupsScreen>("/gog");
    ASSERT_NE(screen, nullptr);
    // The line is awaited by its text, because both lists stay empty here and openList would only
    // run into its time limit.
    ASSERT_TRUE(waitUntil([&] {
        return text("supergroups-empty") == "Grupurile tale nu sunt încă în niciun supergrup.";
    }));
    EXPECT_EQ(requests("GET", "/api/groups/g-start/gog"), 0);
    EXPECT_EQ(requests("GET", "/api/groups/g-wait/gog"), 0);
}

TEST_F(SupergroupsList, OneFailedReadLeavesBothListsAsTheyWere) {
    addGroup("g1", "Unu", "primary", dan);
    addGroup("g2", "Doi", "primary", dan);
    addGroup("g3", "Trei", "primary", dan);
    platform.gog.addGog("sg-a", "Cluj", 1, {"g3"});
    SupergroupsSection* s = openList();
    ASSERT_NE(s, nullptr);
    // g1 and g2 are independent and g3 is in sg-a; this is the state that the failed load must
    // leave untouched.
    ASSERT_EQ(s->independent().size(), 2u);
    ASSERT_EQ(s->supergroups().size(), 1u);

    // g1 joins a second supergroup, but g2's read fails: nothing changes.
    platform.gog.addGog("sg-b", "Mureș", 1, {"g1"});
    platform.server.setReply("GET", "/api/groups/g2/gog",
                             fake::Reply::error(500, "Serverul nu răspunde."));
    const int before = s->loadsStarted();
    emit groups->changes(QStringLiteral("altul"));
    // The first read came with the opening, so the second is the one that fails.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g2/gog") >= 2; }));
    flush();
    // Proves that a reload did start, so the unchanged lists below come from its failure and not
    // from a signal that was missed.
    EXPECT_GT(s->loadsStarted(), before);
    EXPECT_EQ(s->independent().size(), 2u);
    EXPECT_EQ(s->supergroups().size(), 1u);
    EXPECT_TRUE(shows("gog-independent-g1"));
    EXPECT_FALSE(shows("gog-sg-b"));

    // Once every read succeeds both lists are replaced together.
    platform.server.clearReply("GET", "/api/groups/g2/gog");
    emit groups->changes(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return s->supergroups().size() == 2; }));
    flush();
    // Only g2 is left, since g1 has moved to the supergroups in the same step.
    EXPECT_EQ(s->independent().size(), 1u);
    EXPECT_FALSE(shows("gog-independent-g1"));
    EXPECT_TRUE(shows("gog-sg-b"));
}

TEST_F(SupergroupsList, TenGroupsAreReadAFewAtATimeInTheirOwnOrder) {
    QStringList ids;
    for (int i = 0; i < 10; ++i) {
        const QString id = QStringLiteral("g%1").arg(i);
        addGroup(id, QStringLiteral("Grup %1").arg(i), "primary", dan);
        platform.server.setDelay("GET", "/api/groups/" + id + "/gog", 200);
        ids << id;
    }
    // Arrival instants of the reads; each one is answered 200 ms after it
    // came, so the reads that arrived within 200 ms before one are still open.
    QElapsedTimer since;
    since.start();
    QList<qint64> arrivals;
    // The hook holds references to the timer and the list of this test, so it is removed as soon
    // as the load is over.
    platform.server.onRequest = [&](const fake::Request& r) {
        if (r.method == "GET" && r.path.startsWith("/api/groups/") && r.path.endsWith("/gog"))
            arrivals << since.elapsed();
    };
    auto* screen = open<SupergroupsScreen>("/gog");
    ASSERT_NE(screen, nullptr);
    SupergroupsSection* s = screen->section();
    // One after another the ten reads would take at least two seconds, so the limit is wide enough
    // for the test to reach its own check for that case.
    ASSERT_TRUE(waitUntil([&] { return s->independent().size() == 10; }, 10000));
    platform.server.onRequest = nullptr;

    ASSERT_EQ(arrivals.size(), 10);
    int peak = 0;
    for (int k = 0; k < arrivals.size(); ++k) {
        int open = 1;
        // With arrivals at 0, 5, 10 and 203 ms, the first read has ended at 200 when the last
        // arrives, while those of 5 and 10 run until 205 and 210, so three are open at that
        // instant.
        for (int j = 0; j < k; ++j)
            if (arrivals[j] + 200 > arrivals[k]) ++open;
        peak = std::max(peak, open);
    }
    // Both bounds are needed: the lower one fails if the reads are strictly in turn, the upper one
    // if more than the allowed number run together.
    EXPECT_GT(peak, 1) << "the reads ran one after another";
    EXPECT_LE(peak, gogReadsAtOnce);
    QStringList order;
    for (const auto& [membership, state] : s->independent())
        order << membership.group.id;
    // The list follows the order of the groups, however the parallel reads happen to end.
    EXPECT_EQ(order, ids);
}

TEST_F(SupergroupsList, ABurstOfChangesDuringALoadEndsInOneMoreLoad) {
    addGroup("g1", "Unu", "primary", dan);
    // Keeps the first load open while the five signals below arrive.
    platform.server.setDelay("GET", "/api/gog", 100);
    auto* screen = open<SupergroupsScreen>("/gog");
    ASSERT_NE(screen, nullptr);
    SupergroupsSection* s = screen->section();
    EXPECT_EQ(s->loadsStarted(), 1);
    for (int i = 0; i < 5; ++i)
        emit groups->changes(QStringLiteral("g%1").arg(i));
    ASSERT_TRUE(
        waitUntil([&] { return requests("GET", "/api/gog") == 2 && !s->independent().empty(); }));
    // Time for a third load to show itself; without this pause the counts below could be read too
    // early.
    settle(300);
    // One load for the opening and one for the whole burst: the changes that come during a load
    // are merged into a single repeat.
    EXPECT_EQ(s->loadsStarted(), 2);
    EXPECT_EQ(requests("GET", "/api/gog"), 2);

    // Gone with its screen, the section follows no more changes.
    router->go("/groups");
    flush();
    emit groups->changes(std::nullopt);
    settle(150);
    EXPECT_EQ(requests("GET", "/api/gog"), 2);
}

TEST_F(SupergroupsList, JoiningFromTheSheetStartsTheVoteAndReloads) {
    addGroup("g1", "Unu", "primary", dan);
    // Adds eva as a third member beside dan and ana. The active flag is set by hand below, so this
    // test does not work it out from the size.
    platform.groups.addMember("g1", platform.accounts.addUser("eva", "eva@q.test", "p").uid);
    platform.groups.group("g1")->group["status"] = "active";
    platform.gog.groupGog("g1")["active"] = true;
    platform.gog.candidates.insert(
        "g1",
        Json::array(
            {{{"id", "sg-x"}, {"name", "Cluj"}, {"isGog", true}, {"groups", 3}, {"members", 40}},
             {{"id", "g-y"}, {"name", "Vecinii"}, {"isGog", false}, {"members", 7}}}));
    SupergroupsSection* s = openList();
    ASSERT_NE(s, nullptr);
    // Taken before the sheet opens, as the base for the reload check at the end.
    const int loads = s->loadsStarted();

    tap("gog-independent-g1");
    ASSERT_TRUE(waitUntil([&] { return shows("gog-sheet"); }));
    flush();
    EXPECT_TRUE(shows("gog-independent"));
    auto* join = find<BigButton>("gog-join");
    ASSERT_NE(join, nullptr);
    ASSERT_TRUE(join->isEnabled());
    click("gog-join");
    ASSERT_TRUE(waitUntil([&] { return shows("gog-cand-g-y"); }));
    flush();
    // The line is checked directly for the supergroup candidate, since the pick below takes the
    // plain group.
    EXPECT_EQ(
        gogCandidateLine({.id = "sg-x", .name = "Cluj", .isGog = true, .groups = 3, .members = 40}),
        "supergrup · 3 grupuri · 40 membri");
    tap("gog-cand-g-y");
    ASSERT_TRUE(waitUntil([&] { return requests("POST", "/api/groups/g1/gog/join") == 1; }));
    // The target is the id of the candidate that was tapped, which here is a group and not a
    // supergroup.
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/gog/join"), (Json{{"target", "g-y"}}));
    ASSERT_TRUE(waitUntil([&] { return shows("gog-open-vote"); }));
    flush();
    EXPECT_EQ(toast(), "Votul a început: grupul hotărăște dacă cere afilierea la „Vecinii”");
    // The vote just started keeps the button off.
    EXPECT_FALSE(find<BigButton>("gog-join")->isEnabled());

    // Closing the sheet reloads the section.
    ASSERT_FALSE(sheets().isEmpty());
    sheets().back()->dismiss();
    // One load may come from the vote that was started, so more than one is required to show that
    // closing the sheet brings its own.
    ASSERT_TRUE(waitUntil([&] { return s->loadsStarted() > loads + 1; }));
}

// "Cerem afilierea" is busy from the press until the pick is over: a second
// press meanwhile asks for no second list and opens no second picker.
TEST_F(SupergroupsList, AskingToJoinTwiceOpensOnePicker) {
    addGroup("g1", "Unu", "primary", dan);
    platform.groups.addMember("g1", platform.accounts.addUser("eva", "eva@q.test", "p").uid);
    platform.groups.group("g1")->group["status"] = "active";
    platform.gog.groupGog("g1")["active"] = true;
    platform.gog.candidates.insert(
        "g1",
        Json::array({{{"id", "g-y"}, {"name", "Vecinii"}, {"isGog", false}, {"members", 7}}}));
    ASSERT_NE(openList(), nullptr);
    tap("gog-independent-g1");
    ASSERT_TRUE(waitUntil([&] { return shows("gog-sheet"); }));
    flush();
    auto* join = find<BigButton>("gog-join");
    ASSERT_NE(join, nullptr);
    join->click();
    // Read straight after the press: the button is busy before the list of candidates has been
    // answered.
    EXPECT_TRUE(join->busy());
    join->click();
    ASSERT_TRUE(waitUntil([&] { return shows("gog-cand-g-y"); }));
    flush();
    ASSERT_FALSE(sheets().isEmpty());
    // The last sheet is the picker, which lies over the group's sheet; closing it picks nothing.
    sheets().back()->dismiss();
    ASSERT_TRUE(waitUntil([&] {
        flush();
        auto* again = find<BigButton>("gog-join");
        return again && !again->busy();
    }));
    // One request for the list shows that the second press was dropped, and no request to join
    // shows that closing the picker is not an answer.
    EXPECT_EQ(requests("GET", "/api/groups/g1/gog/candidates"), 1);
    EXPECT_FALSE(shows("gog-cand-g-y"));
    EXPECT_EQ(requests("POST", "/api/groups/g1/gog/join"), 0);
}

TEST_F(SupergroupsList, SheetButtonsFollowTheDatesTheVotesAndTheSize) {
    // One table serves both sides of the relation: inGog decides which date field takes the value
    // of at and which button is examined. notYetKey is the label that must name the date, or null
    // where the row does not look for one.
    struct Row {
        const char* name;
        bool inGog;
        bool active;
        std::optional<QString> at; // canJoinAt or canLeaveAt
        bool openVote;
        bool enabled;
        const char* notYetKey;
    };
    const QString future = isoFromNow(10);
    // The button is on only if the group is active, has no open vote and its date is absent,
    // unreadable or reached. Each row that expects it off breaks exactly one of these.
    const std::vector<Row> rows{
        {"IndependentNow", false, true, std::nullopt, false, true, nullptr},
        {"IndependentUnreadableDate", false, true, QString("curând"), false, true, nullptr},
        {"IndependentLater", false, true, future, false, false, "gog-join-from"},
        {"IndependentSmall", false, false, std::nullopt, false, false, nullptr},
        {"MemberNow", true, true, std::nullopt, false, true, nullptr},
        {"MemberLater", true, true, future, false, false, "gog-leave-from"},
        {"MemberVoting", true, true, std::nullopt, true, false, nullptr},
    };
    for (const Row& r : rows) {
        GroupGog state;
        state.groupId = "g1";
        state.since = "2025-01-31T22:30:00Z";
        state.active = r.active;
        if (r.inGog) {
            state.gog = GogRef{"sg-a", "Cluj", 1};
            state.canLeaveAt = r.at;
        } else {
            state.canJoinAt = r.at;
        }
        if (r.openVote) {
            DecisionView vote;
            vote.title = "Ieșim";
            state.openVote = vote;
        }
        // Built straight from the state, so no request or open list is involved and each row has
        // its own sheet.
        GogSheet sheet(*session, *groups, "g1", state, false);
        const QString key = r.inGog ? "gog-leave" : "gog-join";
        auto* button = sheet.findChild<BigButton*>(key);
        ASSERT_NE(button, nullptr) << r.name;
        EXPECT_EQ(button->isEnabled(), r.enabled) << r.name;
        // The label for a group that is not active must exist in that one case and be absent in
        // all others.
        EXPECT_EQ(sheet.findChild<QLabel*>("gog-inactive") != nullptr, !r.active) << r.name;
        if (r.notYetKey) {
            auto* line = sheet.findChild<QLabel*>(r.notYetKey);
            ASSERT_NE(line, nullptr) << r.name;
            EXPECT_TRUE(line->text().contains(gogDay(future))) << r.name;
        }
        // The way to the supergroup is offered only to a group that is in one. The last
        // constructor argument is the same for all rows, so it does not cause the difference.
        EXPECT_EQ(sheet.findChild<BigButton*>("gog-open") != nullptr, r.inGog) << r.name;
    }
}

TEST_F(SupergroupsList, ThePendingLineCountsTheGroupsThatDecided) {
    // A title is the server's text: its "%1" stays as typed and takes no count.
    const char* titles[] = {"Primim Unu", "Afiliere 100%1", "%3 %2 %1", "100%"};
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        GroupGog state;
        state.groupId = "g1";
        state.active = true;
        GogSession pending;
        pending.title = QString::fromUtf8(title);
        pending.voters = 3;
        // A yes and a no are both decisions and a pending vote is not, which gives 2 of the 3
        // voters.
        pending.votes = {{"a", "A", GroupChoice::yes, {}},
                         {"b", "B", GroupChoice::pending, {}},
                         {"c", "C", GroupChoice::no, {}}};
        state.pending = pending;
        GogSheet sheet(*session, *groups, "g1", state, false);
        auto* line = sheet.findChild<QLabel*>("gog-pending");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(),
                  "La vot: " + QString::fromUtf8(title) + " · 2 din 3 grupuri au hotărât");
        // The group is active and has neither a date nor an open vote of its own, so the pending
        // admission alone keeps the button off.
        EXPECT_FALSE(sheet.findChild<BigButton*>("gog-join")->isEnabled());
    }
}

TEST_F(SupergroupsList, AFailedSheetLoadShowsItsErrorAndTheSectionStillReloads) {
    addGroup("g1", "Unu", "primary", dan);
    SupergroupsSection* s = openList();
    ASSERT_NE(s, nullptr);
    const int loads = s->loadsStarted();
    // Set only after the list has loaded, so the failure hits the sheet's read and then the
    // section's reload.
    platform.server.setReply("GET", "/api/groups/g1/gog",
                             fake::Reply::error(503, "Supergrupurile nu răspund."));
    tap("gog-independent-g1");
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Supergrupurile nu răspund.");
    // The failed read opens no sheet, so the reload awaited next cannot come from one being
    // closed.
    EXPECT_TRUE(sheets().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return s->loadsStarted() > loads; }));
    // That reload failed too: the card stays.
    flush();
    // The flush lets the failed answer be handled before the card is checked.
    EXPECT_TRUE(shows("gog-independent-g1"));
}
