/*
 * Drives a StageGrid over a live session from LiveRoomFixture and checks what its tiles show, how
 * clicks and drags change the arrangement, and where that arrangement is kept. A test joins, puts
 * speakers on stage and then builds the grid with makeGrid(); later changes to the session reach
 * the tiles through rebuild(). The grid refers to the session, so it has to go first when a test
 * ends. Some tests feed tiles directly with renderers from the fake stack, and two work on the
 * session without building a grid.
 */
#include "features/live/screens/stage_grid.h"
#include "live_room_fixture.h"
#include "ui/kit/video_view.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakeRenderer;
using rtc::fake::FakeRtcStack;

namespace {

using Ids = QList<qint64>;

// A session fed by the live room, with the speakers the test puts on stage.
class StageGridTest : public LiveRoomFixture {
protected:
    // The grid holds a reference to *live, so it is destroyed before the fixture takes the session
    // down.
    void TearDown() override {
        grid.reset();
        LiveRoomFixture::TearDown();
    }

    // Speakers 2 ("Bea", muted), 3 ("cezar") and, when asked, 4 ("Dora").
    void speakers(int count) {
        // The message carries the whole stage and replaces the previous one: speakers(2) after
        // speakers(3) makes Dora leave. The count may be at most 3, the size of the list it copies
        // from.
        Json list = Json::array();
        const std::vector<Json> all{
            {{"userId", 2}, {"name", "Bea"}, {"slot", 0}, {"muted", true}},
            {{"userId", 3}, {"name", "cezar"}, {"slot", 1}},
            {{"userId", 4}, {"name", "Dora"}, {"slot", 2}},
        };
        for (int i = 0; i < count; ++i)
            list.push_back(all[i]);
        run(live->handle(Json{{"type", "stage"}, {"speakers", list}}));
    }
    StageGrid& makeGrid() {
        grid = std::make_unique<StageGrid>(*live);
        // The size is fixed because expected geometry, drop points and label lifts are worked out
        // for 1000 × 600.
        grid->resize(1000, 600);
        grid->show();
        return *grid;
    }
    // Reads the ids from the tiles and not from the session, so after a change it shows the old
    // seating until rebuild() has run. It needs a grid from makeGrid().
    Ids seated() const {
        Ids ids;
        for (int a = 0; a < grid->tileCount(); ++a)
            ids.push_back(grid->tile(a)->person().id);
        return ids;
    }

    std::unique_ptr<StageGrid> grid;
};

TEST_F(StageGridTest, OneTilePerSeatWithKeysLabelsAndInitials) {
    auto& s = join(false);
    speakers(3);
    auto& g = makeGrid();
    // Three speakers and the creator, id 100, make four seats.
    const auto layout = s.layoutFor(4);
    ASSERT_TRUE(layout);
    ASSERT_EQ(g.tileCount(), 4);
    EXPECT_EQ(seated(), (Ids{100, 2, 3, 4}));
    for (int a = 0; a < 4; ++a) {
        auto* t = g.tile(a);
        EXPECT_EQ(t->objectName(), QStringLiteral("stage-cell-%1").arg(a));
        EXPECT_EQ(t->accessibleName(), "Pe ecran: " + t->person().name);
        EXPECT_EQ(t->videoView(), nullptr) << "no renderer: the initial";
        // Widgets sit on whole pixels, so the fractional rectangle is widened outwards to the
        // nearest integers before it is compared.
        EXPECT_EQ(
            t->geometry(),
            StageArrange::rect(*layout, a, QSizeF(1000, 600), s.pipCorner())->toAlignedRect());
    }
    // The name is "cezar": the initial is put in upper case.
    EXPECT_EQ(g.tile(2)->initial(), "C");
    EXPECT_TRUE(g.tile(1)->mutedMark());
    EXPECT_FALSE(g.tile(2)->mutedMark());
    // A viewer of a live arranges nothing.
    for (int a = 0; a < 4; ++a)
        EXPECT_FALSE(g.tile(a)->tapEnabled()) << a;
}

TEST_F(StageGridTest, AServerLayoutForAnotherCountGivesTheDefault) {
    auto& s = join(false);
    speakers(2);
    // The server's layout names another count: the grid follows the default.
    run(s.handle(Json::parse(R"({"type":"stageLayout","layoutId":"n2-side","order":[]})")));
    auto& g = makeGrid();
    // "n2-side" has two cells but there are three people, so following it would leave one of them
    // without a tile.
    EXPECT_EQ(g.tileCount(), int(s.layoutFor(3)->cells.size()));
}

TEST_F(StageGridTest, ClickMakesBigInALiveForTheSource) {
    auto& s = join(false, true);
    speakers(3);
    run(s.handle(Json::parse(R"({"type":"stageLayout","layoutId":"n4-squares","order":[]})")));
    auto& g = makeGrid();
    ASSERT_EQ(g.tileCount(), 4);
    // Tile 0 is already the big one, so a click there would change nothing.
    EXPECT_FALSE(g.tile(0)->tapEnabled());
    ASSERT_TRUE(g.tile(2)->tapEnabled());
    // Forgets the messages sent so far, so that first() below is the one caused by the click.
    platform.server.clearReceived();
    QTest::mouseClick(g.tile(2), Qt::LeftButton, {}, QPoint(20, 20));
    // The clicked person moves to the front and the others keep their order: 100, 2, 3, 4 becomes
    // 3, 100, 2, 4. This is a shift, not the swap that StageArrange::moved makes.
    EXPECT_EQ(s.order(), (Ids{3, 100, 2, 4}));
    ASSERT_TRUE(
        waitUntil([&] { return !platform.server.receivedOfType("stageLayout").isEmpty(); }));
    EXPECT_EQ(platform.server.receivedOfType("stageLayout").first().dump(),
              R"({"type":"stageLayout","layoutId":"n4-squares","order":[3,100,2,4]})");
    g.rebuild();
    EXPECT_EQ(seated(), (Ids{3, 100, 2, 4}));
}

TEST_F(StageGridTest, TheRoomKeepsOnlyTheSourcesArrangement) {
    auto& source = join(false, true);
    source.setLayout("n3-side", {3, 100, 2});
    ASSERT_TRUE(
        waitUntil([&] { return !platform.server.receivedOfType("stageLayout").isEmpty(); }));
    settle(30);
    // The session has to leave and be disposed before live is reset and the next join starts;
    // source must not be used after that.
    run(source.leave());
    source.dispose();
    live.reset();
    // A viewer gets it with "joined"; the viewer's own arrangement is not kept.
    auto& viewer = join(false);
    EXPECT_EQ(viewer.layoutId(), "n3-side");
    EXPECT_EQ(viewer.order(), (Ids{3, 100, 2}));
    viewer.setLayout("n2-side", {9, 8});
    // The count includes the source's message, so 2 means that the viewer's arrangement has
    // reached the server. Only then does the next join prove that it was not kept.
    ASSERT_TRUE(
        waitUntil([&] { return platform.server.receivedOfType("stageLayout").size() == 2; }));
    settle(30);
    run(viewer.leave());
    viewer.dispose();
    live.reset();
    auto& next = join(false);
    EXPECT_EQ(next.layoutId(), "n3-side");
    EXPECT_EQ(next.order(), (Ids{3, 100, 2}));
}

TEST_F(StageGridTest, ClickInACallIsSavedForEveryone) {
    auto& s = join(true);
    speakers(3);
    auto& g = makeGrid();
    const QString layoutId = s.layoutFor(4)->id;
    // Taken before the click, because the expected order is built from the old seats.
    const Ids before = seated();
    ASSERT_TRUE(g.tile(2)->tapEnabled());
    QTest::mouseClick(g.tile(2), Qt::LeftButton, {}, QPoint(10, 10));
    const Ids expected{before[2], before[0], before[1], before[3]};
    EXPECT_EQ(s.callOrder(), expected);
    // In a call the layout is also stored in the configuration, under the number of people it was
    // used for.
    EXPECT_EQ(config->callLayoutOf(4), layoutId);
    g.rebuild();
    EXPECT_EQ(seated(), expected);
}

TEST_F(StageGridTest, DragMovesTheSmallPicturesToACorner) {
    auto& s = join(true);
    speakers(1); // two people: "n2-pip"
    auto& g = makeGrid();
    ASSERT_EQ(s.layoutFor(2)->id, "n2-pip");
    auto* small = g.tile(1);
    ASSERT_TRUE(small->small());
    EXPECT_EQ(s.pipCorner(), PipCorner::bottomRight);
    const QRect home = small->geometry();
    // Big tile label above the small pictures in the bottom right corner.
    EXPECT_NEAR(g.tile(0)->lift(), 600 - home.top(), 1.0);

    // A press that moves a few pixels is still a click; Esc cancels a drag.
    QTest::mousePress(small, Qt::LeftButton, {}, QPoint(10, 10));
    // Three pixels in all, below the distance at which a press turns into a drag.
    QTest::mouseMove(small, QPoint(12, 11));
    EXPECT_FALSE(g.dragging());
    QTest::mouseMove(small, QPoint(-300, 10));
    EXPECT_TRUE(g.dragging());
    EXPECT_NE(small->geometry(), home);
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_FALSE(g.dragging());
    EXPECT_EQ(small->geometry(), home);
    // The button is still down after Esc. Its release must not count as a drop, which would move
    // the pictures to another corner.
    QTest::mouseRelease(small, Qt::LeftButton, {}, QPoint(-300, 10));
    EXPECT_EQ(s.pipCorner(), PipCorner::bottomRight);

    // Dropped with its centre exactly on the middle lines: right and bottom.
    const QPointF centre =
        StageArrange::rect(*s.layoutFor(2), 1, QSizeF(1000, 600), PipCorner::bottomRight)->center();
    g.dragStart();
    g.dragMove(QPointF(500, 300) - centre);
    g.dragEnd(1);
    EXPECT_EQ(s.pipCorner(), PipCorner::bottomRight);
    g.dragStart();
    g.dragMove(QPointF(499, 299) - centre);
    g.dragEnd(1);
    EXPECT_EQ(s.pipCorner(), PipCorner::topLeft);
    EXPECT_EQ(config->callPipCorner(), "topLeft");
    g.rebuild();
    EXPECT_EQ(g.tile(0)->lift(), 0) << "the label stays low outside the bottom right";
    EXPECT_LT(g.tile(1)->geometry().top(), 300);
}

TEST_F(StageGridTest, ARebuildThatChangesNothingKeepsTilesAndViews) {
    join(false);
    speakers(3);
    auto& g = makeGrid();
    // A picture on seat 1, shown through a renderer the test feeds.
    auto rendererOwned = stack.createRenderer();
    // Ownership is shared so that the test still holds the renderer after the tile that shows it
    // is gone.
    std::shared_ptr<rtc::VideoRenderer> renderer(std::move(rendererOwned));
    StagePerson p = g.tile(1)->person();
    p.renderer = renderer;
    g.tile(1)->show(p, 1, false, false, 0, false);
    auto* view = qobject_cast<VideoView*>(g.tile(1)->videoView());
    ASSERT_TRUE(view);
    QImage frame(64, 36, QImage::Format_RGB32);
    frame.fill(Qt::red);
    static_cast<FakeRenderer*>(renderer.get())->showFrame(frame);
    EXPECT_EQ(view->frame(), frame);

    QList<StageTile*> tiles;
    for (int a = 0; a < g.tileCount(); ++a)
        tiles.push_back(g.tile(a));
    // The same person with the same renderer must not get a new view, which would lose the frame
    // on show.
    g.tile(1)->show(p, 1, false, false, 0, false);
    EXPECT_EQ(g.tile(1)->videoView(), view);
    g.rebuild();
    for (int a = 0; a < g.tileCount(); ++a)
        EXPECT_EQ(g.tile(a), tiles[a]) << a;
    // Someone leaves: the others keep their tiles.
    speakers(2);
    g.rebuild();
    EXPECT_EQ(g.tile(1), tiles[1]);
    // Destroying the grid must detach the tile's view from the renderer, as a later frame would
    // otherwise be sent to a deleted widget.
    grid.reset();
    EXPECT_FALSE(renderer->onFrame) << "a gone tile no longer listens";
    run(renderer->dispose());
}

} // namespace

namespace {

// The environment variable chooses the folder, and without it a folder under the system's
// temporary directory is used. The folder is created if it does not exist.
QString outDir() {
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    return dir;
}

TEST_F(StageGridTest, TheFactsCarryTheScreenAndThisUsersViewOfIt) {
    LiveSession& s = join(true);
    speakers(2);
    EXPECT_FALSE(stageFactsOf(s).screenUserId);
    run(s.handle(
        Json{{"type", "stage"},
             {"speakers", Json::array({Json{{"userId", 3}, {"name", "cezar"}, {"slot", 1}}})},
             {"screen", Json{{"userId", 3}, {"slot", 1}}}}));
    // The view holds only this user's choices. It must come back from stageFactsOf beside the
    // presenter, whom the server names.
    ScreenView view;
    view.shown = QSet<qint64>{ScreenView::kScreenId, 100};
    view.corner = PipCorner::topRight;
    s.setScreenView(view);

    const StageFacts f = stageFactsOf(s);
    EXPECT_EQ(f.screenUserId, 3);
    EXPECT_FALSE(f.presentDocId);
    EXPECT_EQ(f.screenView.shown, view.shown);
    EXPECT_EQ(f.screenView.corner, PipCorner::topRight);
    // In a call the screen stands beside the people this user chose.
    Ids shown;
    for (const auto& p : screenPeople(f, nullptr, false))
        shown.push_back(p.id);
    EXPECT_EQ(shown, (Ids{ScreenView::kScreenId, 100}));
}

TEST_F(StageGridTest, ScreenshotOfFourWithFrames) {
    join(true);
    speakers(3);
    auto& g = makeGrid();
    g.resize(1280, 720);
    const QList<QColor> colours{QColor(0x2563eb), QColor(0x16a34a), QColor(0xdb2777)};
    std::vector<std::shared_ptr<rtc::VideoRenderer>> renderers;
    // The fourth tile gets no renderer, so one picture covers tiles with video and a tile without.
    for (int a = 0; a < 3; ++a) {
        renderers.emplace_back(stack.createRenderer());
        StagePerson p = g.tile(a)->person();
        p.renderer = renderers.back();
        g.tile(a)->show(p, a, a == 0, g.tile(a)->small(), g.tile(a)->lift(), true);
        QImage frame(640, 360, QImage::Format_RGB32);
        frame.fill(colours[a]);
        static_cast<FakeRenderer*>(renderers.back().get())->showFrame(frame);
    }
    // Lets pending layout and paint events run before the grid is grabbed.
    QCoreApplication::processEvents();
    const QString file = QDir(outDir()).filePath(QStringLiteral("stage-grid-four.png"));
    ASSERT_TRUE(g.grab().save(file));
    EXPECT_TRUE(QFileInfo::exists(file));
    // The views go before the renderers they listen to are disposed.
    grid.reset();
    for (auto& r : renderers)
        run(r->dispose());
}

} // namespace
