// What sharing a screen costs: CPU per second of media of an Xvfb screen at
// 1920 × 1080 and 30 fps captured into the screen encoding, against the same
// encoder fed by the test pattern; the application's own window at
// 1280 × 720 with a changing region, against the pattern at that size; and
// listing the sources every 3 s (1 screen, 10 windows) over 30 s, against
// capturing that screen over the same 30 s. The X server's CPU counts too:
// it does the grabbing.
#include "core/timers.h"
#include "rtc/gst/gst_desktop_track.h"
#include "rtc/gst/gst_media_pipeline.h"
#include "rtc/gst/gst_x11_desktop.h"

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;

namespace {

// Compares the CPU cost of capture paths with that of a test pattern. The screen, window and
// pattern tracks all go through encodedCpuPerSecond, which links a track to a fakesink, lets it
// settle and samples CPU time over kSeconds. main starts Xvfb, fills it with windows and takes the
// measurements one after another. The listing ratio at the end reuses screenCpu, so the screen has
// to be measured before it. The goals are only printed and do not affect the exit code.
constexpr int kSeconds = 10;

// RUSAGE_SELF covers all threads of the process, so work on GStreamer's streaming threads is
// counted too.
double selfCpu() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double processCpu(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString line = QString::fromLatin1(f.readAll());
    // Counting starts after the last ')' because the command name may hold spaces; indexes 11 and
    // 12 are then user and system time in clock ticks.
    const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The short sleep keeps this polling loop from using CPU time that selfCpu would charge to the
// track being measured.
void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// Shared by every track measured here, so both sides of a ratio are encoded with the same
// settings.
const SendEncoding kScreenEncoding{4000000, 30, 1, 1.0, QStringLiteral("low")};

// CPU seconds per second while the track is encoded with the screen encoding.
double encodedCpuPerSecond(GstMediaPipeline& pipeline, GstTrack& track, qint64 xserver) {
    GstPad* out = track.attachEncoded(kScreenEncoding);
    GstElement* sink = GstMediaPipeline::make("fakesink");
    // Without sync the sink takes buffers as they come instead of waiting for their timestamps;
    // without async its state change does not wait for a first buffer.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline.bin()), sink);
    GstPad* in = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(out, in);
    // gst_element_get_static_pad returned a reference of its own; the link does not need it.
    gst_object_unref(in);
    // An element added to a bin that is already running does not take over its state by itself.
    gst_element_sync_state_with_parent(sink);
    pump(2000); // settle: caps, first key frame
    // xserver is 0 for tracks that do not involve the X server, and its CPU is then left out of
    // both samples.
    const double before = selfCpu() + (xserver ? processCpu(xserver) : 0);
    QElapsedTimer wall;
    wall.start();
    pump(kSeconds * 1000);
    const double used = selfCpu() + (xserver ? processCpu(xserver) : 0) - before;
    const double perSecond = used / (double(wall.elapsed()) / 1000.0);
    // The track lets go of the pad before the sink it feeds is removed from the pipeline.
    track.detach(out);
    pump(200);
    pipeline.removeElement(sink);
    return perSecond;
}

double patternCpuPerSecond(GstMediaPipeline& pipeline, QSize size) {
    GstElement* src = GstMediaPipeline::make("videotestsrc");
    // A live source produces frames at the real frame rate. Otherwise the unsynchronised sink
    // would let it run as fast as the encoder allows, and CPU per second would no longer describe
    // 30 fps.
    g_object_set(src, "is-live", TRUE, "pattern", 18 /* ball */, nullptr);
    CaptureFormat f{size.width(), size.height(), 30};
    GstLocalTrack track(pipeline, MediaKind::video, QStringLiteral("pattern"), src, f);
    const double r = encodedCpuPerSecond(pipeline, track, 0);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin. The widgets then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
               {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    if (!xvfb.waitForStarted(5000)) {
        std::fprintf(stderr, "Xvfb lipsește\n");
        return 1;
    }
    // With -displayfd 1 Xvfb picks a free display number and writes it to stdout with a newline
    // when it is ready. Output may arrive in pieces, so reading goes on to the newline; "99\n"
    // then becomes ":99".
    QByteArray out;
    while (!out.contains('\n') && xvfb.waitForReadyRead(10000))
        out += xvfb.readAllStandardOutput();
    const QString display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
    const qint64 xserver = xvfb.processId();

    // Ten windows of a desktop.
    xcb_connection_t* c = xcb_connect(display.toUtf8().constData(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    for (int i = 0; i < 10; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        const quint32 colour = 0x203040u * quint32(i + 1);
        // The windows overlap in steps of 60 and 40 pixels. The last starts at 540,360 and ends at
        // 1340,960, still inside the screen.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, qint16(60 * i), qint16(40 * i),
                          800, 600, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL, &colour);
        const QByteArray name = "Fereastra " + QByteArray::number(i);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            name.size(), name.constData());
        xcb_map_window(c, w);
    }
    // xcb keeps requests in a client-side buffer until flushed; the pause gives the server time to
    // map the windows before they are listed.
    xcb_flush(c);
    pump(300);

    GstMediaPipeline pipeline;
    const auto sources = listX11Sources(display, true, true, QSize(320, 180));
    // Points into sources, which therefore has to stay alive and unchanged while shared is used.
    const X11Source* shared = nullptr;
    for (const auto& s : sources)
        if (s.kind == X11Source::Kind::screen) shared = &s;
    if (!shared) return 1;

    auto screenTrack = GstDesktopTrack::x11(pipeline, display, *shared, 30);
    const double screenCpu = encodedCpuPerSecond(pipeline, *screenTrack, xserver);
    (void)screenTrack->stop();
    // The screen track has been stopped by now, so its capture does not add to the reference.
    const double pattern1080 = patternCpuPerSecond(pipeline, QSize(1920, 1080));
    std::printf("screen 1920x1080@30 capture+encode: %.3f CPU s/s, pattern %.3f, ratio %.2f "
                "(goal <= 1.3)\n",
                screenCpu, pattern1080, screenCpu / pattern1080);

    // The own window: a widget whose clock text changes every frame.
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel;
    QFont big = label->font();
    big.setPointSize(40);
    label->setFont(big);
    layout->addWidget(label);
    window.show();
    int frame = 0;
    // The callback holds label, window and frame by reference, so they are declared before the
    // track and outlive it. The counter makes every grabbed image differ from the last.
    auto own = GstDesktopTrack::ownWindow(
        pipeline, Timers::system(),
        [&] {
            label->setText(QStringLiteral("Cadrul %1").arg(++frame));
            return window.grab().toImage();
        },
        30);
    const double ownCpu = encodedCpuPerSecond(pipeline, *own, 0);
    (void)own->stop();
    const double pattern720 = patternCpuPerSecond(pipeline, QSize(1280, 720));
    std::printf("own window 1280x720@30 with a changing region: %.3f CPU s/s, pattern %.3f, "
                "ratio %.2f (goal <= 1.5)\n",
                ownCpu, pattern720, ownCpu / pattern720);

    // Ten listings (every 3 s over 30 s); the waits between cost nothing.
    const double before = selfCpu() + processCpu(xserver);
    int listed = 0;
    for (int i = 0; i < 10; ++i)
        listed += int(listX11Sources(display, true, true, QSize(320, 180)).size());
    const double listing = selfCpu() + processCpu(xserver) - before;
    // listing is a total while screenCpu is per second, hence the factor 30. At 0.5 CPU s/s the
    // capture costs 15 s, and listings totalling 0.9 s give a ratio of 0.06.
    std::printf("listing every 3 s over 30 s (%d sources each): %.3f CPU s, capturing 30 s: "
                "%.3f CPU s, ratio %.3f (goal <= 0.1)\n",
                listed / 10, listing, screenCpu * 30, listing / (screenCpu * 30));

    xcb_disconnect(c);
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return 0;
}
