#include "gst_media_pipeline.h"

#include "gstkit/gst_start.h"
#include "rtc/rtc_stack.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

namespace quorvane::rtc::gst {

namespace {

// What the backend needs at run time; a machine lacking one fails clearly.
const char* const kElements[] = {
    "webrtcbin",   "nicesrc",      "nicesink",      "dtlssrtpenc",  "rtpvp8pay",
    "rtpvp8depay", "rtpopuspay",   "rtpopusdepay",  "vp8enc",       "vp8dec",
    "opusenc",     "opusdec",      "videotestsrc",  "audiotestsrc", "input-selector",
    "tee",         "queue",        "videoconvert",  "videoscale",   "videorate",
    "capsfilter",  "audioconvert", "audioresample", "audiomixer",   "volume",
    "appsink",     "fakesink",     "valve",
};

void ensureInit() {
    gstkit::startGstreamer();
}

} // namespace

GstMediaPipeline::GstMediaPipeline() {
    ensureInit();
    m_pipeline = gst_pipeline_new("quorvane");
    m_bus =
        std::make_unique<gstkit::BusBridge>(m_pipeline, [this](GstMessage* m) { handleBus(m); });
    gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

GstMediaPipeline::~GstMediaPipeline() {
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    m_bus.reset();
    gst_object_unref(m_pipeline);
}

void GstMediaPipeline::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(&m_context, std::move(fn), Qt::QueuedConnection);
}

GstElement* GstMediaPipeline::make(const char* factory, const char* name) {
    ensureInit();
    GstElement* e = gst_element_factory_make(factory, name);
    if (!e)
        throw RtcPlatformError(
            QStringLiteral("Elementul GStreamer %1 lipsește").arg(QString::fromUtf8(factory)));
    return e;
}

void GstMediaPipeline::addChain(const QList<GstElement*>& chain) {
    GstElement* previous = nullptr;
    for (GstElement* e : chain) {
        gst_bin_add(GST_BIN(m_pipeline), e);
        if (previous && !gst_element_link(previous, e))
            log(QStringLiteral("nu se leaga %1 -> %2")
                    .arg(QString::fromUtf8(GST_ELEMENT_NAME(previous)),
                         QString::fromUtf8(GST_ELEMENT_NAME(e))));
        previous = e;
    }
    // Downstream first, so no element pushes into one that is not running.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        gst_element_sync_state_with_parent(*it);
}

namespace {

struct Removal {
    GstMediaPipeline* pipeline;
    QList<GstElement*> elements;
    std::function<void()> after;
    std::promise<void> unlinked;
    bool done = false;
    ~Removal() {
        if (!done) unlinked.set_value(); // the pad went first: nothing flows there
    }
};

std::shared_future<void> ready() {
    std::promise<void> p;
    p.set_value();
    return p.get_future().share();
}

} // namespace

std::shared_future<void> GstMediaPipeline::removeBranch(GstPad* upstreamSrc,
                                                        QList<GstElement*> elements,
                                                        std::function<void()> after) {
    if (!upstreamSrc) {
        for (GstElement* e : elements)
            removeElement(e);
        if (after) after();
        return ready();
    }
    auto* removal = new Removal{this, std::move(elements), std::move(after), {}};
    std::shared_future<void> unlinked = removal->unlinked.get_future().share();
    gst_pad_add_probe(
        upstreamSrc, GST_PAD_PROBE_TYPE_IDLE,
        [](GstPad* pad, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
            auto* r = static_cast<Removal*>(data);
            if (r->done) return GST_PAD_PROBE_REMOVE;
            r->done = true;
            if (GstPad* peer = gst_pad_get_peer(pad)) {
                gst_pad_unlink(pad, peer);
                gst_object_unref(peer);
            }
            r->unlinked.set_value();
            GstElement* owner = gst_pad_get_parent_element(pad);
            gst_object_ref(pad);
            auto elements = r->elements;
            auto after = r->after;
            GstMediaPipeline* pipeline = r->pipeline;
            pipeline->post([pipeline, owner, pad, elements, after] {
                if (owner) {
                    GstPadTemplate* t = GST_PAD_PAD_TEMPLATE(pad);
                    if (t && GST_PAD_TEMPLATE_PRESENCE(t) == GST_PAD_REQUEST)
                        gst_element_release_request_pad(owner, pad);
                    gst_object_unref(owner);
                }
                gst_object_unref(pad);
                for (GstElement* e : elements)
                    pipeline->removeElement(e);
                if (after) after();
            });
            return GST_PAD_PROBE_REMOVE;
        },
        removal, [](gpointer data) { delete static_cast<Removal*>(data); });
    return unlinked;
}

void GstMediaPipeline::removeElement(GstElement* element) {
    gst_element_set_locked_state(element, TRUE);
    gst_element_set_state(element, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(m_pipeline), element);
}

void GstMediaPipeline::onError(GstElement* element, std::function<void()> fn) {
    m_errorWatch.insert(element, std::move(fn));
}

void GstMediaPipeline::forgetErrors(GstElement* element) {
    m_errorWatch.remove(element);
}

QStringList GstMediaPipeline::missingElements() {
    ensureInit();
    return gstkit::missingElements(kElements);
}

void GstMediaPipeline::log(const QString& line) const {
    qDebug().noquote() << "[gst] " + line;
}

void GstMediaPipeline::handleBus(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            gst_message_parse_error(message, &error, &debug);
        else
            gst_message_parse_warning(message, &error, &debug);
        log(QStringLiteral("%1 %2: %3")
                .arg(GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR ? "eroare" : "avertisment",
                     QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))),
                     QString::fromUtf8(error ? error->message : "")));
        if (error) g_error_free(error);
        g_free(debug);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            auto* element = reinterpret_cast<GstElement*>(GST_MESSAGE_SRC(message));
            if (auto fn = m_errorWatch.take(element)) fn();
        }
        break;
    }
    default:
        break;
    }
}

} // namespace quorvane::rtc::gst
