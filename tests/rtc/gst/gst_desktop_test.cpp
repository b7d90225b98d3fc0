// Screens and windows of an X server of the test's own, and the application's
// window, captured through the GStreamer stack.
#include "manual_timers.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "rtc/gst/gst_video_renderer.h"
#include "run_task.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <cstdlib>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;
using quorvane::test::run;
using quorvane::test::waitUntil;

namespace {

// An Xvfb on a display it picks itself.
class Xvfb {
public:
    // The display name stays empty if the program is missing, does not start or prints no number.
    // The constructor reports nothing itself; the fixture reads the empty name and skips.
    Xvfb() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
        // With -displayfd 1 the server picks a free display and writes its number to standard
        // output once it is ready, which spares the test a fixed number and a guess at the
        // start-up time.
        m_process.start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"),
                         QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
        if (!m_process.waitForStarted(5000)) return;
        QByteArray out;
        // The number may arrive in pieces, so reading goes on until the line end. The loop also
        // ends when nothing comes for ten seconds or the server exits. An output of "99" and a
        // line end becomes ":99".
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok) m_display = QStringLiteral(":%1").arg(number);
    }
    ~Xvfb() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// Solid windows made as a plain client would make them.
class Windows {
public:
    // Uses the first screen of the display, the one the Xvfb above is started with. The atoms must
    // be fetched before any EWMH call below.
    explicit Windows(const QString& display) {
        c = xcb_connect(display.toUtf8().constData(), nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr);
    }
    ~Windows() {
        xcb_ewmh_connection_wipe(&ewmh);
        xcb_disconnect(c);
    }
    // The server fills the window with its background pixel, so no expose events need handling.
    // The name is set both as WM_NAME and as the UTF-8 EWMH name, with its length in bytes; an
    // empty name sets neither property and leaves the window truly unnamed.
    xcb_window_t make(QRect at, quint32 rgb, const QByteArray& name) {
        const xcb_window_t w = xcb_generate_id(c);
        const quint32 values[] = {rgb};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, qint16(at.x()), qint16(at.y()),
                          quint16(at.width()), quint16(at.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          values);
        if (!name.isEmpty()) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                name.size(), name.constData());
            xcb_ewmh_set_wm_name(&ewmh, w, name.size(), name.constData());
        }
        xcb_map_window(c, w);
        // Without this round trip the window could still be on its way when the stack, over a
        // connection of its own, lists or captures it.
        xcb_aux_sync();
        return w;
    }
    void close(xcb_window_t w) {
        xcb_destroy_window(c, w);
        xcb_aux_sync();
    }
    // What a window manager publishes: its clients, in its order.
    void publishClients(QList<xcb_window_t> clients) {
        // Sets the client list property on the root of screen 0. The test plays the window manager
        // here; none is running.
        xcb_ewmh_set_client_list(&ewmh, 0, clients.size(), clients.data());
        xcb_aux_sync();
    }
    // The server handles one connection's requests in order, so the reply to this cheap query
    // shows that all requests before it were processed. The reply is allocated by xcb and freed at
    // once.
    void xcb_aux_sync() {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_ewmh_connection_t ewmh;
};

// Each channel may be off by up to 39. The three test colours differ from one another by 255 in
// two channels, so they cannot be confused.
bool near(QColor got, QColor want) {
    return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
           std::abs(got.blue() - want.blue()) < 40;
}

// Takes a place as fractions of the size, so one check fits any scale. The fractions must stay
// below 1: 1.0 would give the column just past the last.
QColor at(const QImage& image, double fx, double fy) {
    return image.pixelColor(int(image.width() * fx), int(image.height() * fy));
}

// The source is asked for by exact id, with no audio and at 30 frames per second.
Json displayMedia(const QString& id) {
    return Json{
        {"video",
         {{"deviceId", {{"exact", id.toStdString()}}}, {"mandatory", {{"frameRate", 30.0}}}}},
        {"audio", false}};
}

// A renderer on the stream's track; frames arrive as images.
struct Shown {
    RendererPtr renderer;
    // Points into the renderer above and owns nothing. It is null if the stack made another kind
    // of renderer.
    GstVideoRenderer* gst = nullptr;
    Shown(GstRtcStack& stack, StreamPtr stream) : renderer(stack.createRenderer()) {
        run(renderer->init());
        renderer->setStream(std::move(stream));
        gst = dynamic_cast<GstVideoRenderer*>(renderer.get());
    }
    // Disposal runs as a task, so a Shown must go out of scope while its stack is still alive.
    ~Shown() { run(renderer->dispose()); }
};

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

class GstDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the bodies may use windows and
        // stack without a null check.
        if (xvfb.display().isEmpty()) GTEST_SKIP() << "Xvfb lipsește";
        windows = std::make_unique<Windows>(xvfb.display());
        GstStackOptions options;
        options.capture = CaptureSource::test;
        options.audioSink = QStringLiteral("fakesink");
        // Points the stack at the private server, so that a developer's real desktop is neither
        // listed nor captured.
        options.x11Display = xvfb.display();
        stack = std::make_unique<GstRtcStack>(options);
    }
    QList<DesktopSource> list(QList<DesktopKind> kinds = {DesktopKind::screen,
                                                          DesktopKind::window}) {
        // The size is the box the thumbnails must fit into.
        return run(stack->desktopSources(kinds, QSize(320, 180)));
    }
    // Makes a new listing on each call, so windows made or closed since the last one are taken
    // into account.
    std::optional<DesktopSource> named(const QString& name) {
        for (const auto& s : list())
            if (s.name == name) return s;
        return std::nullopt;
    }

    // The order matters on the way out: members are destroyed in reverse, so the stack goes first,
    // then the client connection, and the server they both talk to last.
    Xvfb xvfb;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<GstRtcStack> stack;
};

struct ListingRow {
    const char* name;
    bool manager; // a window manager publishes its client list
};

class GstDesktopListing : public GstDesktop, public ::testing::WithParamInterface<ListingRow> {};

// Three windows that do not overlap are made in a known order. Names and order are checked first,
// then the screen's thumbnail, then each window's own.
TEST_P(GstDesktopListing, ListsTheScreenThenTheWindowsWithThumbnailsOfTheirColour) {
    const auto red = windows->make({0, 0, 200, 100}, 0xff0000, "Roșu");
    const auto green = windows->make({300, 200, 120, 120}, 0x00ff00, "Verde");
    const auto blue = windows->make({40, 300, 80, 80}, 0x0000ff, "");
    // The order differs from the stacking order and the unnamed window is left out, so the result
    // shows which of the two sources was used.
    if (GetParam().manager) windows->publishClients({green, red});
    (void)blue;

    const auto sources = list();
    QStringList names;
    for (const auto& s : sources)
        if (s.kind == DesktopKind::window) names << s.name;
    // The manager's list is what it manages; without one, every mapped
    // top-level window, bottom to top, named or not.
    EXPECT_EQ(names, GetParam().manager ? QStringList({"Verde", "Roșu"})
                                        : QStringList({"Roșu", "Verde", ""}));

    ASSERT_FALSE(sources.isEmpty());
    const DesktopSource& screen = sources.first();
    EXPECT_EQ(screen.kind, DesktopKind::screen);
    // 640 × 480 fitted into 320 × 180.
    EXPECT_EQ(screen.thumbnail.size(), QSize(240, 180));
    // On the 240 × 180 thumbnail this is pixel (24, 9), which stands for (64, 24) on the screen,
    // inside the red window. The next check is pixel (132, 90), or (352, 240), inside the green
    // one.
    EXPECT_TRUE(near(at(screen.thumbnail, 0.1, 0.05), kRed));
    EXPECT_TRUE(near(at(screen.thumbnail, 0.55, 0.5), kGreen));
    EXPECT_EQ(std::count_if(sources.begin(), sources.end(),
                            [](const DesktopSource& s) { return s.kind == DesktopKind::screen; }),
              1);

    for (const auto& s : sources) {
        if (s.kind != DesktopKind::window) continue;
        const QColor want = s.name == "Roșu" ? kRed : s.name == "Verde" ? kGreen : kBlue;
        EXPECT_TRUE(near(at(s.thumbnail, 0.5, 0.5), want)) << s.name.toStdString();
        EXPECT_LE(s.thumbnail.width(), 320);
        EXPECT_LE(s.thumbnail.height(), 180);
    }
    // 200 × 100 grows by 1.6, the smaller of 320/200 and 180/100, so small windows are scaled up
    // to the box and keep their shape.
    EXPECT_EQ(named("Roșu")->thumbnail.size(), QSize(320, 160));

    // Only the kinds asked for.
    for (const auto& s : list({DesktopKind::window}))
        EXPECT_EQ(s.kind, DesktopKind::window);
    for (const auto& s : list({DesktopKind::screen}))
        EXPECT_EQ(s.kind, DesktopKind::screen);
}

INSTANTIATE_TEST_SUITE_P(, GstDesktopListing,
                         ::testing::Values(ListingRow{"NoWindowManager", false},
                                           ListingRow{"ManagersClientList", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows a captured window through its life: frames of its size and colour, one ended event when
// it is destroyed, and no further one after that.
TEST_F(GstDesktop, CapturesAWindowAndEndsTheTrackWhenTheWindowCloses) {
    const auto window = windows->make({100, 100, 320, 240}, 0xff0000, "Roșu");
    const auto source = named("Roșu");
    ASSERT_TRUE(source);
    auto stream = run(stack->getDisplayMedia(displayMedia(source->id)));
    ASSERT_EQ(stream->videoTracks().size(), 1);
    EXPECT_TRUE(stream->audioTracks().isEmpty());
    TrackPtr track = stream->videoTracks().first();
    int ended = 0;
    // Counts instead of setting a flag, so that a second call would show.
    track->onEnded = [&] { ++ended; };

    {
        Shown shown(*stack, stream);
        ASSERT_TRUE(shown.gst);
        ASSERT_TRUE(waitUntil([&] { return shown.gst->framesShown() >= 10; }, 20000));
        const QImage frame = shown.gst->lastFrame();
        EXPECT_EQ(frame.size(), QSize(320, 240));
        EXPECT_TRUE(near(at(frame, 0.1, 0.1), kRed));
        EXPECT_TRUE(near(at(frame, 0.9, 0.9), kRed));
        EXPECT_EQ(ended, 0);

        windows->close(window);
        ASSERT_TRUE(waitUntil([&] { return ended > 0; }, 10000));
        // Gives a repeated event time to arrive before the count is compared.
        quorvane::test::settle(200);
        EXPECT_EQ(ended, 1);
    }
    // Stopping a track that has already ended must not report the end again.
    run(track->stop());
    EXPECT_EQ(ended, 1);
}

// Blue covers the top left quarter and green the bottom right one. The checked pixels, (64, 48)
// and (576, 432), lie in different quarters, so a shifted or cropped picture would fail.
TEST_F(GstDesktop, CapturesAScreenByItsArea) {
    windows->make({0, 0, 320, 240}, 0x0000ff, "Albastru");
    windows->make({320, 240, 320, 240}, 0x00ff00, "Verde");
    QList<DesktopSource> screens = list({DesktopKind::screen});
    ASSERT_EQ(screens.size(), 1);
    auto stream = run(stack->getDisplayMedia(displayMedia(screens.first().id)));
    Shown shown(*stack, stream);
    ASSERT_TRUE(waitUntil([&] { return shown.gst->framesShown() >= 10; }, 20000));
    const QImage frame = shown.gst->lastFrame();
    EXPECT_EQ(frame.size(), QSize(640, 480));
    EXPECT_TRUE(near(at(frame, 0.1, 0.1), kBlue));
    EXPECT_TRUE(near(at(frame, 0.9, 0.9), kGreen));
    run(stream->videoTracks().first()->stop());
}

TEST_F(GstDesktop, IdsOutsideTheLastListingFail) {
    const auto window = windows->make({0, 0, 100, 100}, 0xff0000, "Roșu");
    const QString id = named("Roșu")->id;
    windows->close(window);
    // A listing without the window has to follow its closing, for the id is judged by the last
    // listing.
    list(); // the window is no longer there
    // Besides the stale id and an unknown one, the own window's id is refused here, since this
    // fixture never calls setOwnWindow.
    for (const QString& bad : {id, QStringLiteral("nimic"), QString(), QString(kOwnWindowSource)})
        EXPECT_THROW(run(stack->getDisplayMedia(displayMedia(bad))), RtcError) << bad.toStdString();
    // A request that names no source at all fails too, rather than falling back to some screen.
    EXPECT_THROW(run(stack->getDisplayMedia(Json{{"video", true}})), RtcError);
}

// The display name leads to no X server, which shows that the application's own window is captured
// through the callback and not through X.
TEST(GstDesktopOwnWindow, TheWidgetsPictureArrivesAndFollowsItsRepaints) {
    GstStackOptions options;
    options.capture = CaptureSource::test;
    options.audioSink = QStringLiteral("fakesink");
    options.x11Display = QStringLiteral(":no-such-display");
    GstRtcStack stack(options);
    QWidget window;
    window.resize(400, 300);
    window.setAutoFillBackground(true);
    auto paint = [&](QColor colour) {
        QPalette p = window.palette();
        p.setColor(QPalette::Window, colour);
        window.setPalette(p);
    };
    paint(kGreen);
    window.show();
    int renders = 0;
    bool dirty = true;
    // The callback hands over a picture when something was repainted and a null image otherwise.
    // Counting the calls apart from the pictures lets the test see that polling goes on while
    // nothing changes.
    stack.setOwnWindow([&] {
        ++renders;
        if (!dirty) return QImage();
        dirty = false;
        return window.grab().toImage();
    });
    auto stream = run(stack.getDisplayMedia(displayMedia(kOwnWindowSource)));
    ASSERT_EQ(stream->videoTracks().size(), 1);
    Shown shown(stack, stream);
    ASSERT_TRUE(waitUntil([&] { return shown.gst->framesShown() >= 1; }, 20000));
    EXPECT_EQ(shown.gst->lastFrame().size(), QSize(400, 300));
    EXPECT_TRUE(near(at(shown.gst->lastFrame(), 0.5, 0.5), kGreen));
    // Polled at the asked rate; a frame goes out only after a repaint.
    ASSERT_TRUE(waitUntil([&] { return renders >= 10; }, 5000));

    paint(kBlue);
    // Until this is set the callback keeps returning null images and the last shown frame stays
    // green; the next poll then grabs the blue window.
    dirty = true;
    ASSERT_TRUE(
        waitUntil([&] { return near(at(shown.gst->lastFrame(), 0.5, 0.5), kBlue); }, 20000));
    run(stream->videoTracks().first()->stop());
}

} // namespace
