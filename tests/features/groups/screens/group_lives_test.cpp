/*
 * Drives the lives of one group through the banner on its screen, the page that lists them and the
 * page that names a new one. A fake server answers the requests, and the polling follows a clock
 * that the tests advance by hand. The tests mostly count requests and read what the widgets show,
 * so they wait for the network and flush before checking. Names given to lives are also checked in
 * the stored settings, because the next opening of the name page starts from them.
 */
#include "core/app_config.h"
#include "features/controls/group_live_banner.h"
#include "features/controls/group_live_card.h"
#include "features/controls/group_live_name_page.h"
#include "features/controls/group_lives_loader.h"
#include "features/controls/group_lives_page.h"
#include "features/controls/live_band.h"
#include "features/groups/screens/group_screen.h"
#include "groups_screens_fixture.h"
#include "ui/router/page_history.h"

#include <QRadioButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class GroupLives : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan";
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
    }
    // Returns once the detail has arrived and the widgets built from it have been flushed, so a
    // test can look up the icons of the screen straight away.
    GroupScreen* openGroup() {
        router->go("/groups/g1");
        auto* screen = qobject_cast<GroupScreen*>(router->topScreen());
        waitUntil([&] { return screen->detail().has_value(); });
        flush();
        return screen;
    }
    // Counts the list requests made so far, whoever sent them. The banner and the page of lives
    // share this address, so tests compare a count before and after a step.
    int livesAsked() const { return requests("GET", "/api/lives/group/g1"); }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

TEST_F(GroupLives, TheBannerAsksEveryTwentySecondsAndShowsACardOrABand) {
    platform.lives.addLive("g1", "Ședința", *dan);
    GroupScreen* screen = openGroup();
    ASSERT_TRUE(waitUntil([&] { return shows("group-live-live-1"); }));
    // Redraws of the screen keep the banner and its rhythm.
    run(groups->refresh());
    // The refresh may redraw the screen, but a banner built again would load again; a count still
    // at 1 shows that the first one was kept.
    flush();
    EXPECT_EQ(livesAsked(), 1);
    auto* card = find<LiveBand>("group-live-live-1");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), "LIVE acum · Ședința");
    EXPECT_EQ(card->subtitle(), "Dan");
    EXPECT_FALSE(shows("group-lives-many"));

    // One millisecond short of the twenty seconds, so the count stays at 1; the single millisecond
    // advanced below completes the interval and brings the second request.
    clock.advance(19999);
    settle();
    EXPECT_EQ(livesAsked(), 1);
    // Added between two polls, so the screen can learn of them only from the next reply. With
    // three lives the single card gives way to one band that counts them and joins their titles.
    platform.lives.addLive("g1", "Bugetul", *dan);
    platform.lives.addLive("g1", "Parcul", *dan);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return shows("group-lives-many"); }));
    EXPECT_EQ(livesAsked(), 2);
    auto* band = find<LiveBand>("group-lives-many");
    EXPECT_EQ(band->title(), "LIVE acum · 3 live-uri în grup");
    EXPECT_EQ(band->subtitle(), "Ședința · Bugetul · Parcul");
    EXPECT_EQ(band->action(), "Vezi");

    // The server stops answering: the band stays.
    platform.server.setReply("GET", "/api/lives/group/g1", fake::Reply::error(500, "x"));
    clock.advance(20000);
    // The third request shows that polling went on; the short settle then lets the error arrive
    // before the band is checked.
    ASSERT_TRUE(waitUntil([&] { return livesAsked() == 3; }));
    settle(50);
    EXPECT_TRUE(shows("group-lives-many"));
    platform.server.clearReplies();

    // The page of all lives polls too; closing it makes the banner ask at once.
    band->tap();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLivesPage*>(router->topScreen()); }));
    ASSERT_TRUE(
        waitUntil([&] { return router->topScreen()->findChildren<GroupLiveCard*>().size() == 3; }));
    // Taken while the page of lives is still on top, since its own loads raise the same count. The
    // pop must add one request without the clock moving.
    const int before = livesAsked();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return livesAsked() == before + 1; }));
    Q_UNUSED(screen);

    // Once closed, nothing asks any more.
    router->go("/groups");
    flush();
    const int closed = livesAsked();
    // Three whole intervals pass, so a timer left running would show in the count.
    clock.advance(60000);
    settle(50);
    EXPECT_EQ(livesAsked(), closed);
}

TEST_F(GroupLives, ANewerListIsNotUndoneByAnOlderReply) {
    platform.lives.addLive("g1", "Ședința", *dan);
    GroupScreen* screen = openGroup();
    ASSERT_TRUE(waitUntil([&] { return shows("group-live-live-1"); }));
    GroupLivesLoader* loader = screen->banner()->loader();
    platform.server.setDelay("GET", "/api/lives/group/g1", 300);
    loader->load(); // answers late with one live
    // Gives the first request time to reach the server while the delay is set and only one live
    // exists. Clearing the delay and adding the second live any sooner could change the very reply
    // meant to be old.
    settle(30);
    platform.server.clearReplies();
    platform.lives.addLive("g1", "Bugetul", *dan);
    loader->load();
    ASSERT_TRUE(waitUntil([&] { return shows("group-lives-many"); }));
    // Outlasts the delay of 300, so the old reply with one live has come in by the time the list
    // is checked for two.
    settle(400);
    EXPECT_TRUE(shows("group-lives-many"));
    EXPECT_EQ(loader->lives()->size(), 2u);
}

TEST_F(GroupLives, TheLivesPageWaitsThenSaysWhenNothingRuns) {
    router->go("/groups");
    flush();
    // The first load fails, which must leave the waiting view in place: an error does not prove
    // that the group has no lives. Only the empty list from the next poll brings the text that
    // says so.
    platform.server.setReply("GET", "/api/lives/group/g1", fake::Reply::error(500, "x"));
    pushPage(router->topScreen(), new GroupLivesPage(session->api(), "g1", clock));
    flush();
    settle(50);
    EXPECT_TRUE(shows("group-lives-loading"));
    platform.server.clearReplies();
    clock.advance(GroupLivesLoader::kPollMs);
    ASSERT_TRUE(waitUntil([&] { return shows("group-lives-none"); }));
    EXPECT_EQ(text("group-lives-none"), "Niciun live pornit acum în grup.");
}

TEST_F(GroupLives, TheNamePageRemembersTheDefaultAndReturnsTheLive) {
    // The limit of 6 set here has to come back as maxVideoGuests in the request body below.
    loadParams({{"groups.liveVideoGuests", 6}});
    openGroup();
    // A double press opens one name page.
    const int depth = router->depth();
    auto* liveButton = find<QAbstractButton>("group-live-icon");
    ASSERT_NE(liveButton, nullptr);
    // Both presses come before any wait, so the second arrives while the first may still be
    // opening its page. A depth of exactly one more shows that it added nothing.
    liveButton->click();
    liveButton->click();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
    flush();
    EXPECT_EQ(router->depth(), depth + 1);
    EXPECT_EQ(find<QLineEdit>("live-name-default")->text(), "Live în Vecinii");
    // Two presses while the request runs make one live.
    platform.server.setDelay("POST", "/api/lives", 100);
    click("live-name-next");
    click("live-name-next");
    ASSERT_TRUE(waitUntil([&] { return router->path().startsWith("/precheck/"); }));
    EXPECT_EQ(requests("POST", "/api/lives"), 1);
    const Json live = platform.lives.lives.back();
    EXPECT_EQ(router->path(), "/precheck/" + QString::fromStdString(live["id"].get<std::string>()));
    EXPECT_EQ(lastBody("POST", "/api/lives"), (Json{{"title", "Live în Vecinii"},
                                                    {"category", "Grup"},
                                                    {"description", ""},
                                                    {"allowRequests", true},
                                                    {"maxVideoGuests", 6},
                                                    {"groupId", "g1"}}));
    EXPECT_EQ(config->readText("group_live_name.g1"), QString("Live în Vecinii"));
    // The fallback passed here is true, so a false result can come only from a stored value: the
    // page saved that the default name was chosen.
    EXPECT_FALSE(config->readBool("group_live_name_specific.g1", true));
    platform.server.clearReplies();

    // A name for this live only keeps the default and is preselected next time.
    openGroup();
    click("group-live-icon");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
    // Editing the default and going on stores the new text, which the later openings are expected
    // to show.
    find<QLineEdit>("live-name-default")->setText("Ședința noastră");
    click("live-name-next");
    ASSERT_TRUE(waitUntil([&] { return router->path().startsWith("/precheck/"); }));
    openGroup();
    click("group-live-icon");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
    click("live-name-use-specific");
    // Spaces alone count as no name: the page stays open and asks for one, so the real name can be
    // typed into the same field.
    type("live-name-specific", "   ");
    click("live-name-next");
    EXPECT_EQ(toast(), "Scrie numele acestui live");
    const int sent = requests("POST", "/api/lives");
    type("live-name-specific", "Comisia de buget");
    click("live-name-next");
    ASSERT_TRUE(waitUntil([&] { return requests("POST", "/api/lives") == sent + 1; }));
    EXPECT_EQ(lastBody("POST", "/api/lives")["title"], "Comisia de buget");
    // The live was sent with its specific name while the stored default remains the one from the
    // live before.
    EXPECT_EQ(config->readText("group_live_name.g1"), QString("Ședința noastră"));
    ASSERT_TRUE(waitUntil([&] { return router->path().startsWith("/precheck/"); }));

    openGroup();
    click("group-live-icon");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<GroupLiveNamePage*>(router->topScreen()); }));
    auto* page = qobject_cast<GroupLiveNamePage*>(router->topScreen());
    // The choice of a specific name is remembered but its text is not, so the field starts empty.
    EXPECT_FALSE(page->useDefault());
    EXPECT_TRUE(page->findChild<QLineEdit*>("live-name-specific")->text().isEmpty());
    EXPECT_EQ(page->findChild<QLineEdit*>("live-name-default")->text(), "Ședința noastră");

    // Back creates nothing and goes nowhere.
    const int before = requests("POST", "/api/lives");
    router->pop();
    flush();
    EXPECT_EQ(router->path(), "/groups/g1");
    EXPECT_EQ(requests("POST", "/api/lives"), before);
}

TEST_F(GroupLives, TheLeadersLiveKeepsItsOwnNameAndSaysSo) {
    router->go("/groups");
    flush();
    // Pushed directly with its last argument true, which makes the live one for the leaders; the
    // result completes when the page closes with a value.
    auto result =
        pushPage(router->topScreen(),
                 new GroupLiveNamePage(session->api(), *config, params.get(), "g1", "Cluj", true));
    flush();
    EXPECT_EQ(find<QLineEdit>("live-name-default")->text(), "Liderii din Cluj");
    click("live-name-next");
    ASSERT_TRUE(waitUntil([&] { return result.done(); }));
    EXPECT_TRUE(result.valueAs<QString>().has_value());
    const Json body = lastBody("POST", "/api/lives");
    EXPECT_EQ(body["leaders"], true);
    EXPECT_EQ(body["maxVideoGuests"], 0);
    // The leaders' name has a key of its own. The plain key of the group stays unset, so neither
    // default can replace the other.
    EXPECT_EQ(config->readText("group_live_name.g1.leaders"), QString("Liderii din Cluj"));
    EXPECT_EQ(config->readText("group_live_name.g1"), std::nullopt);
}

} // namespace
