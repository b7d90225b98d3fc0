#pragma once

#include "rtc/rtc_stack.h"
#include "rtc/stack_settings.h"

#include <QStringList>
#include <memory>

namespace quorvane {
class Timers;
}

namespace quorvane::rtc::gst {

class GstMediaPipeline;

// Where capture comes from.
enum class CaptureSource {
    devices,         // camera and microphone; a missing one is an RtcError
    devicesElseTest, // a test pattern or tone stands in for a missing device
    test,            // always the test pattern and tone
};

struct GstStackOptions {
    CaptureSource capture = CaptureSource::devices;
    // Playout element; "fakesink" where there is no sound card.
    QString audioSink = QStringLiteral("autoaudiosink");
    // Testing only: a pipeline description that stands in for the microphone
    // device (a captured sound, processed as a microphone's is); empty: the device.
    QString microphoneSource;
    // ICE on 127.0.0.1 alone and no TCP candidates (tests on one machine).
    bool loopbackOnly = false;
    // A link whose peer sends nothing at all (no RTP, RTCP or DTLS) this long
    // reports "disconnected", although ICE still says connected.
    int silenceMs = 5000;
    // webrtcbin's jitter-buffer latency; "zeroPlayoutDelay" sets it to 0.
    int latencyMs = 200;
    // Measuring only: the test pattern carries the wall-clock time of each
    // frame (patternTimeMs reads it back), and a relay decodes and encodes
    // again instead of forwarding (the reference the forwarding is weighed by).
    bool stampTestPattern = false;
    bool reencodeForwarded = false;
    // Testing only: false makes our encoders send a key frame only when asked
    // (as some other stacks do), so a request lost on the way shows.
    bool periodicKeyFrames = true;
    // Measuring only: no retransmission negotiated, to weigh what it saves.
    bool videoRetransmission = true;
    Timers* timers = nullptr; // the system clock when none
    // The X11 display whose screens and windows are shared; empty: $DISPLAY.
    QString x11Display;
};

// The options of the application's stack: a test pattern and tone stand in
// for missing devices in the development build, and ICE keeps to 127.0.0.1
// when the server is on this machine.
GstStackOptions stackOptionsFor(const StackSettings& settings);

struct MediaDeviceInfo {
    QString deviceId;
    QString groupId;
    QString kind; // "videoinput" or "audioinput"
    QString label;
};

// The WebRTC stack on GStreamer webrtcbin and libnice. Everything runs in one
// pipeline; every call and event stays on the thread that made the stack.
class GstRtcStack final : public RtcStack {
public:
    explicit GstRtcStack(GstStackOptions options = {});
    ~GstRtcStack() override;

    QCoro::Task<PeerPtr> createPeerConnection(PeerConfig config) override;
    QCoro::Task<StreamPtr> getUserMedia(Json constraints) override;
    QCoro::Task<StreamPtr> createLocalStream(QString label) override;
    RendererPtr createRenderer() override;
    QCoro::Task<> setPlayoutVolume(TrackPtr track, double volume) override;
    QCoro::Task<> setRelayAudioMode(bool enabled) override;
    QCoro::Task<Json> createRelayAudioTrack() override;
    TrackPtr localAudioTrack(const QString& id, const QString& label) override;
    MixPtr createMixTrack(const QString& label) override;
    QCoro::Task<> initialize(Json options) override;
    QCoro::Task<QList<DesktopSource>> desktopSources(QList<DesktopKind> kinds,
                                                     QSize thumbnailSize) override;
    QCoro::Task<StreamPtr> getDisplayMedia(Json constraints) override;
    void setOwnWindow(std::function<QImage()> render) override;

    // The capture devices the device monitor sees now.
    QList<MediaDeviceInfo> devices() const;
    // Elements the backend needs that this machine lacks (empty: all there).
    static QStringList missingElements();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace quorvane::rtc::gst
