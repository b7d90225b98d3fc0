/*
 * Turns the first video track of a stream into QImages for the view. setStream asks the track for
 * a raw branch and ends it in a videoconvert and an appsink; each sample becomes an image on a
 * streaming thread and is posted through the pipeline, which stores it and calls onFrame.
 * setStream, dispose and the destructor all go through detach first, so one attachment at most is
 * live.
 */
#include "gst_video_renderer.h"

#include "gst_track.h"

#include "gstkit/gst_sample_image.h"

#include <gst/app/gstappsink.h>

namespace quorvane::rtc::gst {

struct GstVideoRenderer::Sink {
    std::shared_ptr<GstTrack> track;
    GstPad* branch = nullptr;
    QList<GstElement*> own;
};

namespace {

struct SinkContext {
    GstMediaPipeline* pipeline;
    std::weak_ptr<bool> alive;
    GstVideoRenderer* renderer;
};

} // namespace

// Samples the centres of 34 blocks, 16 pixels wide, along the top edge, so the frame must be at
// least 544 by 16. Blocks 0 to 31 are the bits, lowest first; block 32 must be bright and 33 dark,
// or the frame counts as unstamped. With only 0 and 3 bright among the first 32, the value is 1 +
// 8 = 9.
std::optional<quint32> GstVideoRenderer::stampedTimeMs(const QImage& frame) {
    if (frame.width() < 34 * 16 || frame.height() < 16) return std::nullopt;
    auto bit = [&frame](int block) { return qGray(frame.pixel(block * 16 + 8, 8)) > 128; };
    if (!bit(32) || bit(33)) return std::nullopt;
    quint32 value = 0;
    for (int block = 0; block < 32; ++block)
        if (bit(block)) value |= quint32(1) << block;
    return value;
}

GstVideoRenderer::GstVideoRenderer(GstMediaPipeline& pipeline) : m_pipeline(pipeline) {}

GstVideoRenderer::~GstVideoRenderer() {
    detach();
}

QCoro::Task<> GstVideoRenderer::init() {
    co_return;
}

QCoro::Task<> GstVideoRenderer::dispose() {
    detach();
    m_stream.reset();
    co_return;
}

void GstVideoRenderer::detach() {
    // Dropped before anything else, so frames already posted find the token expired and leave the
    // renderer alone.
    m_sinkAlive.reset();
    if (!m_sink) return;
    auto sink = std::move(m_sink);
    GstMediaPipeline* pipeline = &m_pipeline;
    // The callback may run after this renderer is gone, so it captures the pipeline and the
    // element list, not this.
    sink->track->detach(sink->branch, [pipeline, own = sink->own] {
        for (GstElement* e : own)
            pipeline->removeElement(e);
    });
}

void GstVideoRenderer::setStream(StreamPtr stream) {
    detach();
    m_stream = std::move(stream);
    if (!m_stream) return;
    const auto videos = m_stream->videoTracks();
    auto track = videos.isEmpty() ? nullptr : std::dynamic_pointer_cast<GstTrack>(videos.first());
    if (!track) return;
    GstPad* branch = track->attachRaw();
    if (!branch) return;

    GstElement* convert = GstMediaPipeline::make("videoconvert");
    GstElement* appsink = GstMediaPipeline::make("appsink");
    GstCaps* caps = gstkit::imageCaps();
    // One buffer with drop keeps just the newest frame when the reader lags; sync off hands it
    // over on arrival instead of at its clock time.
    g_object_set(appsink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(m_pipeline.bin()), convert, appsink, nullptr);
    gst_element_link(convert, appsink);

    // Frames come on a streaming thread; `alive` drops those that arrive late.
    auto alive = std::make_shared<bool>(true);
    auto* context = new SinkContext{&m_pipeline, alive, this};
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* s, gpointer data) -> GstFlowReturn {
        auto* c = static_cast<SinkContext*>(data);
        QImage image = gstkit::imageFromSample(gst_app_sink_pull_sample(s));
        if (image.isNull()) return GST_FLOW_OK;
        // Copied out of the context, which may be deleted with the appsink before the posted call
        // runs.
        std::weak_ptr<bool> alive = c->alive;
        GstVideoRenderer* renderer = c->renderer;
        c->pipeline->post([alive, renderer, image] {
            if (alive.expired()) return;
            renderer->m_last = image;
            ++renderer->m_shown;
            if (renderer->onFrame) renderer->onFrame(image);
        });
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, context,
                               [](gpointer data) { delete static_cast<SinkContext*>(data); });
    // Both elements follow the bin's state before the branch is linked, so they are ready for its
    // first buffer.
    gst_element_sync_state_with_parent(appsink);
    gst_element_sync_state_with_parent(convert);
    GstPad* in = gst_element_get_static_pad(convert, "sink");
    gst_pad_link(branch, in);
    gst_object_unref(in);

    m_sink = std::make_shared<Sink>(Sink{track, branch, {convert, appsink}});
    // The keep-alive token lives as long as this attachment.
    m_sinkAlive = alive;
}

} // namespace quorvane::rtc::gst
