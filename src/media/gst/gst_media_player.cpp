#include "gst_media_player.h"

#include "gstkit/gst_bus_bridge.h"
#include "gstkit/gst_sample_image.h"
#include "gstkit/gst_start.h"

#include <gst/app/gstappsink.h>
#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>

#include <QCoroSignal>
#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>
#include <atomic>
#include <mutex>

namespace quorvane::media::gst {

namespace {

// playbin's flags: subtitles, which clips never show; its own video
// conversion, which the sink's converter already does; and a software colour
// balance, which nothing adjusts and which costs the first frame some 8 %.
constexpr guint kPlayFlagText = 1u << 2;
constexpr guint kPlayFlagNativeVideo = 1u << 6;
constexpr guint kPlayFlagSoftColorBalance = 1u << 10;

constexpr auto kHttpSource = "quorvanehttpsrc";

void registerHttpSource();

void startPlayer() {
    static const bool started = [] {
        gstkit::startGstreamer();
        registerHttpSource();
        // The newer HLS demuxer fetches playlists and segments with a client
        // of its own, out of reach of the headers and the address check; the
        // older one makes a source element for them, which the player sets up.
        if (GstPluginFeature* f = gst_registry_lookup_feature(gst_registry_get(), "hlsdemux2")) {
            gst_plugin_feature_set_rank(f, GST_RANK_NONE);
            gst_object_unref(f);
        }
        return true;
    }();
    (void)started;
}

QString fromUtf8(const gchar* text) {
    return QString::fromUtf8(text ? text : "");
}

} // namespace

// What the streaming threads read: fixed for the life of one pipeline.
struct SourceRules {
    MediaSource source;
    GstElement* pipeline = nullptr; // outlives every callback that reads it
    std::atomic<bool> refused{false};
};

struct GstMediaPlayer::Pipeline {
    GstElement* bin = nullptr;
    GstElement* decode = nullptr; // makes the source: uridecodebin, or playbin itself
    GstElement* volume = nullptr; // held: the volume element, or playbin
    std::unique_ptr<gstkit::BusBridge> bus;
    std::shared_ptr<SourceRules> rules;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~Pipeline() {
        alive.reset();
        gst_element_set_state(bin, GST_STATE_NULL);
        bus.reset();
        gst_object_unref(volume);
        gst_object_unref(bin);
    }
};

class GstMediaPlayerOpening : public QObject {
    Q_OBJECT
public:
    bool done = false;
    QString error;
    void finish(const QString& failure = {}) {
        if (done) return;
        done = true;
        error = failure;
        emit finished();
    }
signals:
    void finished();
};

struct GstMediaPlayer::Opening : GstMediaPlayerOpening {};

// Frames and the preroll come on streaming threads; `alive` drops late ones.
struct GstMediaPlayer::FrameContext {
    std::weak_ptr<bool> alive;
    GstMediaPlayer* player;
};

void GstMediaPlayer::deliverFrame(void* rawSample, void* data) {
    auto* c = static_cast<FrameContext*>(data);
    QImage image = gstkit::imageFromSample(static_cast<GstSample*>(rawSample));
    if (image.isNull()) return;
    std::weak_ptr<bool> alive = c->alive;
    GstMediaPlayer* player = c->player;
    QMetaObject::invokeMethod(
        &player->m_context,
        [alive, player, image] {
            if (alive.expired()) return;
            ++player->m_framesShown;
            if (player->m_status.videoSize != image.size()) {
                player->m_status.videoSize = image.size();
                player->changed();
            }
            if (player->onFrame) player->onFrame(image);
        },
        Qt::QueuedConnection);
}

namespace {

void refuse(SourceRules& rules, GstElement* element) {
    rules.refused = true;
    // Never started, so it never sends a request. The error is the whole
    // player's: a demuxer would take its source's error for one to retry.
    if (element) gst_element_set_locked_state(element, TRUE);
    GstElement* pipeline = rules.pipeline;
    GST_ELEMENT_ERROR(pipeline, RESOURCE, OPEN_READ, ("address refused"), (nullptr));
}

bool refused(const SourceRules& rules, const gchar* uri) {
    return checkAddress(rules.source, QUrl(fromUtf8(uri), QUrl::StrictMode)).has_value();
}

// The caller's headers (all but User-Agent and Cookie, which have properties) merged into
// what the element has; a demuxer sets its own Referer on the sources it makes.
void mergeHeaders(GstElement* element, const SourceRules& rules) {
    GstStructure* current = nullptr;
    g_object_get(element, "extra-headers", &current, nullptr);
    GstStructure* merged = current ? current : gst_structure_new_empty("extra-headers");
    bool change = !current;
    for (const auto& [name, value] : rules.source.headers) {
        if (name.compare("User-Agent", Qt::CaseInsensitive) == 0 ||
            name.compare("Cookie", Qt::CaseInsensitive) == 0)
            continue;
        const gchar* have = gst_structure_get_string(merged, name.constData());
        if (have && value == have) continue;
        gst_structure_set(merged, name.constData(), G_TYPE_STRING, value.constData(), nullptr);
        change = true;
    }
    if (change) g_object_set(element, "extra-headers", merged, nullptr);
    gst_structure_free(merged);
}

GstPadProbeReturn onSourceEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* rules = static_cast<std::shared_ptr<SourceRules>*>(data)->get();
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CUSTOM_DOWNSTREAM_STICKY) return GST_PAD_PROBE_OK;
    const GstStructure* s = gst_event_get_structure(event);
    if (!s || !gst_structure_has_name(s, "http-headers")) return GST_PAD_PROBE_OK;
    // A source the demuxer reuses for the next segment is not added again:
    // its address shows here, with the first reply.
    for (const char* field : {"uri", "redirection-uri"}) {
        const gchar* uri = gst_structure_get_string(s, field);
        if (uri && refused(*rules, uri)) {
            refuse(*rules, nullptr);
            return GST_PAD_PROBE_DROP;
        }
    }
    return GST_PAD_PROBE_OK;
}

// A streaming error of a network source: the connection failed under it.
bool isHttpSource(GstObject* object) {
    if (!GST_IS_URI_HANDLER(object)) return false;
    gchar* uri = gst_uri_handler_get_uri(GST_URI_HANDLER(object));
    const bool http = uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:"));
    g_free(uri);
    return http;
}

// A playlist names the addresses the demuxer fetches next, variants among
// them: each one is checked as the playlist passes, before the demuxer reads
// it, so that a refused one stops the clip before any of them is fetched.
GstPadProbeReturn onSourceData(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto* rules = static_cast<std::shared_ptr<SourceRules>*>(data)->get();
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
    bool bad = false;
    if (text.startsWith("#EXTM3U")) {
        gchar* base = nullptr;
        g_object_get(GST_PAD_PARENT(pad), "location", &base, nullptr);
        const QUrl from(fromUtf8(base));
        g_free(base);
        for (const QByteArray& raw : text.split('\n')) {
            QByteArray line = raw.trimmed();
            if (line.startsWith('#')) {
                const int at = line.indexOf("URI=\"");
                if (at < 0) continue;
                line = line.mid(at + 5);
                line = line.left(line.indexOf('"'));
            }
            if (line.isEmpty()) continue;
            const QUrl target = from.resolved(QUrl(QString::fromUtf8(line)));
            if (checkAddress(rules->source, target)) bad = true;
        }
    }
    gst_buffer_unmap(buffer, &map);
    if (!bad) return GST_PAD_PROBE_OK;
    refuse(*rules, nullptr);
    return GST_PAD_PROBE_DROP;
}

// Every source element of the pipeline comes through here before it starts.
void setUpSource(GstElement* element, const std::shared_ptr<SourceRules>& rules) {
    if (!GST_IS_URI_HANDLER(element) ||
        gst_uri_handler_get_uri_type(GST_URI_HANDLER(element)) != GST_URI_SRC)
        return;
    static GQuark seen = g_quark_from_static_string("quorvane-source-set-up");
    if (g_object_get_qdata(G_OBJECT(element), seen)) return;
    g_object_set_qdata(G_OBJECT(element), seen, GINT_TO_POINTER(1));

    gchar* uri = gst_uri_handler_get_uri(GST_URI_HANDLER(element));
    const bool bad = !uri || refused(*rules, uri);
    const bool http = uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:"));
    g_free(uri);
    GstElementFactory* factory = gst_element_get_factory(element);
    const bool soup =
        factory &&
        g_str_equal(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), kHttpSource);
    // Only the one HTTP source the player sets up may fetch.
    if (bad || (http && !soup)) {
        refuse(*rules, element);
        return;
    }
    if (!soup) return;

    g_object_set(element, "automatic-redirect", FALSE, nullptr);
    if (auto agent = rules->source.header("User-Agent"))
        g_object_set(element, "user-agent", agent->constData(), nullptr);
    // The element drops a Cookie header of the extra ones and sends its own.
    if (auto cookie = rules->source.header("Cookie")) {
        QList<QByteArray> parts = cookie->split(';');
        std::vector<QByteArray> kept;
        for (const QByteArray& part : parts)
            if (!part.trimmed().isEmpty()) kept.push_back(part.trimmed());
        std::vector<const gchar*> list;
        for (const QByteArray& part : kept)
            list.push_back(part.constData());
        list.push_back(nullptr);
        g_object_set(element, "cookies", list.data(), nullptr);
    }
    mergeHeaders(element, *rules);
    auto* held = new std::shared_ptr<SourceRules>(rules);
    g_signal_connect_data(
        element, "notify::extra-headers",
        G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
            mergeHeaders(GST_ELEMENT(object), **static_cast<std::shared_ptr<SourceRules>*>(data));
        }),
        held,
        [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<SourceRules>*>(data); },
        GConnectFlags(0));
    if (GstPad* pad = gst_element_get_static_pad(element, "src")) {
        const auto release = [](gpointer data) {
            delete static_cast<std::shared_ptr<SourceRules>*>(data);
        };
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, onSourceEvent,
                          new std::shared_ptr<SourceRules>(rules), release);
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, onSourceData,
                          new std::shared_ptr<SourceRules>(rules), release);
        gst_object_unref(pad);
    }
}

// The rules travel to sources the pipeline does not hold (the playlist
// demuxer fetches playlists with a source of its own) as a context.
constexpr auto kRulesContext = "quorvane.media.source-rules";

using HeldRules = std::shared_ptr<SourceRules>;

GType rulesType() {
    static const GType type = g_boxed_type_register_static(
        "QuorvaneSourceRules",
        [](gpointer p) -> gpointer { return new HeldRules(*static_cast<HeldRules*>(p)); },
        [](gpointer p) { delete static_cast<HeldRules*>(p); });
    return type;
}

GstContext* rulesContext(const HeldRules& rules) {
    GstContext* context = gst_context_new(kRulesContext, TRUE);
    HeldRules copy = rules;
    gst_structure_set(gst_context_writable_structure(context), "rules", rulesType(), &copy,
                      nullptr);
    return context;
}

HeldRules rulesOf(GstContext* context) {
    HeldRules* held = nullptr;
    if (!context ||
        !gst_structure_get(gst_context_get_structure(context), "rules", rulesType(), &held,
                           nullptr) ||
        !held)
        return {};
    HeldRules rules = *held;
    delete held;
    return rules;
}

// The HTTP source every part of the pipeline makes (it outranks the plain
// one). It takes the rules from its bin, or asks for them when it has none:
// the playlist demuxer passes that request on to the pipeline. Each start is
// a new request, checked before it is sent.
GQuark rulesQuark() {
    static const GQuark quark = g_quark_from_static_string("quorvane-source-rules");
    return quark;
}

void (*parentSetContext)(GstElement*, GstContext*) = nullptr;
gboolean (*parentStart)(GstBaseSrc*) = nullptr;
gboolean (*parentPostMessage)(GstElement*, GstMessage*) = nullptr;

void httpSourceSetContext(GstElement* element, GstContext* context) {
    if (g_strcmp0(gst_context_get_context_type(context), kRulesContext) == 0) {
        if (HeldRules rules = rulesOf(context))
            g_object_set_qdata_full(G_OBJECT(element), rulesQuark(), new HeldRules(rules),
                                    [](gpointer p) { delete static_cast<HeldRules*>(p); });
    }
    parentSetContext(element, context);
}

gboolean httpSourceStart(GstBaseSrc* base) {
    GstElement* element = GST_ELEMENT(base);
    auto held = [element] {
        return static_cast<HeldRules*>(g_object_get_qdata(G_OBJECT(element), rulesQuark()));
    };
    if (!held())
        gst_element_post_message(element,
                                 gst_message_new_need_context(GST_OBJECT(element), kRulesContext));
    if (HeldRules* rules = held()) {
        gchar* uri = gst_uri_handler_get_uri(GST_URI_HANDLER(element));
        const bool bad = !uri || refused(**rules, uri);
        g_free(uri);
        // Failing the start is enough: locked now, it could not go back.
        if (bad || (*rules)->refused) {
            refuse(**rules, nullptr);
            return FALSE;
        }
        setUpSource(element, *rules);
    }
    return parentStart(base);
}

// A redirect is never followed here (the clip's own address is followed by
// the player, after the check); one to a refused address says so.
gboolean httpSourcePostMessage(GstElement* element, GstMessage* message) {
    const GstStructure* s = gst_message_get_structure(message);
    guint status = 0;
    auto* rules = static_cast<HeldRules*>(g_object_get_qdata(G_OBJECT(element), rulesQuark()));
    GstStructure* headers = nullptr;
    if (rules && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT && s &&
        gst_structure_has_name(s, "http-headers") &&
        gst_structure_get_uint(s, "http-status-code", &status) && status >= 300 && status < 400 &&
        gst_structure_get(s, "response-headers", GST_TYPE_STRUCTURE, &headers, nullptr)) {
        const gchar* location = nullptr;
        for (const char* name : {"Location", "location"})
            if (!location) location = gst_structure_get_string(headers, name);
        gchar* uri = gst_uri_handler_get_uri(GST_URI_HANDLER(element));
        const QUrl target = QUrl(fromUtf8(uri)).resolved(QUrl(fromUtf8(location)));
        g_free(uri);
        if (!location || checkAddress((*rules)->source, target)) (*rules)->refused = true;
        gst_structure_free(headers);
    }
    return parentPostMessage(element, message);
}

void registerHttpSource() {
    GstElementFactory* plain = gst_element_factory_find("souphttpsrc");
    if (!plain) return;
    auto* loaded = GST_ELEMENT_FACTORY(gst_plugin_feature_load(GST_PLUGIN_FEATURE(plain)));
    gst_object_unref(plain);
    if (!loaded) return;
    const GType parent = gst_element_factory_get_element_type(loaded);
    const guint rank = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(loaded));
    gst_object_unref(loaded);
    GTypeQuery query;
    g_type_query(parent, &query);
    if (!query.type) return;
    GTypeInfo info{};
    info.class_size = guint16(query.class_size);
    info.instance_size = guint16(query.instance_size);
    info.class_init = [](gpointer klass, gpointer) {
        auto* element = GST_ELEMENT_CLASS(klass);
        parentSetContext = element->set_context;
        element->set_context = httpSourceSetContext;
        auto* base = GST_BASE_SRC_CLASS(klass);
        parentStart = base->start;
        base->start = httpSourceStart;
        parentPostMessage = element->post_message;
        element->post_message = httpSourcePostMessage;
    };
    const GType type = g_type_register_static(parent, "QuorvaneHttpSrc", &info, GTypeFlags(0));
    gst_element_register(nullptr, kHttpSource, rank + 1, type);
}

// What the clip's streams play into, taken as uridecodebin finds them: the
// first video and the first audio stream play; any other one goes to a sink
// that neither waits for it nor holds the clip back. A clip without sound
// never gets the audio branch, so nothing waits for it to preroll.
struct Branches {
    GstElement* pipeline = nullptr; // owns the decoder that owns this
    GstElement* video = nullptr;    // held
    GstElement* audio = nullptr;    // held
    std::mutex lock;
    ~Branches() {
        gst_object_unref(video);
        gst_object_unref(audio);
    }
};

// Free when nothing feeds it: never used, or its stream went (the next part
// of a chained file brings its own).
bool isFree(GstElement* branch) {
    GstPad* in = gst_element_get_static_pad(branch, "sink");
    const bool linked = gst_pad_is_linked(in);
    gst_object_unref(in);
    return !linked;
}

void onStreamFound(GstElement*, GstPad* pad, gpointer data) {
    auto* b = static_cast<Branches*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const gchar* kind = caps && !gst_caps_is_empty(caps)
                            ? gst_structure_get_name(gst_caps_get_structure(caps, 0))
                            : "";
    std::lock_guard guard(b->lock);
    GstElement* branch = nullptr;
    if (g_str_has_prefix(kind, "video/") && isFree(b->video))
        branch = b->video;
    else if (g_str_has_prefix(kind, "audio/") && isFree(b->audio))
        branch = b->audio;
    if (caps) gst_caps_unref(caps);
    if (!branch) {
        branch = gst_element_factory_make("fakesink", nullptr);
        g_object_set(branch, "sync", FALSE, "async", FALSE, nullptr);
    }
    if (!GST_OBJECT_PARENT(branch)) {
        gst_bin_add(GST_BIN(b->pipeline), branch);
        // In the pipeline's state before data reaches it.
        gst_element_sync_state_with_parent(branch);
    }
    GstPad* in = gst_element_get_static_pad(branch, "sink");
    gst_pad_link(pad, in);
    gst_object_unref(in);
}

// A chain in a bin of its own, taking data through a pad named "sink".
GstElement* chainBin(std::initializer_list<GstElement*> elements) {
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* previous = nullptr;
    for (GstElement* element : elements) {
        gst_bin_add(GST_BIN(bin), element);
        if (previous) gst_element_link(previous, element);
        previous = element;
    }
    GstPad* in = gst_element_get_static_pad(*elements.begin(), "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
    gst_object_unref(in);
    return GST_ELEMENT(gst_object_ref_sink(bin));
}

} // namespace

GstMediaPlayer::GstMediaPlayer() : GstMediaPlayer(Options{}) {}

GstMediaPlayer::GstMediaPlayer(Options options) : m_options(std::move(options)) {}

GstMediaPlayer::~GstMediaPlayer() {
    onChanged = nullptr;
    onFrame = nullptr;
    close();
}

QStringList GstMediaPlayer::missingElements() {
    return gstkit::missingElements({"playbin", "uridecodebin", "appsink", "videoconvert",
                                    "audioconvert", "audioresample", "volume", "souphttpsrc",
                                    "hlsdemux"});
}

QCoro::Task<> GstMediaPlayer::open(MediaSource source) {
    stop();
    const PlayerStatus kept = m_status;
    m_status = {};
    m_status.volume = kept.volume;
    m_status.muted = kept.muted;
    m_status.looping = kept.looping;
    auto refusal = checkSource(source);
    if (!refusal && source.localFile && !QFileInfo::exists(source.url.toLocalFile()))
        refusal = notFoundText();
    if (!refusal && !gstkit::missingElements({"playbin", "uridecodebin", "appsink", "videoconvert",
                                              "audioconvert", "audioresample", "volume"})
                         .isEmpty())
        refusal = unplayableText();
    if (refusal) {
        m_status.state = PlayState::failed;
        m_status.error = *refusal;
        changed();
        throw MediaError(*refusal);
    }
    m_source = std::move(source);
    m_redirects = 0;
    auto opening = std::make_shared<Opening>();
    m_opening = opening;
    m_status.state = PlayState::opening;
    changed();
    start(m_source.url);
    if (!opening->done)
        co_await qCoro(static_cast<GstMediaPlayerOpening*>(opening.get()),
                       &GstMediaPlayerOpening::finished);
    if (!opening->error.isEmpty()) throw MediaError(opening->error);
}

void GstMediaPlayer::retire() {
    if (!m_pipeline) return;
    // Called from the pipeline's own message: it goes once that returns.
    m_pipeline->alive.reset();
    m_retired.push_back(std::move(m_pipeline));
    QMetaObject::invokeMethod(
        &m_context, [this] { m_retired.clear(); }, Qt::QueuedConnection);
}

void GstMediaPlayer::start(const QUrl& url) {
    startPlayer();
    retire();
    m_currentUrl = url;
    auto p = std::make_unique<Pipeline>();
    p->rules = std::make_shared<SourceRules>();
    p->rules->source = m_source;
    GstElement* appsink = gst_element_factory_make("appsink", nullptr);
    GstCaps* caps = gstkit::imageCaps();
    g_object_set(appsink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, nullptr);
    gst_caps_unref(caps);
    GstElement* video = chainBin({gst_element_factory_make("videoconvert", nullptr), appsink});

    GstElement* audio = gst_element_factory_make(m_options.audioSink.constData(), nullptr);
    if (audio && g_object_class_find_property(G_OBJECT_GET_CLASS(audio), "sync"))
        g_object_set(audio, "sync", TRUE, nullptr);

    if (m_source.localFile) {
        // A file keeps its streams from start to end: uridecodebin into sinks
        // of our own, without playbin's stream selection and sink chains,
        // which cost the first frame about a third more.
        p->bin = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
        p->decode = gst_element_factory_make("uridecodebin", nullptr);
        gst_bin_add(GST_BIN(p->bin), p->decode);
        if (!audio) audio = gst_element_factory_make("autoaudiosink", nullptr);
        if (!audio) audio = gst_element_factory_make("fakesink", nullptr);
        p->volume = GST_ELEMENT(gst_object_ref(gst_element_factory_make("volume", nullptr)));
        auto* branches = new Branches;
        branches->pipeline = p->bin;
        branches->video = video;
        branches->audio =
            chainBin({gst_element_factory_make("audioconvert", nullptr),
                      gst_element_factory_make("audioresample", nullptr), p->volume, audio});
        g_signal_connect_data(
            p->decode, "pad-added", G_CALLBACK(onStreamFound), branches,
            [](gpointer data, GClosure*) { delete static_cast<Branches*>(data); },
            GConnectFlags(0));
    } else {
        // A stream may change its streams on the way (a playlist's variants),
        // which playbin's stream selection follows.
        p->bin = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("playbin", nullptr)));
        p->decode = p->bin;
        p->volume = GST_ELEMENT(gst_object_ref(p->bin));
        guint flags = 0;
        g_object_get(p->bin, "flags", &flags, nullptr);
        g_object_set(p->bin, "video-sink", video, "flags",
                     (flags & ~(kPlayFlagText | kPlayFlagSoftColorBalance)) | kPlayFlagNativeVideo,
                     nullptr);
        gst_object_unref(video);
        if (audio) g_object_set(p->bin, "audio-sink", audio, nullptr);
    }
    p->rules->pipeline = p->bin;
    // playbin's own volume and mute, or the volume element's.
    g_object_set(p->volume, "volume", m_status.volume, "mute", gboolean(m_status.muted), nullptr);

    // Messages of a pipeline that was let go are dropped with its token.
    p->bus = std::make_unique<gstkit::BusBridge>(
        p->bin, [this, alive = std::weak_ptr<bool>(p->alive)](GstMessage* m) {
            if (!alive.expired()) handleMessage(m);
        });
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* s, gpointer data) -> GstFlowReturn {
        deliverFrame(gst_app_sink_pull_preroll(s), data);
        return GST_FLOW_OK;
    };
    callbacks.new_sample = [](GstAppSink* s, gpointer data) -> GstFlowReturn {
        deliverFrame(gst_app_sink_pull_sample(s), data);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, new FrameContext{p->alive, this},
                               [](gpointer data) { delete static_cast<FrameContext*>(data); });

    auto* held = new std::shared_ptr<SourceRules>(p->rules);
    auto freeHeld = [](gpointer data, GClosure*) {
        delete static_cast<std::shared_ptr<SourceRules>*>(data);
    };
    g_signal_connect_data(p->bin, "deep-element-added",
                          G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer data) {
                              setUpSource(element,
                                          *static_cast<std::shared_ptr<SourceRules>*>(data));
                          }),
                          held, freeHeld, GConnectFlags(0));
    g_signal_connect_data(
        p->decode, "source-setup", G_CALLBACK(+[](GstElement*, GstElement* element, gpointer data) {
            setUpSource(element, *static_cast<std::shared_ptr<SourceRules>*>(data));
        }),
        new std::shared_ptr<SourceRules>(p->rules), freeHeld, GConnectFlags(0));

    GstContext* context = rulesContext(p->rules);
    gst_element_set_context(p->bin, context);
    gst_context_unref(context);

    g_object_set(p->decode, "uri", url.toEncoded().constData(), nullptr);
    m_pipeline = std::move(p);
    gst_element_set_state(m_pipeline->bin, GST_STATE_PAUSED);
}

void GstMediaPlayer::handleMessage(void* raw) {
    auto* message = static_cast<GstMessage*>(raw);
    if (!m_pipeline) return;
    GstElement* pipeline = m_pipeline->bin;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        if (m_status.state == PlayState::opening) {
            finishOpening();
        } else {
            changed(); // a seek landed
        }
        break;
    case GST_MESSAGE_EOS:
        if (m_status.looping && m_status.durationMs) {
            gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
        } else {
            m_wantPlaying = false;
            m_status.state = PlayState::ended;
            gst_element_set_state(pipeline, GST_STATE_PAUSED);
            changed();
        }
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(message, &percent);
        m_status.bufferPercent = percent;
        const bool buffering = percent < 100;
        if (buffering != m_status.buffering && m_wantPlaying)
            gst_element_set_state(pipeline, buffering ? GST_STATE_PAUSED : GST_STATE_PLAYING);
        m_status.buffering = buffering;
        changed();
        break;
    }
    case GST_MESSAGE_ELEMENT: {
        // The source tells each reply's headers; a redirect's target is kept
        // for the error that follows it.
        const GstStructure* s = gst_message_get_structure(message);
        guint status = 0;
        if (!s || !gst_structure_has_name(s, "http-headers") ||
            !gst_structure_get_uint(s, "http-status-code", &status) || status < 300 ||
            status >= 400)
            break;
        GstStructure* headers = nullptr;
        m_redirectTarget.clear();
        if (gst_structure_get(s, "response-headers", GST_TYPE_STRUCTURE, &headers, nullptr)) {
            for (const char* name : {"Location", "location"})
                if (const gchar* location = gst_structure_get_string(headers, name))
                    m_redirectTarget = fromUtf8(location);
            gst_structure_free(headers);
        }
        break;
    }
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const GstStructure* details = nullptr;
        gst_message_parse_error_details(message, &details);
        guint status = 0;
        if (details) gst_structure_get_uint(details, "http-status-code", &status);
        const QString location = std::exchange(m_redirectTarget, {});
        QString text = unplayableText();
        if (m_pipeline->rules->refused) {
            text = refusedText();
        } else if (status >= 300 && status < 400) {
            // Followed by hand, and only while opening the clip's own address.
            const QUrl current = m_currentUrl;
            const QUrl target = current.resolved(QUrl(location));
            GstElement* source = nullptr;
            g_object_get(m_pipeline->decode, "source", &source, nullptr);
            const bool own = source && GST_MESSAGE_SRC(message) == GST_OBJECT(source);
            if (source) gst_object_unref(source);
            text = refusedText();
            if (own && !location.isEmpty() && m_status.state == PlayState::opening &&
                ++m_redirects <= m_options.maxRedirects && !checkAddress(m_source, target)) {
                if (error) g_error_free(error);
                g_free(debug);
                start(target);
                return;
            }
        } else if (status == 404 || status == 410 ||
                   (error && error->domain == GST_RESOURCE_ERROR &&
                    error->code == GST_RESOURCE_ERROR_NOT_FOUND && status == 0)) {
            text = notFoundText();
        } else if (status >= 400 || (error && error->domain == GST_RESOURCE_ERROR) ||
                   isHttpSource(GST_MESSAGE_SRC(message))) {
            text = connectionText();
        }
        qDebug().noquote() << "[media]" << GST_OBJECT_NAME(GST_MESSAGE_SRC(message))
                           << fromUtf8(error ? error->message : "") << status;
        if (error) g_error_free(error);
        g_free(debug);
        fail(text);
        break;
    }
    default:
        break;
    }
}

void GstMediaPlayer::finishOpening() {
    gint64 duration = -1;
    if (gst_element_query_duration(m_pipeline->bin, GST_FORMAT_TIME, &duration) && duration >= 0)
        m_status.durationMs = duration / GST_MSECOND;
    m_status.state = m_wantPlaying ? PlayState::playing : PlayState::paused;
    if (m_wantPlaying) gst_element_set_state(m_pipeline->bin, GST_STATE_PLAYING);
    changed();
    if (auto opening = std::move(m_opening)) opening->finish();
}

void GstMediaPlayer::fail(const QString& text) {
    m_wantPlaying = false;
    retire();
    m_status.state = PlayState::failed;
    m_status.error = text;
    m_status.buffering = false;
    changed();
    if (auto opening = std::move(m_opening)) opening->finish(text);
}

void GstMediaPlayer::play() {
    if (!m_pipeline) return;
    m_wantPlaying = true;
    if (m_status.state == PlayState::opening) return; // starts once ready
    if (m_status.state == PlayState::ended)
        gst_element_seek_simple(m_pipeline->bin, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
    m_status.state = PlayState::playing;
    if (!m_status.buffering) gst_element_set_state(m_pipeline->bin, GST_STATE_PLAYING);
    changed();
}

void GstMediaPlayer::pause() {
    m_wantPlaying = false;
    if (!m_pipeline || m_status.state != PlayState::playing) return;
    gst_element_set_state(m_pipeline->bin, GST_STATE_PAUSED);
    m_status.state = PlayState::paused;
    changed();
}

void GstMediaPlayer::seek(qint64 positionMs) {
    if (!m_pipeline || m_status.state == PlayState::opening) return;
    if (m_status.durationMs) positionMs = std::min(positionMs, *m_status.durationMs);
    gst_element_seek_simple(m_pipeline->bin, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            std::max<qint64>(0, positionMs) * GST_MSECOND);
    if (m_status.state == PlayState::ended) m_status.state = PlayState::paused;
}

void GstMediaPlayer::setVolume(double volume) {
    m_status.volume = std::clamp(volume, 0.0, 1.0);
    if (m_pipeline) g_object_set(m_pipeline->volume, "volume", m_status.volume, nullptr);
    changed();
}

void GstMediaPlayer::setMuted(bool muted) {
    m_status.muted = muted;
    if (m_pipeline) g_object_set(m_pipeline->volume, "mute", gboolean(muted), nullptr);
    changed();
}

void GstMediaPlayer::setLooping(bool on) {
    m_status.looping = on;
    changed();
}

PlayerStatus GstMediaPlayer::status() const {
    PlayerStatus s = m_status;
    gint64 position = 0;
    if (m_pipeline && s.state != PlayState::opening &&
        gst_element_query_position(m_pipeline->bin, GST_FORMAT_TIME, &position) && position >= 0)
        s.positionMs = position / GST_MSECOND;
    if (s.state == PlayState::ended && s.durationMs) s.positionMs = *s.durationMs;
    return s;
}

void GstMediaPlayer::stop() {
    m_wantPlaying = false;
    m_pipeline.reset();
    m_retired.clear();
    if (auto opening = std::move(m_opening))
        opening->finish(QStringLiteral("Redarea a fost oprită."));
}

void GstMediaPlayer::close() {
    const bool had = m_pipeline || m_opening;
    stop();
    m_status.state = PlayState::idle;
    if (had) changed();
}

void GstMediaPlayer::changed() {
    if (m_changePending) return;
    m_changePending = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_changePending = false;
            if (onChanged) onChanged();
        },
        Qt::QueuedConnection);
}

} // namespace quorvane::media::gst

#include "gst_media_player.moc"
