#include "gst_playout.h"

#include <atomic>

namespace quorvane::rtc::gst {

GstPlayout::GstPlayout(GstMediaPipeline& pipeline, QString sinkFactory)
    : m_pipeline(pipeline), m_sinkFactory(std::move(sinkFactory)) {}

void GstPlayout::start() {
    if (m_started) return;
    m_started = true;
    m_mixer = GstMediaPipeline::make("audiomixer");
    // From its first buffer, not from the pipeline's start: a mix made late
    // would first turn out all the silence since then at once.
    gst_util_set_object_arg(G_OBJECT(m_mixer), "start-time-selection", "first");
    GstElement* convert = GstMediaPipeline::make("audioconvert");
    GstElement* resample = GstMediaPipeline::make("audioresample");
    GstElement* caps = GstMediaPipeline::make("capsfilter");
    // The rate of the microphone's processing: the canceller takes the probe's
    // audio only at its own rate.
    GstCaps* c = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                     G_TYPE_INT, 48000, "channels", G_TYPE_INT, 2, nullptr);
    g_object_set(caps, "caps", c, nullptr);
    gst_caps_unref(c);
    static std::atomic<int> probes{0};
    const QString probeName = QStringLiteral("quorvane-echo-%1").arg(++probes);
    GstElement* probe = gst_element_factory_make("webrtcechoprobe", probeName.toUtf8().constData());
    if (probe) m_probeName = probeName;
    GstElement* sink = gst_element_factory_make(m_sinkFactory.toUtf8().constData(), nullptr);
    if (!sink) sink = GstMediaPipeline::make("fakesink");
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "async"))
        g_object_set(sink, "async", FALSE, nullptr);
    QList<GstElement*> chain{m_mixer, convert, resample, caps};
    if (probe) chain << probe;
    chain << sink;
    m_pipeline.addChain(chain);
    if (probe) {
        // The pipeline distributes no latency (its sinks play each buffer at
        // its time); the probe, told none, would wait for it and give nothing.
        GstPad* out = gst_element_get_static_pad(probe, "src");
        gst_pad_send_event(out, gst_event_new_latency(0));
        gst_object_unref(out);
    }
    GstElement* silence = GstMediaPipeline::make("audiotestsrc");
    // In 10 ms buffers, the canceller's period: with the default (1024
    // samples) the mix's timing goes uneven and the canceller was seen to
    // lose the far end.
    g_object_set(silence, "is-live", TRUE, "wave", 4 /* silence */, "samplesperbuffer", 480,
                 nullptr);
    gst_bin_add(GST_BIN(m_pipeline.bin()), silence);
    gst_element_link(silence, m_mixer);
    gst_element_sync_state_with_parent(silence);
}

GstPad* GstPlayout::requestInput() {
    QMutexLocker lock(&m_lock);
    start();
    return gst_element_request_pad_simple(m_mixer, "sink_%u");
}

void GstPlayout::releaseInput(GstPad* input) {
    if (!input) return;
    QMutexLocker lock(&m_lock);
    if (m_mixer) gst_element_release_request_pad(m_mixer, input);
    gst_object_unref(input);
}

QString GstPlayout::echoProbe() {
    QMutexLocker lock(&m_lock);
    start();
    return m_probeName;
}

} // namespace quorvane::rtc::gst
