/*
 * Drives the screen of one supergroup and the page of its member groups against the fake platform.
 * Tests seed groups and a supergroup record, open a location, then compare texts, shown widgets,
 * sent requests and the router's place. Later edits to the seeded JSON reach an open screen
 * through a reload, which the tests start by emitting the groups service's change signal. A few
 * tests skip the screens and call the text helpers directly with records built by hand.
 */
#include "features/controls/group_live_name_page.h"
#include "features/gog/screens/supergroup_groups_page.h"
#include "features/gog/screens/supergroup_screen.h"
#include "features/groups/screens/group_screen.h"
#include "gog_screens_fixture.h"

#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class SupergroupPages : public GogScreensFixture {
protected:
    void SetUp() override {
        GogScreensFixture::SetUp();
        eva = &platform.accounts.addUser("eva", "eva@quorvane.test", "parola123");
        eva->displayName = "Eva Pop";
    }
    // A supergroup over groups; its own group is "g-sg" when `ownGroup`.
    Json& addGog(const QString& id, int level, const QStringList& groupIds, bool ownGroup = true) {
        // A reference into the platform's own record, handed back to the caller, so edits made
        // after this call change what the server answers next.
        Json& g = platform.gog.addGog(id, "Cluj", level, groupIds);
        // The link is written on both sides: the group names its supergroup and the supergroup
        // names its group. Ana joins the group as well, so the rows that lead to it have a group
        // she belongs to.
        if (ownGroup) {
            platform.groups.addGroup("g-sg", "Cluj", dan->uid, "secondary");
            platform.groups.group("g-sg")->group["supergroupId"] = s8(id);
            platform.groups.addMember("g-sg", ana->uid);
            g["groupId"] = "g-sg";
        }
        return g;
    }
    SupergroupScreen* openScreen(const QString& id) {
        auto* s = open<SupergroupScreen>("/gog/" + id);
        // An error ends the wait too, so a failed load is noticed without running into the time
        // limit.
        if (s) waitUntil([&] { return s->gog() || s->error(); });
        flush();
        return s;
    }
    SupergroupGroupsPage* openPage(const QString& id) {
        auto* p = open<SupergroupGroupsPage>("/gog/" + id + "/grupuri");
        // Waits for the record alone; the result of the wait is not asserted, so a page that never
        // loads fails at the caller's own checks.
        if (p) waitUntil([&] { return p->gog().has_value(); });
        flush();
        return p;
    }
    QStringList menuKeys() const {
        QStringList keys;
        // findChildren walks the children in their order, which lets a test compare the menu as a
        // list. isVisibleTo asks about the row relative to its screen, so hidden rows are left out
        // even though the objects exist.
        for (GogRow* r : router->topScreen()->findChildren<GogRow*>())
            if (r->isVisibleTo(router->topScreen())) keys << r->objectName();
        return keys;
    }

    fake::FakeUser* eva = nullptr;
};

} // namespace

TEST_F(SupergroupPages, TheScreenOffersTheSevenRowsOfItsGroup) {
    struct Row {
        const char* name;
        int level;
        int children;
        QString components;
    };
    // Level 1 counts plain groups. Above it the line names the level one below, so level 3 with
    // four children gives four supergroups of level 2.
    const std::vector<Row> rows{{"LevelOne", 1, 5, "5 grupuri, cu liderii lor"},
                                {"LevelThree", 3, 4, "4 supergrupuri de nivel 2, cu liderii lor"}};
    for (const Row& r : rows) {
        Gog g;
        g.level = r.level;
        // Default children are enough, because the expected line depends only on their number and
        // on the level.
        g.children.resize(size_t(r.children));
        EXPECT_EQ(gogComponentsLine(g), r.components) << r.name;
    }

    addGroup("g1", "Unu", "primary", dan);
    addGog("sg-a", 1, {"g1"});
    (*platform.gog.gog("sg-a"))["tier"] = "admin";
    auto* s = openScreen("sg-a");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->gog());
    EXPECT_EQ(text("gog-tier"), "Supergrup administratori");
    EXPECT_EQ(menuKeys(), (QStringList{"gog-groups", "gog-call", "gog-chat", "gog-posts",
                                       "gog-docs", "gog-events", "gog-votes"}));
    // The plural word stays even for a single group.
    EXPECT_EQ(rowSubtitle("gog-groups"), "1 grupuri, cu liderii lor");
    // The expected number comes from the loaded record instead of a literal, so the row must show
    // the record's own count.
    EXPECT_EQ(rowSubtitle("gog-call"), QString("%1 membri").arg(s->gog()->members));
    tap("gog-call");
    // The call row leads to the members of the supergroup's own group, g-sg, and not to a location
    // under sg-a.
    EXPECT_EQ(router->location(), "/groups/g-sg/members");
    router->pop();
    flush();
    tap("gog-groups");
    EXPECT_EQ(router->location(), "/gog/sg-a/grupuri");
}

TEST_F(SupergroupPages, ARowTakesItsNewTextInPlace) {
    addGroup("g1", "Unu", "primary", dan);
    addGog("sg-a", 1, {"g1"});
    ASSERT_NE(openScreen("sg-a"), nullptr);
    // A QPointer turns null when its object is deleted, so a row that was rebuilt cannot pass the
    // comparison below through a stale address.
    QPointer<GogRow> row = find<GogRow>("gog-call");
    ASSERT_NE(row, nullptr);
    (*platform.gog.gog("sg-a"))["members"] = 42;
    // No id means that the change names no single group.
    emit groups->changes(std::nullopt);
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return rowSubtitle("gog-call") == "42 membri";
    }));
    // The same row, so hover and focus on it stay.
    EXPECT_EQ(find<GogRow>("gog-call"), row.data());
    tap("gog-call");
    EXPECT_EQ(router->location(), "/groups/g-sg/members");
}

// The own group's topics are loaded, so "Postări" names the current one.
TEST_F(SupergroupPages, ThePostsRowNamesTheOwnGroupsTopic) {
    addGroup("g1", "Unu", "primary", dan);
    addGog("sg-a", 1, {"g1"});
    platform.groups.addTopic("g-sg", "t1", "Anunțuri");
    platform.groups.addTopic("g-sg", "t2", "Piața");
    // The topic is chosen before the screen opens, so the row has to turn the id t2 into its name
    // by itself.
    posts->setTopic("g-sg", QString("t2"));
    ASSERT_NE(openScreen("sg-a"), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        flush();
        return rowSubtitle("gog-posts") == "Topicul: Piața";
    })) << s8(rowSubtitle("gog-posts"));
    // Clearing the topic while the screen is open must update the same row, without the screen
    // being opened again.
    posts->setTopic("g-sg", std::nullopt);
    EXPECT_TRUE(waitUntil([&] {
        flush();
        return rowSubtitle("gog-posts") == "Topicul: Principal";
    })) << s8(rowSubtitle("gog-posts"));
}

TEST_F(SupergroupPages, WithoutItsOwnGroupTheScreenHasNoMenuAndTheLivesDoNothing) {
    addGroup("g1", "Unu", "primary", dan);
    // With ownGroup false the helper creates no g-sg and sets no groupId, so the menu rows have no
    // group to lead to.
    addGog("sg-a", 1, {"g1"}, false);
    (*platform.gog.gog("sg-a"))["tier"] = "galactic";
    auto* s = openScreen("sg-a");
    ASSERT_NE(s, nullptr);
    // A tier outside the known names still gives a full line, with a question mark in place of the
    // tier's word.
    EXPECT_EQ(text("gog-tier"), "Supergrup ?");
    EXPECT_TRUE(menuKeys().isEmpty());
    // Kept so that a click that navigates is noticed; the empty toast below shows that the press
    // is also silent.
    const QString before = router->location();
    click("gog-live-all");
    click("gog-live-leaders");
    EXPECT_EQ(router->location(), before);
    EXPECT_TRUE(toast().isEmpty());
}

TEST_F(SupergroupPages, TheLeadersLiveIsOnlyForALeaderOfAMemberGroup) {
    addGroup("g1", "Unu", "primary", dan);
    addGog("sg-a", 1, {"g1"});
    openScreen("sg-a");
    // Dan leads g1 and ana is a plain member, so the press is refused with a message. Without an
    // own group, as in the test before, the same button says nothing.
    click("gog-live-leaders");
    EXPECT_EQ(toast(), "Live-ul cu liderii îl pornește un lider al unui grup din supergrup");

    Gog g;
    g.children.resize(1);
    g.children[0].leader = userRef(ana->uid, "Ana");
    EXPECT_TRUE(amGogLeader(*session, g));
    // An empty leader id must not match a session that has no user, or a signed-out user would
    // count as the leader of a group without one.
    g.children[0].leader = userRef("", "");
    run(session->logout());
    EXPECT_FALSE(amGogLeader(*session, g));
}

TEST_F(SupergroupPages, ADoublePressOnALiveOpensOneNamePageUntilItCloses) {
    addGroup("g1", "Unu", "primary", dan);
    addGog("sg-a", 1, {"g1"});
    ASSERT_NE(openScreen("sg-a"), nullptr);
    // The depth tells one new page from two, which the type of the top screen alone would not.
    const int depth = router->depth();
    auto* all = find<QAbstractButton>("gog-live-all");
    ASSERT_NE(all, nullptr);
    // Both clicks are sent directly, with no wait between them, so the second arrives before the
    // test has seen the name page open.
    all->click();
    all->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
    flush();
    EXPECT_EQ(router->depth(), depth + 1);
    // Once the page is closed the button opens it again.
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(waitUntil([&] { return router->depth() == depth; }));
    flush();
    // Shows that the block on a second press is lifted once the page is gone, and is not kept for
    // the life of the screen.
    click("gog-live-all");
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
}

TEST_F(SupergroupPages, ScreensFollowEveryChangeAndTheirReturns) {
    addGroup("g1", "Unu", "primary", dan);
    addGog("sg-a", 1, {"g1"});
    auto* screen = openScreen("sg-a");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->loadsStarted(), 1);
    // Another group's id still reloads a supergroup view.
    emit groups->changes(QStringLiteral("alt-grup"));
    // Waits for the second request itself, so the reload has been sent before the page is opened
    // on top.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/gog/sg-a") == 2; }));
    tap("gog-groups");
    auto* page = qobject_cast<SupergroupGroupsPage*>(router->topScreen());
    ASSERT_NE(page, nullptr);
    waitUntil([&] { return page->gog().has_value(); });
    EXPECT_EQ(page->loadsStarted(), 1);
    // Read after the page opened, so the next difference counts only what the signal below causes
    // in the covered screen.
    const int underneath = screen->loadsStarted();
    emit groups->changes(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return page->loadsStarted() == 2; }));
    // The screen below heard it too; going back reloads it once more.
    const int below = screen->loadsStarted();
    // If the covered screen stood at 2 loads, the signal makes it 3 and the return makes it 4.
    EXPECT_EQ(below, underneath + 1);
    router->pop();
    flush();
    EXPECT_EQ(screen->loadsStarted(), below + 1);
    // A closed page follows no more changes.
    router->go("/groups");
    flush();
    // Taken once the supergroup screens have been left. The settle below gives a stray reload time
    // to reach the server before the count is compared.
    const int gets = requests("GET", "/api/gog/sg-a");
    emit groups->changes(std::nullopt);
    settle(100);
    EXPECT_EQ(requests("GET", "/api/gog/sg-a"), gets);
}

TEST_F(SupergroupPages, TheLeadersCallRowAndCallButtonsAreOnlyForAMemberGroupsLeader) {
    addGroup("g-ana", "Grădina", "primary", ana); // ana leads it
    addGroup("g-dan", "Parcul", "primary", dan);
    addGroup("g-none", "Fără lider", "primary", dan);
    addGroup("g-other", "Străin", "primary", eva);
    // addGroup put ana into this group as well; taking her out makes it the one member group where
    // she is a stranger.
    platform.groups.group("g-other")->members.removeIf(
        [&](const fake::FakeGroups::Member& m) { return m.uid == ana->uid; });
    Json& g = addGog("sg-a", 1, {"g-ana", "g-dan", "g-none", "g-other"});
    // Removes the leader from the supergroup's child entry only; the group itself keeps dan, so
    // the page must go by the child entry.
    for (auto& c : g["children"])
        if (c["group"]["id"] == "g-none") c.erase("leader");
    g["leaderNow"] = {
        {"groupId", "g-dan"}, {"groupName", "Parcul"}, {"start", ""}, {"end", "curând"}};
    platform.server.setReply("POST", "/api/calls/group",
                             fake::Reply::json({{"callId", "c1"}, {"liveId", "l1"}}));

    openPage("sg-a");
    EXPECT_TRUE(shows("gog-call-leaders"));
    EXPECT_EQ(text("gog-components-of"), "4 grupuri");
    // A leader can be called when there is one and it is not ana herself. That gives buttons for
    // g-dan and g-other, and none for g-ana or g-none.
    EXPECT_FALSE(shows("gog-call-leader-audio-g-ana"));
    EXPECT_TRUE(shows("gog-call-leader-audio-g-dan"));
    EXPECT_TRUE(shows("gog-call-leader-video-g-other"));
    EXPECT_FALSE(shows("gog-call-leader-audio-g-none"));
    // The suffixes stack in a fixed order: the kind, then leading the supergroup now, then being
    // one of ana's groups. The stranger's group below keeps only the first.
    EXPECT_EQ(text("gog-child-title-g-dan"), "Parcul – grup · lider supergrup · grupul tău");
    EXPECT_EQ(text("gog-child-title-g-other"), "Străin – grup");
    // The two members are dan and ana; a missing leader shows as a dash and the count stays.
    EXPECT_EQ(text("gog-child-leader-g-none"), "lider: — · 2 membri");
    // Ana's own groups get their way to the sheet; a stranger's does not.
    EXPECT_TRUE(shows("gog-mine-g-ana"));
    EXPECT_TRUE(shows("gog-mine-g-dan"));
    EXPECT_FALSE(shows("gog-mine-g-other"));
    EXPECT_FALSE(shows("gog-child-menu-g-other"));

    click("gog-call-leaders-video");
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/live/l1?call=group"; }));
    // The call goes to the supergroup's own group, and the leaders flag is what sets it apart from
    // a call to that whole group.
    EXPECT_EQ(lastBody("POST", "/api/calls/group"),
              (Json{{"groupId", "g-sg"}, {"video", true}, {"leaders", true}}));
    router->pop();
    flush();
    // A failed leader call leaves the page as it was, under a toast.
    platform.server.setReply("POST", "/api/calls", fake::Reply::error(409, "Liderul e ocupat."));
    // A call to one leader uses /api/calls, so the successful reply still set for /api/calls/group
    // does not answer it.
    click("gog-call-leader-audio-g-dan");
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Liderul e ocupat.");
    EXPECT_EQ(router->location(), "/gog/sg-a/grupuri");
}

// A second press while a call is being placed places nothing; the button
// takes presses again once the request ends, whether it worked or not.
TEST_F(SupergroupPages, ACallButtonSendsOnceUntilItsRequestEnds) {
    addGroup("g-ana", "Grădina", "primary", ana);
    addGroup("g-dan", "Parcul", "primary", dan);
    addGog("sg-a", 1, {"g-ana", "g-dan"});
    struct Row {
        const char* name;
        const char* key;
        const char* path;
        bool placed;
    };
    const Row rows[] = {
        {"leadersPlaced", "gog-call-leaders-audio", "/api/calls/group", true},
        {"leadersRefused", "gog-call-leaders-video", "/api/calls/group", false},
        {"leaderPlaced", "gog-call-leader-audio-g-dan", "/api/calls", true},
        {"leaderRefused", "gog-call-leader-video-g-dan", "/api/calls", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Empties the log so that the count of one at the end belongs to this row alone, since two
        // rows share each path.
        platform.server.clearRequests();
        platform.server.setReply("POST", r.path,
                                 r.placed ? fake::Reply::json({{"callId", "c1"}, {"liveId", "l1"}})
                                          : fake::Reply::error(409, "Liderul e ocupat."));
        openPage("sg-a");
        auto* button = find<QAbstractButton>(r.key);
        ASSERT_NE(button, nullptr);
        button->click();
        // Checked straight after the press, with no wait: the button must go off within the click
        // itself. Qt ignores click() on a disabled button, so the next press sends nothing.
        EXPECT_FALSE(button->isEnabled()) << "busy while the call is placed";
        button->click();
        if (r.placed) {
            ASSERT_TRUE(waitUntil([&] { return router->location().startsWith("/live/l1"); }));
            // Returns from the live screen so that the button can be found again on the page.
            router->pop();
        }
        // The button is looked up on each turn, so the check does not depend on the page keeping
        // the same object. A refused row also waits for its toast, which shows that the failed
        // request has ended.
        ASSERT_TRUE(waitUntil([&] {
            flush();
            auto* again = find<QAbstractButton>(r.key);
            return again && again->isEnabled() && (r.placed || !toast().isEmpty());
        }));
        EXPECT_EQ(requests("POST", r.path), 1);
        EXPECT_EQ(router->location(), "/gog/sg-a/grupuri");
        // Drops this row's reply so that it cannot answer a later call.
        platform.server.clearReply("POST", r.path);
    }
}

TEST_F(SupergroupPages, AUserWhoLeadsNoMemberGetsNoCalls) {
    addGroup("g-dan", "Parcul", "primary", dan);
    addGroup("g-eva", "Lacul", "primary", eva);
    addGog("sg-a", 1, {"g-dan", "g-eva"});
    openPage("sg-a");
    // Being a member of both groups is not enough: ana leads neither, so the common row and the
    // single buttons are all missing.
    EXPECT_FALSE(shows("gog-call-leaders"));
    EXPECT_FALSE(shows("gog-call-leader-audio-g-dan"));
    EXPECT_FALSE(shows("gog-call-leader-audio-g-eva"));
    tap("gog-child-g-eva");
    // The card of a member group leads to that group's own screen.
    EXPECT_EQ(router->location(), "/groups/g-eva");
}

TEST_F(SupergroupPages, AdmissionCardsShowOnlyAdmissionVotes) {
    GogSession open;
    open.status = GogSessionStatus::open;
    open.voters = 5;
    open.majority = 3;
    // Three of the five voters are listed here and two of them said yes, so the line reads 2 of 5.
    // The no and the two voters without an entry add nothing to it.
    open.votes = {{"a", "A", GroupChoice::yes, {}},
                  {"b", "B", GroupChoice::yes, {}},
                  {"c", "C", GroupChoice::no, {}}};
    EXPECT_EQ(gogSessionLine(open), "la vot · da 2 din 5 grupuri · trebuie 3");

    addGroup("g-dan", "Parcul", "primary", dan);
    Json& g = addGog("sg-a", 1, {"g-dan"});
    // An initiative and an admission side by side, so the filter by kind has something to drop and
    // something to keep.
    g["sessions"] = Json::array(
        {{{"id", "s-init"}, {"kind", "initiative"}, {"title", "O inițiativă"}},
         {{"id", "s-adm"},
          {"kind", "admitGroup"},
          {"title", "Primim Lacul"},
          {"status", "passed"},
          {"voters", 2},
          {"majority", 2},
          {"votes",
           Json::array({{{"groupId", "g-dan"}, {"groupName", "Parcul"}, {"choice", "yes"}},
                        {{"groupId", "g-x"}, {"groupName", "X"}, {"choice", "pending"}}})}}});
    openPage("sg-a");
    EXPECT_TRUE(shows("gog-sessions"));
    EXPECT_FALSE(shows("gog-session-s-init"));
    EXPECT_TRUE(shows("gog-session-s-adm"));
    // The status word comes from the record and is not worked out from the votes: "passed" reads
    // "a trecut" although one yes is below the majority of 2. The pending vote is not counted as a
    // yes.
    EXPECT_EQ(text("gog-session-line-s-adm"), "a trecut · da 1 din 2 grupuri · trebuie 2");
    // The chip's key ends in the position of the vote within the session, starting at 0.
    EXPECT_EQ(text("gog-chip-s-adm-0"), "Parcul: da");
    EXPECT_EQ(text("gog-chip-s-adm-1"), "X: votează");

    // g refers to the platform's record, so the erase changes the server's next answer. Only the
    // initiative is left, and the whole block must go instead of standing empty.
    g["sessions"].erase(1);
    emit groups->changes(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !shows("gog-session-s-adm"); }));
    EXPECT_FALSE(shows("gog-sessions"));
}

TEST_F(SupergroupPages, TheHelpNamesTheLeadersAndTheWeights) {
    Gog g;
    g.leaderNow = GogTerm();
    g.leaderNow->groupName = "Parcul";
    g.leaderNow->leader = userRef("u", "Dan");
    // An end that cannot be read as a date is shown as it was typed.
    g.leaderNow->end = "nu e dată";
    g.nextLeader = GogTerm();
    g.nextLeader->groupName = "Lacul";
    g.nextLeader->start = "2025-01-31T22:30:00Z";
    GogChild c1;
    c1.group.name = "Parcul";
    c1.sharePct = 60;
    GogChild c2;
    c2.group.name = "ignorat";
    // For a child that is a supergroup the name comes from here, and the name of its group is not
    // used.
    c2.gog = GogRef{"sg-b", "Mureș", 1};
    c2.sharePct = 40;
    g.children = {c1, c2};
    QStringList lines;
    // Each entry is a function that builds a new widget. It has no parent here, so the loop
    // deletes it after reading the text.
    for (const InfoView& v : gogLeaderInfo(g)) {
        QWidget* w = v();
        if (auto* l = qobject_cast<QLabel*>(w)) lines << l->text();
        delete w;
    }
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("Dan (Parcul), până la nu e dată")) << lines[0].toStdString();
    // The next term has no leader, hence the words for none. The check stops before the date,
    // because 22:30Z falls on 31 January or 1 February depending on the local zone.
    EXPECT_TRUE(lines[1].contains("fără lider (Lacul), de la ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("Parcul 60% · Mureș 40%")) << lines[2].toStdString();

    Gog empty;
    // A record without terms or children still gives two entries, one fewer than the full record
    // above.
    EXPECT_EQ(gogLeaderInfo(empty).size(), 2);
}

TEST_F(SupergroupPages, LeavingFromTheSheetOfMyGroupStartsTheVoteAndReloads) {
    addGroup("g-dan", "Parcul", "primary", dan);
    addGog("sg-a", 1, {"g-dan"});
    auto* page = openPage("sg-a");
    ASSERT_NE(page, nullptr);
    int changed = 0;
    // Adds one only when the signal names g-dan, so a change without an id or for another group
    // does not count.
    QObject::connect(
        groups.get(), &GroupsService::changes, groups.get(),
        [&](const std::optional<QString>& id) { changed += id == QStringLiteral("g-dan"); });
    tap("gog-mine-g-dan");
    // The sheet appears only after its own read, so the checks wait for it instead of following
    // the tap directly.
    ASSERT_TRUE(waitUntil([&] { return shows("gog-sheet"); }));
    flush();
    EXPECT_TRUE(shows("gog-in"));
    EXPECT_FALSE(shows("gog-open")); // already inside the supergroup
    click("gog-leave");
    ASSERT_TRUE(waitUntil([&] { return shows("gog-open-vote"); }));
    flush();
    EXPECT_EQ(requests("POST", "/api/groups/g-dan/gog/leave"), 1);
    EXPECT_EQ(toast(), "Votul a început: grupul hotărăște cu jumătate + 1");
    // The vote that was just started blocks a second request to leave while the sheet is still
    // open.
    EXPECT_FALSE(find<BigButton>("gog-leave")->isEnabled());
    EXPECT_GE(changed, 1);
    // Read after the vote began, so that the growth awaited below comes after the sheet is
    // dismissed.
    const int loads = page->loadsStarted();
    sheets().back()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return page->loadsStarted() > loads; }));
}

TEST_F(SupergroupPages, TheSplitRowShowsOnlyForGroupsThatFormSupergroups) {
    struct Row {
        const char* tier;
        bool shown;
    };
    // The four numbered tiers show the row; startup, private, personal, admin and a name that is
    // not known do not.
    const std::vector<Row> rows{{"primary", true},    {"secondary", true}, {"tertiary", true},
                                {"quaternary", true}, {"startup", false},  {"private", false},
                                {"personal", false},  {"admin", false},    {"galactic", false}};
    addGroup("g1", "Unu", "primary", ana);
    for (const Row& r : rows) {
        platform.groups.group("g1")->group["tier"] = r.tier;
        // Leaves the group before it is opened again, so that the changed tier is read by a fresh
        // visit.
        router->go("/home");
        flush();
        auto* screen = open<GroupScreen>("/groups/g1");
        ASSERT_NE(screen, nullptr) << r.tier;
        ASSERT_TRUE(waitUntil([&] { return screen->detail().has_value(); })) << r.tier;
        flush();
        EXPECT_EQ(shows("group-split"), r.shown) << r.tier;
        auto* holder = find("group-split-holder");
        if (!r.shown) {
            EXPECT_EQ(holder, nullptr) << r.tier; // hidden: no room, no gap
        }
    }
    platform.groups.group("g1")->group["tier"] = "primary";
    router->go("/home");
    auto* screen = open<GroupScreen>("/groups/g1");
    ASSERT_TRUE(waitUntil([&] { return screen && screen->detail().has_value(); }));
    flush();
    tap("group-split");
    // The row opens the form for a new vote with the kind and the split already chosen in the
    // query.
    EXPECT_EQ(router->location(), "/groups/g1/votes/new?kind=groupDecision&sub=split");
}
