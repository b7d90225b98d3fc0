/*
 * Exercises the screen of one group: its header, rows, menu, sheets and the loads behind them.
 * Tests change the data of the fake server, open or refresh the screen, then check both what is
 * shown and which requests went out. The detail of the group comes first, and side loads such as
 * the supergroup follow it, so many checks wait for a particular value. Several tests delay a
 * reply on purpose to make an older answer land after a newer one. The order of setting a delay,
 * sending and clearing it matters there.
 */
#include "features/domenii/screens/domenii_screen.h"
#include "features/geo/screens/loc_validare_page.h"
#include "features/groups/screens/group_header.h"
#include "features/groups/screens/group_screen.h"
#include "features/groups/screens/my_sectie_settings.h"
#include "groups_screens_fixture.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <functional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Ana creates the group and is member 0, its leader; Dan is added after her as member 1. Tests
// that need another role write to these two positions, so the order of the calls in the setup must
// stay.
class GroupScreenTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addMember("g1", dan->uid);
        platform.domenii.seedSample();
    }
    // Refreshes the groups first so that changes a test made on the fake server are known before
    // the screen opens. The wait ends on a detail or on an error, so a load that fails does not
    // use up the whole waiting time.
    GroupScreen* openGroup(const QString& id = "g1") {
        run(groups->refresh());
        router->go("/groups/" + id);
        auto* screen = qobject_cast<GroupScreen*>(router->topScreen());
        waitUntil([&] { return screen && (screen->detail() || screen->error()); });
        flush();
        return screen;
    }
    // Looks the header up on each call, so that checks made after a redraw do not use a pointer to
    // a widget that was replaced.
    GroupHeader* header() const { return find<GroupHeader>("group-header"); }
    // Presses "Alege" on a code row of the picker on top.
    void pickCode(const QString& cod) {
        // The picker loads its level after it opens, and its rows exist only after that and a
        // flush. A failing ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(waitUntil([&] {
            auto* d = qobject_cast<DomeniiScreen*>(router->topScreen());
            return d && d->level();
        }));
        flush();
        QWidget* row = find("dom-cod-" + cod);
        ASSERT_NE(row, nullptr) << cod.toStdString();
        // The button inside the row chooses the code, while a tap on the row itself goes one level
        // down, so the two must not be confused.
        auto* pick = row->findChild<QAbstractButton*>("geo-pick");
        ASSERT_NE(pick, nullptr);
        pick->click();
        flush();
    }
    // Writes to the fake server directly, so it adds nothing to the PUT requests that the tests
    // count; the refresh then tells the app about it.
    void setCodes(const QStringList& codes) {
        platform.domenii.setCodes("g1", codes);
        run(groups->refresh());
        flush();
    }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

TEST_F(GroupScreenTest, HeaderNamesTheTierAndDotsWhatIsMissing) {
    struct Row {
        const char* name;
        QString tier;
        bool place, domenii;
        QString label;
        bool placeDot, domDot;
    };
    // A dot stands for something missing, so each expected dot is the opposite of the matching
    // flag: PlaceOnly has a place and no domains, which gives no dot on the place and one on the
    // domains. A tier the app does not know still gets a label, with a question mark.
    const std::vector<Row> rows = {
        {"NothingChosen", "secondary", false, false, "Grup secundar", true, true},
        {"PlaceOnly", "primary", true, false, "Grup primar", false, true},
        {"Both", "tertiary", true, true, "Grup terțiar", false, false},
        {"UnknownTier", "galactic", false, true, "Grup ?", true, false}};
    // All rows reuse the same group, so each sets or removes every value it depends on. Without
    // the erase, the place given for Both would stay for UnknownTier and hide the dot expected
    // there.
    for (const Row& r : rows) {
        platform.groups.group("g1")->group["tier"] = r.tier.toStdString();
        if (r.place)
            platform.groups.group("g1")->group["geo"] = {{"judet", "CJ"}, {"sectie", 101}};
        else
            platform.groups.group("g1")->group.erase("geo");
        platform.domenii.setCodes("g1", r.domenii ? QStringList{"0111"} : QStringList{});
        openGroup();
        ASSERT_NE(header(), nullptr) << r.name;
        EXPECT_EQ(text("group-tier"), r.label) << r.name;
        EXPECT_EQ(header()->placeDot(), r.placeDot) << r.name;
        EXPECT_EQ(header()->domeniiDot(), r.domDot) << r.name;
    }
}

TEST_F(GroupScreenTest, TheLeaderAddsAndRemovesDomainsWithThePut) {
    // No domain yet: the leader's briefcase goes straight to the picker, once
    // however often it is pressed.
    openGroup();
    // Compared after the two presses: one level more means that the second press opened no second
    // picker.
    const int depth = router->depth();
    auto* briefcase = find<QAbstractButton>("group-dom-icon");
    ASSERT_NE(briefcase, nullptr);
    briefcase->click();
    briefcase->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DomeniiScreen*>(router->topScreen()); }));
    flush();
    EXPECT_EQ(router->depth(), depth + 1);
    EXPECT_TRUE(sheets().isEmpty());
    pickCode("A");
    ASSERT_TRUE(waitUntil([&] { return requests("PUT", "/api/groups/g1/domenii") == 1; }));
    EXPECT_EQ(lastBody("PUT", "/api/groups/g1/domenii"), (Json{{"coduri", {"A"}}}));
    ASSERT_TRUE(waitUntil([&] { return toast() == "Domeniul A e acum al grupului"; }));
    // The toast and the header are awaited separately, as the dot goes away only once the screen
    // shows the new domains.
    ASSERT_TRUE(waitUntil([&] { return !header()->domeniiDot(); }));

    // With domains the briefcase opens the sheet; adding appends at the end.
    setCodes({"A", "C"});
    click("group-dom-icon");
    ASSERT_TRUE(waitUntil([&] { return shows("group-dom-add"); }));
    EXPECT_TRUE(shows("group-dom-A"));
    click("group-dom-add");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DomeniiScreen*>(router->topScreen()); }));
    {
        auto* d = qobject_cast<DomeniiScreen*>(router->topScreen());
        // The top level must be loaded before the row of A can be tapped. The tap replaces it with
        // the level below, where pickCode then finds 01.
        waitUntil([&] { return d->level().has_value(); });
        flush();
        tap("dom-cod-A"); // one level down, then choose its division
    }
    pickCode("01");
    ASSERT_TRUE(waitUntil([&] { return requests("PUT", "/api/groups/g1/domenii") == 2; }));
    // The request carries the complete list and not just the change. The new code goes after C, in
    // the order of choosing, and is not sorted in.
    EXPECT_EQ(lastBody("PUT", "/api/groups/g1/domenii"), (Json{{"coduri", {"A", "C", "01"}}}));
    ASSERT_TRUE(waitUntil([&] { return shows("group-dom-01"); }));

    // Choosing a code the group has sends nothing.
    click("group-dom-add");
    pickCode("C");
    EXPECT_EQ(toast(), "Grupul are deja domeniul C");
    // The count is still 2 from the additions before: a duplicate is caught in the app and
    // answered with a toast alone.
    EXPECT_EQ(requests("PUT", "/api/groups/g1/domenii"), 2);

    // Removing drops every entry of that code.
    QWidget* chip = find("group-dom-C");
    ASSERT_NE(chip, nullptr);
    chip->findChild<QAbstractButton*>("group-dom-remove")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("PUT", "/api/groups/g1/domenii") == 3; }));
    // Again the complete list is sent: A, C, 01 without C leaves A, 01 in their old order.
    EXPECT_EQ(lastBody("PUT", "/api/groups/g1/domenii"), (Json{{"coduri", {"A", "01"}}}));
    ASSERT_TRUE(waitUntil([&] { return toast() == "Domeniul C a fost scos"; }));
}

TEST_F(GroupScreenTest, TheLeadersMissingPlaceLeadsToTheLocationPage) {
    openGroup();
    ASSERT_TRUE(header()->placeDot());
    click("group-place-icon");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LocValidarePage*>(router->topScreen()); }));
    EXPECT_TRUE(sheets().isEmpty());
    router->pop();
    flush();

    // With a place the leader gets the sheet with the change and reset buttons.
    platform.groups.group("g1")->group["geo"] = {
        {"judet", "CJ"}, {"judetNume", "Cluj"}, {"uat", "Cluj-Napoca"},
        {"sectie", 101}, {"sediu", "Școala"},   {"adresa", "Str. Republicii 10"}};
    // The screen is already open, so the refresh is what brings it the place just written on the
    // server.
    run(groups->refresh());
    flush();
    // The icon is there before and after the redraw, so its presence alone proves nothing; the
    // missing dot shows that the header knows the new place.
    ASSERT_TRUE(waitUntil([&] { return shows("group-place-icon") && !header()->placeDot(); }));
    click("group-place-icon");
    ASSERT_TRUE(waitUntil([&] { return shows("group-place"); }));
    EXPECT_EQ(text("group-place-title"), "Secția 101 · Școala");
    EXPECT_TRUE(shows("group-place-change"));
    click("group-place-reset");
    ASSERT_TRUE(waitUntil([&] { return toast() == "Secția ta de votare e resetată"; }));
    // The reset concerns the user's own polling place: it sends an empty object to the user's
    // address, and the place of the group is not part of the request.
    EXPECT_EQ(lastBody("PUT", "/api/geo/me"), Json::object());
}

TEST_F(GroupScreenTest, AMemberSeesTheSheetsAndNoEditing) {
    // The roles are swapped rather than just lowered, so the group still has a leader while Ana
    // looks at it as a plain member.
    platform.groups.group("g1")->members[0].role = "member";
    platform.groups.group("g1")->members[1].role = "leader";
    openGroup();
    EXPECT_TRUE(header()->domeniiDot());
    click("group-dom-icon");
    ASSERT_TRUE(waitUntil([&] { return shows("group-dom-none"); }));
    EXPECT_FALSE(shows("group-dom-add"));
    // The first sheet is closed before the other icon is pressed, so that the later checks find
    // the widgets of the place sheet.
    sheets().first()->dismiss();
    flush();
    ASSERT_TRUE(waitUntil([&] { return shows("group-place-icon"); }));
    click("group-place-icon");
    ASSERT_TRUE(waitUntil([&] { return shows("group-place-none"); }));
    EXPECT_FALSE(shows("group-place-choose"));
    // A member's own place follows under the group's. The screen may redraw
    // meanwhile, so wait for the texts themselves rather than one instance.
    ASSERT_TRUE(waitUntil([&] {
        return find<MySectieSettings>("my-sectie-settings") &&
               find<MySectieSettings>("my-sectie-settings")->loaded();
    }));
    EXPECT_TRUE(waitUntil([&] { return text("my-loc-current") == "Nealeasă: nu poți vota"; }))
        << text("my-loc-current").toStdString();
    EXPECT_TRUE(waitUntil([&] { return text("my-sectie-current") == "Nealeasă"; }))
        << text("my-sectie-current").toStdString();
}

TEST_F(GroupScreenTest, AFailedLoadOfMyPlaceOffersARetryInsteadOfNotChosen) {
    platform.groups.group("g1")->members[0].role = "member";
    // Only this one request fails; the group itself loads normally and the sheet opens.
    platform.server.setReply("GET", "/api/geo/loc", fake::Reply::error(500, "Serverul doarme."));
    openGroup();
    click("group-place-icon");
    ASSERT_TRUE(waitUntil([&] { return shows("my-sectie-error"); }));
    // An unknown place must not read as a place that was never chosen, because the second would
    // tell the user that voting is impossible.
    EXPECT_NE(text("my-loc-current"), "Nealeasă: nu poți vota");
    EXPECT_NE(text("my-sectie-current"), "Nealeasă");
    EXPECT_TRUE(text("my-sectie-error").contains("Serverul doarme."));
    platform.server.clearReplies();
    // Stored only after the failure, so the text expected below can come only from the load that
    // the retry starts.
    platform.geo.placeOf.insert(ana->uid, {{"judet", "CJ"},
                                           {"judetNume", "Cluj"},
                                           {"uat", "Cluj-Napoca"},
                                           {"sectie", 101},
                                           {"sediu", "Școala"}});
    click("my-sectie-retry");
    ASSERT_TRUE(waitUntil([&] {
        return !shows("my-sectie-error") &&
               text("my-sectie-current") == "Secția 101 · Cluj-Napoca, Cluj\nȘcoala";
    })) << text("my-sectie-current").toStdString();
    EXPECT_TRUE(shows("my-sectie-settings-reset"));
}

// The hand-over replaces the group screen's own page, also when another page
// was opened above it while the detail was on its way.
TEST_F(GroupScreenTest, ASupergroupRecordHandsOverWithoutFurtherLoads) {
    struct Row {
        const char* name;
        const char* above; // pushed while the detail loads, or null
        QStringList history;
    };
    // The space in the id "gog 7" has to appear as %20 in the route. In the second row the group
    // page lies under the votes page, so the replacement happens in the middle of the history and
    // the votes page stays on top.
    const std::vector<Row> rows = {
        {"NothingAbove", nullptr, {"/home", "/gog/gog%207"}},
        {"APageAbove", "/groups/g1/votes", {"/home", "/gog/gog%207", "/groups/g1/votes"}}};
    platform.groups.group("g1")->group["supergroupId"] = "gog 7";
    run(groups->refresh());
    for (const Row& r : rows) {
        router->go("/home");
        flush();
        // Forgets the requests of the row before, so the zero counts below speak of this opening
        // alone.
        platform.server.clearRequests();
        platform.server.setDelay("GET", "/api/groups/g1", 100);
        router->push("/groups/g1");
        if (r.above) {
            // Shorter than the delay of 100 on the detail, so the other page is pushed while the
            // group screen is still waiting for its reply.
            settle(20);
            router->push(r.above);
        }
        ASSERT_TRUE(waitUntil([&] { return router->history().contains("/gog/gog%207"); }))
            << r.name;
        flush();
        EXPECT_EQ(router->history(), r.history) << r.name;
        EXPECT_EQ(router->location(), r.history.last()) << r.name;
        // The supergroup id is already in the detail, so the screen hands over without starting
        // its side loads.
        EXPECT_EQ(requests("GET", "/api/groups/g1/gog"), 0) << r.name;
        EXPECT_EQ(requests("GET", "/api/exmedia/mine"), 0) << r.name;
        platform.server.clearReplies();
    }
}

TEST_F(GroupScreenTest, RowsAndMenuFollowTheRoleAndTheLoads) {
    platform.gog.addGog("gog1", "Cluj", 2, {"g1"});
    // Sets up the pair of checks on the new members row: under this admission the leader sees it,
    // and the plain member further down does not.
    platform.groups.group("g1")->group["admission"] = "leader";
    GroupScreen* screen = openGroup();
    // The supergroup arrives by its own load after the detail, and its row is among those checked
    // next.
    ASSERT_TRUE(waitUntil([&] { return screen->gog().has_value(); }));
    flush();
    for (const char* key :
         {"group-members", "group-chat", "group-posts", "group-docs", "group-topics",
          "group-events", "group-proposals", "group-votes", "group-gog", "group-new-members"})
        EXPECT_TRUE(shows(key)) << key;
    EXPECT_TRUE(shows("group-calendar"));
    // The empty text in the list is the divider before the entry for leaving.
    EXPECT_EQ(screen->menuTexts(),
              (QStringList{"Setări lider de grup", "Setările mele în grup", "Istoricul apelurilor",
                           "Live în grup", "", "Ieși din grup"}));
    tap("group-gog");
    EXPECT_EQ(router->path(), "/gog/gog1");
    router->pop();
    flush();

    // A plain member of a leader-admitting secondary group gets no "Membri noi".
    platform.groups.group("g1")->members[0].role = "member";
    run(screen->load());
    flush();
    EXPECT_FALSE(shows("group-new-members"));
    EXPECT_EQ(screen->menuTexts().first(), "Setările mele în grup");

    // With no rights at all only the divider is left.
    platform.accounts.userOfToken(token)->actions = QStringList{};
    // The rights belong to the signed-in user and not to the group, so the session is refreshed
    // before the screen loads again and builds its menu from them.
    run(session->refreshMe());
    run(screen->load());
    flush();
    EXPECT_EQ(screen->menuTexts(), QStringList{""});
    EXPECT_FALSE(shows("group-calendar"));
    EXPECT_FALSE(shows("group-live-icon"));
}

// "Ieși din grup" is written in red, in the weight of the other entries.
TEST_F(GroupScreenTest, TheMenuWritesLeavingInRed) {
    GroupScreen* screen = openGroup();
    click("group-menu");
    auto* menu = screen->findChild<QMenu*>("group-menu-list");
    ASSERT_NE(menu, nullptr);
    // The menu is grabbed as a picture, so it has to be laid out and on the screen first.
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    const QImage shot = menu->grab().toImage();
    // Action rectangles are in logical units while the picture is in device pixels. At a ratio of
    // 2, an entry from 30 to 60 covers the pixel rows from 60 up to 120.
    const qreal scale = shot.devicePixelRatio();
    auto redPixels = [&](QAction* action) {
        const QRect r = menu->actionGeometry(action);
        int n = 0;
        for (int y = int(r.top() * scale); y < int(r.bottom() * scale); ++y)
            for (int x = int(r.left() * scale); x < int(r.right() * scale); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The bounds leave room for the blended edges of letters: 200, 60, 60 counts as
                // red, while greys and black do not, as their three parts are equal.
                if (c.red() > 180 && c.green() < 120 && c.blue() < 120) ++n;
            }
        return n;
    };
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        // The entry is recognised by its data, so the check does not depend on the wording of the
        // menu.
        const bool leave = action->data().toString() == "leave";
        EXPECT_EQ(redPixels(action) > 0, leave) << action->text().toStdString();
        EXPECT_FALSE(action->font().bold()) << action->text().toStdString();
    }
    menu->hide();
    flush();
}

// An administrator who is no member sees what is open for voting, without voting.
TEST_F(GroupScreenTest, AnObserverSeesTheOpenVotesWithoutTheirButtons) {
    platform.groups.addDecision("g1", "d1", "Bugetul");
    // The role alone says member; the observer flag is what sets this view apart, and the member
    // list is empty because the viewer is not in it.
    const Json detail = {{"group", {{"id", "g1"}, {"name", "Vecinii"}, {"tier", "secondary"}}},
                         {"myRole", "member"},
                         {"observer", true},
                         {"members", Json::array()},
                         {"invites", Json::array()}};
    platform.server.setReply("GET", "/api/groups/g1", fake::Reply::json(detail));
    openGroup();
    // The box with the votes is filled by a load of its own, so each try flushes before looking
    // for both the title and the decision.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return shows("vote-box-title") && shows("vote-d1");
    }));
    EXPECT_TRUE(shows("group-observer"));
    EXPECT_EQ(text("vote-d1-title"), "Bugetul");
    for (const char* ref : {"yes", "no", "abstain"})
        EXPECT_FALSE(shows(QString("vote-d1-") + ref)) << ref;
    EXPECT_FALSE(shows("vote-d1-change"));
    platform.server.clearReplies();
}

TEST_F(GroupScreenTest, APendingMemberSeesOnlyTheWaitingView) {
    platform.groups.group("g1")->members[0].role = "pending";
    openGroup();
    EXPECT_TRUE(shows("pending-view"));
    // The fixture makes a secondary group, and the waiting text tells that its members vote on the
    // newcomer.
    EXPECT_EQ(text("pending-text"), "În așteptare: grupul votează");
    EXPECT_FALSE(shows("group-menu"));
    EXPECT_FALSE(shows("group-calendar"));
    EXPECT_FALSE(shows("group-members"));
    // Giving up does not leave at once but leads to the page for leaving.
    click("pending-give-up");
    EXPECT_EQ(router->path(), "/groups/g1/leave");
}

// Which events reload which screen; a burst during a load adds one load only.
TEST_F(GroupScreenTest, ReloadRowsOfTheGroupsScreens) {
    struct Row {
        const char* name;
        std::function<void()> event;
        int extraLoads;
    };
    const std::vector<Row> rows = {
        {"OwnGroupChanged", [this] { platform.groups.pushChanged("g1", "members"); }, 1},
        {"AnyGroup", [this] { platform.groups.pushChanged(std::nullopt, "x"); }, 1},
        {"OtherGroup", [this] { platform.groups.pushChanged("g2", "members"); }, 0},
        {"OwnGroupOnline", [this] { platform.groups.pushOnline("g1", {}); }, 1},
        {"ReturnFromAPage",
         [this] {
             router->push("/groups/g1/votes");
             flush();
             router->pop();
         },
         1},
        {"MySectieReset", [this] { run(groups->mySectieChanged()); }, 1}};
    // The pushed events travel over the realtime connection, so it must run before the first row
    // sends one.
    run(realtime->start());
    for (const Row& r : rows) {
        GroupScreen* screen = openGroup();
        // Lets the loads that belong to opening the screen finish, so they are not counted as
        // caused by the event.
        settle(50);
        const int before = platform.server.requestsTo("GET", "/api/groups/g1").size();
        r.event();
        settle(150);
        flush();
        // Compares the difference and not the total, because requests pile up over the rows; an
        // event of g2 must add 0 to the loads of g1.
        EXPECT_EQ(int(platform.server.requestsTo("GET", "/api/groups/g1").size()) - before,
                  r.extraLoads)
            << r.name;
        Q_UNUSED(screen);
    }

    // Five messages while a slow load runs: one more load, after it.
    GroupScreen* screen = openGroup();
    settle(50);
    platform.server.setDelay("GET", "/api/groups/g1", 200);
    // Counts loads as they start, so the one still waiting for its delayed reply is included.
    const int before = screen->loadsStarted();
    for (int i = 0; i < 5; ++i)
        platform.groups.pushChanged("g1", "members");
    // Half of the delay of 200: the load started by the first message still runs, and the other
    // four are merely remembered.
    settle(100);
    EXPECT_EQ(screen->loadsStarted() - before, 1);
    ASSERT_TRUE(waitUntil([&] { return screen->loadsStarted() - before == 2; }));
    // Leaves time for the second load to end and for a third to start, which must not happen: five
    // messages make two loads in all.
    settle(300);
    EXPECT_EQ(screen->loadsStarted() - before, 2);
    platform.server.clearReplies();

    // A closed screen hears nothing more.
    router->go("/home");
    flush();
    platform.server.clearRequests();
    platform.groups.pushChanged("g1", "members");
    settle(100);
    EXPECT_EQ(requests("GET", "/api/groups/g1"), 0);
    run(realtime->stop());
}

TEST_F(GroupScreenTest, AnOlderDetailArrivingLateDoesNotOverwriteANewerOne) {
    GroupScreen* screen = openGroup();
    // The reply is made on arrival: this one carries the old name, late.
    platform.server.setDelay("GET", "/api/groups/g1", 300);
    // The future is kept and not awaited, so that a second load can overtake this one.
    auto slow = screen->load();
    // The request has to reach the server before the delay and the name change, since the reply is
    // fixed at that moment.
    settle(30);
    platform.server.clearReplies();
    platform.groups.group("g1")->group["name"] = "Vecinii noi";
    run(screen->load());
    EXPECT_EQ(screen->detail()->group.name, "Vecinii noi");
    // Awaiting the first load only now makes sure that its reply has been handled, so the name is
    // checked again after the late arrival and not before it.
    run(std::move(slow));
    EXPECT_EQ(screen->detail()->group.name, "Vecinii noi");
}

// The side loads of two reloads cross: the older reply lands last and is dropped.
TEST_F(GroupScreenTest, AnOlderSupergroupReplyArrivingLateKeepsTheNewerRow) {
    platform.gog.addGog("gog1", "Cluj", 2, {"g1"});
    GroupScreen* screen = openGroup();
    ASSERT_TRUE(waitUntil([&] { return screen->gog().has_value(); }));
    // The reply is made on arrival: this one carries the old name, late.
    platform.server.setDelay("GET", "/api/groups/g1/gog", 300);
    run(screen->load());
    // The load of the detail ends without waiting for the supergroup. The first request came from
    // opening the screen; the second must be at the server, held by the delay, before the delay is
    // cleared.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1/gog") == 2; }));
    platform.server.clearReplies();
    platform.gog.groupGog("g1")["gog"]["name"] = "Cluj-Napoca";
    run(screen->load());
    ASSERT_TRUE(waitUntil([&] { return screen->gog() && screen->gog()->name == "Cluj-Napoca"; }));
    // Longer than the delay of 300, so the reply with the old name has arrived and had its chance
    // to overwrite the row.
    settle(400);
    flush();
    EXPECT_EQ(screen->gog()->name, "Cluj-Napoca");
    QWidget* row = find("group-gog");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>("row-subtitle")->text(), "Cluj-Napoca – supergrup nivel 2");
}

// "Postări" names the posts topic kept for the group, and follows its changes.
TEST_F(GroupScreenTest, ThePostsRowNamesTheCurrentTopic) {
    struct Row {
        const char* name;
        Json params;
        std::optional<QString> topic; // kept by the posts service
        QString subtitle;
    };
    const std::vector<Row> rows = {{"NoneKept", Json::object(), std::nullopt, "Topicul: Principal"},
                                   {"NoneKeptServerName",
                                    {{"groups.mainTopicName", "General"}},
                                    std::nullopt,
                                    "Topicul: General"},
                                   {"TheSecondTopic", Json::object(), "t2", "Topicul: Piața"},
                                   {"NotLoaded", Json::object(), "t-gone", "Topicul: Principal"}};
    platform.groups.addTopic("g1", "t1", "Anunțuri");
    platform.groups.addTopic("g1", "t2", "Piața");
    // Gives an empty text while the row does not exist, so the waits below simply try again during
    // a redraw.
    auto subtitle = [&] {
        QWidget* row = find("group-posts");
        return row ? row->findChild<QLabel*>("row-subtitle")->text() : QString();
    };
    // The parameters and the topic are set anew in each row, also when empty; otherwise "General"
    // from the second row would remain for NotLoaded, which expects "Principal". The id t-gone is
    // in neither topic, so that row falls back to the main name.
    for (const Row& r : rows) {
        loadParams(r.params);
        posts->setTopic("g1", r.topic);
        router->go("/home");
        openGroup();
        // The names come from the loaded topics, so both must be there before the subtitle can be
        // judged.
        ASSERT_TRUE(waitUntil([&] { return groups->topics().value("g1").size() == 2; }));
        EXPECT_TRUE(waitUntil([&] {
            flush();
            return subtitle() == r.subtitle;
        })) << r.name
            << ": " << subtitle().toStdString();
    }
    // A new choice shows on the open screen.
    posts->setTopic("g1", QString("t1"));
    EXPECT_TRUE(waitUntil([&] {
        flush();
        return subtitle() == "Topicul: Anunțuri";
    })) << subtitle().toStdString();
}

TEST_F(GroupScreenTest, Screenshot) {
    platform.groups.group("g1")->group["geo"] = {
        {"judet", "CJ"}, {"judetNume", "Cluj"}, {"uat", "Cluj-Napoca"}, {"sectie", 101}};
    // Set before the screen opens, so that the picture shows a header with neither dot.
    setCodes({"0111"});
    platform.lives.addLive("g1", "Ședința de cartier", *dan, 4);
    platform.gog.addGog("gog1", "Cluj-Napoca", 1, {"g1"});
    GroupScreen* screen = openGroup();
    // Waits for the two parts that load on their own, the supergroup row and the live banner, as
    // the picture would otherwise miss them.
    ASSERT_TRUE(waitUntil([&] { return screen->gog() && shows("group-live-live-1"); }));
    flush();
    const QString file = QDir(outDir()).filePath("group-screen.png");
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// A second press while a sending button's request runs sends nothing; the
// button is disabled meanwhile and takes presses again once the request ends,
// whether it worked or failed.
TEST_F(GroupScreenTest, SendingButtonsSendOnceUntilTheirRequestEnds) {
    const Json place = {{"judet", "CJ"},
                        {"judetNume", "Cluj"},
                        {"uat", "Cluj-Napoca"},
                        {"sectie", 101},
                        {"sediu", "Școala"}};
    // Always sets both roles, so a row does not depend on what the row before it left behind.
    auto asLeader = [&](bool leader) {
        platform.groups.group("g1")->members[0].role = leader ? "leader" : "member";
        platform.groups.group("g1")->members[1].role = leader ? "member" : "leader";
    };
    struct Row {
        const char* name;
        std::function<void()> open;               // shows the button
        std::function<QAbstractButton*()> button; // finds it
        const char* path;                         // the PUT it sends
        QString done;                             // the toast of a success
    };
    // Each opener seeds its data again, because every row runs twice: after the first pass has
    // removed C or the place, the second needs it back.
    const Row rows[] = {
        {"domainRemoved",
         [&] {
             asLeader(true);
             setCodes({"A", "C"});
             openGroup();
             click("group-dom-icon");
         },
         [&]() -> QAbstractButton* {
             QWidget* chip = find("group-dom-C");
             return chip ? chip->findChild<QAbstractButton*>("group-dom-remove") : nullptr;
         },
         "/api/groups/g1/domenii", "Domeniul C a fost scos"},
        {"groupPlaceReset",
         [&] {
             asLeader(true);
             platform.groups.group("g1")->group["geo"] = place;
             openGroup();
             click("group-place-icon");
         },
         [&] { return find<QAbstractButton>("group-place-reset"); }, "/api/geo/me",
         "Secția ta de votare e resetată"},
        {"mySectieReset",
         [&] {
             asLeader(false);
             platform.geo.placeOf.insert(ana->uid, place);
             openGroup();
             click("group-place-icon");
         },
         [&] { return find<QAbstractButton>("my-sectie-settings-reset"); }, "/api/geo/me",
         "Secția ta de votare e resetată"},
    };
    for (const Row& r : rows) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(std::string(r.name) + (fails ? " failing" : " working"));
            platform.server.clearReplies();
            router->go("/home"); // the group screen comes anew, with the roles of this row
            flush();
            r.open();
            ASSERT_TRUE(waitUntil([&] {
                flush();
                return r.button() != nullptr;
            }));
            // Set after the sheet is open and for this PUT alone, so the loads that show the
            // button still work.
            if (fails)
                platform.server.setReply("PUT", r.path,
                                         fake::Reply::error(500, "Serverul doarme."));
            platform.server.clearRequests();
            // The pointer turns null when the widget is destroyed, which the wait below uses to
            // tell a removed chip from one that cannot be found for a moment.
            const QPointer<QAbstractButton> button = r.button();
            // A click in Qt runs its handlers before it returns, so the button must already be
            // disabled on the next line, and a click on a disabled button does nothing.
            button->click();
            EXPECT_FALSE(button->isEnabled()) << "busy while the request runs";
            button->click();
            const QString expected = fails ? QStringLiteral("Serverul doarme.") : r.done;
            ASSERT_TRUE(waitUntil([&] {
                flush();
                QAbstractButton* again = r.button();
                // A success may take the pressed chip away with it.
                const bool usable = again ? again->isEnabled() : !fails && !button;
                // After a success the chip may be gone for good, which counts as done once the old
                // widget is destroyed. After a failure the button must be there again and enabled,
                // because the user needs it for another try.
                return usable && toast().contains(expected);
            })) << toast().toStdString();
            // Checked after the button is free again, so a request queued by the second press
            // would have been sent and counted.
            EXPECT_EQ(requests("PUT", r.path), 1);
            // Closes what this pass opened, so that the next one does not find a button in an old
            // sheet.
            for (Sheet* s : sheets())
                s->dismiss();
            flush();
        }
    }
    platform.server.clearReplies();
}

} // namespace
