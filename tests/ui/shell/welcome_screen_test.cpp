/*
 * Tests the hub page at "/home" through the real router and session against a fake server: what a
 * user's rights and guest flag reveal, the greeting, the unread count, invitations, the update
 * offer and sign-out. A test usually prepares the fake server first, signs in and then opens the
 * hub, because the hub starts loading as soon as it is shown. Replies arrive asynchronously, so
 * tests wait for a request count or a visible result, and add a short settle where they must show
 * that nothing more happens. Polling is driven by the fixture's clock instead of real time.
 */
#include "shell_fixture.h"
#include "ui/kit/bottom_nav.h"
#include "ui/shell/invite_card.h"
#include "ui/shell/welcome_hero.h"
#include "ui/shell/welcome_screen.h"

#include <QDir>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The order matters: shownControls() reports in this order, and the expected lists are compared
// element by element.
const QStringList kControls = {"home-calendar", "home-help",   "home-exit", "home-menu",
                               "home-lives",    "home-groups", "home-gog",  "home-roles"};

const QStringList kAllRights = {"home.calendar",    "home.help",           "home.groups",
                                "home.supergroups", "home.roles",          "home.org",
                                "menu.settings",    "menu.lives",          "menu.live_start",
                                "menu.search",      "menu.external_media", "home.exmedia_share",
                                "menu.geo",         "menu.my_location",    "menu.update"};

// The list is taken by value, so the shared constant stays whole. Calls can be nested to drop two
// rights.
QStringList without(QStringList list, const QString& gone) {
    list.removeAll(gone);
    return list;
}

class HubTest : public ShellFixture {
protected:
    // The hub as the router shows it at "/home".
    WelcomeScreen* openHub() {
        router->go("/home");
        auto* hub = qobject_cast<WelcomeScreen*>(router->topScreen());
        settle();
        return hub;
    }

    // Visibility is judged relative to the hub, so a control hidden together with its parent
    // section counts as not shown, while the state of the window around the hub does not matter.
    static bool shows(QWidget* hub, const QString& key) {
        auto* w = hub->findChild<QWidget*>(key);
        return w && w->isVisibleTo(hub);
    }
    static QStringList shownControls(QWidget* hub) {
        QStringList out;
        for (const QString& k : kControls)
            if (shows(hub, k)) out << k;
        return out;
    }
    // Opens the menu, reads its entries and closes it again.
    static QStringList menuLabels(WelcomeScreen* hub) {
        hub->findChild<QAbstractButton*>("home-menu")->click();
        QStringList out;
        QMenu* menu = hub->menu();
        if (!menu) return out;
        for (QAction* a : menu->actions())
            out << a->text();
        menu->close();
        flush();
        return out;
    }
    // Hidden cards are left out, and the ids come in the order in which the cards sit in the
    // widget tree.
    static QStringList inviteIds(QWidget* hub) {
        QStringList out;
        for (InviteCard* c : hub->findChildren<InviteCard*>())
            if (c->isVisibleTo(hub)) out << c->invite().id;
        return out;
    }
    int unreadShown(WelcomeScreen* hub) const { return hub->findChild<BottomNav*>()->unread(); }
};

// --- Gates of the header, the column and the menu -------------------------------------------

struct GateRow {
    const char* name;
    bool guest;
    // No list at all is different from a short one: without a list a member passes the rights
    // checks, while with one only the named actions pass.
    std::optional<QStringList> actions;
    QStringList controls;
    QStringList menu;
    bool invites;
};

// Compared with the full menu, a guest lacks starting a live, the streams by group, the geographic
// entry and the own location, even when no right is withheld.
const QStringList kGuestMenu = {"Setări", "Live-uri", "Caută", "External Media Items",
                                "Verifică actualizări"};
const QStringList kFullMenu = {"Setări",
                               "Live-uri",
                               "Pornește un live",
                               "Caută",
                               "External Media Items",
                               "External Streams pe grupuri",
                               "Organizare geografică",
                               "Locația mea",
                               "Verifică actualizări"};

class HubGates : public HubTest, public ::testing::WithParamInterface<GateRow> {};

TEST_P(HubGates, ShowsWhatTheUsersRightsAndGuestFlagAllow) {
    const GateRow& row = GetParam();
    fake::FakeUser& u = signInWith([&](fake::FakeUser& user) {
        user.guest = row.guest;
        user.actions = row.actions;
    });
    platform.groups.addGroup("g1", "Vecinii", "");
    platform.groups.addInvite("g1", "", u.uid);
    // The service holds the invitation whoever the user is; the hub decides.
    run(groups->refresh());
    ASSERT_EQ(groups->invites().size(), 1u);
    // The refresh above already asked for the groups once. Without this reset the counts below
    // would be 2 for a member and 1 for a guest, instead of 1 and 0.
    platform.server.clearRequests();

    WelcomeScreen* hub = openHub();
    ASSERT_NE(hub, nullptr);
    // Guests get no groups refresh at start; everyone else exactly one.
    if (!row.guest) {
        ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups") > 0; }));
    }
    // The wait above ends at the first request; this pause gives a surplus one time to show up, so
    // that "exactly one" is really tested. For a guest it is the only wait, since there is no
    // request to wait for.
    settle(50);
    EXPECT_EQ(requests("GET", "/api/groups"), row.guest ? 0 : 1);
    EXPECT_EQ(shownControls(hub), row.controls);
    EXPECT_EQ(shows(hub, "home-invites"), row.invites);
    EXPECT_EQ(inviteIds(hub).size(), row.invites ? 1u : 0u);
    EXPECT_TRUE(shows(hub, "home-hero"));
    EXPECT_EQ(menuLabels(hub), row.menu);
}

// The rows separate the two gates. The guest flag alone hides the calendar, groups and roles
// buttons and the invitations, and brings in the lives button, which no member row has. A member
// with only "menu.settings" keeps the exit and menu buttons and the invitations, so those do not
// depend on the actions list. Dropping "home.help" and "menu.update" removes one button and one
// menu entry from the guest's set.
INSTANTIATE_TEST_SUITE_P(
    Rights, HubGates,
    ::testing::Values(GateRow{"GuestAllowedEverything",
                              true,
                              std::nullopt,
                              {"home-help", "home-exit", "home-menu", "home-lives"},
                              kGuestMenu,
                              false},
                      GateRow{"MemberWithoutActionsList",
                              false,
                              std::nullopt,
                              {"home-calendar", "home-help", "home-exit", "home-menu",
                               "home-groups", "home-gog", "home-roles"},
                              kFullMenu,
                              true},
                      GateRow{"MemberWithoutRoles",
                              false,
                              without(kAllRights, "home.roles"),
                              {"home-calendar", "home-help", "home-exit", "home-menu",
                               "home-groups", "home-gog"},
                              kFullMenu,
                              true},
                      GateRow{"MemberWithSettingsOnly",
                              false,
                              QStringList{"menu.settings"},
                              {"home-exit", "home-menu"},
                              {"Setări"},
                              true},
                      GateRow{"GuestWithoutUpdateOrHelp",
                              true,
                              without(without(kAllRights, "menu.update"), "home.help"),
                              {"home-exit", "home-menu", "home-lives"},
                              {"Setări", "Live-uri", "Caută", "External Media Items"},
                              false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HubTest, WithoutAUserEveryGatePassesButTheHubIsAGuests) {
    // A moment after sign-out: nobody in the session.
    auto* hub = new WelcomeScreen(context.session, context.groups, context.config, clock);
    std::unique_ptr<QWidget> holder(hub);
    hub->resize(600, 800);
    hub->show();
    settle();
    // The result equals the guest row that has no actions list: a missing user withholds no right
    // but is still treated as a guest.
    EXPECT_EQ(shownControls(hub),
              (QStringList{"home-help", "home-exit", "home-menu", "home-lives"}));
    EXPECT_EQ(menuLabels(hub), kGuestMenu);
    EXPECT_EQ(hub->findChild<WelcomeHero*>()->greeting(), "Bun venit!");
}

TEST_F(HubTest, GreetsByDisplayNameThenUserNameThenNobody) {
    struct Row {
        QString displayName, username, greeting;
    };
    const std::vector<Row> rows = {{"Ana Popescu", "ana", "Bun venit, Ana Popescu!"},
                                   {"", "ana", "Bun venit, ana!"},
                                   {"", "", "Bun venit!"}};
    fake::FakeUser& u = signInWith();
    for (const Row& r : rows) {
        u.displayName = r.displayName;
        u.username = r.username;
        // Changing the fake account alters only the server's side; the session sees the new names
        // after this reload.
        run(session->refreshMe());
        WelcomeScreen* hub = openHub();
        EXPECT_EQ(hub->findChild<WelcomeHero*>()->greeting(), r.greeting);
        // Going elsewhere drops the hub, so the next round builds a new one and greets with the
        // names just loaded.
        router->go("/settings");
        flush();
    }
}

TEST_F(HubTest, MenuEntriesOpenTheirRoutesAboveTheHub) {
    signInWith();
    WelcomeScreen* hub = openHub();
    hub->findChild<QAbstractButton*>("home-menu")->click();
    QAction* search = nullptr;
    for (QAction* a : hub->menu()->actions())
        if (a->text() == "Caută") search = a;
    ASSERT_NE(search, nullptr);
    search->trigger();
    flush();
    // The hub stays below the opened page, which is why the pop further down returns to it and the
    // hub pointer can still be used.
    EXPECT_EQ(router->history(), (QStringList{"/home", "/search"}));

    // "Grupurile mele" replaces the hub.
    router->pop();
    flush();
    hub->findChild<QAbstractButton*>("home-groups")->click();
    flush();
    // A single entry in the history shows that the hub was replaced, not covered.
    EXPECT_EQ(router->history(), QStringList{"/groups"});
}

TEST_F(HubTest, MyLocationOpensTheValidationPage) {
    signInWith();
    WelcomeScreen* hub = openHub();
    hub->findChild<QAbstractButton*>("home-menu")->click();
    QAction* mine = hub->menu()->findChild<QAction*>("home-my-location");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->text(), "Locația mea");
    mine->trigger();
    flush();
    EXPECT_TRUE(router->path().startsWith("/p/"));
    // The path is checked only by its prefix, so the object name is what pins down the page.
    EXPECT_EQ(router->topScreen()->objectName(), "loc-validare");
}

// --- The unread count ---------------------------------------------------------------------

TEST_F(HubTest, UnreadCountFollowsTheRepliesAndKeepsItThroughFailures) {
    fake::FakeUser& u = signInWith();
    platform.notifications.addUnread(u.uid, 3);
    WelcomeScreen* hub = openHub();
    ASSERT_TRUE(waitUntil([&] { return unreadShown(hub) == 3; }));
    auto* badge = hub->findChild<QLabel*>("nav-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "3");

    struct Step {
        const char* what;
        fake::Reply reply;
        int shown;
    };
    // The steps run in this order on one hub, and each expected value starts from the one before:
    // 3 is kept through three unusable replies, 5.9 is cut to 5, and a missing count then brings
    // it to 0. A failed or unreadable reply therefore differs from a readable one that has no
    // count.
    const std::vector<Step> steps = {
        {"server error keeps the count", fake::Reply::error(500, "Eroare internă"), 3},
        {"a reply that is not an object keeps it", fake::Reply::json(Json::array()), 3},
        {"a text count is unreadable and keeps it", fake::Reply::json({{"unread", "x"}}), 3},
        {"a fractional count is cut", fake::Reply::json({{"unread", 5.9}}), 5},
        {"a missing count is 0", fake::Reply::json({{"items", Json::array()}}), 0},
        {"a null count is 0 too", fake::Reply::json({{"unread", nullptr}}), 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Taken before the clock moves, so the wait below is met by this step's own poll and not
        // by an earlier one.
        const int before = requests("GET", "/api/notifications");
        platform.server.setReply("GET", "/api/notifications", s.reply);
        clock.advance(WelcomeScreen::kPollMs);
        ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/notifications") > before; }));
        EXPECT_TRUE(waitUntil([&] { return unreadShown(hub) == s.shown; }));
        // A kept count looks the same before the answer lands: give it time to undo it.
        settle(30);
        EXPECT_EQ(unreadShown(hub), s.shown);
    }
    // At 0 the badge is removed instead of showing a zero.
    EXPECT_EQ(hub->findChild<QLabel*>("nav-badge"), nullptr);
}

TEST_F(HubTest, PollsEveryEightSecondsWhileOnTheStackAndStopsWhenGone) {
    signInWith();
    openHub();
    auto polls = [&] { return requests("GET", "/api/notifications"); };
    ASSERT_TRUE(waitUntil([&] { return polls() == 1; }));
    // Stops one millisecond short of the interval, then adds it: the poll must come at exactly
    // kPollMs, not before.
    clock.advance(WelcomeScreen::kPollMs - 1);
    settle(30);
    EXPECT_EQ(polls(), 1);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return polls() == 2; }));

    // Covered by a pushed page the hub keeps polling.
    router->push("/settings");
    flush();
    clock.advance(WelcomeScreen::kPollMs);
    ASSERT_TRUE(waitUntil([&] { return polls() == 3; }));

    // Coming back reloads the count and the groups.
    const int groupsBefore = requests("GET", "/api/groups");
    router->pop();
    // The clock has not moved since poll 3, so this fourth request comes from the return itself
    // and not from the timer.
    ASSERT_TRUE(waitUntil([&] { return polls() == 4; }));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups") == groupsBefore + 1; }));

    // Another location ends the hub and its timer.
    router->go("/groups");
    flush();
    // Three whole intervals pass. A timer that outlived the hub would have raised the count above
    // 4.
    clock.advance(3 * WelcomeScreen::kPollMs);
    settle(50);
    EXPECT_EQ(polls(), 4);
}

// --- Invitations --------------------------------------------------------------------------

class HubInvites : public HubTest {
protected:
    void SetUp() override {
        // Data is prepared on the fake server before the hub opens, so its first groups refresh
        // brings both invitations. The setup then waits for the two cards, and the tests can rely
        // on them from their first line.
        HubTest::SetUp();
        ana = &signInWith();
        bob = &platform.accounts.addUser("bob", "bob@quorvane.test", "parola123");
        bob->displayName = "Bob Ionescu";
        platform.groups.addGroup("g1", "Vecinii", bob->uid, "primary");
        platform.groups.addGroup("g2", "Biblioteca", bob->uid, "secondary");
        first = platform.groups.addInvite("g1", bob->uid, ana->uid);
        second = platform.groups.addInvite("g2", bob->uid, ana->uid);
        hub = openHub();
        ASSERT_TRUE(waitUntil([&] { return inviteIds(hub).size() == 2; }));
    }
    // Searches afresh on every call and gives null once the card is gone. Tests look a card up
    // again after a reply instead of keeping an old pointer.
    InviteCard* card(const QString& id) const {
        for (InviteCard* c : hub->findChildren<InviteCard*>())
            if (c->invite().id == id) return c;
        return nullptr;
    }
    // Does not settle after the click, unlike other helpers, so a test can still see the state
    // before the server's reply.
    void press(const QString& key) {
        auto* b = hub->findChild<QAbstractButton*>(key);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* bob = nullptr;
    QString first, second;
    WelcomeScreen* hub = nullptr;
};

TEST_F(HubInvites, ListsEachInvitationInTheServicesOrder) {
    EXPECT_TRUE(shows(hub, "home-invites"));
    EXPECT_EQ(inviteIds(hub), (QStringList{first, second}));
    InviteCard* c = card(first);
    EXPECT_EQ(c->findChild<QLabel*>("invite-text")->text(), "Bob Ionescu te invită în „Vecinii”");
    EXPECT_EQ(c->findChild<QLabel*>("invite-tier")->text(), "primar");
    EXPECT_EQ(card(second)->findChild<QLabel*>("invite-tier")->text(), "secundar");
}

TEST_F(HubInvites, AcceptingEntersTheGroupAndTheCardGoesAway) {
    press("invite-accept-" + first);
    // Read straight after the click, while the request is still under way.
    EXPECT_TRUE(card(first)->busy());
    ASSERT_TRUE(waitUntil([&] { return inviteIds(hub) == QStringList{second}; }));
    EXPECT_EQ(requests("POST", "/api/invites/" + first + "/accept"), 1);
    EXPECT_EQ(toast(), "Ai intrat în „Vecinii”");
    // Accepting must also change the groups service, not just remove the card: the group is now
    // one of its own.
    EXPECT_TRUE(groups->byId("g1").has_value());
}

TEST_F(HubInvites, DecliningRefusesAndTheCardGoesAway) {
    press("invite-decline-" + second);
    ASSERT_TRUE(waitUntil([&] { return inviteIds(hub) == QStringList{first}; }));
    EXPECT_EQ(requests("POST", "/api/invites/" + second + "/decline"), 1);
    EXPECT_EQ(toast(), "Invitație refuzată");
    EXPECT_FALSE(groups->byId("g2").has_value());
}

TEST_F(HubInvites, AFailureIsToastedAndTheCardCanBeUsedAgain) {
    platform.server.setReply("POST", "/api/invites/" + first + "/accept",
                             fake::Reply::error(403, "Grupul e plin."));
    press("invite-accept-" + first);
    ASSERT_TRUE(waitUntil([&] { return toast() == "Grupul e plin."; }));
    // The toast can appear before the card is usable again, and a late refresh could still remove
    // it; the pause lets both finish before the card is examined.
    settle(30);
    ASSERT_NE(card(first), nullptr);
    EXPECT_FALSE(card(first)->busy());
    EXPECT_TRUE(hub->findChild<QAbstractButton*>("invite-accept-" + first)->isEnabled());
    EXPECT_EQ(inviteIds(hub), (QStringList{first, second}));
}

// --- Start and sign-out -------------------------------------------------------------------

TEST_F(HubTest, OffersTheUpdateOnceWhenItStartsNotOnReturn) {
    signInWith();
    // Set before the hub opens, because the offer is made when the hub starts.
    platform.manifest = Json{{"version", "0.1.680p"}, {"build", 680}, {"file", "q.zip"}};
    openHub();
    AskDialog* offer = waitDialog("update-dialog");
    ASSERT_NE(offer, nullptr);
    answer(offer, "update-no");
    // Well past the minute: a return to the hub still asks nothing.
    clock.moveClock(120000);
    router->push("/settings");
    flush();
    router->pop();
    flush();
    settle(50);
    EXPECT_TRUE(dialogs("update-dialog").isEmpty());
    // One request in total: the return does not even ask the server, so the missing dialog is not
    // just the result of a refused offer.
    EXPECT_EQ(manifestRequests(), 1);
}

struct ExitRow {
    const char* name;
    bool logoutFails;
};
class HubExit : public HubTest, public ::testing::WithParamInterface<ExitRow> {};

// A second press while the server is told signs out no second time.
TEST_P(HubExit, SignsOutOnceAndLandsOnLogin) {
    signInWith();
    // With an error from the server the expectations stay the same: the user and the token are
    // dropped locally and the login page appears.
    if (GetParam().logoutFails)
        platform.server.setReply("POST", "/api/me/logout", fake::Reply::error(500, "Eroare"));
    WelcomeScreen* hub = openHub();
    auto* exit = hub->findChild<QAbstractButton*>("home-exit");
    exit->click();
    EXPECT_FALSE(exit->isEnabled()) << "busy while the server is told";
    // Qt ignores click() on a disabled button, so disabling it at the first press is what keeps
    // the logout request to one.
    exit->click();
    ASSERT_TRUE(waitUntil([&] { return router->path() == "/login"; }));
    EXPECT_EQ(requests("POST", "/api/me/logout"), 1);
    EXPECT_FALSE(session->user().has_value());
    EXPECT_FALSE(session->api().token().has_value());
    // The login page stands alone on the stack, so there is no signed-in page to go back to.
    EXPECT_EQ(router->depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(Logout, HubExit,
                         ::testing::Values(ExitRow{"ServerAccepts", false},
                                           ExitRow{"ServerFails", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- How it looks -------------------------------------------------------------------------

TEST_F(HubTest, Screenshot) {
    fake::FakeUser& ana = signInWith([](fake::FakeUser& u) { u.displayName = "Ana Popescu"; });
    fake::FakeUser& bob = platform.accounts.addUser("bob", "bob@quorvane.test", "parola123");
    bob.displayName = "Bob Ionescu";
    platform.groups.addGroup("g1", "Cartierul Florilor", bob.uid, "primary");
    platform.groups.addInvite("g1", bob.uid, ana.uid);
    platform.notifications.addUnread(ana.uid, 4);
    // A fixed size keeps the picture's layout independent of the default window size.
    router->resize(1280, 900);
    WelcomeScreen* hub = openHub();
    // The invitation and the unread count arrive in separate replies. Waiting for both keeps a
    // half-loaded hub out of the picture.
    ASSERT_TRUE(waitUntil([&] { return inviteIds(hub).size() == 1 && hub->unread() == 4; }));
    settle(50);

    // The environment variable chooses the output folder; when it is unset or empty, a folder
    // below the system's temporary directory is used. The folder is created first because saving a
    // picture does not create it.
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath("quorvane-test-out");
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath("shell-home-hub.png");
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
