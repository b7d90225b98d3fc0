/*
 * Drives the live page, its body and its bottom bar through a real router against a fake server
 * and a fake RTC stack. A test prepares the server's record with addLive, opens the route with
 * open or joined, then either feeds the session with deliver or acts on widgets, and checks the
 * view, the navigation or what the server received. Pages and their sessions end asynchronously,
 * so leave waits for both to be gone before the next case starts. Timers in the live code run on a
 * manual clock, which moves only when a test advances it. The body and bar fixtures build on the
 * page fixture and add a forced rebuild, so a state change can be checked without waiting for a
 * redraw.
 */
#include "core/route_path.h"
#include "fake_rtc_stack.h"
#include "features/live/screens/live_bar.h"
#include "features/live/screens/live_body.h"
#include "features/live/screens/live_routes.h"
#include "features/live/screens/live_screen.h"
#include "features/live/screens/screen_pick_page.h"
#include "features/live/screens/stage_grid.h"
#include "features/live/stage_layouts.h"
#include "laptop_probe.h"
#include "live/audio_recording.h"
#include "live/live_handover.h"
#include "live/live_session.h"
#include "manual_timers.h"
#include "router_fixture.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/exit_hooks.h"
#include "ui/kit/sheet.h"
#include "ui/kit/video_view.h"
#include "ui/router/route_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The live page on a router, with the fake stack as the platform. Ana is
// signed in; Dan (or Ana, when asked) runs "live-1".
class LivePageTest : public RouterFixture {
protected:
    // The base fixture goes first, because the platform, session and router used below come from
    // it. The live platform factory is set before the routes are registered and before any test
    // opens a page.
    void SetUp() override {
        RouterFixture::SetUp();
        me = &signIn("ana");
        run(session->refreshMe());
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan";
        run(StageLayouts::load());
        // A factory rather than a fixed value: it hands out pointers to this fixture's own
        // members, so they must outlive any page. A test can replace it between two pages to
        // change what the next one gets.
        context.live = [this] {
            LivePlatform p;
            p.stack = &stack;
            p.audio = &audio;
            p.probe = &probe;
            p.keeper = &keeper;
            return p;
        };
        registerLiveRoutes(*router, clock);
        // This hook is static and captures the fixture, so it would dangle into the next test if
        // TearDown did not clear it. It records each call id whose ringing was stopped.
        LiveScreen::endCallRinging = [this](const QString& id) { rang << id; };
    }
    // Static state is reset first, then the page is left while the base fixture's server and
    // router still exist. The router is null after the window test, which gives its ownership
    // away, hence the check before leave.
    void TearDown() override {
        LiveScreen::endCallRinging = nullptr;
        LiveHandover::pendingShowScreen = false;
        if (router) leave();
        RouterFixture::TearDown();
    }

    // "live-1", by Dan unless `mine`.
    Json& addLive(bool mine = false, const char* status = "LIVE") {
        // Clearing first leaves one record, so a loop can call this again without collecting
        // lives. The returned reference points into that list: edits through it change the stored
        // record, and the next call ends its validity.
        platform.lives.lives.clear();
        Json& live = platform.lives.addLive("", "Ședința de cartier", mine ? *me : *dan, 3);
        // The id is overwritten after the record is made, so that routes and expectations can
        // spell "live-1" whatever id was given at creation.
        live["id"] = "live-1";
        live["status"] = status;
        return live;
    }
    // Goes home; the page is deleted and its session finishes leaving.
    bool leave() {
        // Navigation only begins the leaving. The wait ends once the top screen is no longer a
        // live page, no live page is left under the router, and the keeper has no children, which
        // is where sessions still finishing are held. flush runs on each pass so that deletions
        // can happen. False means that something stayed behind.
        router->go("/home");
        return waitUntil([&] {
            flush();
            return !qobject_cast<LiveScreen*>(router->topScreen()) &&
                   router->findChildren<LiveScreen*>().isEmpty() && keeper.children().isEmpty();
        });
    }
    // Null whenever another screen is on top, for example the screen picker or the summary, even
    // if a live page still lies under it.
    LiveScreen* page() const { return qobject_cast<LiveScreen*>(router->topScreen()); }
    // Waits until the page has left its loading view, whichever view comes next. The outcome of
    // the wait is not checked here, so the result can be null or still loading and callers assert
    // on it.
    LiveScreen* open(const QString& location) {
        router->push(location);
        waitUntil([&] { return page() && page()->view() != LiveScreen::View::loading; });
        return page();
    }
    // Throws when the page never joins, which fails the test.
    LiveSession& joined(const QString& location = "/live/live-1") {
        open(location);
        // Joining and having an engine are awaited together, because callers use engine() without
        // a null check. The reference returned below belongs to the page and ends with it.
        if (!waitUntil([&] {
                return page() && page()->session() && page()->session()->joined() &&
                       page()->session()->engine();
            }))
            throw std::runtime_error("the live page did not join");
        return *page()->session();
    }
    // Hands the message straight to the session instead of sending it through the fake server, and
    // runs the handling task. It needs a page on top with a session.
    void deliver(const Json& message) { run(page()->session()->handle(message)); }
    // Points into the server's own list, so it shows the status as the server holds it, not as the
    // page sees it. Null when no record has the id.
    const Json* liveRecord(const char* id = "live-1") const {
        for (const Json& l : platform.lives.lives)
            if (l.value("id", std::string()) == id) return &l;
        return nullptr;
    }

    // Declared before the audio, which is built from it; members are destroyed in reverse, so the
    // audio goes first.
    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    LaptopProbe probe;
    ManualTimers clock;
    // Parent for what must outlive a page, such as a session still sending its leave. No children
    // means that nothing is still on its way out.
    QObject keeper;
    fake::FakeUser* me = nullptr;
    fake::FakeUser* dan = nullptr;
    QStringList rang;
};

// The page key is built from the live id and the call id, while audio is left out:
// "?call=9&audio=1" gives "live:live-1:9". Without a call the last part is empty but its colon
// stays, as in "live:live-1:".
TEST_F(LivePageTest, TheRouteGivesTheLiveTheCallAndAudioOnly) {
    addLive();
    struct Case {
        const char* location;
        const char* key;
        std::optional<QString> call;
        bool audio;
    };
    const std::vector<Case> cases{
        {"/live/live-1?call=9&audio=1", "live:live-1:9", "9", true},
        {"/live/live-1", "live:live-1:", std::nullopt, false},
        {"/live/live-1?call=group", "live:live-1:group", "group", false},
    };
    for (const auto& c : cases) {
        LiveScreen* p = open(c.location);
        ASSERT_NE(p, nullptr) << c.location;
        EXPECT_EQ(router->topPage()->match().pageKey(), c.key);
        EXPECT_EQ(p->callId(), c.call) << c.location;
        EXPECT_EQ(p->audioOnly(), c.audio) << c.location;
        // Any call value selects the call view, "group" as well as a number; only a missing one
        // gives the live view.
        EXPECT_EQ(p->view(), c.call ? LiveScreen::View::call : LiveScreen::View::live);
        // The next case must not find this page still on top, or open would return it at once.
        leave();
    }
}

// Slash, question mark, equals sign and hash must be percent-encoded, or the id would spill into
// other path segments, the query or the fragment: "a/b?c=1" is asked for as "a%2Fb%3Fc%3D1". For
// ".." the expected request list is empty, yet the page still ends with the same title.
TEST_F(LivePageTest, TheLiveIdStaysOneSegmentOfTheServersPath) {
    // A dot-only id is refused before anything is sent.
    const std::vector<std::pair<const char*, QList<QByteArray>>> cases{
        {"a/b?c=1", {"/api/lives/a%2Fb%3Fc%3D1"}},
        {"x#y", {"/api/lives/x%23y"}},
        {"..", {}},
    };
    for (const auto& [id, expected] : cases) {
        // Requests pile up on the server, so they are cleared for each id; otherwise the exact
        // comparison below would include the previous case.
        platform.server.clearRequests();
        router->push(RoutePath(QStringLiteral("/live")).id(QString::fromUtf8(id)));
        ASSERT_TRUE(waitUntil([&] { return page() && page()->view() == LiveScreen::View::ended; }))
            << id;
        // The page keeps the id decoded, as it was given; the encoding belongs only to the path
        // sent to the server.
        EXPECT_EQ(page()->liveId(), QString::fromUtf8(id));
        EXPECT_EQ(page()->endedView()->title(), QString::fromUtf8("Nu pot intra în live"));
        QList<QByteArray> asked;
        for (const auto& r : platform.server.requests())
            if (r.path.startsWith("/api/lives")) asked << r.path;
        EXPECT_EQ(asked, expected) << id;
        router->go("/home");
    }
}

// Run once without a start time and once with both times set, 08:00:00 to 09:20:30. Only the
// second can give a duration, which the detail puts in parentheses, so the presence of "(" must
// equal withStart.
TEST_F(LivePageTest, AnEndedLiveShowsItsEndWithoutASession) {
    for (const bool withStart : {false, true}) {
        Json& live = addLive(false, "ENDED");
        if (withStart) {
            live["startedAt"] = "2026-12-27T08:00:00Z";
            live["endedAt"] = "2026-12-27T09:20:30Z";
        } else {
            live.erase("startedAt");
        }
        const QString id = QString::fromStdString(live["id"].get<std::string>());
        LiveScreen* p = open("/live/" + id);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->view(), LiveScreen::View::ended);
        // The ended status is known from the first read, so no session is made and nothing is
        // joined.
        EXPECT_EQ(p->session(), nullptr);
        EXPECT_EQ(p->endedView()->title(), QString::fromUtf8("Live încheiat"));
        const QString detail = p->endedView()->detail();
        EXPECT_TRUE(
            detail.startsWith(QString::fromUtf8("Live-ul „Ședința de cartier” s-a încheiat")))
            << detail.toStdString();
        EXPECT_EQ(detail.contains("("), withStart) << detail.toStdString();
        // The link to the summary belongs to the creator; here the live is run by the other
        // account, so only the way back is offered.
        EXPECT_FALSE(p->findChild<QWidget*>("live-summary"));
        EXPECT_TRUE(p->findChild<QWidget*>("live-back"));
        router->go("/home");
    }
}

TEST_F(LivePageTest, AFailedReadShowsTheFailureAndAMissingStackSaysWhy) {
    // No such live: the server's answer is the detail.
    LiveScreen* p = open("/live/nope");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->view(), LiveScreen::View::ended);
    EXPECT_EQ(p->endedView()->title(), QString::fromUtf8("Nu pot intra în live"));
    EXPECT_FALSE(p->endedView()->detail().isEmpty());
    router->go("/home");

    addLive();
    // Replaced after the first page is done, so the live can be read but there is no stack to join
    // with. The reason given by the platform must reach the page word for word.
    context.live = [] {
        LivePlatform none;
        none.unavailable = QString::fromUtf8("Lipsesc: webrtcbin");
        return none;
    };
    p = open("/live/live-1");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->view(), LiveScreen::View::ended);
    EXPECT_EQ(p->endedView()->detail(), QString::fromUtf8("Lipsesc: webrtcbin"));
}

// The live itself can be read, but sockets are refused, so the failure comes after the session was
// created. Such a session still has to be taken down with its page.
TEST_F(LivePageTest, ASessionWhoseStartFailedGoesWithThePage) {
    addLive();
    platform.server.setRefuseSockets(true);
    LiveScreen* p = open("/live/live-1");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(waitUntil([&] { return p->view() == LiveScreen::View::ended; }));
    EXPECT_EQ(p->endedView()->title(), QString::fromUtf8("Nu pot intra în live"));
    // A QPointer turns null when its object is deleted, which is how the last line can tell that
    // the session is gone. A plain pointer could not show that.
    const QPointer<LiveSession> made = p->session();
    ASSERT_TRUE(made) << "made before the start failed";
    EXPECT_TRUE(leave());
    EXPECT_FALSE(made) << "left and disposed of with the page";
}

// The end of the creator's own live leads to the summary page. A session can signal changes after
// its end, so the navigation must happen once and not on each signal.
TEST_F(LivePageTest, TheCreatorsEndedLiveGoesToTheSummaryOnce) {
    addLive(true);
    LiveSession& s = joined();
    ASSERT_TRUE(s.isSource());
    // The navigation may delete the page, so it is held through a QPointer and checked before the
    // extra signal is sent.
    const QPointer<LiveScreen> was = page();
    deliver(Json{{"type", "liveEnded"}});
    ASSERT_TRUE(waitUntil([&] { return router->path() == "/summary/live-1"; }));
    // More notices from the ended session take nobody anywhere again.
    if (was && was->session()) emit was->session()->changed();
    // Gives a second navigation time to happen, so that the count of one in the history means
    // something.
    settle();
    EXPECT_EQ(router->history().count("/summary/live-1"), 1);
}

// Three different endings for a viewer: the live ended, an error with a code, and the same user
// joining from elsewhere. Each has its own title and none navigates away.
TEST_F(LivePageTest, AViewersEndAndUnknownCodesStayOnTheEndedView) {
    addLive();
    struct Case {
        Json message;
        const char* title;
    };
    const std::vector<Case> cases{
        {Json{{"type", "liveEnded"}}, "Live-ul s-a încheiat"},
        {Json{{"type", "error"}, {"code", "live_not_found"}}, "Live inexistent"},
        {Json{{"type", "replaced"}}, "Ai intrat din alta fereastra"},
    };
    for (const auto& c : cases) {
        // An ended session does not come back to life, so each case joins with a new page and
        // leaves it at the end of the pass.
        joined();
        deliver(c.message);
        ASSERT_TRUE(waitUntil([&] { return page()->view() == LiveScreen::View::ended; }));
        EXPECT_EQ(page()->endedView()->title(), QString::fromUtf8(c.title));
        EXPECT_FALSE(page()->findChild<QWidget*>("live-summary")) << "only the source";
        EXPECT_TRUE(page()->findChild<QWidget*>("live-back"));
        leave();
    }
}

// The ended view is reached through a change signal, and more signals follow. Stopping the ringing
// and building the view must each happen for the first one only.
TEST_F(LivePageTest, ACallsEndStopsItsRingingOnceHoweverOftenThePageRebuilds) {
    addLive();
    LiveSession& s = joined("/live/live-1?call=9");
    ASSERT_EQ(page()->view(), LiveScreen::View::call);
    ASSERT_NE(page()->callVideo(), nullptr);
    deliver(Json{{"type", "liveEnded"}, {"reason", "callEnded"}});
    ASSERT_TRUE(waitUntil([&] { return page()->view() == LiveScreen::View::ended; }));
    EXPECT_EQ(page()->endedView()->title(), QString::fromUtf8("Apel încheiat"));
    const QPointer<EndedView> shown = page()->endedView();
    // Three further signals, and the list must still hold the single id "9", taken from "?call=9"
    // in the route.
    for (int i = 0; i < 3; ++i)
        emit s.changed();
    EXPECT_EQ(rang, QStringList{"9"});
    EXPECT_EQ(page()->endedView(), shown.data()) << "the same view, not a new one";
}

// The request to show the screen is a static flag set before the page exists. The first page takes
// it and clears it, so a second page of the same live finds nothing and opens no picker.
TEST_F(LivePageTest, TheScreenAtStartOpensThePickerOnceForTheFirstPageOnly) {
    addLive(true);
    LiveHandover::pendingShowScreen = true;
    open("/live/live-1");
    EXPECT_FALSE(LiveHandover::pendingShowScreen) << "taken by the page";
    // Once the creator has joined, the picker comes over the page.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ScreenPickPage*>(router->topScreen()); }));
    // The picker lies over the live page, so it is popped first; leave then starts from the page
    // itself.
    router->pop();
    settle();
    leave();
    joined();
    // Absence is being checked, so a picker that came late needs some time to show up before the
    // last line looks.
    settle(20);
    EXPECT_FALSE(qobject_cast<ScreenPickPage*>(router->topScreen()));
}

// Two ways out for a creator. Navigation sends only "leave" and the record stays LIVE; closing the
// window must send "endLive" first and stay open until that is done.
TEST_F(LivePageTest, ClosingTheWindowEndsTheCreatorsLiveButLeavingThePageDoesNot) {
    // Leaving by navigation: the session leaves, the live runs on.
    addLive(true);
    joined();
    ASSERT_TRUE(leave());
    // Once "leave" has arrived, an "endLive" sent before it would have arrived too, so the next
    // check is not made too early.
    EXPECT_TRUE(waitUntil([&] { return !platform.server.receivedOfType("leave").isEmpty(); }));
    EXPECT_TRUE(platform.server.receivedOfType("endLive").isEmpty());
    EXPECT_EQ(liveRecord()->value("status", std::string()), "LIVE");
    // The first half left a "leave" on the server. Without clearing it, the order found below
    // could be that of the first session.
    platform.server.clearReceived();

    // Closing the window: "endLive" reaches the server before "leave".
    QMainWindow window;
    closeAfterExitHooks(window, clock);
    // The window takes the router as its central widget, so the fixture must give up its ownership
    // or it would be deleted twice. From here on page(), joined() and leave() cannot be used, as
    // they go through the fixture's pointer.
    Router* r = router.release();
    window.setCentralWidget(r);
    window.show();
    r->push("/live/live-1");
    ASSERT_TRUE(waitUntil([&] {
        auto* p = qobject_cast<LiveScreen*>(r->topScreen());
        return p && p->session() && p->session()->joined();
    }));
    window.close();
    // close() returns at once, while the window refuses to go until its exit hooks have finished.
    EXPECT_TRUE(window.isVisible()) << "held until the live has ended";
    // The leaving's own waits run on the test's clock.
    ASSERT_TRUE(waitUntil([&] {
        // Each pass moves the manual clock by 50 ms; without that, waits inside the leaving would
        // never run out and the window would stay.
        clock.advance(50);
        flush();
        return !window.isVisible();
    }));
    QStringList types;
    for (const Json& m : platform.server.received())
        types << QString::fromStdString(m.value("type", std::string()));
    const qsizetype end = types.indexOf("endLive");
    EXPECT_GE(end, 0) << types.join(' ').toStdString();
    // The search for "leave" starts at the position of "endLive". If none follows, indexOf gives
    // -1, which is below that position, so the check fails both for a missing and for a wrongly
    // ordered "leave".
    EXPECT_GT(types.indexOf("leave", end), end) << types.join(' ').toStdString();
    EXPECT_EQ(liveRecord()->value("status", std::string()), "ENDED");
    // Deleting the router removes the page; the keeper is then waited on, so that no session
    // outlives the fixture members it uses.
    delete r;
    waitUntil([&] {
        flush();
        return keeper.children().isEmpty();
    });
}

// ---- the body ----

class LiveBodyTest : public LivePageTest {
protected:
    // Needs a page on top that has joined, since neither the page nor its body is checked for
    // null.
    LiveBody& body() { return *page()->body(); }
    // Rebuilds at once instead of waiting for the page to react, so that a check can follow
    // directly.
    void rebuild() { page()->body()->rebuild(); }
};

// The status is set straight on the engine, with no network behind it. "hold" is the one status
// whose line depends on the reason: a source that is offline and a lost parent read differently.
// "live" and "idle" leave the line empty.
TEST_F(LiveBodyTest, CentreStatusFollowsTheEngine) {
    addLive();
    LiveSession& s = joined();
    P2PEngine& e = *s.engine();
    ASSERT_EQ(body().main(), LiveBody::Main::status);
    struct Case {
        NodeStatus status;
        std::optional<QString> reason;
        const char* line;
    };
    const std::vector<Case> cases{
        {NodeStatus::connecting, std::nullopt, "Conectare la parinte..."},
        {NodeStatus::waiting, std::nullopt,
         "Toate locurile sunt ocupate. Astepti un parinte liber..."},
        {NodeStatus::hold, QStringLiteral("sourceOffline"),
         "Creatorul e offline. Asteptam revenirea..."},
        {NodeStatus::hold, QStringLiteral("parentLost"), "Parintele se reface..."},
        {NodeStatus::failover, std::nullopt, "Reconectare..."},
        {NodeStatus::live, std::nullopt, ""},
        {NodeStatus::idle, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        e.setStatus(c.status, c.reason);
        rebuild();
        EXPECT_EQ(body().centerStatus()->line(), QString::fromUtf8(c.line));
    }
}

// The overlays start hidden with only the button shown; one click brings them all and turns the
// button's text into "Ascunde". A document that fills the page hides them again although the bar
// was not switched off.
TEST_F(LiveBodyTest, TheControlsButtonShowsTheOverlaysAndADocumentHidesThem) {
    addLive();
    LiveSession& s = joined();
    EXPECT_FALSE(body().topOverlay()->isVisibleTo(page()));
    EXPECT_FALSE(body().bar()->isVisibleTo(page()));
    EXPECT_FALSE(body().chatOverlay()->isVisibleTo(page()));
    EXPECT_TRUE(body().controlsButton()->isVisibleTo(page()));
    EXPECT_EQ(body().controlsButton()->text(), "Butoane");
    // Both pointers are compared after the click: the body and the video must be the same objects,
    // since a new video view would interrupt the picture.
    const QPointer<LiveBody> kept = &body();
    const QPointer<VideoView> video = body().programView()->view();
    body().controlsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return body().bar()->isVisibleTo(page()); }));
    EXPECT_EQ(page()->body(), kept.data()) << "rebuilt in place";
    EXPECT_EQ(body().programView()->view(), video.data());
    EXPECT_TRUE(body().topOverlay()->isVisibleTo(page()));
    EXPECT_TRUE(body().chatOverlay()->isVisibleTo(page()));
    EXPECT_EQ(body().controlsButton()->text(), "Ascunde");
    EXPECT_EQ(body().routeChip()->text(), QString::fromUtf8("fără legături"));

    // Someone shows a document that fills the page: only the button stays.
    deliver(Json{{"type", "stage"},
                 {"speakers", Json::array()},
                 {"screen", {{"userId", 100}, {"name", "Dan"}, {"fileId", "f1"}}}});
    // Starts from the session's current view and changes only the full flag, so the rest of what
    // the message set is kept.
    ScreenView full = s.screenView();
    full.full = true;
    s.setScreenView(full);
    rebuild();
    EXPECT_EQ(body().main(), LiveBody::Main::screen);
    EXPECT_FALSE(body().topOverlay()->isVisibleTo(page()));
    EXPECT_FALSE(body().bar()->isVisibleTo(page()));
    EXPECT_FALSE(body().chatOverlay()->isVisibleTo(page()));
    EXPECT_TRUE(body().controlsButton()->isVisibleTo(page()));
}

// With nobody on stage the centre shows the status line; one speaker, here in slot 0, is enough to
// switch it to the grid.
TEST_F(LiveBodyTest, TheStageOrACallTakesTheGrid) {
    addLive();
    joined();
    EXPECT_EQ(body().main(), LiveBody::Main::status);
    deliver(Json{{"type", "stage"},
                 {"speakers", Json::array({{{"userId", 7}, {"name", "Bea"}, {"slot", 0}}})}});
    rebuild();
    EXPECT_EQ(body().main(), LiveBody::Main::grid);
    EXPECT_TRUE(body().grid()->isVisibleTo(page()));
}

// Of six messages the overlay keeps the last four, m3 to m6. Their text carries tags on purpose:
// with rich text a label would render them in bold and hide the markup.
TEST_F(LiveBodyTest, SixChatMessagesShowTheThirdToTheSixthAsPlainText) {
    addLive();
    LiveSession& s = joined();
    s.toggleBar();
    for (int i = 1; i <= 6; ++i)
        deliver(Json{{"type", "chat"},
                     {"id", i},
                     {"userId", 7},
                     {"name", "Bea"},
                     {"text", QStringLiteral("<b>m%1</b>").arg(i).toStdString()}});
    rebuild();
    EXPECT_EQ(body().chatLines(), (QStringList{"Bea: <b>m3</b>", "Bea: <b>m4</b>", "Bea: <b>m5</b>",
                                               "Bea: <b>m6</b>"}));
    // Checked on each label, because a QLabel left at its automatic format guesses from the text
    // whether it is rich.
    for (auto* label : body().chatOverlay()->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// Both roles get the same failover status, so the difference comes from the role alone.
TEST_F(LiveBodyTest, TheFailoverBannerIsForViewersOnly) {
    for (const bool mine : {false, true}) {
        addLive(mine);
        LiveSession& s = joined();
        s.engine()->setStatus(NodeStatus::failover);
        rebuild();
        EXPECT_EQ(body().failoverBanner()->isVisibleTo(page()), !mine) << mine;
        leave();
    }
}

// The box follows the setting without a forced rebuild here, hence the waits. Its text has seven
// lines; those at index 0, 3 and 6 are checked: the node, the children, with none of them yet, and
// the ice pair, still "-/-".
TEST_F(LiveBodyTest, TheDebugBoxFollowsTheSetting) {
    addLive();
    joined();
    EXPECT_FALSE(body().debugBox()->isVisibleTo(page()));
    config->setDebugOverlay(true);
    ASSERT_TRUE(waitUntil([&] { return body().debugBox()->isVisibleTo(page()); }));
    const QStringList lines = body().debugBox()->text().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("node n")) << lines[0].toStdString();
    EXPECT_TRUE(lines[3].startsWith("children 0/")) << lines[3].toStdString();
    EXPECT_EQ(lines[6], "ice -/-");
    config->setDebugOverlay(false);
    EXPECT_TRUE(waitUntil([&] { return !body().debugBox()->isVisibleTo(page()); }));
}

// The creator gets the button that ends the live in the place where a viewer sees who runs it.
// With an empty list of speakers there is still one tile, the creator's own.
TEST_F(LiveBodyTest, TheTopRowByRoleAndTheSpeakerTiles) {
    for (const bool mine : {true, false}) {
        addLive(mine);
        LiveSession& s = joined();
        s.toggleBar();
        deliver(Json{{"type", "stage"}, {"speakers", Json::array()}});
        rebuild();
        QWidget* top = body().topOverlay();
        EXPECT_EQ(top->findChild<QWidget*>("end-live-top")->isVisibleTo(top), mine);
        EXPECT_EQ(top->findChild<QWidget*>("live-creator")->isVisibleTo(top), !mine);
        EXPECT_TRUE(body().speakerTiles()->isVisibleTo(top));
        ASSERT_EQ(body().tiles().size(), 1);
        EXPECT_EQ(body().tiles()[0]->look().name, "Creator");
        leave();
    }
}

// What a viewer types in the chat, with its caret and the focus, stays through
// rebuilds and realtime messages, and so do the overlays.
TEST_F(LiveBodyTest, TypedChatAndFocusSurviveRebuildsAndRealtimeMessages) {
    addLive();
    LiveSession& s = joined();
    s.toggleBar();
    rebuild();
    auto* input = page()->findChild<QLineEdit*>("chat-input");
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QTest::keyClicks(input, "Buna seara");
    // The caret is put inside the text, after "Buna". Setting the same text again would move it to
    // the end, so position 4 shows that the input was left alone.
    input->setCursorPosition(4);
    QWidget* top = body().topOverlay();
    for (int i = 1; i <= 4; ++i) {
        deliver(
            Json{{"type", "chat"}, {"id", i}, {"userId", 7}, {"name", "Bea"}, {"text", "salut"}});
        deliver(Json{{"type", "viewers"}, {"count", 10 + i}});
        deliver(Json{{"type", "likes"}, {"count", i}});
        settle();
        rebuild();
    }
    EXPECT_EQ(page()->findChild<QLineEdit*>("chat-input"), input);
    EXPECT_EQ(input->text(), "Buna seara");
    EXPECT_EQ(input->cursorPosition(), 4);
    // Asks the window which widget holds its focus, not the application, so the check also works
    // when the test window is not the active one.
    EXPECT_EQ(router->window()->focusWidget(), input);
    EXPECT_EQ(body().topOverlay(), top);
    EXPECT_EQ(body().chatLines().size(), 4);
}

// The same live is used for both answers: "no" must leave it running, or the "yes" pass would have
// nothing to end.
TEST_F(LiveBodyTest, DecliningTheEndLeavesTheLiveRunning) {
    addLive(true);
    LiveSession& s = joined();
    for (const char* choice : {"end-live-no", "end-live-yes"}) {
        // Empty until the question is answered, so "not answered yet" and "answered no" stay
        // apart.
        std::optional<bool> ended;
        // Named, so its captures outlive the question.
        auto ask = [&]() -> QCoro::Task<> { ended = co_await askEndLive(page(), s); };
        // The task starts here and pauses at the dialog; it has to be held until the answer, as it
        // writes into the variable above.
        auto asking = ask();
        AskDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The dialog is a window of its own, not a child of the router, so it is looked for
            // among the top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* a = qobject_cast<AskDialog*>(w); a && a->isVisible()) d = a;
            return d != nullptr;
        }));
        d->findChild<QAbstractButton*>(choice)->click();
        ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }));
        if (QString(choice) == "end-live-no") {
            EXPECT_FALSE(*ended);
            // A refusal should send nothing, so the status is read only after an unwanted end
            // would have had time to arrive.
            settle(20);
            EXPECT_EQ(liveRecord()->value("status", std::string()), "LIVE");
        } else {
            EXPECT_TRUE(*ended);
            EXPECT_TRUE(
                waitUntil([&] { return liveRecord()->value("status", std::string()) == "ENDED"; }));
        }
    }
}

// ---- the bar ----

class LiveBarTest : public LivePageTest {
protected:
    // Needs a joined page. The rebuild of the body is what brings the bar up to date.
    LiveBar& bar() { return *page()->body()->bar(); }
    void rebuild() { page()->body()->rebuild(); }
};

TEST_F(LiveBarTest, TheCreatorsRows) {
    addLive(true);
    LiveSession& s = joined();
    s.toggleBar();
    rebuild();
    ASSERT_EQ(bar().role(), LiveBar::Role::creator);
    for (const char* key :
         {"live-mic", "live-camera", "live-screen", "live-doc", "tab-requests", "manage-live",
          "tab-speakers", "tab-viewers", "tab-mods", "tab-ban", "live-trees"})
        EXPECT_NE(bar().button(key), nullptr) << key;
    EXPECT_EQ(bar().button("tab-requests")->spec().badge, 0);
    EXPECT_EQ(bar().button("live-trees")->spec().label, "0 arbori");
    deliver(Json{{"type", "requests"},
                 {"items", Json::array({{{"userId", 2}, {"name", "Bea"}},
                                        {{"userId", 3}, {"name", "Cezar"}},
                                        {{"userId", 4}, {"name", "Dora"}}})}});
    rebuild();
    // The badge is the number of waiting requests: three items in the message, so 3, against 0
    // before it.
    EXPECT_EQ(bar().button("tab-requests")->spec().badge, 3);
    // The tooltip names what a click would do, not the present state: "stop" while the microphone
    // is on, "start" once it is off.
    EXPECT_EQ(bar().button("live-mic")->toolTip(), QString::fromUtf8("Oprește microfonul"));
    bar().button("live-mic")->click();
    rebuild();
    EXPECT_EQ(bar().button("live-mic")->toolTip(), QString::fromUtf8("Pornește microfonul"));
    EXPECT_FALSE(bar().button("live-mic")->spec().on);
    // The picture is saved only when the environment names a folder; without it this step is
    // skipped and the test result is the same.
    if (const QString out = qEnvironmentVariable("QUORVANE_TEST_OUT"); !out.isEmpty()) {
        QDir().mkpath(out);
        settle(); // the layouts' requests first
        router->grab().save(out + "/live_creator_bar.png");
    }
}

TEST_F(LiveBarTest, TheScreenButtonWaitsWhileAShareStarts) {
    addLive(true);
    LiveSession& s = joined();
    s.toggleBar();
    rebuild();
    // A pick that is never answered keeps the share starting.
    Timers& never = clock;
    // The pick sleeps 1,000,000 ms on the manual clock and then returns no source. The share thus
    // stays in its starting state for as long as the test wants, and the advance by the same
    // amount ends it as a cancelled pick.
    s.startScreen([&never]() -> QCoro::Task<std::optional<rtc::DesktopSource>> {
        co_await never.sleep(1'000'000);
        co_return std::nullopt;
    });
    ASSERT_TRUE(waitUntil([&] { return s.screenStarting(); }));
    rebuild();
    EXPECT_FALSE(bar().button("live-screen")->isEnabled());
    clock.advance(1'000'000);
    ASSERT_TRUE(waitUntil([&] { return !s.screenStarting(); }));
    rebuild();
    EXPECT_TRUE(bar().button("live-screen")->isEnabled());
    // After the cancelled pick the button is back to its first label, with nothing being shared.
    EXPECT_EQ(bar().button("live-screen")->spec().label, "Ecran");
}

// A speaker invited with sound only still has a camera button. Clicking it explains why it does
// nothing, in a toast, and must leave the camera state as it was.
TEST_F(LiveBarTest, ASpeakerWithoutVideoIsToldSo) {
    addLive();
    LiveSession& s = joined();
    s.toggleBar();
    deliver(Json{{"type", "stage"},
                 {"speakers", Json::array({{{"userId", me->id}, {"name", "ana"}, {"slot", 1}}})}});
    rebuild();
    ASSERT_EQ(bar().role(), LiveBar::Role::speaker);
    LiveBarButton* camera = bar().button("speaker-camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->toolTip(), QString::fromUtf8("Ești pe scenă doar cu sunet"));
    // Taken before the click, so the check does not depend on whether the camera starts on or off.
    const bool cameraBefore = s.cameraOn();
    camera->click();
    auto* toast = router->window()->findChild<QLabel*>(QStringLiteral("toast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QString::fromUtf8("Ești invitat doar audio (locurile video sunt "
                                               "ocupate sau 0 la acest live)"));
    EXPECT_EQ(s.cameraOn(), cameraBefore);
    EXPECT_NE(bar().button("speaker-leave"), nullptr);
}

TEST_F(LiveBarTest, TheSpectatorsChat) {
    addLive();
    LiveSession& s = joined();
    s.toggleBar();
    rebuild();
    ASSERT_EQ(bar().role(), LiveBar::Role::spectator);
    QLineEdit* input = bar().spectatorBar()->input();
    EXPECT_EQ(input->placeholderText(), QString::fromUtf8("Scrie un mesaj…"));
    // Three spaces: the input is emptied as after a real message, but nothing is sent. This is
    // proved below, where one message comes back and not two.
    input->setText("   ");
    emit input->returnPressed();
    EXPECT_TRUE(input->text().isEmpty());
    input->setText("salut");
    emit input->returnPressed();
    EXPECT_TRUE(input->text().isEmpty());
    // Only the real message comes back.
    ASSERT_TRUE(waitUntil([&] { return !s.chat().isEmpty(); }));
    // A blank message sent by mistake could arrive after the real one, so there is a pause before
    // counting.
    settle(20);
    ASSERT_EQ(s.chat().size(), 1);
    EXPECT_EQ(s.chat()[0].text, "salut");

    // Typed text survives a rebuild; muted in the chat, the input closes.
    input->setText("pe jumătate");
    rebuild();
    // The very same widget, not one with the text copied over; otherwise the focus and caret would
    // be lost.
    EXPECT_EQ(bar().spectatorBar()->input(), input);
    EXPECT_EQ(input->text(), QString::fromUtf8("pe jumătate"));
    deliver(Json{{"type", "chatMuted"}, {"muted", true}});
    rebuild();
    EXPECT_FALSE(input->isEnabled());
    EXPECT_EQ(input->placeholderText(), QString::fromUtf8("Chat dezactivat pentru tine"));
    // The mute covers writing in the chat only; likes and requests to speak stay open.
    EXPECT_TRUE(bar().button("like")->isEnabled());
    EXPECT_TRUE(bar().button("request-btn")->isEnabled());
}

// Ending from the sheet needs no question, unlike askEndLive: the click alone must turn the
// server's record to ENDED and then take the creator to the summary.
TEST_F(LiveBarTest, EndLiveFromTheManageSheetAsksNothing) {
    addLive(true);
    LiveSession& s = joined();
    s.toggleBar();
    rebuild();
    bar().button("manage-live")->click();
    QAbstractButton* end = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The sheets open over the router are asked for on each pass, since the sheet may not be
        // there yet right after the click.
        for (Sheet* sheet : Sheet::openOver(router.get()))
            if (auto* b = sheet->findChild<QAbstractButton*>("end-live")) end = b;
        return end != nullptr;
    }));
    end->click();
    EXPECT_TRUE(waitUntil([&] { return liveRecord()->value("status", std::string()) == "ENDED"; }));
    EXPECT_TRUE(waitUntil([&] { return router->path() == "/summary/live-1"; }));
}

} // namespace
