/*
 * Checks the lives list, the search page and the inbox against the fake server, along with the
 * plain functions that write a live card's text and choose where a notice leads. Polling and the
 * search delay run on `clock`, which tests move by hand, while `settle()` and `waitUntil` let
 * requests and answers go through. Tests therefore advance the clock first and then wait for the
 * page. The server's request log shows how often a page asked, and it is cleared where a count
 * must start from zero.
 */
#include "features/controls/live_band.h"
#include "shell_pages_fixture.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/info_card.h"
#include "ui/shell/live_card.h"
#include "ui/shell/lives_screen.h"
#include "ui/shell/notifications_screen.h"
#include "ui/shell/search_screen.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class LivesTest : public ShellPagesFixture {
protected:
    // Ids of the cards on show, in the order the widget tree gives them. The prefix "live-card-"
    // is 10 characters long, so "live-card-l1" gives "l1". Visibility is asked relative to the
    // screen, so it does not depend on the window being shown.
    QStringList liveCards() const {
        QStringList out;
        for (auto* c : router->topScreen()->findChildren<InfoCard*>())
            if (c->objectName().startsWith("live-card-") && c->isVisibleTo(router->topScreen()))
                out << c->objectName().mid(10);
        return out;
    }
    // Only for screens that have a bottom bar, since the lookup is not checked.
    int badge() const { return router->topScreen()->findChild<BottomNav*>()->unread(); }
};

TEST_F(LivesTest, PollsEveryEightSecondsAndKeepsListsThroughAFailure) {
    signInWith();
    platform.shell.lives = Json::array({live("l1", "Primul")});
    platform.notifications.addUnread(platform.accounts.all().first()->uid, 2);
    auto* screen = open<LivesScreen>("/lives");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return liveCards() == QStringList{"l1"}; }));
    EXPECT_EQ(badge(), 2);
    // Every poll lands in the cards already shown.
    const QPointer<InfoCard> first = child<InfoCard>("live-card-l1");

    platform.shell.lives.push_back(live("l2", "Al doilea"));
    // One millisecond short of a period: the new live must not show yet. The single millisecond
    // added below completes the period and starts the poll.
    clock.advance(LivesScreen::kPollMs - 1);
    settle();
    EXPECT_EQ(liveCards(), QStringList{"l1"});
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return liveCards() == (QStringList{"l1", "l2"}); }));

    // This answer stays in force until `clearReply`, so polls keep failing in between.
    platform.server.setReply("GET", "/api/lives",
                             fake::Reply::error(500, "Serverul e în mentenanță"));
    clock.advance(LivesScreen::kPollMs);
    ASSERT_TRUE(waitUntil([&] { return shows("lives-error"); }));
    EXPECT_EQ(child<InfoCard>("lives-error")->subtitleLabel()->text(), "Serverul e în mentenanță");
    // The error card stands beside the lists; what was loaded earlier stays on screen.
    EXPECT_EQ(liveCards(), (QStringList{"l1", "l2"}));

    platform.server.clearReply("GET", "/api/lives");
    platform.notifications.addUnread(platform.accounts.all().first()->uid, 1);
    clock.advance(LivesScreen::kPollMs);
    // A good poll takes the error away and also reads the unread count, which goes from 2 to 3.
    ASSERT_TRUE(waitUntil([&] { return !shows("lives-error") && badge() == 3; })) << badge();
    // The card is still the widget from the first load. The `QPointer` would be null had it been
    // deleted and rebuilt.
    EXPECT_EQ(child<InfoCard>("live-card-l1"), first.data());
}

TEST_F(LivesTest, APollWaitsForTheLoadStillRunning) {
    signInWith();
    platform.shell.lives = Json::array({live("l1", "Primul")});
    open<LivesScreen>("/lives");
    ASSERT_TRUE(waitUntil([&] { return liveCards() == QStringList{"l1"}; }));
    // Forgets the first load, so the counts below cover polls only.
    platform.server.clearRequests();
    // The server holds the list for longer than the steps below take.
    platform.server.setDelay("GET", "/api/lives", 2000);
    clock.advance(LivesScreen::kPollMs);
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/lives") == 1; }));
    // A second period ends while the first poll is still unanswered. It must not send a request of
    // its own yet.
    clock.advance(LivesScreen::kPollMs);
    settle();
    EXPECT_EQ(requests("GET", "/api/lives"), 1) << "a second load beside the first";
    // The poll that came meanwhile runs once the first load ends.
    platform.server.clearReply("GET", "/api/lives");
    // The clock is not moved again, so the second request can only be the poll that was put off.
    EXPECT_TRUE(waitUntil([&] { return requests("GET", "/api/lives") == 2; }));
}

TEST_F(LivesTest, CardsShowAudienceAndOnlyTheFirstIsLiveNow) {
    LiveInfo a = LiveInfo::fromJson(live("a", "A"));
    a.viewers = 1500;
    a.speakers = 2;
    const LiveInfo b = LiveInfo::fromJson(live("b", "B"));
    // 1500 viewers are shortened to "1.5K". The second argument is the card's position, and
    // position 0 alone adds "live acum".
    EXPECT_EQ(liveCardSubtitle(a, 0), "Ana · 1.5K spectatori · live acum");
    EXPECT_EQ(liveCardSubtitle(b, 1), "Ana · 12 spectatori");
    EXPECT_EQ(liveCardBottom(a), "Dezbatere · 2 speakeri");
    // The speakers are named for `a`, which has 2; `b` keeps what `live()` gave it and shows the
    // category alone.
    EXPECT_EQ(liveCardBottom(b), "Dezbatere");
}

TEST_F(LivesTest, EmptyListsAndGuests) {
    struct Case {
        const char* name;
        bool guest;
        bool groupLives;
        const char* emptyTitle;
    };
    const Case cases[] = {
        {"user, nothing anywhere", false, false, "Niciun live acum"},
        {"user, only group lives", false, true, "Niciun live public acum"},
        {"guest never asks for group lives", true, true, "Niciun live acum"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.server.clearRequests();
        // Each case signs in under a new id, u1 to u3, so no case reuses the user of the one
        // before. The guest flag is set afterwards and reaches the session through `refreshMe()`.
        fake::FakeUser& u = signIn(QStringLiteral("u%1").arg(++n));
        u.guest = c.guest;
        run(session->refreshMe());
        platform.shell.groupLives =
            c.groupLives ? Json::array({live("g1", "În grup", "g-x")}) : Json::array();
        // A router keeps its screen when asked for the location it already shows. Leaving for
        // "/home" first makes "/lives" load again for the new user.
        open<QWidget>("/home");
        open<LivesScreen>("/lives");
        ASSERT_TRUE(waitUntil([&] { return shows("lives-empty"); }));
        EXPECT_EQ(child<InfoCard>("lives-empty")->titleLabel()->text(), c.emptyTitle);
        // The log was cleared at the top of the loop, so this counts the current case alone.
        EXPECT_EQ(requests("GET", "/api/lives/groups"), c.guest ? 0 : 1);
        EXPECT_EQ(shows("home-create"), !c.guest);
        // A group live whose group is not cached still shows, without a name.
        EXPECT_EQ(shows("group-live-g1"), !c.guest && c.groupLives);
    }
}

// A group's live is drawn as the group live card, its group's name leading
// the line, and the card follows the polls in place.
TEST_F(LivesTest, GroupLivesUseTheGroupLiveCard) {
    const fake::FakeUser& u = signInWith();
    platform.groups.addGroup("g-x", "Vecinii", u.uid);
    // The cache learns of "g-x" here. "g-altul" is never added, which gives the second live below
    // a group without a known name.
    run(groups->refresh());
    platform.shell.groupLives =
        Json::array({live("gl1", "Ședința", "g-x"), live("gl2", "Altul", "g-altul")});
    open<LivesScreen>("/lives");
    ASSERT_TRUE(waitUntil([&] { return child<LiveBand>("group-live-gl2") != nullptr; }));
    const QPointer<LiveBand> known = child<LiveBand>("group-live-gl1");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->title(), "LIVE acum · Ședința");
    EXPECT_EQ(known->subtitle(), "Vecinii · Ana · 12 se uită");
    EXPECT_EQ(known->action(), "Intră");
    // A group the user's cache does not hold: no name before the creator.
    EXPECT_EQ(child<LiveBand>("group-live-gl2")->subtitle(), "Ana · 12 se uită");

    platform.shell.groupLives[0]["viewers"] = 30;
    clock.advance(LivesScreen::kPollMs);
    // `known` is tested first because it turns null if the poll rebuilds the card instead of
    // updating it.
    ASSERT_TRUE(
        waitUntil([&] { return known && known->subtitle() == "Vecinii · Ana · 30 se uită"; }));
    EXPECT_EQ(child<LiveBand>("group-live-gl1"), known.data());
    known->tap();
    settle();
    EXPECT_EQ(router->path(), "/live/gl1");
}

class SearchTest : public ShellPagesFixture {
protected:
    // Signs in before each test, since a visitor would be sent to the splash instead of "/search".
    // The two lives have words of their own, so a search for one does not find the other.
    void SetUp() override {
        ShellPagesFixture::SetUp();
        signInWith();
        platform.shell.lives =
            Json::array({live("g", "Gaming seara"), live("m", "Muzică la cafenea")});
    }
    // Call it only while the search page is on top; the cast is not checked.
    QStringList found() const {
        QStringList out;
        for (const LiveInfo& l : qobject_cast<SearchScreen*>(router->topScreen())->lives())
            out << l.id;
        return out;
    }
};

TEST_F(SearchTest, AsksOnce350msAfterTheLastKeystroke) {
    open<SearchScreen>("/search");
    EXPECT_EQ(child<InfoCard>("search-results")->subtitleLabel()->text(),
              "Live-uri și creatori potriviți");
    auto* field = child<QLineEdit>("search-field");
    QTest::keyClicks(field, "Gam");
    clock.advance(SearchScreen::kDebounceMs - 1);
    // Typing again restarts the wait. After the next step 698 ms have passed in all, with a delay
    // of 350, yet only 349 since the last key, so nothing has been asked.
    QTest::keyClicks(field, "ing");
    clock.advance(SearchScreen::kDebounceMs - 1);
    settle();
    EXPECT_EQ(requests("GET", "/api/search"), 0);
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return found() == QStringList{"g"}; }));
    // Six keystrokes, one request, and it carries the whole word.
    ASSERT_EQ(requests("GET", "/api/search"), 1);
    EXPECT_EQ(platform.server.last("GET", "/api/search")->queryValue("q"), "Gaming");

    // The field now reads "Gamingzzz", which matches nothing. The card that held the hint comes
    // back with another text.
    QTest::keyClicks(field, "zzz");
    clock.advance(SearchScreen::kDebounceMs);
    ASSERT_TRUE(waitUntil([&] { return shows("search-results"); }));
    EXPECT_EQ(child<InfoCard>("search-results")->subtitleLabel()->text(), "Nimic gasit");
}

TEST_F(SearchTest, ALateAnswerToAnOlderTextIsDropped) {
    auto* screen = open<SearchScreen>("/search");
    platform.server.setDelay("GET", "/api/search", 300);
    // The task is not awaited, so this search is still open while the next one runs. Waiting for
    // its request to be logged makes sure it got the 300 ms delay before the delay is set back to
    // 0.
    screen->search("Gaming");
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/search") == 1; }));
    platform.server.setDelay("GET", "/api/search", 0);
    run(screen->search("Muzică"));
    EXPECT_EQ(found(), QStringList{"m"});
    settle(500); // the older answer lands now
    // Had the older answer been accepted, the list would now hold "g".
    EXPECT_EQ(found(), QStringList{"m"});
}

TEST_F(SearchTest, ChipSearchesItsFirstWord) {
    open<SearchScreen>("/search");
    click("search-chip-2");
    ASSERT_TRUE(waitUntil([&] { return found() == QStringList{"m"}; }));
    EXPECT_EQ(platform.server.last("GET", "/api/search")->queryValue("q"), "Muzică");
    // The chip fills the field too, so the text on show agrees with the results.
    EXPECT_EQ(child<QLineEdit>("search-field")->text(), "Muzică");
}

TEST_F(SearchTest, FailureIsAToastAndKeepsTheResults) {
    auto* screen = open<SearchScreen>("/search");
    // Leaves a result on screen first, so the failure below has something it could wrongly clear.
    run(screen->search("Gaming"));
    platform.server.setReply("GET", "/api/search",
                             fake::Reply::error(503, "Căutarea nu merge acum"));
    run(screen->search("Muzică"));
    EXPECT_EQ(toast(), "Căutarea nu merge acum");
    EXPECT_EQ(found(), QStringList{"g"});
}

TEST(NoticeRoute, ByTypeThenLive) {
    // The type is looked at before the live: an invitation opens "/groups" even with a live id.
    // Other types lead to their live, and without one they have no route.
    struct Case {
        const char* name;
        const char* type;
        std::optional<QString> liveId;
        std::optional<QString> route;
    };
    const Case cases[] = {
        {"invite with a live still opens groups", "group_invite", "l1", "/groups"},
        {"missed call", "call_missed", std::nullopt, "/groups"},
        {"live started", "live_started", "l9", "/live/l9"},
        {"other without a live", "group", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        NotificationItem n;
        n.type = c.type;
        n.liveId = c.liveId;
        EXPECT_EQ(noticeRoute(n), c.route) << c.name;
    }
}

class InboxTest : public ShellPagesFixture {
protected:
    // Empty both while the list is not loaded and when another page is on top, so it can be polled
    // inside `waitUntil` from the start.
    QList<qint64> shownIds() const {
        QList<qint64> out;
        auto* s = qobject_cast<NotificationsScreen*>(router->topScreen());
        if (s && s->shown())
            for (const NotificationItem& n : *s->shown())
                out << n.id;
        return out;
    }
};

TEST_F(InboxTest, ANoticeArrivingBeforeReadAllIsShownNotLost) {
    fake::FakeUser& u = signInWith();
    const qint64 first =
        platform.notifications.add(u.uid, {{"type", "group_invite"}, {"title", "Unu"}})["id"];
    // Read before the visit, so it must not appear. The page is expected to show the unread notice
    // and the late one, nothing else.
    platform.notifications.add(u.uid, {{"type", "group"}, {"title", "Citit"}, {"read", true}});
    qint64 late = 0;
    // Runs as the server receives each request. `late` is still 0 on the first "read-all" alone,
    // so one notice is added however often the page calls.
    platform.server.onRequest = [&](const fake::Request& r) {
        if (r.path == "/api/notifications/read-all" && late == 0)
            // Lands as the server marks everything read: read before anyone saw it.
            late = platform.notifications.add(
                u.uid,
                {{"type", "live"}, {"title", "Târziu"}, {"liveId", "l5"}, {"read", true}})["id"];
    };
    open<NotificationsScreen>("/inbox");
    ASSERT_TRUE(waitUntil([&] { return shownIds().size() == 2; }));
    // The late notice comes into being during "read-all", already marked as read. Showing it takes
    // a look at the list no earlier than that call, and a filter on unread alone would miss it.
    EXPECT_EQ(shownIds(), (QList<qint64>{first, late}));
    EXPECT_EQ(requests("POST", "/api/notifications/read-all"), 1);
    EXPECT_EQ(platform.notifications.unread(u.uid), 0);
    // The hook refers to locals of this test, so it is taken off the server before they go away.
    platform.server.onRequest = nullptr;

    // A notice with a route is tappable and leaves the list; the next visit has nothing new.
    EXPECT_TRUE(child<QWidget>(QStringLiteral("notice-%1").arg(late))
                    ->findChild<QLabel*>("notice-chevron"));
    tap(QStringLiteral("notice-%1").arg(first));
    ASSERT_TRUE(waitUntil([&] { return router->path() == "/groups"; }));
    open<QWidget>("/home");
    open<NotificationsScreen>("/inbox");
    ASSERT_TRUE(waitUntil([&] { return shows("inbox-empty"); }));
    EXPECT_TRUE(shownIds().isEmpty());
}

TEST_F(InboxTest, FailureIsAToast) {
    signInWith();
    platform.server.setReply("GET", "/api/notifications",
                             fake::Reply::error(500, "Anunțurile nu se pot citi"));
    open<NotificationsScreen>("/inbox");
    ASSERT_TRUE(waitUntil([&] { return toast() == "Anunțurile nu se pot citi"; }));
    // A failed load leaves the page in its loading state rather than claiming that the inbox is
    // empty.
    EXPECT_TRUE(shows("inbox-loading"));
    // Nothing was shown, so nothing may be marked as read; otherwise the unread notices would be
    // gone by the next visit.
    EXPECT_EQ(requests("POST", "/api/notifications/read-all"), 0);
}

} // namespace
