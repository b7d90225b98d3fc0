/*
 * Hands out the objects of the media stack, which all work in one shared pipeline: connections,
 * captured and mixed tracks, renderers and screen captures. Local audio and mix tracks are also
 * entered by id in a weak table, where localAudioTrack finds them later. Received voices share one
 * playout, whose echo probe goes to one microphone at a time. Screen capture takes two steps:
 * desktopSources lists what exists, and getDisplayMedia opens an X11 source only if the kept
 * listing names it.
 */
#include "gst_rtc_stack.h"

#include "core/timers.h"
#include "gst_audio_processing.h"
#include "gst_desktop_track.h"
#include "gst_local_track.h"
#include "gst_media_pipeline.h"
#include "gst_media_stream.h"
#include "gst_mix_track.h"
#include "gst_peer_connection.h"
#include "gst_playout.h"
#include "gst_remote_track.h"
#include "gst_video_renderer.h"

#ifdef QUORVANE_HAVE_XCB
#include "gst_x11_desktop.h"
#endif

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace quorvane::rtc::gst {

// The last listing of desktop sources, kept apart from the stack so that a
// listing finishing after the stack went touches nothing freed.
struct DesktopState {
#ifdef QUORVANE_HAVE_XCB
    // Keyed by source id; getDisplayMedia looks here for what it may capture.
    QHash<QString, X11Source> listed;
#endif
    // Counts the listings begun; kept is the number of the one that filled the table.
    quint64 started = 0;
    quint64 kept = 0;
};

// Member order matters: timers and playout are initialised from options and pipeline, and
// destruction runs in reverse, so the playout and the relay track let go before the pipeline does.
struct GstRtcStack::Impl {
    GstStackOptions options;
    Timers& timers;
    GstMediaPipeline pipeline;
    std::shared_ptr<GstPlayout> playout;
    // The microphone whose echo canceller has the playout's probe.
    std::weak_ptr<GstLocalTrack> echoCancelled;
    bool relayMode = false;
    // The relay mix holds what the engine forwards, set through its inputs.
    std::shared_ptr<GstMixTrack> relayTrack;
    // Weak, so the table keeps no track alive; an entry whose track is gone locks to null.
    QHash<QString, std::weak_ptr<GstLocalTrack>> localTracks;
    std::shared_ptr<DesktopState> desktop = std::make_shared<DesktopState>();
    std::function<QImage()> ownWindow;

    explicit Impl(GstStackOptions o)
        : options(std::move(o)), timers(options.timers ? *options.timers : Timers::system()),
          playout(std::make_shared<GstPlayout>(pipeline, options.audioSink)) {}

    // The processor of a captured microphone; null when none was asked for
    // or the element is missing. echo tells whether it has the probe.
    GstElement* audioProcessor(AudioProcessing processing, bool& echo) {
        // Cleared first, so the early return reports no probe as well.
        echo = false;
        if (!processing.any()) return nullptr;
        QString probe;
        if (processing.echoCancellation) {
            // A holder that has stopped gives up the probe even if something still owns it. While
            // another microphone holds it, the processor is still made, with an empty probe name,
            // for whatever else was asked.
            auto holder = echoCancelled.lock();
            if (holder && !holder->stopped())
                pipeline.log(QStringLiteral("ecoul se anulează deja pe alt microfon"));
            else
                probe = playout->echoProbe();
        }
        GstElement* dsp = makeAudioProcessor(processing, probe);
        echo = dsp && !probe.isEmpty();
        return dsp;
    }
};

GstStackOptions stackOptionsFor(const StackSettings& settings) {
    GstStackOptions o;
    // In development a missing device is replaced by a generated source; otherwise getUserMedia
    // throws.
    o.capture = settings.development ? CaptureSource::devicesElseTest : CaptureSource::devices;
    o.loopbackOnly = settings.loopbackServer();
    return o;
}

GstRtcStack::GstRtcStack(GstStackOptions options) : m(std::make_unique<Impl>(std::move(options))) {}

// Defaulted here and not in the header, because unique_ptr needs the complete Impl to delete it.
GstRtcStack::~GstRtcStack() = default;

QStringList GstRtcStack::missingElements() {
    return GstMediaPipeline::missingElements();
}

QCoro::Task<PeerPtr> GstRtcStack::createPeerConnection(PeerConfig config) {
    GstPeerConnection::Hooks hooks;
    // Connections share this playout, so the voices of all peers end in one mix.
    hooks.playout = m->playout;
    auto pc = std::make_shared<GstPeerConnection>(m->pipeline, config, m->options, m->timers,
                                                  std::move(hooks));
    pc->start();
    co_return pc;
}

namespace {

// A wanted kind: false (not asked), true, or a map of constraints.
bool wants(const Json& constraints, const char* kind) {
    if (!constraints.is_object() || !constraints.contains(kind)) return false;
    const Json& v = constraints[kind];
    // An object counts as wanted even when empty; false, null, numbers and strings do not.
    return v.is_object() || (v.is_boolean() && v.get<bool>());
}

int ideal(const Json& constraints, const char* kind, const char* field, int fallback, int low,
          int high) {
    if (!constraints.is_object() || !constraints.contains(kind)) return fallback;
    const Json& k = constraints[kind];
    if (!k.is_object() || !k.contains(field)) return fallback;
    const Json& v = k[field];
    // A plain number or "ideal" sets the value, "max" can lower it, and the range has the last
    // word. For a width with ideal 1280 and max 800 the result is 800; with max 320 alone, the
    // fallback 640 becomes 320. "min" and "exact" are not read.
    int value = fallback;
    if (v.is_number()) value = int(v.get<double>());
    if (v.is_object() && v.contains("ideal") && v["ideal"].is_number())
        value = int(v["ideal"].get<double>());
    if (v.is_object() && v.contains("max") && v["max"].is_number())
        value = std::min(value, int(v["max"].get<double>()));
    return std::clamp(value, low, high);
}

GstElement* deviceSource(const char* deviceClass) {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, deviceClass, nullptr);
    GstElement* element = nullptr;
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        // Takes the first device listed. The result stays null when the monitor does not start or
        // finds nothing, and the caller decides whether a test source may stand in.
        if (devices) element = gst_device_create_element(GST_DEVICE(devices->data), nullptr);
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return element;
}

// The stand-in for the microphone device that the options name.
GstElement* namedSource(const QString& description) {
    // TRUE puts ghost pads on the bin for its unlinked pads, so it can be linked like a single
    // source. The error text is dropped; a null result is what the caller checks.
    GError* error = nullptr;
    GstElement* bin =
        gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (error) g_error_free(error);
    return bin;
}

GstElement* testSource(MediaKind kind) {
    if (kind == MediaKind::video) {
        GstElement* src = GstMediaPipeline::make("videotestsrc");
        // Live, so frames come at the pace of a real camera and not as fast as they can be made.
        g_object_set(src, "is-live", TRUE, "pattern", 18 /* ball: it moves */, nullptr);
        return src;
    }
    GstElement* src = GstMediaPipeline::make("audiotestsrc");
    g_object_set(src, "is-live", TRUE, "freq", 440.0, "volume", 0.2, nullptr);
    return src;
}

} // namespace

QCoro::Task<StreamPtr> GstRtcStack::getUserMedia(Json constraints) {
    const bool audio = wants(constraints, "audio");
    const bool video = wants(constraints, "video");
    if (!audio && !video) throw RtcError(QStringLiteral("Nu s-a cerut nicio pistă"));
    // Every source first, so a missing one leaves nothing half open.
    GstElement* sources[2] = {nullptr, nullptr};
    // Index 0 is video and index 1 audio in all the arrays here; both loops rely on it.
    const MediaKind kinds[2] = {MediaKind::video, MediaKind::audio};
    const bool wanted[2] = {video, audio};
    // A microphone is processed; a generated tone has no room to clean up.
    bool captured[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (!wanted[i]) continue;
        if (m->options.capture != CaptureSource::test) {
            if (i == 1 && !m->options.microphoneSource.isEmpty())
                sources[i] = namedSource(m->options.microphoneSource);
            else
                sources[i] = deviceSource(i == 0 ? "Video/Source" : "Audio/Source");
            // Stays false for a test source chosen below, which keeps generated tones away from
            // the audio processor.
            captured[i] = sources[i] != nullptr;
        }
        if (!sources[i] && m->options.capture != CaptureSource::devices)
            sources[i] = testSource(kinds[i]);
        if (!sources[i]) {
            // No bin owns these elements yet, so their reference is floating: ref_sink makes it a
            // real one and unref then frees the element. This drops a camera already opened when
            // the microphone turns out to be missing.
            for (GstElement* s : sources)
                if (s) gst_object_unref(gst_object_ref_sink(s));
            throw RtcError(i == 0 ? QStringLiteral("Camera nu este disponibilă")
                                  : QStringLiteral("Microfonul nu este disponibil"));
        }
    }
    CaptureFormat format;
    // Clearing the lowest bit makes the sizes even, 641 becoming 640. The lower limit of 16 is
    // even itself, so rounding cannot go below it.
    format.width = ideal(constraints, "video", "width", 640, 16, 1920) & ~1;
    format.height = ideal(constraints, "video", "height", 360, 16, 1080) & ~1;
    format.fps = ideal(constraints, "video", "frameRate", 30, 1, 60);
    auto stream = std::make_shared<GstMediaStream>(QString());
    for (int i = 0; i < 2; ++i) {
        if (!sources[i]) continue;
        const AudioProcessing processing = i == 1 && captured[i]
                                               ? AudioProcessing::fromConstraints(constraints)
                                               : AudioProcessing{};
        bool echo = false;
        // Comes before the track, which takes the processor in its constructor; echo then tells
        // whether the new track must be noted as the probe's holder.
        GstElement* processor = m->audioProcessor(processing, echo);
        auto track = std::make_shared<GstLocalTrack>(
            m->pipeline, kinds[i], i == 0 ? QStringLiteral("camera") : QStringLiteral("microfon"),
            sources[i], format,
            m->options.stampTestPattern && m->options.capture == CaptureSource::test, processor);
        // Noted so that a second microphone is refused the probe until this one stops or is
        // destroyed.
        if (echo) m->echoCancelled = track;
        track->setPeriodicKeyFrames(m->options.periodicKeyFrames);
        m->localTracks.insert(track->id(), track);
        stream->addTrack(track);
    }
    co_return stream;
}

QCoro::Task<StreamPtr> GstRtcStack::createLocalStream(QString label) {
    co_return std::make_shared<GstMediaStream>(label);
}

RendererPtr GstRtcStack::createRenderer() {
    return std::make_unique<GstVideoRenderer>(m->pipeline);
}

QCoro::Task<> GstRtcStack::setPlayoutVolume(TrackPtr track, double volume) {
    // Only a received track has a playout branch. A received video track is accepted too, but has
    // no volume element to change.
    auto remote = std::dynamic_pointer_cast<GstRemoteTrack>(track);
    if (!remote) throw RtcError(QStringLiteral("Volumul se aplică doar pistelor primite"));
    remote->setVolume(volume);
    co_return;
}

QCoro::Task<> GstRtcStack::setRelayAudioMode(bool enabled) {
    // The mix keeps running either way: it holds only what it is given, so
    // a speaker's own microphone never enters it.
    m->relayMode = enabled;
    co_return;
}

QCoro::Task<Json> GstRtcStack::createRelayAudioTrack() {
    // Made on the first call; later calls return the same id. The stack owns this track, so its
    // table entry stays valid as long as the stack does.
    if (!m->relayTrack) {
        m->relayTrack = std::make_shared<GstMixTrack>(m->pipeline, QStringLiteral("relay-audio"));
        m->localTracks.insert(m->relayTrack->id(), m->relayTrack);
    }
    co_return Json{{"trackId", m->relayTrack->id().toStdString()}};
}

TrackPtr GstRtcStack::localAudioTrack(const QString& id, const QString&) {
    // An unknown id yields an empty weak pointer, so it ends in null just like a track that is
    // gone. Cameras are in the table too, hence the check of the kind.
    auto track = m->localTracks.value(id).lock();
    if (!track || track->kind() != MediaKind::audio) return nullptr;
    return track;
}

MixPtr GstRtcStack::createMixTrack(const QString& label) {
    auto mix = std::make_shared<GstMixTrack>(m->pipeline, label);
    // The caller's pointer keeps the mix alive, not the table.
    m->localTracks.insert(mix->id(), mix);
    return mix;
}

QCoro::Task<QList<DesktopSource>> GstRtcStack::desktopSources(QList<DesktopKind> kinds,
                                                              QSize thumbnailSize) {
    QList<DesktopSource> out;
#ifdef QUORVANE_HAVE_XCB
    const bool screens = kinds.contains(DesktopKind::screen);
    const bool windows = kinds.contains(DesktopKind::window);
    // Copied before the co_await: the stack may be gone when the listing comes back, so nothing
    // after that point goes through m.
    std::shared_ptr<DesktopState> desktop = m->desktop;
    // Listings may overlap. If 1 and 2 are started and 2 finishes first, kept becomes 2, and 1
    // then leaves the table alone, though its caller still gets its own results.
    const quint64 generation = ++desktop->started;
    struct Listing {
        QList<X11Source> sources;
        QString error;
    };
    // Grabbing every thumbnail takes a while: off the UI thread, on a
    // connection of its own. The job and its future are named locals: GCC 12
    // destroys temporaries inside a co_await expression twice.
    auto job = [display = m->options.x11Display, screens, windows, thumbnailSize] {
        Listing l;
        // The failure crosses back from the worker thread as text and is thrown again in the
        // coroutine.
        try {
            l.sources = listX11Sources(display, screens, windows, thumbnailSize);
        } catch (const RtcError& e) {
            l.error = e.text();
        }
        return l;
    };
    QFuture<Listing> future = QtConcurrent::run(std::move(job));
    const Listing listing = co_await future;
    // Thrown before the table is touched, so a failed listing leaves the previous sources open to
    // capture.
    if (!listing.error.isEmpty()) throw RtcError(listing.error);
    // Only the newest listing names what may be captured.
    if (generation > desktop->kept) {
        desktop->kept = generation;
        // Emptied first, so a window closed since the last listing can no longer be picked.
        desktop->listed.clear();
        for (const X11Source& s : listing.sources)
            desktop->listed.insert(s.id, s);
    }
    for (const X11Source& s : listing.sources)
        out << DesktopSource{s.id, s.name,
                             s.kind == X11Source::Kind::screen ? DesktopKind::screen
                                                               : DesktopKind::window,
                             s.thumbnail};
#else
    (void)kinds;
    (void)thumbnailSize;
#endif
    co_return out;
}

QCoro::Task<StreamPtr> GstRtcStack::getDisplayMedia(Json constraints) {
    QString id;
    double fps = 30.0;
    if (constraints.is_object() && constraints.contains("video") &&
        constraints["video"].is_object()) {
        const Json& video = constraints["video"];
        // The id is read from deviceId.exact but the frame rate from mandatory.frameRate. Without
        // an id the string stays empty and goes through the same lookup below.
        if (video.contains("deviceId") && video["deviceId"].is_object() &&
            video["deviceId"].contains("exact") && video["deviceId"]["exact"].is_string())
            id = QString::fromStdString(video["deviceId"]["exact"].get<std::string>());
        if (video.contains("mandatory") && video["mandatory"].is_object() &&
            video["mandatory"].contains("frameRate") && video["mandatory"]["frameRate"].is_number())
            fps = video["mandatory"]["frameRate"].get<double>();
    }
    // NaN would pass through clamp and has no defined conversion to int, so non-finite rates
    // become 30. Others are clamped and cut: 144 gives 60, 0 gives 1, 15.9 gives 15.
    const int rate = std::isfinite(fps) ? int(std::clamp(fps, 1.0, 60.0)) : 30;
    std::shared_ptr<GstDesktopTrack> track;
    // Needs no listing, only a render function set beforehand through setOwnWindow.
    if (id == QLatin1String(kOwnWindowSource) && m->ownWindow) {
        track = GstDesktopTrack::ownWindow(m->pipeline, m->timers, m->ownWindow, rate);
    } else {
#ifdef QUORVANE_HAVE_XCB
        // No co_await lies between this lookup and the use of the iterator, so a listing resumed
        // on this thread cannot clear the table in between.
        auto it = m->desktop->listed.constFind(id);
        if (it != m->desktop->listed.constEnd())
            track = GstDesktopTrack::x11(m->pipeline, m->options.x11Display, *it, rate);
#endif
    }
    if (!track) throw RtcError(QStringLiteral("Sursa de ecran nu mai există: %1").arg(id));
    auto stream = std::make_shared<GstMediaStream>(QStringLiteral("screen"));
    stream->addTrack(track);
    co_return stream;
}

void GstRtcStack::setOwnWindow(std::function<QImage()> render) {
    // An empty function turns the own-window source off for later getDisplayMedia calls.
    m->ownWindow = std::move(render);
}

QCoro::Task<> GstRtcStack::initialize(Json options) {
    // Only a true boolean has an effect; false does not bring an earlier latency back. Connections
    // hold their own copy of the options, so this reaches those created afterwards.
    if (options.is_object() && options.contains("zeroPlayoutDelay") &&
        options["zeroPlayoutDelay"].is_boolean() && options["zeroPlayoutDelay"].get<bool>())
        m->options.latencyMs = 0;
    co_return;
}

QList<MediaDeviceInfo> GstRtcStack::devices() const {
    QList<MediaDeviceInfo> out;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList* devices = gst_device_monitor_get_devices(monitor);
        // Counted across both kinds: a camera followed by a microphone gives "videoinput:0" and
        // "audioinput:1". The number is a place in this listing, so it can change when devices
        // come or go.
        int n = 0;
        for (GList* l = devices; l; l = l->next, ++n) {
            GstDevice* d = GST_DEVICE(l->data);
            gchar* name = gst_device_get_display_name(d);
            // The filters admit two classes, so whatever is not a video source is an audio one.
            const bool video = gst_device_has_classes(d, "Video/Source");
            MediaDeviceInfo info;
            info.label = QString::fromUtf8(name);
            info.kind = video ? QStringLiteral("videoinput") : QStringLiteral("audioinput");
            info.deviceId = QStringLiteral("%1:%2").arg(info.kind).arg(n);
            // Devices with the same display name, such as a webcam and its microphone, fall into
            // one group.
            info.groupId = info.label;
            g_free(name);
            out << info;
        }
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return out;
}

} // namespace quorvane::rtc::gst
