/*
 * Receives one track and shares it out: a depayloader on the received pad feeds a tee, from which
 * branches take encoded frames, while audio also runs through a decoder to a second tee and on
 * into the playout mix. Pad probes count frames, measure the voice level and thin out key-frame
 * requests. They run on streaming threads, so the facts sit behind a mutex and the last request's
 * time is atomic. The constructor links everything; end() takes it apart once, and attaching after
 * that gives null.
 */
#include "gst_remote_track.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cstdlib>

namespace quorvane::rtc::gst {

GstRemoteTrack::GstRemoteTrack(GstMediaPipeline& pipeline, MediaKind kind, GstPad* received,
                               QString mid, guint ssrc, std::shared_ptr<GstPlayout> playout,
                               bool reencode, Clock clock)
    : GstTrack(pipeline, kind,
               kind == MediaKind::video ? QStringLiteral("remote-video")
                                        : QStringLiteral("remote-audio")),
      m_mid(std::move(mid)), m_ssrc(ssrc), m_mix(std::move(playout)), m_reencode(reencode),
      m_clock(std::move(clock)) {
    m_elapsed.start();
    // The probes read this clock, so it must be set before they are added below.
    if (!m_clock) m_clock = [this] { return m_elapsed.elapsed(); };
    GstElement* depay =
        GstMediaPipeline::make(kind == MediaKind::video ? "rtpvp8depay" : "rtpopusdepay");
    // The depayloader's own requests leave by its sink pad, so they do not pass the limit in
    // onUpstreamEvent, which watches the src pad.
    if (kind == MediaKind::video)
        g_object_set(depay, "request-keyframe", TRUE, "wait-for-keyframe", TRUE, nullptr);
    m_tee = GstMediaPipeline::make("tee");
    // Without this a tee with no branch returns not-linked and stops the stream; a video track
    // starts with none.
    g_object_set(m_tee, "allow-not-linked", TRUE, nullptr);
    m_chain = {depay, m_tee};
    if (kind == MediaKind::audio) {
        // Playout: decoded here only; forwarding takes the Opus frames as they are.
        GstElement* queue = makeBranchQueue();
        GstElement* decoder = GstMediaPipeline::make("opusdec");
        GstElement* convert = GstMediaPipeline::make("audioconvert");
        GstElement* caps = GstMediaPipeline::make("capsfilter");
        // onPlayout reads the samples as 16-bit integers, so the format is fixed here.
        GstCaps* c = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", nullptr);
        g_object_set(caps, "caps", c, nullptr);
        gst_caps_unref(c);
        // Decoded once: the playout and every mix take it from here.
        m_rawTee = GstMediaPipeline::make("tee");
        g_object_set(m_rawTee, "allow-not-linked", TRUE, nullptr);
        m_volume = GstMediaPipeline::make("volume");
        GstElement* toMix = GstMediaPipeline::make("audioconvert");
        GstElement* resample = GstMediaPipeline::make("audioresample");
        // A queue of its own after the tee: the sink waits for each buffer's
        // time, and a mix must have it before then. Every voice ends in the
        // one playout mix, which the echo canceller hears.
        m_playout = {queue,    decoder, convert, caps, m_rawTee, makeBranchQueue(),
                     m_volume, toMix,   resample};
        // Measured ahead of the volume element, so a voice turned down to 0 still shows its level.
        GstPad* levelPad = gst_element_get_static_pad(m_volume, "sink");
        gst_pad_add_probe(levelPad, GST_PAD_PROBE_TYPE_BUFFER, &GstRemoteTrack::onPlayout, this,
                          nullptr);
        gst_object_unref(levelPad);
    }
    // Downstream first: the playout, then depayloader and tee.
    pipeline.addChain(m_playout);
    if (!m_playout.isEmpty() && m_mix) {
        m_mixInput = m_mix->requestInput();
        GstPad* out = gst_element_get_static_pad(m_playout.last(), "src");
        if (gst_pad_link(out, m_mixInput) != GST_PAD_LINK_OK)
            pipeline.log(QStringLiteral("vocea primită nu se leagă la redare"));
        gst_object_unref(out);
    }
    pipeline.addChain(m_chain);
    if (!m_playout.isEmpty()) gst_element_link(m_tee, m_playout.first());

    // All branches hang behind this pad: a frame is counted once however many children take it,
    // and the requests of all of them meet here.
    GstPad* out = gst_element_get_static_pad(depay, "src");
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BUFFER, &GstRemoteTrack::onBuffer, this, nullptr);
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &GstRemoteTrack::onUpstreamEvent,
                      this, nullptr);
    gst_object_unref(out);
    // Linked last, so the first packet finds the probes and the playout in place.
    GstPad* in = gst_element_get_static_pad(depay, "sink");
    gst_pad_link(received, in);
    gst_object_unref(in);
}

GstRemoteTrack::~GstRemoteTrack() {
    end();
}

void GstRemoteTrack::end() {
    if (m_ended) return;
    m_ended = true;
    // Branches go before the tees they hang on, and the mix input last, once the elements feeding
    // it are removed.
    detachAll();
    for (GstElement* e : m_chain)
        m_pipeline.removeElement(e);
    for (GstElement* e : m_playout)
        m_pipeline.removeElement(e);
    m_chain.clear();
    m_playout.clear();
    // Nothing flows into the mix from here any more.
    if (m_mix) m_mix->releaseInput(m_mixInput);
    m_mixInput = nullptr;
}

// The requested encoding is not looked at: children get the frames as they arrived. With
// m_reencode a video branch is decoded and encoded anew at a fixed target bitrate; audio is never
// re-encoded.
GstPad* GstRemoteTrack::attachEncoded(const std::optional<SendEncoding>&) {
    if (m_ended) return nullptr;
    if (m_reencode && kind() == MediaKind::video) {
        GstElement* encoder = GstMediaPipeline::make("vp8enc");
        // g_object_set reads its arguments by property type, and deadline is 64-bit, hence the
        // gint64.
        g_object_set(encoder, "target-bitrate", 1200000, "deadline", gint64(1), "cpu-used", 8,
                     "keyframe-max-dist", 120, "error-resilient", 1, "lag-in-frames", 0,
                     "end-usage", 1, "threads", 2, nullptr);
        return branchFrom(m_tee, {makeBranchQueue(), GstMediaPipeline::make("vp8dec"),
                                  GstMediaPipeline::make("videoconvert"), encoder});
    }
    return branchFrom(m_tee, {makeBranchQueue()});
}

GstPad* GstRemoteTrack::attachRaw() {
    if (m_ended) return nullptr;
    // Audio is already decoded at this tee; a video branch brings its own decoder.
    if (kind() == MediaKind::audio) return branchFrom(m_rawTee, {makeBranchQueue()});
    return branchFrom(m_tee, {makeBranchQueue(), GstMediaPipeline::make("vp8dec"),
                              GstMediaPipeline::make("videoconvert")});
}

GstPad* GstRemoteTrack::attachMixInput() {
    if (m_ended || kind() != MediaKind::audio) return nullptr;
    return branchFrom(m_rawTee, {GstMediaPipeline::make("audioconvert"),
                                 GstMediaPipeline::make("audioresample")});
}

void GstRemoteTrack::requestKeyFrame(GstPad* branch) {
    if (!branch || kind() != MediaKind::video) return;
    // The event climbs through the tee to onUpstreamEvent, so it shares the one interval with the
    // requests of the other branches.
    gst_pad_send_event(branch,
                       gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
}

TrackFacts GstRemoteTrack::facts() const {
    QMutexLocker lock(&m_factsLock);
    return m_facts;
}

void GstRemoteTrack::setVolume(double volume) {
    // Video has no volume element and ignores the call. Values above 1 are cut: 1.5 plays like
    // 1.0.
    if (m_volume) g_object_set(m_volume, "volume", std::clamp(volume, 0.0, 1.0), nullptr);
}

GstPadProbeReturn GstRemoteTrack::onBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<GstRemoteTrack*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    const qint64 now = self->m_clock();
    QMutexLocker lock(&self->m_factsLock);
    TrackFacts& f = self->m_facts;
    ++f.frames;
    f.bytes += map.size;
    // A VP8 key frame names its size: tag bit 0 clear, start code, 14-bit sizes.
    const guint8* b = map.data;
    if (self->kind() == MediaKind::video && map.size >= 10 && (b[0] & 1) == 0 && b[3] == 0x9d &&
        b[4] == 0x01 && b[5] == 0x2a) {
        ++f.keyFrames;
        // Little-endian, with two scaling bits on top that the mask removes: bytes 0x80 0x42 read
        // as 0x4280 and give 0x0280, a width of 640.
        f.width = (b[6] | (b[7] << 8)) & 0x3fff;
        f.height = (b[8] | (b[9] << 8)) & 0x3fff;
    }
    ++self->m_windowFrames;
    // Worked out when a frame arrives and the window is at least a second old: 30 frames over 1200
    // ms give 25.
    if (now - self->m_windowStart >= 1000) {
        f.framesPerSecond =
            double(self->m_windowFrames) * 1000.0 / double(now - self->m_windowStart);
        self->m_windowStart = now;
        self->m_windowFrames = 0;
    }
    lock.unlock();
    gst_buffer_unmap(buffer, &map);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn GstRemoteTrack::onUpstreamEvent(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<GstRemoteTrack*>(data);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!gst_video_event_is_force_key_unit(event)) return GST_PAD_PROBE_OK;
    // Many children joining at once become one request towards the source.
    const qint64 now = self->m_clock();
    // The stored time starts one interval below zero, so a request at 0 ms passes, one at 400 ms
    // is dropped and one at 1000 ms passes. If two threads read the same time, the exchange lets
    // one of them through.
    qint64 last = self->m_lastKeyRequest.load();
    if (now - last < kKeyFrameIntervalMs ||
        !self->m_lastKeyRequest.compare_exchange_strong(last, now))
        return GST_PAD_PROBE_DROP;
    // The child's event is released inside the call; the pad carries on with the new one left in
    // info.
    GST_PAD_PROBE_INFO_DATA(info) = ownKeyFrameRequest(event);
    return GST_PAD_PROBE_OK;
}

GstEvent* GstRemoteTrack::ownKeyFrameRequest(GstEvent* childRequest) {
    // A child's request names the SSRC and payload type of the child link;
    // the session of our upstream link knows neither and would drop it. The
    // request goes up unnamed, and the upstream link's demuxers name it after
    // the stream this track receives.
    gboolean allHeaders = TRUE;
    guint count = 0;
    gst_video_event_parse_upstream_force_key_unit(childRequest, nullptr, &allHeaders, &count);
    gst_event_unref(childRequest);
    return gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, allHeaders, count);
}

GstPadProbeReturn GstRemoteTrack::onPlayout(GstPad*, GstPadProbeInfo* info, gpointer data) {
    auto* self = static_cast<GstRemoteTrack*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    int peak = 0;
    const auto* samples = reinterpret_cast<const gint16*>(map.data);
    // The loudest sample of any channel counts. A peak of 16384 gives about 0.5; -32768 gives
    // 32768, just over full scale, which the min below cuts to 1.0.
    for (gsize i = 0; i < map.size / 2; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    gst_buffer_unmap(buffer, &map);
    QMutexLocker lock(&self->m_factsLock);
    self->m_facts.audioLevel = std::min(1.0, peak / 32767.0);
    return GST_PAD_PROBE_OK;
}

} // namespace quorvane::rtc::gst
