/*
 * Checks the groups list as a user meets it: invitation cards above group tiles, the empty state,
 * the error message and the live online counts. Tests fill the fake platform first and open the
 * list afterwards, because opening it starts the request that brings the data in. Positions are
 * read from the laid-out widgets, so the order checked is the order on screen. Later changes come
 * through answered invitations, realtime presence or another refresh, and some checks make sure
 * that widgets already shown are kept.
 */
#include "features/groups/screens/group_tile.h"
#include "features/groups/screens/groups_screen.h"
#include "groups_screens_fixture.h"
#include "ui/shell/invite_card.h"

#include <QPointer>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class GroupsList : public GroupsScreensFixture {
protected:
    // Takes the screen before the load ends and returns null when the route shows another type.
    // The list is loaded and flushed on return, so a test that studies the loading state cannot
    // use this.
    GroupsScreen* openList() {
        router->go("/groups");
        auto* screen = qobject_cast<GroupsScreen*>(router->topScreen());
        waitUntil([&] { return !groups->loading(); });
        flush();
        return screen;
    }
    // The order of invitation cards and tiles down the list.
    QStringList order(QWidget* screen) const {
        // Each entry pairs a widget's vertical position with its name. mapTo puts cards and tiles
        // from different containers into the screen's coordinates, so sorting the pairs gives the
        // order from top to bottom.
        QList<QPair<int, QString>> found;
        for (auto* c : screen->findChildren<InviteCard*>())
            if (c->isVisibleTo(screen))
                found << qMakePair(c->mapTo(screen, QPoint()).y(), "invite:" + c->invite().id);
        for (auto* t : screen->findChildren<GroupTile*>())
            if (t->isVisibleTo(screen))
                found << qMakePair(t->mapTo(screen, QPoint()).y(), t->objectName());
        std::sort(found.begin(), found.end());
        QStringList out;
        for (const auto& f : found)
            out << f.second;
        return out;
    }
    // Also finds a hidden tile, and gives null while no tile for the id exists, which a wait can
    // test for.
    GroupTile* tile(QWidget* screen, const QString& id) const {
        return screen->findChild<GroupTile*>("group-" + id);
    }
};

TEST_F(GroupsList, InvitationsComeFirstThenTilesWithTheirOnlineCounts) {
    fake::FakeUser& ana = signInAna();
    fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    platform.groups.addGroup("g1", "Vecinii", ana.uid, "secondary");
    platform.groups.addMember("g1", dan.uid);
    platform.groups.group("g1")->group["geo"] = {
        {"judet", "CJ"}, {"judetNume", "Cluj"}, {"uat", "Cluj-Napoca"}, {"sectie", 101}};
    platform.groups.addGroup("g2", "Biblioteca", dan.uid, "primary");
    platform.groups.addMember("g2", ana.uid);
    // A supergroup record and a group only watched as an administrator stay out.
    platform.groups.addGroup("g-super", "Supergrup", dan.uid);
    platform.groups.group("g-super")->group["supergroupId"] = "gog1";
    platform.groups.addMember("g-super", ana.uid);
    platform.groups.addGroup("g3", "Parcul", dan.uid, "secondary");
    const QString inv = platform.groups.addInvite("g3", dan.uid, ana.uid);

    GroupsScreen* screen = openList();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(order(screen), (QStringList{"invite:" + inv, "group-g1", "group-g2"}));
    EXPECT_FALSE(shows("groups-empty"));
    EXPECT_EQ(tile(screen, "g1")->findChild<QLabel*>("group-row-facts")->text(),
              "secundar · altele · 2 membri · lider grup");
    EXPECT_EQ(text("group-row-place-g1"), "Secția 101 · Cluj-Napoca, Cluj");
    // findChildren ignores visibility: with nobody known to be online, the count label must not
    // exist at all, not merely be hidden.
    EXPECT_EQ(screen->findChildren<QLabel*>("group-row-online").size(), 0);

    // Dan is online; the greeting's presence brings in g1's members. The
    // tiles stay (with their hover) and show the new count.
    const QPointer<GroupTile> kept = tile(screen, "g1");
    // Dan is put online before the start, so that the greeting already lists him.
    platform.groups.online.insert(dan.uid);
    run(realtime->start());
    ASSERT_TRUE(waitUntil([&] { return groups->online().value("g1").size() == 2; }));
    run(groups->refresh());
    flush();
    // kept is a QPointer and turns null when its tile is deleted, so this fails if the refresh
    // rebuilds the tiles instead of updating them.
    EXPECT_EQ(tile(screen, "g1"), kept.data());
    EXPECT_EQ(tile(screen, "g1")->online(), 2);
    EXPECT_EQ(tile(screen, "g1")->findChild<QLabel*>("group-row-online")->text(), "2");
    EXPECT_EQ(tile(screen, "g2")->online(), 2);
    run(realtime->stop());

    // A tap opens the group.
    tap("group-g2");
    EXPECT_EQ(router->path(), "/groups/g2");
}

TEST_F(GroupsList, EmptyStateWaitsForTheRefreshAndFollowsTheInvitations) {
    fake::FakeUser& ana = signInAna();
    platform.groups.addGroup("g-super", "Supergrup", "");
    platform.groups.group("g-super")->group["supergroupId"] = "gog1";
    platform.groups.addMember("g-super", ana.uid);
    platform.groups.addGroup("g3", "Parcul", "", "secondary");
    const QString inv = platform.groups.addInvite("g3", "", ana.uid);
    // The delay holds the reply back past settle(), so the page can be looked at while loading:
    // the empty state must not flash up before the answer is known.
    platform.server.setDelay("GET", "/api/groups", 150);
    router->go("/groups");
    auto* screen = qobject_cast<GroupsScreen*>(router->topScreen());
    settle();
    EXPECT_TRUE(groups->loading());
    EXPECT_FALSE(shows("groups-empty"));
    ASSERT_TRUE(waitUntil([&] { return !groups->loading(); }));
    flush();
    // Only a supergroup record: nothing to list, the invitation above the empty state.
    EXPECT_EQ(order(screen), QStringList{"invite:" + inv});
    ASSERT_TRUE(shows("groups-empty"));
    EXPECT_LT(find("groups-invites")->mapTo(screen, QPoint()).y(),
              find("groups-empty")->mapTo(screen, QPoint()).y());
    platform.server.clearReplies();
}

TEST_F(GroupsList, AcceptingAndDecliningGoThroughTheCards) {
    fake::FakeUser& ana = signInAna();
    platform.groups.addGroup("g1", "Vecinii", "", "secondary");
    platform.groups.addGroup("g2", "Parcul", "", "secondary");
    const QString in = platform.groups.addInvite("g1", "", ana.uid);
    const QString out = platform.groups.addInvite("g2", "", ana.uid);
    GroupsScreen* screen = openList();
    // Invitations do not count as groups, so the empty state is up until the first one is
    // accepted.
    ASSERT_TRUE(shows("groups-empty"));

    click("invite-accept-" + in);
    ASSERT_TRUE(waitUntil([&] { return requests("POST", "/api/invites/" + in + "/accept") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return tile(screen, "g1") != nullptr; }));
    EXPECT_EQ(toast(), "Ai intrat în „Vecinii”");
    EXPECT_FALSE(shows("groups-empty"));

    click("invite-decline-" + out);
    ASSERT_TRUE(
        waitUntil([&] { return requests("POST", "/api/invites/" + out + "/decline") == 1; }));
    // The request is counted when it arrives, before the list has reacted to the reply, so this
    // waits for the card to go and for g1 to stand alone.
    ASSERT_TRUE(waitUntil([&] {
        return !shows("groups-invites") && order(screen) == QStringList{"group-g1"};
    })) << order(screen).join(' ').toStdString();
}

// Whichever button is pressed, both show busy until the request ends.
TEST_F(GroupsList, BothInvitationButtonsAreBusyWhileEitherRequestRuns) {
    fake::FakeUser& ana = signInAna();
    platform.groups.addGroup("g1", "Vecinii", "", "secondary");
    const QString id = platform.groups.addInvite("g1", "", ana.uid);
    openList();
    for (const char* action : {"accept", "decline"}) {
        SCOPED_TRACE(action);
        const QString path = "/api/invites/" + id + "/" + action;
        // It fails, so the card stays to be looked at afterwards.
        platform.server.setReply("POST", path, fake::Reply::error(500, "Serverul doarme."));
        // Keeps the request running while both buttons are inspected; click() lets events run
        // before it returns.
        platform.server.setDelay("POST", path, 150);
        click("invite-" + QString(action) + "-" + id);
        const QStringList keys{"invite-accept-" + id, "invite-decline-" + id};
        for (const QString& key : keys) {
            auto* button = find<BigButton>(key);
            ASSERT_NE(button, nullptr) << key.toStdString();
            EXPECT_TRUE(button->busy()) << key.toStdString();
            EXPECT_FALSE(button->isEnabled()) << key.toStdString();
        }
        // Usable again once the request has ended.
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return toast() == "Serverul doarme." &&
                   std::all_of(keys.begin(), keys.end(), [&](const QString& key) {
                       // Looked up afresh on each try, so the check does not depend on the card
                       // being the same widget. In the second pass the toast may still be the
                       // first one's, and the button states then tell that the request ended.
                       auto* button = find<BigButton>(key);
                       return button && !button->busy() && button->isEnabled();
                   });
        }));
        EXPECT_EQ(requests("POST", path), 1);
        platform.server.clearReplies();
    }
}

TEST_F(GroupsList, AFailedRefreshKeepsTheListUnderItsMessage) {
    fake::FakeUser& ana = signInAna();
    platform.groups.addGroup("g1", "Vecinii", ana.uid, "secondary");
    GroupsScreen* screen = openList();
    ASSERT_NE(tile(screen, "g1"), nullptr);
    // A refresh that fails must keep the groups loaded earlier and just add the message; the next
    // good one removes it.
    platform.server.setReply("GET", "/api/groups", fake::Reply::error(500, "Serverul doarme."));
    run(groups->refresh());
    flush();
    EXPECT_EQ(text("groups-error"), "Serverul doarme.");
    EXPECT_NE(tile(screen, "g1"), nullptr);
    platform.server.clearReplies();
    run(groups->refresh());
    flush();
    EXPECT_FALSE(shows("groups-error"));
}

} // namespace

namespace {

TEST_F(GroupsList, RefreshesOnStartAndOnReturnAndCarriesIdsAsOneSegment) {
    fake::FakeUser& ana = signInAna();
    // A slash inside the id tells whether it is encoded: g/x must become g%2Fx, since a bare slash
    // would split it into two segments and the pattern /groups/:id would not match.
    platform.groups.addGroup("g/x", "Cu bară", ana.uid, "secondary");
    GroupsScreen* screen = openList();
    EXPECT_EQ(requests("GET", "/api/groups"), 1);
    // The id travels encoded into the route and into the request path.
    tap("group-g/x");
    EXPECT_EQ(router->history().last(), "/groups/g%2Fx");
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g%2Fx") == 1; }));
    // Going back shows the same screen object, so the second request comes from its return and not
    // from a new screen's start.
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups") == 2; }));
    EXPECT_EQ(router->topScreen(), screen);
}

} // namespace
