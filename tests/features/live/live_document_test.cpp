/*
 * Follows the act of presenting a document in a live session from start to outcome. liveDocument()
 * closes a document that is already presented; otherwise it leads to a group's documents page, by
 * way of a group choice if the session has none, and presents the file handed back. The documents
 * route is a placeholder, so the tests make the choice themselves through DocsPick::choose(). The
 * action is a coroutine: act() starts it, and its flag turns true when it has ended, whether or
 * not anything was presented.
 */
#include "fake_rtc_stack.h"
#include "features/docs/screens/docs_pick.h"
#include "features/groups/groups_service.h"
#include "features/live/screens/live_document.h"
#include "features/live/stage_layouts.h"
#include "features/signaling/realtime.h"
#include "laptop_probe.h"
#include "live/live_session.h"
#include "manual_timers.h"
#include "router_fixture.h"
#include "run_task.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A live session of the room beside a shown router, whose documents pages
// stand as placeholders; the pick is completed as the documents pages do.
class LiveDocumentTest : public RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        me = &signIn("ana");
        run(session->refreshMe());
        run(StageLayouts::load());
        // Groups are built on realtime and realtime on the session; TearDown releases them in the
        // opposite order.
        realtime = std::make_unique<Realtime>(*session, clock);
        groups = std::make_unique<GroupsService>(*session, *realtime);
        context.groups = groups.get();
        router->addRoute(routeRow("/groups/:id/docs", "Documente", Route::Key::Location), nullptr);
        router->go("/home");
        stack.desktop = {{"s1", "Ecran 1", rtc::DesktopKind::screen, QImage()}};
        stack.setOwnWindow([] { return QImage(); });
    }
    void TearDown() override {
        // A pick still waiting is cancelled first, because its coroutine holds a reference to the
        // live session that is destroyed below.
        DocsPick::cancel();
        if (live) {
            run(live->leave());
            live->dispose();
        }
        live.reset();
        groups.reset();
        realtime.reset();
        RouterFixture::TearDown();
    }

    LiveSession& join(std::optional<QString> groupId) {
        // Set before start(), so that the server's answer to the join already carries these
        // values.
        platform.live.joinedExtra["isSource"] = true;
        platform.live.joinedExtra["live"] = Json{{"creatorId", me->id}, {"creatorName", "ana"}};
        LiveSession::Params p;
        p.liveId = "live-1";
        p.groupId = std::move(groupId);
        p.isCreator = true;
        live = std::make_unique<LiveSession>(*session, p,
                                             LiveSession::Deps{stack, audio, clock, probe});
        run(live->start());
        // An EXPECT, since googletest's ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return live->joined() && live->engine(); }));
        return *live;
    }
    // Stands for a screen picker in which the user chooses nothing, and counts its calls, so a
    // test can show that it was not opened.
    ScreenPick pick() {
        return [this]() -> QCoro::Task<std::optional<rtc::DesktopSource>> {
            ++picks;
            co_return std::nullopt;
        };
    }
    QCoro::Task<> act() { return act(done); }
    // The flag is held by reference until the coroutine ends, so it has to outlive the task. It is
    // cleared at the start, and a QCoro task runs at once up to its first wait.
    QCoro::Task<> act(bool& flag) {
        flag = false;
        co_await liveDocument(router->topScreen(), *live, pick());
        flag = true;
    }
    static DocFile file(const QString& id, const QString& name) {
        DocFile f;
        f.id = id;
        f.name = name;
        return f;
    }
    template <typename T = QWidget> T* shown(const QString& key) const {
        // Looks on the top screen alone; null covers no screen, no such widget and a hidden one.
        auto* w = router->topScreen() ? router->topScreen()->findChild<T*>(key) : nullptr;
        return w && w->isVisibleTo(router->topScreen()) ? w : nullptr;
    }

    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    ManualTimers clock;
    LaptopProbe probe;
    fake::FakeUser* me = nullptr;
    std::unique_ptr<Realtime> realtime;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<LiveSession> live;
    int picks = 0;
    bool done = false;
};

TEST_F(LiveDocumentTest, WhilePresentingItClosesTheDocumentAndOpensNoPicker) {
    auto& s = join(QStringLiteral("g1"));
    run(s.presentDoc("d1", "Buget", pick()));
    ASSERT_TRUE(s.sharingScreen());
    // An unchanged history shows that closing the document opened no page.
    const QStringList before = router->history();
    run(act());
    EXPECT_TRUE(done);
    EXPECT_FALSE(s.presentDocId());
    EXPECT_TRUE(s.sharingScreen()) << "the screen goes on";
    EXPECT_EQ(router->history(), before);
}

TEST_F(LiveDocumentTest, AGroupsLiveOpensItsDocumentsAndPresentsTheChoice) {
    auto& s = join(QStringLiteral("g/1"));
    auto task = act();
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/groups/g%2F1/docs"; }))
        << "the group page is never shown; the id is one segment";
    // Completes the waiting pick with a file, as a tap on a document would.
    DocsPick::choose(router->topScreen(), file("f1", "Bugetul grădinii"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(s.presentDocId(), "f1");
    EXPECT_EQ(s.presentDocName(), QString::fromUtf8("Bugetul grădinii"));
    EXPECT_TRUE(s.sharingScreen()) << "the app's own window, without the picker";
    EXPECT_EQ(picks, 0);
    // The documents page has been closed again, leaving the user where the action began.
    EXPECT_EQ(router->history(), QStringList{"/home"});
}

TEST_F(LiveDocumentTest, WithoutAGroupTheUserPicksOneFirst) {
    platform.groups.addGroup("g1", "Cartierul Florilor", me->uid);
    platform.groups.addGroup("g2", "Vecinii", "someone");
    // A pending membership is enough for the group to be listed and chosen; the test goes on with
    // this very group.
    platform.groups.addMember("g2", me->uid, "pending");
    run(groups->refresh());
    ASSERT_EQ(groups->groups().size(), 2u);
    auto& s = join(std::nullopt);
    auto task = act();
    ASSERT_TRUE(waitUntil([&] { return shown("live-doc-group-g2") != nullptr; }));
    EXPECT_TRUE(shown("live-doc-group-g1"));
    EXPECT_EQ(shown<QLabel>("live-doc-group-name")->text(), "Cartierul Florilor");
    QTest::mouseClick(shown<QPushButton>("live-doc-group-g2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/groups/g2/docs"; }));
    // Leaving the documents pages presents nothing.
    ASSERT_TRUE(router->pop());
    // Closing the page without a choice has to end the waiting coroutine too, or done would stay
    // false.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(s.presentDocId());
    EXPECT_FALSE(s.sharingScreen());
    EXPECT_EQ(router->history(), QStringList{"/home"});
}

TEST_F(LiveDocumentTest, LeavingTheGroupPageChangesNothing) {
    auto& s = join(std::nullopt);
    auto task = act();
    ASSERT_TRUE(waitUntil([&] { return shown("live-doc-groups-empty") != nullptr; }));
    EXPECT_TRUE(router->topScreen()->findChild<QLabel*>() != nullptr);
    bool said = false;
    // The message may stand in any label visible on the page, so the test does not depend on its
    // object name.
    for (QLabel* l : router->topScreen()->findChildren<QLabel*>())
        said = said || (l->isVisibleTo(router->topScreen()) &&
                        l->text() == QString::fromUtf8("Nu ești în niciun grup."));
    EXPECT_TRUE(said);
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(s.presentDocId());
    EXPECT_EQ(router->history(), QStringList{"/home"});
}

TEST_F(LiveDocumentTest, ALiveThatEndedMeanwhilePresentsNothing) {
    auto& s = join(QStringLiteral("g1"));
    auto task = act();
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/groups/g1/docs"; }));
    s.endLive();
    // The end must have reached the session before the file is chosen; the choice then still ends
    // the coroutine but presents nothing.
    ASSERT_TRUE(waitUntil([&] { return s.ended(); }));
    DocsPick::choose(router->topScreen(), file("f1", "Buget"));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(s.presentDocId());
    EXPECT_FALSE(s.sharingScreen());
}

TEST_F(LiveDocumentTest, ANewerPickReplacesThePendingOne) {
    auto& s = join(QStringLiteral("g1"));
    // Two actions are under way at once, so each gets its own flag instead of sharing done.
    bool firstDone = false, secondDone = false;
    auto first = act(firstDone);
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/groups/g1/docs"; }));
    auto second = act(secondDone);
    // No wait is needed before choosing, since the second action has already run up to its pick
    // when act() returns.
    DocsPick::choose(router->topScreen(), file("f2", "Raport"));
    ASSERT_TRUE(waitUntil([&] { return secondDone; }));
    EXPECT_EQ(s.presentDocId(), "f2");
    // Being replaced does not end the first action: it goes on waiting for its own page to close.
    EXPECT_FALSE(firstDone);
    // The first pick's page closing ends it with nothing.
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    // The late, empty end of the first action must not take away what the second one presented.
    EXPECT_EQ(s.presentDocId(), "f2");
    EXPECT_EQ(s.presentDocName(), "Raport");
}

} // namespace
