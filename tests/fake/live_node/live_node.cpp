// One node of a live in a process of its own: a live session (its queue, its
// engine) on the real stack, with a test tone for a microphone and a camera
// of one colour or the moving pattern, ICE on 127.0.0.1 alone. For the
// development run beside the development server, the multi-process tests and
// the relay benchmark.
//
// quorvane-live-node --server <url> (--login <e-mail> --password <password>
//                    | --token <token>) [--live <id>] [--creator]
//                    [--children <n>] [--tone <Hz>] [--camera <colour>|pattern]
//                    [--screen <colour>] [--server-reports]
//
// --token skips signing in (a test server that names nodes by their token);
// a colour is red, green, blue or #rrggbb. Standard input takes one command
// a line: "raise" (ask to speak), "accept <user id>", "remove <user id>"
// (the creator), "leave" (the stage), "share screen" (its one display source,
// of the --screen colour, blue unless given), "quit". Standard output gets a JSON
// report each second: the node's state, per renderer its frames (all, and
// since the last report), mean colour and whether it has a stream, and the
// energy of 440 and 880 Hz (and of --tone) in what it plays, after the
// playout volume. --server-reports also sends it to the server every
// half second as "report".
// QUORVANE_NODE_STAMP=1: the source stamps its frames with the time;
// QUORVANE_NODE_REENCODE=1: a relay decodes and encodes again.

#include "live_node.h"

#include "core/app_config.h"
#include "core/device_info.h"
#include "core/json.h"
#include "core/secret_store.h"
#include "core/session.h"
#include "live/audio_recording.h"
#include "live/live_session.h"
#include "live/p2p_engine.h"
#include "rtc/gst/gst_local_track.h"
#include "rtc/gst/gst_rtc_stack.h"
#include "rtc/gst/gst_video_renderer.h"
#include "signaling/signaling_client.h"

#include <gst/base/gstbasesink.h>
#include <gst/gst.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <unistd.h>

using namespace quorvane;

namespace {

// Gives an empty string when the key is missing or holds something other than a string, so callers
// can compare the result without checking the message first.
QString text(const Json& m, const char* key) {
    return m.contains(key) && m[key].is_string() ? QString::fromStdString(m[key].get<std::string>())
                                                 : QString();
}

// --- What the node plays: a sink that measures tones ------------------------

// The tones measured, and what every playout sink heard of each since the
// last report (the mean amplitude per sink, 1 for a full-scale sine).
struct ToneMeter {
    // Guards tones and heard: sinks add to them while rendering, and the report empties them from
    // the event loop.
    std::mutex lock;
    std::vector<double> tones{440, 880};
    // sum[i] belongs to tones[i], so the list of tones has to be complete before the first buffer
    // is played.
    struct Heard {
        std::vector<double> sum;
        int buffers = 0;
    };
    // The sink's address serves as a key alone and is not dereferenced, so an entry may outlast
    // its sink until the next report.
    std::map<const void*, Heard> heard;

    // Amplitudes summed over the sinks, as the mix would play them.
    Json take() {
        std::lock_guard guard(lock);
        Json out = Json::object();
        for (std::size_t i = 0; i < tones.size(); ++i) {
            // Each sink is averaged over its own buffers before the sinks are added: two voices at
            // 440 Hz with amplitudes 0.5 and 0.25 give 0.75. The total can therefore exceed 1.
            double total = 0;
            for (const auto& [sink, h] : heard)
                if (h.buffers > 0) total += h.sum[i] / h.buffers;
            // The key is the tone in whole hertz, the value has three decimals: 0.12345 is
            // reported as 0.123.
            out[std::to_string(int(tones[i]))] = std::round(total * 1000) / 1000;
        }
        // Starts the next interval from nothing, which also drops sinks that have stopped playing.
        // Whoever calls take() uses up the measurement.
        heard.clear();
        return out;
    }
};

// One meter for the process, made on first use: the sinks are created by GStreamer from a name and
// have no other way to reach the node.
ToneMeter& meter() {
    static ToneMeter m;
    return m;
}

// Goertzel: the amplitude of one frequency in a block of samples.
double amplitudeAt(const gint16* samples, int count, int stride, int rate, double hz) {
    // An empty block, or caps without a rate, counts as silence and avoids dividing by zero below.
    if (count <= 0 || rate <= 0) return 0;
    // The recurrence needs this one cosine per tone, far less work than a whole spectrum. A block
    // resolves about rate / count hertz: 480 samples at 48000 Hz give 100 Hz, enough to tell 440
    // from 880.
    const double k = 2 * std::cos(2 * M_PI * hz / rate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        // The stride skips the other channels of interleaved audio, and 32768 scales 16-bit
        // samples to the range -1 to 1.
        const double s = samples[i * stride] / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Rounding can leave a tiny negative number where the tone is absent, and its square root
    // would be NaN.
    const double power = std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2);
    // A sine of amplitude A over count samples yields a magnitude of about A * count / 2, so this
    // scaling returns A itself.
    return 2 * std::sqrt(power) / count;
}

// GObject requires the parent's structure to come first, in the instance and in the class alike;
// the sink keeps no state of its own because all of it is in the meter.
struct ToneSink {
    GstBaseSink parent;
};
struct ToneSinkClass {
    GstBaseSinkClass parent;
};

// Called by GStreamer for each buffer, on a streaming thread. It measures every tone in the buffer
// and adds the results to this sink's entry. A buffer that can't be measured is still accepted,
// since an error here would stop the flow of audio.
GstFlowReturn toneSinkRender(GstBaseSink* sink, GstBuffer* buffer) {
    GstCaps* caps = gst_pad_get_current_caps(GST_BASE_SINK_PAD(sink));
    int rate = 0, channels = 1;
    if (caps) {
        const GstStructure* s = gst_caps_get_structure(caps, 0);
        // Without caps the rate stays 0 and the buffer is passed over below.
        gst_structure_get_int(s, "rate", &rate);
        gst_structure_get_int(s, "channels", &channels);
        gst_caps_unref(caps);
    }
    GstMapInfo map;
    if (rate <= 0 || channels <= 0 || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_FLOW_OK;
    // Samples per channel: 1920 bytes of 16-bit stereo are 480 frames. Only the first channel is
    // measured.
    const int frames = int(map.size / (sizeof(gint16) * channels));
    const auto* samples = reinterpret_cast<const gint16*>(map.data);
    ToneMeter& m = meter();
    std::vector<double> tones;
    {
        // The tones are copied so that the arithmetic runs without the lock; otherwise the sinks
        // would wait for one another and for the report.
        std::lock_guard guard(m.lock);
        tones = m.tones;
    }
    std::vector<double> amplitudes;
    for (double hz : tones)
        amplitudes.push_back(amplitudeAt(samples, frames, channels, rate, hz));
    gst_buffer_unmap(buffer, &map);
    std::lock_guard guard(m.lock);
    auto& h = m.heard[sink];
    // A sink heard for the first time since the last report starts with an empty sum, which is
    // filled with zeros here before anything is added.
    h.sum.resize(amplitudes.size(), 0);
    for (std::size_t i = 0; i < amplitudes.size(); ++i)
        h.sum[i] += amplitudes[i];
    ++h.buffers;
    return GST_FLOW_OK;
}

// Fixes the format to interleaved 16-bit samples, which the render function relies on when it
// casts the data. Rate and channel count stay open and are read from the caps.
GstStaticPadTemplate toneSinkPad = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format=(string)S16LE, layout=(string)interleaved"));

void toneSinkClassInit(gpointer klass, gpointer) {
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &toneSinkPad);
    gst_element_class_set_static_metadata(element, "Tone meter", "Sink/Audio",
                                          "Measures test tones in what is played", "quorvane");
    // The one virtual method replaced; clock waiting and state changes stay with GstBaseSink.
    GST_BASE_SINK_CLASS(klass)->render = toneSinkRender;
}

// The playout element the stack is given: every received voice ends in one.
const char* registerToneSink() {
    // The static initialiser runs once however often this is called, because a GType name can be
    // registered only once in a process. GStreamer has to be initialised before the registration.
    static const char* name = [] {
        gst_init(nullptr, nullptr);
        const GType type = g_type_register_static_simple(GST_TYPE_BASE_SINK, "QuorvaneToneSink",
                                                         sizeof(ToneSinkClass), toneSinkClassInit,
                                                         sizeof(ToneSink), nullptr, GTypeFlags(0));
        // No plugin owns the element, so it exists in this process alone. Rank none keeps
        // automatic selection from choosing it; it has to be asked for by name.
        gst_element_register(nullptr, "quorvanetonesink", GST_RANK_NONE, type);
        return "quorvanetonesink";
    }();
    return name;
}

// --- What the node sends: the test sources tuned as they are made ------------

struct MediaLook {
    double toneHz = 440;
    // ARGB; none: the moving pattern.
    std::optional<guint> colour;
    // ARGB of the display source; set while a display capture opens.
    guint screenColour = 0xff0000ffu;
    // Tells tuneSource whether a new video source is the screen or the camera, as both are the
    // same kind of element.
    bool capturingScreen = false;
};

// The node's one display source.
constexpr char kTestScreen[] = "test-screen";

void tuneSource(GstElement* element, const MediaLook& look) {
    // The factory is borrowed from the element and must not be unreferenced. An element made
    // without one is left as it is.
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory) return;
    const QString name = QString::fromUtf8(gst_plugin_feature_get_name(factory));
    if (name == "audiotestsrc") {
        // Wave 0 is a sine in audiotestsrc; other waves keep their settings.
        int wave = 0;
        g_object_get(element, "wave", &wave, nullptr);
        // Sine sources are the stand-in microphones; silence keeps a mix running.
        if (wave == 0) g_object_set(element, "freq", look.toneHz, nullptr);
    } else if (name == "videotestsrc" && look.capturingScreen) {
        // Tested before the camera's colour, which would otherwise win when both are set. Values
        // pass through a variable argument list, so their types must match the properties exactly:
        // the colour is a guint.
        g_object_set(element, "pattern", 17 /* solid colour */, "foreground-color",
                     look.screenColour, nullptr);
    } else if (name == "videotestsrc" && look.colour) {
        g_object_set(element, "pattern", 17 /* solid colour */, "foreground-color", *look.colour,
                     nullptr);
    }
}

// The handler receives the address of the stack's own look, so it sees the values current when the
// element is added, including capturingScreen.
void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer look) {
    tuneSource(element, *static_cast<MediaLook*>(look));
}

// --- The stack, with every renderer watched --------------------------------

struct RendererStats {
    // Used to recognise the renderer among the engine's and to ask whether it has a stream. It is
    // valid while the stats are alive, since the renderer's callback owns them.
    const rtc::VideoRenderer* renderer = nullptr;
    int index = 0;
    quint64 frames = 0;
    quint64 reportedFrames = 0; // frames at the last report
    int width = 0;
    // Mean of the latest sampled frame, each from 0 to 255.
    double red = 0, green = 0, blue = 0;
};

// Samples a coarse grid instead of every pixel, which is enough for a plain colour and cheap
// enough to do on each frame. A 320 by 180 frame gives 20 columns and 11 rows, 220 pixels.
void measureFrame(RendererStats& stats, const QImage& frame) {
    ++stats.frames;
    stats.width = frame.width();
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 4; y < frame.height(); y += 16)
        for (int x = 4; x < frame.width(); x += 16) {
            const QRgb p = frame.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    // A frame under five pixels wide or high has no grid point; it is counted, but the previous
    // colour stays.
    if (n == 0) return;
    stats.red = double(r) / n;
    stats.green = double(g) / n;
    stats.blue = double(b) / n;
}

// Wraps the real stack and passes most calls straight through. It steps in at three places: new
// renderers get statistics, captures wait until the pipeline is watched so their test sources can
// be tuned, and one display source is made up. The signal handler holds the address of a member,
// so an instance must stay where it was built.
class NodeStack final : public rtc::RtcStack {
public:
    NodeStack(const rtc::gst::GstStackOptions& options, MediaLook look)
        : m_inner(options), m_look(look) {}
    ~NodeStack() override {
        if (m_pipeline) {
            // Disconnected first, because m_look is destroyed before m_inner and a handler still
            // connected could read it afterwards. The reference dropped next was taken in hook().
            g_signal_handler_disconnect(m_pipeline, m_handler);
            gst_object_unref(m_pipeline);
        }
    }

    // Each frame a renderer shows, with the renderer's stats.
    std::function<void(const RendererStats&, const QImage&)> onFrame;
    // The renderers still alive, in the order they were made.
    QList<std::shared_ptr<RendererStats>> renderers() {
        QList<std::shared_ptr<RendererStats>> alive;
        // Clears out renderers that are gone; the lock below still decides, as it returns a
        // pointer that keeps the stats alive for the caller.
        m_renderers.removeIf([](const auto& w) { return w.expired(); });
        for (const auto& w : m_renderers)
            if (auto s = w.lock()) alive << s;
        return alive;
    }

    QCoro::Task<rtc::PeerPtr> createPeerConnection(rtc::PeerConfig config) override {
        return m_inner.createPeerConnection(std::move(config));
    }
    QCoro::Task<rtc::StreamPtr> getUserMedia(Json constraints) override {
        // Has to come before the capture: the signal reports only elements added after it is
        // connected, so an earlier source would keep its default tone and pattern.
        co_await watchPipeline();
        co_return co_await m_inner.getUserMedia(std::move(constraints));
    }
    QCoro::Task<rtc::StreamPtr> createLocalStream(QString label) override {
        return m_inner.createLocalStream(std::move(label));
    }
    rtc::RendererPtr createRenderer() override {
        rtc::RendererPtr r = m_inner.createRenderer();
        if (auto* g = dynamic_cast<rtc::gst::GstVideoRenderer*>(r.get())) {
            // The stats live as long as the renderer's callback does.
            auto stats = std::make_shared<RendererStats>();
            stats->renderer = r.get();
            // Numbered from 1 and not reused, so a report's reader can follow one renderer while
            // others come and go.
            stats->index = ++m_rendererSeq;
            m_renderers << stats;
            // The callback holds the one lasting reference to the stats; m_renderers keeps a weak
            // one, so the entry expires with the renderer. Stats are updated first so that the
            // node's callback sees this frame included.
            g->onFrame = [this, stats](const QImage& frame) {
                measureFrame(*stats, frame);
                if (onFrame) onFrame(*stats, frame);
            };
        }
        return r;
    }
    QCoro::Task<> setPlayoutVolume(rtc::TrackPtr track, double volume) override {
        return m_inner.setPlayoutVolume(std::move(track), volume);
    }
    QCoro::Task<> setRelayAudioMode(bool enabled) override {
        return m_inner.setRelayAudioMode(enabled);
    }
    QCoro::Task<Json> createRelayAudioTrack() override { return m_inner.createRelayAudioTrack(); }
    rtc::MixPtr createMixTrack(const QString& label) override {
        return m_inner.createMixTrack(label);
    }
    rtc::TrackPtr localAudioTrack(const QString& id, const QString& label) override {
        return m_inner.localAudioTrack(id, label);
    }
    QCoro::Task<> initialize(Json options) override {
        return m_inner.initialize(std::move(options));
    }
    QCoro::Task<QList<rtc::DesktopSource>> desktopSources(QList<rtc::DesktopKind> kinds,
                                                          QSize thumbnailSize) override {
        QList<rtc::DesktopSource> out;
        // A caller that wants windows alone gets an empty list.
        if (!kinds.contains(rtc::DesktopKind::screen)) co_return out;
        QImage thumbnail(thumbnailSize, QImage::Format_RGB32);
        // The thumbnail has the same colour the capture will show.
        thumbnail.fill(QColor::fromRgba(m_look.screenColour));
        out << rtc::DesktopSource{QString::fromLatin1(kTestScreen), QStringLiteral("Ecran de test"),
                                  rtc::DesktopKind::screen, thumbnail};
        co_return out;
    }
    // The test screen is a test pattern of the screen colour; any other id is the stack's.
    QCoro::Task<rtc::StreamPtr> getDisplayMedia(Json constraints) override {
        // Looks for video.deviceId.exact step by step, since each level may be absent or, like
        // "video": true, not an object.
        const Json* video = read::find(constraints, "video");
        const Json* id = video && video->is_object() ? read::find(*video, "deviceId") : nullptr;
        const Json* exact = id && id->is_object() ? read::find(*id, "exact") : nullptr;
        if (!exact || *exact != kTestScreen) {
            auto asking = m_inner.getDisplayMedia(std::move(constraints));
            co_return co_await std::move(asking);
        }
        co_await watchPipeline();
        // Raised after the pipeline is watched and kept up while the camera path opens, so the
        // test source created there takes the screen's colour.
        m_look.capturingScreen = true;
        rtc::StreamPtr stream;
        try {
            auto capturing = m_inner.getUserMedia(Json::parse(R"({"video":true,"audio":false})"));
            stream = co_await std::move(capturing);
        } catch (...) {
            // Lowered on failure as well, or the next camera source would be given the screen's
            // colour.
            m_look.capturingScreen = false;
            throw;
        }
        m_look.capturingScreen = false;
        co_return stream;
    }
    void setOwnWindow(std::function<QImage()> render) override {
        m_inner.setOwnWindow(std::move(render));
    }

private:
    // The stack's test sources are made inside it: the node finds its pipeline
    // once (through a track of its own) and tunes every source added after.
    QCoro::Task<> watchPipeline() {
        // Does nothing once the pipeline is known. If the hook found none, the next capture tries
        // again.
        if (m_pipeline) co_return;
        const Json video = Json::parse(R"({"video":true})");
        rtc::StreamPtr probe = co_await m_inner.getUserMedia(video);
        rtc::TrackPtr track =
            probe->videoTracks().isEmpty() ? nullptr : probe->videoTracks().first();
        // Checked again because another capture may have connected the handler while this one was
        // waiting; a second connection would overwrite the handler id and the reference.
        if (!m_pipeline) hook(track.get());
        // The probe was made just to reach the pipeline, so it is stopped and released before the
        // real capture opens.
        if (track) co_await track->stop();
        co_await probe->dispose();
    }

    // Climbs from a pad of the probe's track to the topmost object, which is the pipeline. Any
    // other kind of track gives no pad and leaves m_pipeline null.
    void hook(rtc::MediaTrack* probe) {
        auto* track = dynamic_cast<rtc::gst::GstLocalTrack*>(probe);
        GstPad* pad = track ? track->attachRaw() : nullptr;
        GstObject* at = pad ? gst_pad_get_parent(pad) : nullptr;
        while (at) {
            // Both parent calls return a new reference, so the child's is released at each step
            // and exactly one remains, on the top object.
            GstObject* up = gst_object_get_parent(at);
            if (!up) break;
            gst_object_unref(at);
            at = up;
        }
        if (at && GST_IS_BIN(at)) {
            // That last reference is kept until the destructor. The signal covers elements added
            // at any depth, so sources inside nested bins are tuned too.
            m_pipeline = GST_ELEMENT(at);
            m_handler = g_signal_connect(m_pipeline, "deep-element-added",
                                         G_CALLBACK(onElementAdded), &m_look);
        } else if (at) {
            gst_object_unref(at);
        }
        // Detached last, as the climb needs the pad to stay in place.
        if (pad) track->detach(pad);
    }

    rtc::gst::GstRtcStack m_inner;
    MediaLook m_look;
    GstElement* m_pipeline = nullptr;
    gulong m_handler = 0;
    QList<std::weak_ptr<RendererStats>> m_renderers;
    int m_rendererSeq = 0;
};

// --- The node ----------------------------------------------------------------

struct Options {
    QUrl server;
    QString login;
    QString password;
    QString token;
    QString liveId = QStringLiteral("live");
    bool creator = false;
    int children = 0;
    MediaLook look;
    bool serverReports = false;
};

// Builds the options of the real stack: test sources in place of devices, the tone meter for
// playback and connections over loopback. Registering the sink here means its name exists before
// the stack first needs it.
rtc::gst::GstStackOptions stackOptions() {
    rtc::gst::GstStackOptions o;
    o.capture = rtc::gst::CaptureSource::test;
    o.audioSink = QString::fromLatin1(registerToneSink());
    o.loopbackOnly = true;
    // The stall watchdog (3 s) speaks first; the grace then ends the old link.
    o.silenceMs = 6000;
    // Only the value 1 turns these on; an unset or non-numeric variable reads as 0.
    o.stampTestPattern = qEnvironmentVariableIntValue("QUORVANE_NODE_STAMP") == 1;
    o.reencodeForwarded = qEnvironmentVariableIntValue("QUORVANE_NODE_REENCODE") == 1;
    return o;
}

// Owns everything one participant needs and joins it together: start() enters the live, command()
// acts on it, report() describes it. Members are built in the order declared and each uses earlier
// ones: the stack reads options, audio the stack, config the directory, session the config.
// Reordering them would hand out objects not yet built. The callbacks capture the node's address,
// so it must not move.
struct Node {
    explicit Node(Options o) : options(std::move(o)), stack(stackOptions(), options.look) {
        stack.onFrame = [this](const RendererStats& stats, const QImage& frame) {
            P2PEngine* e = engine();
            // Delay is measured on the main picture alone; guests and the shared screen are left
            // out.
            if (!e || e->videoRenderer() != stats.renderer) return;
            const auto stamped = rtc::gst::GstVideoRenderer::stampedTimeMs(frame);
            if (!stamped) return;
            // The stamp is a 32-bit millisecond count that wraps about every 49.7 days. The
            // unsigned difference read as signed stays right across the wrap: a stamp of
            // 4294967290 and a now of 5 give 11 ms.
            const quint32 now = quint32(QDateTime::currentMSecsSinceEpoch());
            latencies << qint64(qint32(now - *stamped));
            // Keeps the 90 newest values, so the median follows recent conditions.
            if (latencies.size() > 90) latencies.removeFirst();
        };
    }

    Options options;
    QTemporaryDir dir;
    NodeStack stack;
    AudioRecording audio{stack};
    // Settings live in the temporary directory and secrets in memory, so nodes on one machine
    // don't share them and nothing is left for the next run.
    AppConfig config{std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>()};
    Session session{config};
    std::unique_ptr<LiveSession> live;
    bool reporting = false;
    QList<qint64> latencies; // source to screen, ms, the last frames
    QByteArray input;
    int reportTick = 0;

    // Null until start() has created the live, and whenever the live has no engine; callers check
    // it each time.
    P2PEngine* engine() const { return live ? live->engine() : nullptr; }
    rtc::gst::GstVideoRenderer* renderer() const {
        P2PEngine* e = engine();
        return e ? dynamic_cast<rtc::gst::GstVideoRenderer*>(e->videoRenderer()) : nullptr;
    }

    void send(const Json& m) {
        // Dropped without a word when there is no live or no signalling connection.
        if (live && live->signaling()) live->signaling()->send(m);
    }

    // Signs in, builds the live and joins it. Settings are written first because the session and
    // the live are set up from them. A failure is thrown to the caller, which ends the process.
    QCoro::Task<> start() {
        QUrl server = options.server;
        if (server.scheme() == "ws") server.setScheme(QStringLiteral("http"));
        if (server.scheme() == "wss") server.setScheme(QStringLiteral("https"));
        config.setServerUrl(server.toString());
        config.setVideoQuality(QStringLiteral("360p"));
        config.setMaxChildren(options.children);
        // With a limit of 0 the node takes no children and is not allowed to relay.
        config.setAllowRelay(options.children > 0);
        if (!options.token.isEmpty())
            session.api().setToken(options.token);
        else
            co_await session.login(options.login, options.password);
        LiveSession::Params p;
        p.liveId = options.liveId;
        p.isCreator = options.creator;
        p.sourceMaxChildren = options.children;
        live = std::make_unique<LiveSession>(
            session, p, LiveSession::Deps{stack, audio, Timers::system(), DeviceProbe::system()});
        QObject::connect(live.get(), &LiveSession::toast, [](const QString& t) {
            std::fprintf(stderr, "toast: %s\n", qPrintable(t));
        });
        co_await live->start();
        // Connected after the start has finished. Losing the connection later ends the process
        // with code 0, so a node does not linger after its server has gone.
        QObject::connect(live->signaling(), &SignalingClient::connectionChanged, [](bool up) {
            if (!up) QCoreApplication::quit();
        });
        QObject::connect(live->signaling(), &SignalingClient::messageReceived,
                         [this](const Json& m) {
                             // Discarding the task does not cancel it; the coroutine runs on by
                             // itself.
                             auto task = control(m);
                             (void)task;
                         });
    }

    // What a test asks of the node itself; the session passes over these.
    QCoro::Task<> control(Json m) {
        if (text(m, "type") != "switchCamera" || !options.creator) co_return;
        auto small = co_await stack.getUserMedia(Json::parse(
            R"({"audio":true,"video":{"width":{"ideal":320},"height":{"ideal":180}}})"));
        // The engine is looked up after the capture has opened, since it may have been replaced or
        // removed during the wait.
        if (QPointer<P2PEngine> e = engine()) co_await e->startSource(small);
    }

    void command(const QString& line) {
        const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) return;
        const QString& verb = words.first();
        // A missing or non-numeric id becomes 0, which the branches below refuse, so "accept abc"
        // ends as an unknown command.
        const qint64 user = words.size() > 1 ? words[1].toLongLong() : 0;
        if (verb == "quit") {
            QCoreApplication::quit();
            return;
        }
        // Commands sent before signing in has finished are refused, not queued; a script has to
        // wait before it sends them. "quit" works at any time.
        if (!live) {
            std::fprintf(stderr, "not in the live yet: %s\n", qPrintable(line));
            return;
        }
        if (verb == "raise")
            live->raiseHand();
        else if (verb == "accept" && user > 0)
            live->accept(user);
        else if (verb == "remove" && user > 0)
            live->removeSpeaker(user);
        else if (verb == "leave")
            live->leaveStage();
        else if (verb == "share" && words.value(1) == "screen") {
            // The live asks this function which source to share; it answers at once with the test
            // screen, whose id getDisplayMedia recognises.
            auto task = live->startScreen([]() -> QCoro::Task<std::optional<rtc::DesktopSource>> {
                co_return rtc::DesktopSource{QString::fromLatin1(kTestScreen), QString(),
                                             rtc::DesktopKind::screen, QImage()};
            });
            (void)task;
        } else
            std::fprintf(stderr, "unknown command: %s\n", qPrintable(line));
    }

    void readInput(QSocketNotifier& notifier) {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // A closed input stays readable for ever, so the notifier would fire without pause.
            // The node itself runs on.
            notifier.setEnabled(false); // closed: no more commands
            return;
        }
        input.append(buffer, int(n));
        qsizetype end;
        // A read may end in the middle of a line, so the rest waits in input: "rai" followed by
        // "se\nqu" runs "raise" and keeps "qu".
        while ((end = input.indexOf('\n')) >= 0) {
            command(QString::fromUtf8(input.left(end)));
            input.remove(0, end + 1);
        }
    }

    QCoro::Task<> report() {
        // A guarded pointer, because the engine may be deleted while the connection's statistics
        // are awaited.
        QPointer<P2PEngine> engine = this->engine();
        // The timer may fire while an earlier report is still waiting. That tick is skipped and
        // not counted, so reports cannot overlap or arrive out of order.
        if (reporting || !engine) co_return;
        reporting = true;
        // The timer ticks every half second and every second report is printed, which makes one
        // line a second; the server gets both.
        const bool toStdout = ++reportTick % 2 == 0;
        Json r{{"type", "report"}, {"status", nodeStatusName(engine->status()).toStdString()}};
        r["nodeId"] = engine->nodeId().toStdString();
        r["onStage"] = engine->onStage();
        r["ownSlot"] = engine->ownSlot();
        r["children"] = engine->childLinks().size();
        if (auto* shown = renderer()) {
            // Decoded: what reached the screen, after the decoder.
            r["framesShown"] = shown->framesShown();
            r["shownWidth"] = shown->lastFrame().width();
        }
        Json renderers = Json::array();
        for (const auto& s : stack.renderers()) {
            // Compared with the engine's renderers at this moment, so the kind follows the role a
            // renderer has now. Whatever is neither main nor screen counts as a guest.
            const char* kind = s->renderer == engine->videoRenderer()    ? "main"
                               : s->renderer == engine->screenRenderer() ? "screen"
                                                                         : "guest";
            // Counted since the last printed report, not the last sent one. At 30 frames a second
            // the server reads about 15, then 30, before the count starts again.
            const quint64 fresh = s->frames - s->reportedFrames;
            if (toStdout) s->reportedFrames = s->frames;
            renderers.push_back(
                Json{{"index", s->index},
                     {"kind", kind},
                     {"frames", s->frames},
                     {"fresh", fresh},
                     {"attached", s->renderer->stream() != nullptr},
                     {"width", s->width},
                     {"color", Json::array({int(s->red), int(s->green), int(s->blue)})}});
        }
        r["renderers"] = renderers;
        // Taken for printed reports alone, since taking empties the meter; a report in between
        // would halve the interval. Those therefore carry no "tones".
        if (toStdout) r["tones"] = meter().take();
        if (!latencies.isEmpty()) {
            QList<qint64> sorted = latencies;
            std::sort(sorted.begin(), sorted.end());
            // The median, so one late frame does not distort it: 20, 22, 25, 30 and 90 ms give 25.
            r["latencyMs"] = sorted[sorted.size() / 2];
        }
        // Without a parent, as at the source, these fields are absent from the report.
        if (auto up = engine->upstream()) {
            r["parent"] = up->to.toStdString();
            r["linkId"] = up->linkId.toStdString();
            r["videoMid"] = up->videoMid.toStdString();
            Json mids = Json::object();
            for (auto it = up->audioMids.begin(); it != up->audioMids.end(); ++it)
                mids[it.key().toStdString()] = it.value();
            r["audioMids"] = mids;
            // Statistics can fail while a link is closing. The report then goes out with the
            // fields gathered so far, and the flag below is still cleared; otherwise no further
            // report would be made.
            try {
                for (const auto& s : co_await up->pc->stats()) {
                    if (s.type == "transport") {
                        r["dtlsState"] = s.values.value("dtlsState", std::string());
                        r["iceState"] = s.values.value("iceState", std::string());
                    }
                    if (s.type != "inbound-rtp") continue;
                    const std::string kind = s.values.value("kind", std::string());
                    if (kind == "video") {
                        // Encoded: frames the depayloader put together.
                        r["videoFrames"] = s.values.value("framesReceived", 0);
                        r["frameWidth"] = s.values.value("frameWidth", 0);
                        r["videoMidSeen"] = s.values.value("mid", std::string());
                    } else if (kind == "audio") {
                        r["audioLevel"] = s.values.value("audioLevel", 0.0);
                        r["audioMidSeen"] = s.values.value("mid", std::string());
                    }
                }
            } catch (const std::exception&) {
            }
        }
        // Tested again after the wait above, during which the engine may have gone.
        if (engine && options.serverReports) send(r);
        if (toStdout) {
            std::printf("%s\n", r.dump().c_str());
            // Standard output into a pipe is buffered in blocks, so without the flush a reader
            // would get the lines late and in bursts.
            std::fflush(stdout);
        }
        reporting = false;
    }
};

// Turns a name or #rrggbb into opaque ARGB: "#00ff7f" becomes 0xff00ff7f. Anything else gives no
// value, which the caller reports as an error.
std::optional<guint> colourOf(const QString& name) {
    if (name == "red") return 0xffff0000u;
    if (name == "green") return 0xff00ff00u;
    if (name == "blue") return 0xff0000ffu;
    if (name.startsWith('#') && name.size() == 7) {
        bool ok = false;
        const guint rgb = name.mid(1).toUInt(&ok, 16);
        if (ok) return 0xff000000u | rgb;
    }
    return std::nullopt;
}

} // namespace

// Runs one node until it quits and returns the exit code: 2 for wrong arguments, 3 when GStreamer
// elements are missing, 4 when the live can't be entered. The caller must already have a
// QCoreApplication, as the event loop runs here.
int runLiveNode(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("One live node on the real stack."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), "Server address.", "url");
    const QCommandLineOption login(QStringLiteral("login"), "E-mail address to sign in with.",
                                   "e-mail");
    const QCommandLineOption password(QStringLiteral("password"), "Password.", "password");
    const QCommandLineOption token(QStringLiteral("token"),
                                   "A session token instead of signing in.", "token");
    const QCommandLineOption live(QStringLiteral("live"), "The live's id.", "id", "live");
    const QCommandLineOption creator(QStringLiteral("creator"),
                                     "Join as the live's creator (its source).");
    const QCommandLineOption children(QStringLiteral("children"), "Children limit.", "n", "0");
    const QCommandLineOption tone(QStringLiteral("tone"), "Microphone tone, Hz.", "hz", "440");
    const QCommandLineOption camera(QStringLiteral("camera"), "Camera colour, or pattern.",
                                    "colour", "pattern");
    const QCommandLineOption screen(QStringLiteral("screen"), "Display source colour.", "colour",
                                    "blue");
    const QCommandLineOption reports(QStringLiteral("server-reports"),
                                     "Send the reports to the server too.");
    parser.addOptions(
        {server, login, password, token, live, creator, children, tone, camera, screen, reports});
    // parse() reports errors to us instead of ending the process, so the exit code stays ours and
    // help is handled by hand below.
    if (!parser.parse(args)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet("help")) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    Options o;
    o.server = QUrl(parser.value(server));
    o.login = parser.value(login);
    o.password = parser.value(password);
    o.token = parser.value(token);
    o.liveId = parser.value(live);
    o.creator = parser.isSet(creator);
    // Text that is not a number and negative limits both become 0.
    o.children = std::max(0, parser.value(children).toInt());
    // Text that is not a number reads as 0 and is raised to 20 Hz.
    o.look.toneHz = std::clamp(parser.value(tone).toDouble(), 20.0, 20000.0);
    o.serverReports = parser.isSet(reports);
    // "pattern" leaves the colour unset, which keeps the source's moving picture.
    if (parser.value(camera) != "pattern") {
        o.look.colour = colourOf(parser.value(camera));
        if (!o.look.colour) {
            std::fprintf(stderr, "unknown camera colour: %s\n", qPrintable(parser.value(camera)));
            return 2;
        }
    }
    if (const auto colour = colourOf(parser.value(screen))) {
        o.look.screenColour = *colour;
    } else {
        std::fprintf(stderr, "unknown screen colour: %s\n", qPrintable(parser.value(screen)));
        return 2;
    }
    if (!o.server.isValid() || o.server.isEmpty() || (o.token.isEmpty() && o.login.isEmpty())) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    if (!rtc::gst::GstRtcStack::missingElements().isEmpty()) return 3;
    {
        std::lock_guard guard(meter().lock);
        // Added before the node exists, so every sink measures the same list from its first
        // buffer. 440 and 880 are already there and would be measured twice.
        if (o.look.toneHz != 440 && o.look.toneHz != 880) meter().tones.push_back(o.look.toneHz);
    }

    Node node(o);
    // Put off until the event loop runs, because an exit requested before exec() has no effect and
    // a failed start would go unnoticed.
    QTimer::singleShot(0, [&node] {
        // The node is a parameter, not a capture: parameters are kept in the coroutine's frame,
        // while captures would vanish with the lambda at the first wait.
        auto task = [](Node& node) -> QCoro::Task<> {
            try {
                co_await node.start();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "the live does not start: %s\n", e.what());
                QCoreApplication::exit(4);
            }
        }(node);
        (void)task;
    });
    // Declared after the node, like the timer below, so both are destroyed first and can't call
    // into a node that is gone.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated,
                     [&node, &input] { node.readInput(input); });
    QTimer reportTimer;
    QObject::connect(&reportTimer, &QTimer::timeout, [&node] {
        auto task = node.report();
        (void)task;
    });
    reportTimer.start(500);
    return QCoreApplication::exec();
}
