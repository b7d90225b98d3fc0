/*
 * Checks which tile the live's stage puts up for a shared screen or document, and how that tile
 * behaves until it is taken down. State reaches the LiveSession through its own calls, such as
 * presentDoc(), and through server messages, handed to handle() or sent by the fake platform. The
 * stage reads that state when it is rebuilt, so a change is followed by stage() or tile() before
 * the widgets are checked. Timers run on a manual clock, while answers that come through the event
 * loop are waited for. The last fixture starts a live of its own over the seeded demo data.
 */
#include "fake_office_frame.h"
#include "features/docs/docs_api.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/doc_view.h"
#include "features/live/screens/live_bar.h"
#include "features/live/screens/live_body.h"
#include "features/live/screens/screen_layout_picker.h"
#include "features/live/screens/screen_stage.h"
#include "features/live/screens/screen_tiles.h"
#include "features/live/screens/stage_grid.h"
#include "features/live/screens/zoom_pan_area.h"
#include "features/storage/store_client.h"
#include "live_room_fixture.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/sheet.h"
#include "ui/kit/video_view.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;
using rtc::fake::FakeRenderer;

namespace {

using Tile = ScreenStage::Tile;

// A live of the room with the stage shown as the body shows it, and the
// documents service over the fake platform for the document tiles.
class ScreenStageTest : public LiveRoomFixture {
protected:
    // The base comes first because the session and the user used below are its work. The service
    // is built over the store client, so the client has to exist before it.
    void SetUp() override {
        LiveRoomFixture::SetUp();
        stack.desktop = {{"s1", "Ecran 1", rtc::DesktopKind::screen, QImage()}};
        stack.setOwnWindow([] { return QImage(); });
        store = std::make_unique<StoreClient>(*session);
        docs = std::make_unique<DocsService>(*store);
        docs->startUser(me->uid);
    }
    // The widgets go first: the stage holds a reference to the live and a plain pointer to the
    // documents service, so it must not outlive either. The store client stays until the members
    // are destroyed, after the service that uses it.
    void TearDown() override {
        host.reset();
        LiveRoomFixture::TearDown();
        docs.reset();
    }

    // The flag is put in the join answer's extra fields, so it has to be set before join() runs.
    LiveSession& source(bool call = false) {
        platform.live.joinedExtra["isSource"] = true;
        return join(call, true);
    }
    // The picker answers at once with the same source that SetUp() lists. The lambda captures
    // nothing, so a task that is still suspended does not depend on the lambda object being alive.
    ScreenPick pick() {
        return []() -> QCoro::Task<std::optional<rtc::DesktopSource>> {
            co_return rtc::DesktopSource{"s1", "Ecran 1", rtc::DesktopKind::screen, QImage()};
        };
    }
    // A failed ASSERT leaves this helper only, not the test that called it; the test goes on with
    // its next line.
    void share() {
        run(live->startScreen(pick()));
        ASSERT_TRUE(live->sharingScreen());
    }
    // The server's "screen" map (null: nobody presents).
    void screen(const Json& map) {
        // The speakers list is empty in this message. A test that needs a speaker beside the
        // screen has to send a stage message of its own, as the grid test does.
        run(live->handle(Json{{"type", "stage"}, {"speakers", Json::array()}, {"screen", map}}));
    }
    // The size counts only when the host is created: after stage(QSize(600, 600)) a plain stage()
    // keeps 600 by 600 and just rebuilds. The stage is tied to the live it was built with, so a
    // test that changes lives must reset the host first.
    ScreenStage& stage(QSize size = {1000, 600}) {
        if (!host) {
            host = std::make_unique<QWidget>();
            host->resize(size);
            const StageDocs given{docs.get(), frames.maker()};
            view = new ScreenStage(
                *live, 0, [given] { return given; }, host.get());
            view->resize(size);
            host->show();
        }
        view->rebuild();
        return *view;
    }
    // Rebuilds before it looks, and gives null when the tile is of another type, so a check for
    // non-null also proves which kind of tile is up.
    template <typename T> T* tile() { return qobject_cast<T*>(stage().tileView()); }
    // Gives null both for a missing widget and for one hidden anywhere between itself and the
    // host. Visibility is asked relative to the host, so it does not depend on the host's own
    // window being shown.
    template <typename T = QWidget> T* shown(const char* key) {
        auto* w = host->findChild<T*>(QString::fromLatin1(key));
        return w && w->isVisibleTo(host.get()) ? w : nullptr;
    }
    // Gives the engine's screen renderer a stream and shows it a frame.
    void stream(const QImage& frame) {
        // Needs a joined live, since the renderer belongs to its engine. The cast holds because
        // the fake stack makes the renderers here.
        auto local = run(stack.createLocalStream("remote-screen"));
        live->engine()->screenRenderer()->setStream(local);
        static_cast<FakeRenderer*>(live->engine()->screenRenderer())->showFrame(frame);
    }

    // Members are destroyed from the last to the first, so this order takes the host down before
    // the service, and the service before its client.
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<DocsService> docs;
    FakeOfficeFrames frames;
    std::unique_ptr<QWidget> host;
    // Owned by the host as its child. The pointer is stale after host.reset() until stage() builds
    // a new one.
    ScreenStage* view = nullptr;
};

// A map with a slot and no fileId stands for a sent screen; with a fileId it names a document.
const Json kBeaShows{{"userId", 3}, {"name", "Bea"}, {"slot", 1}};

// Each row runs in a fresh live and is checked twice: on the session through the static choose()
// and watching(), then on the stage really built from it, whose tile must also be visible.
TEST_F(ScreenStageTest, TheTileFollowsWhatIsPresented) {
    struct Row {
        const char* name;
        bool share;       // this user sends a screen
        bool present;     // this user presents a document of the app
        Json server;      // the server's screen map
        bool serverFirst; // the map comes before this user's own steps
        Tile tile;
        // True in the rows whose tile is the received screen, and in no other.
        bool watching;
        bool viewer = false; // may not send a screen
    };
    const qint64 self = me->id;
    // The second and third rows differ in one input. In both the user presents a document while
    // Bea is named; a viewer cannot send, so Bea's screen is shown, while a source also sends its
    // own window by presenting, so the tile is its own screen.
    const std::vector<Row> rows{
        {"a server document wins over all", true, true,
         Json{{"userId", 3}, {"name", "Bea"}, {"fileId", "f1"}, {"fileName", "Buget"}}, true,
         Tile::doc, false},
        {"presenting while another is named", false, true, kBeaShows, true, Tile::received, true,
         true},
        {"presenting and sending while another is named", false, true, kBeaShows, true, Tile::own,
         false},
        {"presenting before the server names anyone", false, true, Json(), false, Tile::present,
         false},
        {"presenting, named by the server", false, true,
         Json{{"userId", self}, {"name", "ana"}, {"slot", 0}}, false, Tile::present, false},
        {"own screen without a document", true, false,
         Json{{"userId", self}, {"name", "ana"}, {"slot", 0}}, false, Tile::own, false},
        {"another's screen", false, false, kBeaShows, true, Tile::received, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The stage refers to the live, so it goes before the live does. Resetting the host also
        // makes the next stage() build a widget for the new live instead of reusing the old one.
        host.reset();
        if (live) {
            run(live->leave());
            live->dispose();
            live.reset();
        }
        // Written in every round, because the platform keeps the extra fields from one join to the
        // next.
        platform.live.joinedExtra["isSource"] = !row.viewer;
        auto& s = join(false, !row.viewer);
        if (row.serverFirst) screen(row.server);
        if (row.share) share();
        if (row.present) run(s.presentDoc("d1", "Buget", pick()));
        // A map that names this user reports a share that has already begun, so it follows the
        // user's own steps; Bea's maps come before them.
        if (!row.serverFirst) screen(row.server);
        EXPECT_EQ(ScreenStage::choose(s), row.tile);
        EXPECT_EQ(ScreenStage::watching(s), row.watching);
        EXPECT_EQ(stage().tile(), row.tile);
        ASSERT_TRUE(stage().tileView());
        EXPECT_TRUE(stage().tileView()->isVisibleTo(host.get()));
    }
}

// The session is built but never started, so it has no engine. The grid exists even then and is
// merely hidden.
TEST_F(ScreenStageTest, WithoutAnEngineNothingIsShown) {
    LiveSession::Params p;
    p.liveId = "live-1";
    LiveSession idle(*session, p, LiveSession::Deps{stack, audio, clock, probe});
    EXPECT_EQ(ScreenStage::choose(idle), Tile::none);
    // Declared after the session it refers to, so it is destroyed before it.
    ScreenStage s(idle, 0);
    s.resize(400, 300);
    s.rebuild();
    EXPECT_EQ(s.tileView(), nullptr);
    EXPECT_FALSE(s.grid()->isVisibleTo(&s));
    idle.dispose();
}

TEST_F(ScreenStageTest, TheReceivedScreenWaitsThenZoomsAndHints) {
    join(false);
    screen(kBeaShows);
    auto* r = tile<ReceivedScreen>();
    ASSERT_TRUE(r);
    // Turns null when the widget is deleted, which lets the end of the test prove that the tile is
    // really gone.
    const QPointer<ReceivedScreen> kept = r;
    // No stream yet: the spinner and the chip, neither zoom nor hint.
    EXPECT_EQ(r->waitingText()->text(), QString::fromUtf8("Vine ecranul lui Bea…"));
    EXPECT_EQ(r->nameChip()->text(), "Ecranul lui Bea");
    EXPECT_TRUE(r->nameChip()->isVisibleTo(host.get()));
    EXPECT_FALSE(r->zoomArea()->isVisibleTo(host.get()));
    EXPECT_FALSE(r->hint()->isVisibleTo(host.get()));
    // Without a name the waiting text has nothing after "ecranul" and the chip falls back to a
    // general label. The same pointer is read again, so the rebuild must have updated the tile and
    // not replaced it.
    screen(Json{{"userId", 3}, {"slot", 1}});
    stage();
    EXPECT_EQ(r->waitingText()->text(), QString::fromUtf8("Vine ecranul …"));
    EXPECT_EQ(r->nameChip()->text(), QString::fromUtf8("Ecran arătat"));

    // The stream: the picture in its zoom area, and the hint for 5 s.
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(Qt::red);
    stream(frame);
    stage();
    EXPECT_EQ(r->video()->frame(), frame);
    EXPECT_TRUE(r->zoomArea()->isVisibleTo(host.get()));
    EXPECT_EQ(r->zoomArea()->objectName(), "screen-view");
    EXPECT_TRUE(r->hint()->isVisibleTo(host.get()));
    EXPECT_EQ(r->hint()->text(),
              QString::fromUtf8("Două degete: mărești și muți · două atingeri: la loc"));
    // The hint's time is counted on the manual clock, so no real five seconds pass; its
    // disappearance from view is still waited for.
    clock.advance(ReceivedScreen::kHintMs);
    EXPECT_TRUE(waitUntil([&] { return !r->hint()->isVisibleTo(host.get()); }));
    EXPECT_FALSE(r->hintOn());

    // Zoom within 1× to 6×, pan within the picture, a double click back.
    ZoomPanArea* z = r->zoomArea();
    const QSize box = z->size();
    // A factor of 100 from scale 1 is cut to the maximum of 6.
    z->zoomAt(QPointF(box.width() / 2.0, box.height() / 2.0), 100);
    EXPECT_EQ(z->scale(), ZoomPanArea::kMaxScale);
    // The pan is far too large on both axes and is held at the picture's edges. In a box 600 high
    // the picture is 3600 high, so the vertical offset may run from 600 - 3600 = -3000 up to 0: it
    // stops at -3000, and the horizontal one at 0.
    z->panBy(QPointF(1e6, -1e6));
    EXPECT_EQ(z->offset().x(), 0);
    EXPECT_NEAR(z->offset().y(), box.height() - box.height() * 6.0, 1e-6);
    EXPECT_EQ(r->video()->size(), box * 6);
    // 6 times 0.001 is far below 1, so the scale stops at 1, where the picture just fills the box.
    z->zoomAt(QPointF(10, 10), 0.001);
    EXPECT_EQ(z->scale(), 1.0);
    // Zoomed first so that the double click has something to undo.
    z->zoomAt(QPointF(20, 20), 2);
    QTest::mouseDClick(z, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(z->identity());
    EXPECT_EQ(r->video()->geometry(), QRect(QPoint(0, 0), box));

    // Another presenter: the tile, with its state, stays.
    z->zoomAt(QPointF(20, 20), 2);
    screen(Json{{"userId", 4}, {"name", "Dora"}, {"slot", 2}});
    EXPECT_EQ(tile<ReceivedScreen>(), kept.data());
    EXPECT_FALSE(kept->hintOn());
    EXPECT_EQ(kept->zoomArea()->scale(), 2.0);
    // Gone from the stage: its listener goes with it.
    screen(Json());
    stage();
    EXPECT_EQ(stage().tile(), Tile::none);
    // The renderer is the engine's and outlives the tile. A callback left on it would reach into a
    // deleted widget with the next frame.
    EXPECT_FALSE(live->engine()->screenRenderer()->onFrame);
    // The tile is deleted through a deferred delete, which an ordinary round of event processing
    // may leave pending, so it is carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kept);
}

TEST_F(ScreenStageTest, AWideFrameInASquareTileIsFittedNotCropped) {
    join(false);
    screen(kBeaShows);
    // Has to be the first stage call of the test, since it fixes the size.
    stage(QSize(600, 600));
    auto* r = tile<ReceivedScreen>();
    ASSERT_TRUE(r);
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(Qt::red);
    stream(frame);
    stage();
    EXPECT_EQ(r->video()->fit(), VideoView::Fit::contain);
    // In a 600 by 600 view the 160 by 90 frame becomes 600 wide and about 337 high, which leaves
    // bands of about 131 above and below. A probe 4 pixels from the top or bottom hits a band, and
    // one 4 pixels from a side hits the picture. Cropping would make all four red.
    const QImage shot = r->video()->grab().toImage();
    const int w = shot.width(), h = shot.height();
    // Guards the probes: in a view that was not laid out, points 4 pixels from the edges would say
    // nothing.
    ASSERT_GT(w, 100);
    EXPECT_EQ(QColor(shot.pixel(w / 2, 4)), QColor(Qt::black)) << "a band above the picture";
    EXPECT_EQ(QColor(shot.pixel(w / 2, h - 4)), QColor(Qt::black)) << "and one below";
    EXPECT_EQ(QColor(shot.pixel(4, h / 2)), QColor(Qt::red)) << "the full width is shown";
    EXPECT_EQ(QColor(shot.pixel(w - 4, h / 2)), QColor(Qt::red));
}

TEST_F(ScreenStageTest, TheOwnScreenShowsTheBarAndNeverItsOwnPicture) {
    auto& s = source();
    share();
    screen(Json{{"userId", me->id}, {"name", "ana"}, {"slot", 0}});
    auto* own = tile<OwnScreen>();
    ASSERT_TRUE(own);
    EXPECT_TRUE(shown<QLabel>("screen-own-text"));
    EXPECT_EQ(shown<QLabel>("screen-own-text")->text(),
              QString::fromUtf8("Toți văd ecranul sau fereastra aleasă, cât timp arăți."));
    // The search covers the whole host, so a video view hidden somewhere in the tile would fail it
    // too.
    EXPECT_TRUE(host->findChildren<VideoView*>().isEmpty());
    // The click only starts the stopping, so the end of the share is waited for.
    shown<QPushButton>("screen-stop")->click();
    ASSERT_TRUE(waitUntil([&] { return !s.sharingScreen(); }));
}

TEST_F(ScreenStageTest, ThePresentAreaBarFollowsTheShareAndTheFullView) {
    auto& s = source();
    run(s.presentDoc("d1", "Buget", pick()));
    ASSERT_TRUE(s.sharingScreen()) << "the app's own window goes out";
    auto* p = tile<PresentArea>();
    ASSERT_TRUE(p);
    // Controls hidden, not in full view: only the document.
    EXPECT_FALSE(p->bar()->isVisibleTo(host.get()));
    ASSERT_TRUE(p->document());
    EXPECT_EQ(p->document()->objectName(), "present-d1");
    // Read by its id, under the name it is presented with.
    ASSERT_TRUE(waitUntil([&] {
        return !platform.storage.node.requestsTo("GET", "/api/docs/files/d1/content").isEmpty();
    }));
    EXPECT_TRUE(platform.storage.node.requestsTo("GET", "/api/docs/files/d1").isEmpty());
    // The controls' state lives in the session; the bar follows it at the rebuild.
    s.toggleBar();
    stage();
    EXPECT_TRUE(p->bar()->isVisibleTo(host.get()));
    EXPECT_TRUE(p->barRed());
    EXPECT_EQ(p->barText(), QString::fromUtf8("Toți văd: Buget"));
    EXPECT_TRUE(p->stopButton()->isVisibleTo(host.get()));
    EXPECT_EQ(p->fullButton()->toolTip(), "Documentul pe tot ecranul");

    // The full view: the bar stays without the controls.
    p->fullButton()->click();
    EXPECT_TRUE(s.screenView().full);
    // The bar is up when the controls are shown or the view is full. Hiding the controls leaves
    // the second reason alone, and the bar has to stay because its button is now the way back.
    s.hideControls();
    stage();
    EXPECT_TRUE(p->bar()->isVisibleTo(host.get()));
    EXPECT_EQ(p->fullButton()->toolTip(), QString::fromUtf8("Înapoi"));
    p->fullButton()->click();
    EXPECT_FALSE(s.screenView().full);
    // hideControls() left the controls off and the full view has ended, so they are turned on
    // again for the bar checks that follow.
    s.toggleBar();

    // Stopping the screen keeps the document, the bar says so.
    p->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !s.sharingScreen(); }));
    stage();
    // The tile still depends on the presented document and not on the sending, so the area stays
    // the same object and only its bar changes.
    EXPECT_EQ(tile<PresentArea>(), p);
    EXPECT_FALSE(p->barRed());
    EXPECT_EQ(p->barText(), QString::fromUtf8("Ecranul nu se trimite: apasă „Ecran”"));
    EXPECT_FALSE(p->stopButton()->isVisibleTo(host.get()));

    // Another document gets a fresh viewer.
    run(s.presentDoc("d2", "Raport", pick()));
    stage();
    ASSERT_TRUE(p->document());
    EXPECT_EQ(p->document()->objectName(), "present-d2");
}

TEST_F(ScreenStageTest, ClosingThePresentedDocumentKeepsSending) {
    auto& s = source();
    run(s.presentDoc("d1", "Buget", pick()));
    s.toggleBar();
    auto* p = tile<PresentArea>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->closeButton()->toolTip(), QString::fromUtf8("Închide documentul"));
    QTest::mouseClick(p->closeButton(), Qt::LeftButton);
    // Read right after the click with no waiting: the document is closed within the click, and the
    // sending is left alone.
    EXPECT_FALSE(s.presentDocId());
    EXPECT_TRUE(s.sharingScreen());
    // With the document gone, a map naming this user selects the plain own screen tile.
    screen(Json{{"userId", me->id}, {"name", "ana"}, {"slot", 0}});
    EXPECT_TRUE(tile<OwnScreen>());
}

TEST_F(ScreenStageTest, TheServersDocumentBarForItsPresenterAndForOthers) {
    // A group this user is not in: the live's link alone opens the document.
    platform.docs.addGroup("g1", QString::fromUtf8("Grădina"), "someone");
    platform.docs.addTopic("g1", "t1", "Buget", "0111");
    platform.docs.addFile("t1", "f1", "buget.txt", "o linie\n");
    // The link holds a slash and a question mark, which would break up a path, so the request
    // check below shows that it travels whole in the query.
    platform.docs.liveLinks["f1"] = "k/1?x";
    join(false);
    const auto shows = [&](qint64 presenter, const char* link) {
        platform.live.showDocument("live-1", Json{{"userId", presenter},
                                                  {"name", "Bea"},
                                                  {"fileId", "f1"},
                                                  {"fileName", "Buget"},
                                                  {"link", link}});
        // The presenter is part of the condition because the second call changes nothing else:
        // file and link already match from the first, and without it the wait would end before the
        // new map arrives.
        return waitUntil([&] {
            return live->screenFileId() == "f1" && live->screenUserId() == presenter &&
                   live->screenLink() == QString::fromLatin1(link);
        });
    };
    ASSERT_TRUE(shows(3, "k/1?x"));
    auto* d = tile<DocArea>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->barRed());
    EXPECT_EQ(d->barText(), "Bea: Buget");
    EXPECT_FALSE(d->stopButton()->isVisibleTo(host.get()));
    EXPECT_GE(d->bar()->sizeHint().height(), d->stopButton()->sizeHint().height())
        << "others keep the button's height";
    auto* view = qobject_cast<DocView*>(d->document());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), "live-doc-f1");
    // The link reaches the documents client only as the live content's query.
    const auto asked = [&] {
        for (const auto& r : platform.storage.node.requests())
            if (r.path.endsWith("/files/f1/content") && r.queryValue("link") == "k/1?x")
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(asked));
    // The request has been seen but its answer may still be on the way. An error missing at that
    // moment would prove nothing, so the answer gets time to land.
    settle(50);
    EXPECT_FALSE(view->error()) << "served through the link to a non-member";

    // This user's document: red, and "Oprește" has the server clear it.
    ASSERT_TRUE(shows(me->id, "k/1?x"));
    EXPECT_EQ(tile<DocArea>(), d) << "the same document keeps its view";
    EXPECT_TRUE(d->barRed());
    EXPECT_EQ(d->barText(), QString::fromUtf8("Arăți: Buget"));
    // Emptied so that the first screenShare message found below is the one this click sent.
    platform.server.clearReceived();
    shown<QPushButton>("doc-stop")->click();
    // The button changes nothing locally: it asks the server, and the tile goes when the server's
    // cleared map comes back.
    ASSERT_TRUE(waitUntil([&] { return !live->screenFileId(); }));
    EXPECT_EQ(platform.server.receivedOfType("screenShare").first().dump(),
              R"({"type":"screenShare","on":false})");
    EXPECT_EQ(stage().tile(), Tile::none);
}

TEST_F(ScreenStageTest, AnotherLinkIsRefusedInsideTheView) {
    platform.docs.addGroup("g1", QString::fromUtf8("Grădina"), "someone");
    platform.docs.addTopic("g1", "t1", "Buget", "0111");
    platform.docs.addFile("t1", "f1", "buget.txt", "o linie\n");
    platform.docs.liveLinks["f1"] = "k/1";
    join(false);
    // The map carries a link other than the file's own "k/1", so the content is not served. The
    // tile is still a DocArea; the failure belongs to the DocView inside it.
    platform.live.showDocument("live-1", Json{{"userId", 3},
                                              {"name", "Bea"},
                                              {"fileId", "f1"},
                                              {"fileName", "Buget"},
                                              {"link", "../../etc/passwd"}});
    ASSERT_TRUE(waitUntil([&] { return live->screenFileId().has_value(); }));
    auto* d = tile<DocArea>();
    ASSERT_TRUE(d);
    auto* view = qobject_cast<DocView*>(d->document());
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return view->error().has_value(); }));
    EXPECT_FALSE(view->documentLoaded());
}

// In screen mode the grid arranges this user's screen view only.
TEST_F(ScreenStageTest, TheGridInScreenModeArrangesOnlyThisDevicesView) {
    auto& s = join(true);
    // Sent by hand because screen() would send an empty speakers list.
    run(live->handle(
        Json{{"type", "stage"},
             {"speakers", Json::array({{{"userId", 3}, {"name", "cezar"}, {"slot", 1}}})},
             {"screen", kBeaShows}}));
    ScreenView v = s.screenView();
    // Two ids are shown, so the grid must come out with exactly two tiles.
    v.shown = QSet<qint64>{StagePerson::kScreenId, 100};
    v.layoutId = "n2-pip";
    s.setScreenView(v);
    auto& g = *stage().grid();
    ASSERT_TRUE(g.screenMode());
    ASSERT_EQ(g.tileCount(), 2);
    EXPECT_EQ(g.tile(0)->person().id, StagePerson::kScreenId);
    EXPECT_EQ(g.tile(0)->person().screen.data(), stage().tileView());
    EXPECT_FALSE(g.tile(0)->tapEnabled()) << "the screen tile never reacts";
    ASSERT_TRUE(g.tile(1)->tapEnabled()) << "anyone arranges their own view";
    // Cleared before the tap and the drag, so the last check covers both.
    platform.server.clearReceived();
    const QPointer<QWidget> tileView = stage().tileView();
    // Tile 1 holds person 100 and changes places with the screen, so the order becomes 100 first
    // and the screen second, under the same layout.
    g.tap(1);
    EXPECT_EQ(s.screenView().order, (QList<qint64>{100, StagePerson::kScreenId}));
    EXPECT_EQ(s.screenView().layoutId, "n2-pip");
    stage();
    EXPECT_EQ(g.tile(0)->person().id, 100);
    EXPECT_EQ(stage().tileView(), tileView.data()) << "the screen's view moves with its tile";
    // The small picture's corner is this view's, not the stage's.
    const PipCorner stageCorner = s.pipCorner();
    g.dragStart();
    // Far beyond the top left edge, so the small picture ends in that corner wherever it started.
    g.dragMove(QPointF(-2000, -2000));
    g.dragEnd(1);
    EXPECT_EQ(s.screenView().corner, PipCorner::topLeft);
    EXPECT_EQ(s.pipCorner(), stageCorner);
    // A message to the server would need a moment to arrive; checking at once for its absence
    // would pass too easily.
    settle(30);
    EXPECT_TRUE(platform.server.receivedOfType("stageLayout").isEmpty());
}

// The live body shows the stage and its controls reach the pickers.
TEST_F(ScreenStageTest, TheLiveBodyShowsTheStageAndItsControlsOpenThePickers) {
    auto& s = source();
    run(s.presentDoc("d1", "Buget", pick()));
    screen(Json{{"userId", me->id}, {"name", "ana"}, {"slot", 0}});
    // The body is a child of this local window, so both are gone when the test returns, before
    // TearDown() takes the live away.
    QWidget window;
    window.resize(900, 700);
    auto* body = new LiveBody(s, pick(), config.get(), &window);
    body->resize(900, 700);
    window.show();
    s.toggleBar();
    body->rebuild();
    ASSERT_EQ(body->main(), LiveBody::Main::screen);
    ASSERT_TRUE(body->screenStage()->isVisibleTo(&window));
    EXPECT_EQ(body->screenStage()->tile(), Tile::present);

    // The top row's layout button: the screen layout picker.
    auto* layout = window.findChild<QToolButton*>("stage-layout");
    ASSERT_TRUE(layout);
    layout->click();
    ASSERT_TRUE(waitUntil([&] { return !Sheet::openOver(&window).isEmpty(); }));
    EXPECT_EQ(Sheet::openOver(&window).first()->findChildren<ScreenLayoutPicker*>().size(), 1);
    // The sheets are closed, and given time to go, so that none lies over the bar when its button
    // is used next.
    for (auto* sheet : Sheet::openOver(&window))
        sheet->dismiss();
    settle(10);

    // The bar's document button while presenting: the document goes, the screen stays.
    LiveBarButton* doc = body->bar()->button("live-doc");
    ASSERT_TRUE(doc);
    doc->click();
    EXPECT_FALSE(s.presentDocId());
    EXPECT_TRUE(s.sharingScreen());
    body->rebuild();
    EXPECT_EQ(body->screenStage()->tile(), Tile::own);
}

TEST_F(ScreenStageTest, Screenshot) {
    join(false);
    screen(kBeaShows);
    stage(QSize(800, 450));
    // 1280 by 720 has the same 16:9 shape as the 800 by 450 stage.
    QImage frame(1280, 720, QImage::Format_RGB32);
    frame.fill(QColor(0x2563EB));
    stream(frame);
    stage();
    // The pictures are written for people to look at and are not compared with anything; the test
    // fails only if drawing or saving does. Without the variable they go to the temporary
    // directory.
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    EXPECT_TRUE(host->grab().save(dir + "/screen_stage_received.png"));

    // The present area of a document this user presents, with its bar.
    host.reset();
    run(live->leave());
    live->dispose();
    live.reset();
    auto& s = source();
    run(s.presentDoc("d1", "Bugetul grădinii", pick()));
    s.toggleBar();
    stage(QSize(800, 450));
    ASSERT_TRUE(tile<PresentArea>());
    EXPECT_TRUE(host->grab().save(dir + "/screen_stage_present.png"));
}

} // namespace

namespace {

// The development data: ana opens dan's second live and finds its document.
class DemoDocumentLiveTest : public PlatformFixture {
protected:
    // No base fixture ends this live, so it is left, disposed and destroyed here. The check covers
    // a test that stopped before creating it.
    void TearDown() override {
        if (live) {
            run(live->leave());
            live->dispose();
        }
        live.reset();
    }
    // The recording is built over the stack, so the stack must be declared first. The live, which
    // is given references to these members, comes last.
    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    ManualTimers clock;
    LaptopProbe probe;
    std::unique_ptr<LiveSession> live;
};

TEST_F(DemoDocumentLiveTest, TheBudgetLiveShowsItsDocumentFromTheStart) {
    platform.seedDemo();
    ASSERT_FALSE(platform.demoDocLiveId.isEmpty());
    fake::FakeUser* ana = platform.accounts.byEmail("ana@quorvane.test");
    ASSERT_NE(ana, nullptr);
    // Signs in without the login screen: the token is issued directly, and refreshMe() then loads
    // the user it belongs to.
    session->api().setToken(platform.accounts.issueToken(ana->id));
    run(session->refreshMe());
    run(StageLayouts::load());
    LiveSession::Params p;
    p.liveId = platform.demoDocLiveId;
    live =
        std::make_unique<LiveSession>(*session, p, LiveSession::Deps{stack, audio, clock, probe});
    run(live->start());
    // The engine is waited for as well, because choose() gives no tile without one.
    ASSERT_TRUE(waitUntil([&] { return live->joined() && live->engine(); }));
    EXPECT_EQ(live->screenFileId(), "f-buget-florilor");
    EXPECT_EQ(live->screenName(), "Dan Stoica");
    ASSERT_TRUE(live->screenLink());
    EXPECT_EQ(ScreenStage::choose(*live), ScreenStage::Tile::doc);

    // The documents server answers that link only.
    StoreClient store(*session);
    DocsApi api(store);
    const QByteArray bytes = run(api.liveContent("f-buget-florilor", *live->screenLink()));
    EXPECT_FALSE(bytes.isEmpty());
    // The same file with a different link must fail; run() passes the task's exception on to the
    // test.
    EXPECT_ANY_THROW(run(api.liveContent("f-buget-florilor", "alt-link")));
}

} // namespace
