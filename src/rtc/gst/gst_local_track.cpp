#include "gst_local_track.h"

#include <gst/video/video.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace quorvane::rtc::gst {

namespace {

// The wall-clock time in the frame's top rows: 32 bits of milliseconds as
// 16-pixel blocks, then a white and a black marker block.
GstPadProbeReturn stampTime(GstPad* pad, GstPadProbeInfo* info, gpointer) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    GstVideoInfo vinfo;
    const bool known = caps && gst_video_info_from_caps(&vinfo, caps);
    if (caps) gst_caps_unref(caps);
    if (!known || GST_VIDEO_INFO_WIDTH(&vinfo) < 34 * 16 || GST_VIDEO_INFO_HEIGHT(&vinfo) < 16)
        return GST_PAD_PROBE_OK;
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &vinfo, buffer, GST_MAP_WRITE)) return GST_PAD_PROBE_OK;
    const quint32 now = quint32(QDateTime::currentMSecsSinceEpoch());
    auto* luma = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int block = 0; block < 34; ++block) {
        const bool white = block < 32 ? (now >> block) & 1 : block == 32;
        for (int y = 0; y < 16; ++y)
            std::fill_n(luma + y * stride + block * 16, 16, guint8(white ? 235 : 16));
    }
    gst_video_frame_unmap(&frame);
    return GST_PAD_PROBE_OK;
}

} // namespace

GstLocalTrack::GstLocalTrack(GstMediaPipeline& pipeline, MediaKind kind, QString label,
                             GstElement* source, CaptureFormat format, bool stamp,
                             GstElement* processor)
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
        if (stamp) {
            GstPad* in = gst_element_get_static_pad(m_gate, "sink");
            gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_BUFFER, &stampTime, nullptr, nullptr);
            gst_object_unref(in);
        }
    } else {
        GstElement* convert = GstMediaPipeline::make("audioconvert");
        GstElement* resample = GstMediaPipeline::make("audioresample");
        GstElement* caps = GstMediaPipeline::make("capsfilter");
        // The encoder's format, so that it can join the raw tee at any time.
        GstCaps* c = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                         G_TYPE_INT, 48000, "channels", G_TYPE_INT, 2, nullptr);
        g_object_set(caps, "caps", c, nullptr);
        gst_caps_unref(c);
        m_gate = GstMediaPipeline::make("volume");
        m_chain = {source, convert, resample};
        if (processor) {
            // One channel at the playout's rate, as the echo canceller takes it.
            GstElement* mono = GstMediaPipeline::make("capsfilter");
            GstCaps* m =
                gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate",
                                    G_TYPE_INT, 48000, "channels", G_TYPE_INT, 1, nullptr);
            g_object_set(mono, "caps", m, nullptr);
            gst_caps_unref(m);
            m_chain << mono << processor << GstMediaPipeline::make("audioconvert");
        }
        m_chain << caps << m_gate << m_tee;
    }
    pipeline.addChain(m_chain);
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
    if (kind() == MediaKind::audio) {
        // Encoded once for every sender, and only once one asks: a track only
        // mixed (the source's microphone) is never encoded.
        if (!m_encodedTee) {
            GstElement* encoder = GstMediaPipeline::make("opusenc");
            g_object_set(encoder, "bitrate", 64000, nullptr);
            m_encodedTee = GstMediaPipeline::make("tee");
            g_object_set(m_encodedTee, "allow-not-linked", TRUE, nullptr);
            const QList<GstElement*> encoding{makeBranchQueue(), encoder, m_encodedTee};
            m_pipeline.addChain(encoding);
            GstPad* from = gst_element_request_pad_simple(m_tee, "src_%u");
            GstPad* in = gst_element_get_static_pad(encoding.first(), "sink");
            gst_pad_link(from, in);
            gst_object_unref(in);
            gst_object_unref(from);
            m_chain << encoding;
        }
        return branchFrom(m_encodedTee, {queue});
    }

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
    if (!m_periodicKeyFrames)
        gst_util_set_object_arg(G_OBJECT(encoder), "keyframe-mode", "disabled");
    return branchFrom(m_tee, {queue, videoscale, rate, caps, encoder});
}

GstPad* GstLocalTrack::attachRaw() {
    if (m_stopped) return nullptr;
    return branchFrom(m_tee, {makeBranchQueue()});
}

GstPad* GstLocalTrack::attachMixInput() {
    if (m_stopped || kind() != MediaKind::audio) return nullptr;
    // The tee has the mixer's format already: both pass it through.
    return branchFrom(
        m_tee, {GstMediaPipeline::make("audioconvert"), GstMediaPipeline::make("audioresample")});
}

void GstLocalTrack::requestKeyFrame(GstPad* branch) {
    if (!branch || kind() != MediaKind::video) return;
    // Travels up the branch to its encoder.
    gst_pad_send_event(branch,
                       gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
}

void GstLocalTrack::setTargetBitrate(GstPad* branch, int bitsPerSecond) {
    if (!branch || kind() != MediaKind::video || bitsPerSecond <= 0) return;
    // The branch ends in its encoder, which takes a new rate while it runs.
    GstElement* encoder = gst_pad_get_parent_element(branch);
    if (!encoder) return;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), "target-bitrate"))
        g_object_set(encoder, "target-bitrate", bitsPerSecond, nullptr);
    gst_object_unref(encoder);
}

} // namespace quorvane::rtc::gst
