#pragma once

#include "gst_playout.h"
#include "gst_track.h"

#include <QElapsedTimer>
#include <atomic>
#include <functional>

namespace quorvane::rtc::gst {

// What our own probes saw of a received track (the stack's statistics lack it).
struct TrackFacts {
    quint64 frames = 0;
    quint64 keyFrames = 0;
    quint64 bytes = 0;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
    double audioLevel = 0;
};

// A track received on a connection: depayloaded once, then shared by every
// child it is forwarded to (no decoding), by its renderer and by the playout.
class GstRemoteTrack final : public GstTrack {
public:
    // Milliseconds of a monotonic clock, read on streaming threads.
    using Clock = std::function<qint64()>;
    // Built inside webrtcbin's pad-added, on a streaming thread.
    GstRemoteTrack(GstMediaPipeline& pipeline, MediaKind kind, GstPad* received, QString mid,
                   guint ssrc, std::shared_ptr<GstPlayout> playout, bool reencode = false,
                   Clock clock = {});
    ~GstRemoteTrack() override;

    bool enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    // A received track ends with its connection.
    QCoro::Task<> stop() override { co_return; }
    bool stopped() const override { return m_ended; }

    GstPad* attachEncoded(const std::optional<SendEncoding>& encoding) override;
    GstPad* attachRaw() override;
    GstPad* attachMixInput() override;
    void requestKeyFrame(GstPad* branch) override;

    const QString& mid() const { return m_mid; }
    guint ssrc() const { return m_ssrc; }
    TrackFacts facts() const;
    void setVolume(double volume);
    // The connection closed: every branch goes, nothing flows any more.
    void end();

    // At most one key-frame request per interval travels up to the sender.
    static constexpr qint64 kKeyFrameIntervalMs = 1000;

private:
    static GstPadProbeReturn onBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onUpstreamEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    // The request this track sends up for a child's (takes the child's).
    static GstEvent* ownKeyFrameRequest(GstEvent* childRequest);
    static GstPadProbeReturn onPlayout(GstPad* pad, GstPadProbeInfo* info, gpointer self);

    QString m_mid;
    guint m_ssrc = 0;
    QList<GstElement*> m_chain; // depayloader and tee
    QList<GstElement*> m_playout;
    std::shared_ptr<GstPlayout> m_mix; // where the playout ends
    GstPad* m_mixInput = nullptr;
    GstElement* m_tee = nullptr;
    GstElement* m_rawTee = nullptr; // audio: decoded, before the playout's volume
    GstElement* m_volume = nullptr;
    bool m_enabled = true;
    bool m_ended = false;
    bool m_reencode = false; // measuring only: the reference to forwarding

    mutable QMutex m_factsLock;
    TrackFacts m_facts;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    qint64 m_windowStart = 0;
    quint64 m_windowFrames = 0;
    std::atomic<qint64> m_lastKeyRequest{-kKeyFrameIntervalMs};
};

} // namespace quorvane::rtc::gst
