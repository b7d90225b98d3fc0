#include "gst_local_track.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cmath>

namespace quorvane::rtc::gst {

GstLocalTrack::GstLocalTrack(GstMediaPipeline& pipeline, MediaKind kind, QString label,
                             GstElement* source, CaptureFormat format)
    : GstTrack(pipeline, kind, std::move(label)), m_format(format) {
    m_tee = GstMediaPipeline::make("tee");
    g_object_set(m_tee, "allow-not-linked", TRUE, nullptr);
    if (kind == MediaKind::video) {
        GstElement* convert = GstMediaPipeline::make("videoconvert");
        GstElement* scale = GstMediaPipeline::make("videoscale");
        GstElement* rate = GstMediaPipeline::make("videorate");
        g_object_set(rate, "drop-only", TRUE, nullptr);
        GstElement* caps = GstMediaPipeline::make("capsfilter");
        GstCaps* c =
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                m_format.width, "height", G_TYPE_INT, m_format.height, "framerate",
                                GST_TYPE_FRACTION, m_format.fps, 1, nullptr);
        g_object_set(caps, "caps", c, nullptr);
        gst_caps_unref(c);
        m_gate = GstMediaPipeline::make("valve");
        m_chain = {source, convert, scale, rate, caps, m_gate, m_tee};
    } else {
        GstElement* convert = GstMediaPipeline::make("audioconvert");
        GstElement* resample = GstMediaPipeline::make("audioresample");
        GstElement* caps = GstMediaPipeline::make("capsfilter");
        GstCaps* c = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, 48000, "channels",
                                         G_TYPE_INT, 2, nullptr);
        g_object_set(caps, "caps", c, nullptr);
        gst_caps_unref(c);
        m_gate = GstMediaPipeline::make("volume");
        GstElement* encoder = GstMediaPipeline::make("opusenc");
        g_object_set(encoder, "bitrate", 64000, nullptr);
        m_chain = {source, convert, resample, caps, m_gate, encoder, m_tee};
    }
    for (GstElement* e : m_chain)
        gst_bin_add(GST_BIN(pipeline.bin()), e);
    for (int i = 1; i < m_chain.size(); ++i)
        gst_element_link(m_chain[i - 1], m_chain[i]);
    for (int i = int(m_chain.size()) - 1; i >= 0; --i)
        gst_element_sync_state_with_parent(m_chain[i]);
}

GstLocalTrack::~GstLocalTrack() {
    release();
}

void GstLocalTrack::setEnabled(bool on) {
    m_enabled = on;
    if (m_stopped) return;
    // A disabled microphone sends silence; a disabled camera sends nothing.
    if (kind() == MediaKind::video)
        g_object_set(m_gate, "drop", on ? FALSE : TRUE, nullptr);
    else
        g_object_set(m_gate, "mute", on ? FALSE : TRUE, nullptr);
}

QCoro::Task<> GstLocalTrack::stop() {
    release();
    co_return;
}

void GstLocalTrack::release() {
    if (m_stopped) return;
    m_stopped = true;
    detachAll();
    // The device is let go now, not when the last sender lets go of the track.
    for (GstElement* e : m_chain)
        m_pipeline.removeElement(e);
    m_chain.clear();
}

GstPad* GstLocalTrack::attachEncoded(const std::optional<SendEncoding>& encoding) {
    if (m_stopped) return nullptr;
    GstElement* queue = makeBranchQueue();
    if (kind() == MediaKind::audio) return branchFrom(m_tee, {queue});

    const double scale = std::max(
        1.0, encoding && encoding->scaleResolutionDownBy ? *encoding->scaleResolutionDownBy : 1.0);
    const int fps =
        std::clamp(encoding && encoding->maxFramerate ? *encoding->maxFramerate : m_format.fps, 1,
                   m_format.fps);
    const int bitrate = encoding && encoding->maxBitrate && *encoding->maxBitrate > 0
                            ? *encoding->maxBitrate
                            : kDefaultVideoBitrate;
    // Sizes stay even for the encoder's chroma planes.
    const int width = std::max(2, int(std::lround(m_format.width / scale)) & ~1);
    const int height = std::max(2, int(std::lround(m_format.height / scale)) & ~1);

    GstElement* videoscale = GstMediaPipeline::make("videoscale");
    GstElement* rate = GstMediaPipeline::make("videorate");
    g_object_set(rate, "drop-only", TRUE, nullptr);
    GstElement* caps = GstMediaPipeline::make("capsfilter");
    GstCaps* c =
        gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                            "framerate", GST_TYPE_FRACTION, fps, 1, nullptr);
    g_object_set(caps, "caps", c, nullptr);
    gst_caps_unref(c);
    GstElement* encoder = GstMediaPipeline::make("vp8enc");
    g_object_set(encoder, "target-bitrate", bitrate, "deadline", gint64(1), "cpu-used", 8,
                 "keyframe-max-dist", fps * 4, "error-resilient", 1, "lag-in-frames", 0,
                 "end-usage", 1 /* cbr */, "threads", 2, nullptr);
    return branchFrom(m_tee, {queue, videoscale, rate, caps, encoder});
}

GstPad* GstLocalTrack::attachRaw() {
    if (m_stopped || kind() != MediaKind::video) return nullptr;
    return branchFrom(m_tee, {makeBranchQueue()});
}

void GstLocalTrack::requestKeyFrame(GstPad* branch) {
    if (!branch || kind() != MediaKind::video) return;
    // Travels up the branch to its encoder.
    gst_pad_send_event(branch,
                       gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
}

} // namespace quorvane::rtc::gst
