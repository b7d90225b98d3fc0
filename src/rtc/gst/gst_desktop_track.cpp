#include "gst_desktop_track.h"

#include "core/timers.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#ifdef QUORVANE_HAVE_XCB
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include <algorithm>
#include <cmath>
#include <mutex>

namespace quorvane::rtc::gst {

#ifdef QUORVANE_HAVE_XCB
namespace {

XErrorHandler g_previousXErrorHandler = nullptr;

// Xlib's own handler ends the process on any error. ximagesrc meets the
// errors of a window that went (its grab, its damage object at clean-up)
// before we hear of it; those are how a window ends, not a fault.
int ignoreVanishedWindow(Display* display, XErrorEvent* error) {
    switch (error->error_code) {
    case BadWindow:
    case BadDrawable:
    case BadMatch:
        return 0;
    default:
        break;
    }
    // Damage's and XShm's codes follow their extension's base, which a
    // handler may not ask the server for: every extension request counts.
    if (error->request_code >= 128) return 0;
    return g_previousXErrorHandler ? g_previousXErrorHandler(display, error) : 0;
}

void tolerateVanishedWindows() {
    static std::once_flag once;
    std::call_once(once, [] { g_previousXErrorHandler = XSetErrorHandler(&ignoreVanishedWindow); });
}

} // namespace
#endif

CaptureFormat desktopFormat(QSize source, int fps) {
    CaptureFormat f;
    const QSize fitted = source.isEmpty() ? QSize(640, 360)
                         : source.width() <= 1920 && source.height() <= 1080
                             ? source
                             : source.scaled(1920, 1080, Qt::KeepAspectRatio);
    f.width = std::max(16, fitted.width() & ~1);
    f.height = std::max(16, fitted.height() & ~1);
    f.fps = std::clamp(fps, 1, 60);
    return f;
}

// Pushes the rendered window into the appsrc at the track's rate.
struct GstDesktopTrack::Feed {
    GstElement* appsrc = nullptr;
    std::function<QImage()> render;
    Timer timer;
    QSize size;
    QImage last;
    int fps = 30;

    // Nothing repainted: the last picture again (shared, not copied), so the
    // rate stays steady for the encoder and the rate converter lets the
    // newest frame through.
    void tick() {
        QImage image = render ? render() : QImage();
        push(image.isNull() ? last : image);
    }
    void push(QImage image) {
        if (image.isNull()) return;
        last = image;
        if (image.format() != QImage::Format_RGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        if (image.size() != size) {
            size = image.size();
            GstCaps* caps =
                gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                    G_TYPE_INT, size.width(), "height", G_TYPE_INT, size.height(),
                                    "framerate", GST_TYPE_FRACTION, fps, 1, nullptr);
            gst_app_src_set_caps(GST_APP_SRC(appsrc), caps);
            gst_caps_unref(caps);
        }
        // The buffer keeps the image's pixels (shared, not copied) until it is done.
        auto* held = new QImage(std::move(image));
        GstBuffer* buffer = gst_buffer_new_wrapped_full(
            GST_MEMORY_FLAG_READONLY, const_cast<uchar*>(held->constBits()), held->sizeInBytes(), 0,
            held->sizeInBytes(), held, [](gpointer p) { delete static_cast<QImage*>(p); });
        gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
    }
};

GstDesktopTrack::GstDesktopTrack(GstMediaPipeline& pipeline, QString label, GstElement* source,
                                 CaptureFormat format)
    : GstLocalTrack(pipeline, MediaKind::video, std::move(label), source, format),
      m_source(source) {}

GstDesktopTrack::~GstDesktopTrack() {
    *m_alive = false;
    m_feed.reset();
    m_watch.reset();
}

#ifdef QUORVANE_HAVE_XCB
std::shared_ptr<GstDesktopTrack> GstDesktopTrack::x11(GstMediaPipeline& pipeline,
                                                      const QString& display,
                                                      const X11Source& source, int fps) {
    tolerateVanishedWindows();
    GstElement* src = GstMediaPipeline::make("ximagesrc");
    if (!display.isEmpty())
        g_object_set(src, "display-name", display.toUtf8().constData(), nullptr);
    // Damage tracking only pays off for a still screen and misses the
    // windows' own drawing without a compositor; a full grab is plain.
    g_object_set(src, "use-damage", FALSE, "show-pointer", TRUE, nullptr);
    if (source.kind == X11Source::Kind::window) {
        g_object_set(src, "xid", guint64(source.window), nullptr);
    } else {
        const QRect r = source.rect;
        g_object_set(src, "startx", guint(r.left()), "starty", guint(r.top()), "endx",
                     guint(r.right()), "endy", guint(r.bottom()), nullptr);
    }
    auto track = std::shared_ptr<GstDesktopTrack>(
        new GstDesktopTrack(pipeline,
                            source.kind == X11Source::Kind::window ? QStringLiteral("window")
                                                                   : QStringLiteral("screen"),
                            src, desktopFormat(source.rect.size(), fps)));
    // Told on the stack's thread; the watch goes only after its own call is over.
    std::weak_ptr<bool> alive = track->m_alive;
    GstDesktopTrack* self = track.get();
    track->m_watch = std::make_shared<X11SourceWatch>(display, source, [&pipeline, alive, self] {
        pipeline.post([alive, self] {
            if (auto a = alive.lock(); a && *a) self->sourceGone();
        });
    });
    pipeline.onError(src, [alive, self] {
        if (auto a = alive.lock(); a && *a) self->sourceGone();
    });
    return track;
}
#endif

std::shared_ptr<GstDesktopTrack> GstDesktopTrack::ownWindow(GstMediaPipeline& pipeline,
                                                            Timers& timers,
                                                            std::function<QImage()> render,
                                                            int fps) {
    const QImage first = render ? render() : QImage();
    if (first.isNull()) throw RtcError(QStringLiteral("Fereastra aplicației nu se vede"));
    GstElement* src = GstMediaPipeline::make("appsrc");
    g_object_set(src, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "max-bytes",
                 guint64(first.sizeInBytes()) * 3, nullptr);
    // A frame that cannot be taken in time is dropped, never queued up.
    gst_util_set_object_arg(G_OBJECT(src), "leaky-type", "downstream");
    auto track = std::shared_ptr<GstDesktopTrack>(new GstDesktopTrack(
        pipeline, QStringLiteral("window"), src, desktopFormat(first.size(), fps)));
    auto feed = std::make_unique<Feed>();
    feed->appsrc = src;
    feed->fps = track->format().fps;
    feed->render = std::move(render);
    Feed* f = feed.get();
    // The first picture goes out at once, not a tick later.
    f->push(first);
    f->timer = timers.every(std::max(1, 1000 / track->format().fps), [f] { f->tick(); });
    track->m_feed = std::move(feed);
    return track;
}

void GstDesktopTrack::sourceGone() {
    if (m_ended || stopped()) return;
    m_ended = true;
    m_feed.reset();
    m_watch.reset();
    m_pipeline.forgetErrors(m_source);
    release();
    if (onEnded) onEnded();
}

QCoro::Task<> GstDesktopTrack::stop() {
    m_feed.reset();
    m_watch.reset();
    m_pipeline.forgetErrors(m_source);
    co_await GstLocalTrack::stop();
}

} // namespace quorvane::rtc::gst
