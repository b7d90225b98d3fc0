#pragma once

#include "gst_track.h"

namespace quorvane::rtc::gst {

struct CaptureFormat {
    int width = 640;
    int height = 360;
    int fps = 30;
};

// A track this node makes: a camera, a microphone, a test pattern or tone, or
// the relay-audio mix. Video stays raw up to each sender, which encodes with
// its own encoding; audio is encoded once, when a sender first asks, and
// shared.
class GstLocalTrack : public GstTrack {
public:
    // source gives raw video or raw audio; the track takes it into the pipeline.
    // processor (audio only, may be null) works on the sound before anything
    // else takes it: webrtcdsp on a microphone.
    GstLocalTrack(GstMediaPipeline& pipeline, MediaKind kind, QString label, GstElement* source,
                  CaptureFormat format = {}, bool stampTime = false,
                  GstElement* processor = nullptr);
    ~GstLocalTrack() override;

    bool enabled() const override { return m_enabled; }
    void setEnabled(bool on) override;
    QCoro::Task<> stop() override;
    bool stopped() const override { return m_stopped; }

    GstPad* attachEncoded(const std::optional<SendEncoding>& encoding) override;
    GstPad* attachRaw() override;
    GstPad* attachMixInput() override;
    void requestKeyFrame(GstPad* branch) override;
    void setTargetBitrate(GstPad* branch, int bitsPerSecond) override;

    // The audio mixer's sink side (relay audio only); none for other tracks.
    GstElement* mixer() const { return m_mixer; }
    void setMixer(GstElement* mixer) { m_mixer = mixer; }

    const CaptureFormat& format() const { return m_format; }
    // Off: the encoders make a key frame only when one is asked for.
    void setPeriodicKeyFrames(bool on) { m_periodicKeyFrames = on; }
    static constexpr int kDefaultVideoBitrate = 1200000;

protected:
    // Lets the source go at once; stop() does it too.
    void release();

private:
    CaptureFormat m_format;
    QList<GstElement*> m_chain;
    GstElement* m_gate = nullptr;       // valve (video) or volume (audio)
    GstElement* m_tee = nullptr;        // raw
    GstElement* m_encodedTee = nullptr; // audio: Opus, once a sender asked
    GstElement* m_mixer = nullptr;
    bool m_enabled = true;
    bool m_stopped = false;
    bool m_periodicKeyFrames = true;
};

} // namespace quorvane::rtc::gst
