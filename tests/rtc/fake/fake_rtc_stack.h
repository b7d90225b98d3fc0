#pragma once

#include "fake_media.h"
#include "fake_peer_connection.h"
#include "rtc/rtc_stack.h"

#include "core/latch.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

namespace quorvane::rtc::fake {

// A WebRTC stack in memory: records every call in order, hands out fake
// connections, tracks and renderers, and answers capture and relay-audio
// requests as a test scripts them.
class FakeRtcStack final : public RtcStack {
public:
    FakeRtcStack();
    ~FakeRtcStack() override;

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

    // A stream with the given kinds, as a capture would make it.
    std::shared_ptr<FakeStream> makeStream(const QString& id, bool audio, bool video);

    // Scripting.
    bool cameraAvailable = true;
    bool micAvailable = true;
    enum class RelayAnswer { accept, missingMethod, platformFailure, otherFailure };
    RelayAnswer relayAnswer = RelayAnswer::accept;
    bool relayTrackFails = false;
    bool volumeFails = false;
    bool localStreamFails = false;
    bool hangLocalStream = false;
    // When set, setPlayoutVolume waits for it to open.
    std::shared_ptr<Latch> volumeGate;
    // When set, getUserMedia waits for it to open (devices slow to open).
    std::shared_ptr<Latch> captureGate;
    bool gatherCandidates = false;
    // Display media: the sources listed (the own window is added by
    // setOwnWindow), a failing listing or capture, and a gate getDisplayMedia
    // waits for when set.
    QList<DesktopSource> desktop;
    bool desktopListFails = false;
    bool displayFails = false;
    std::shared_ptr<Latch> displayGate;
    // The source goes: each live capture of it reports its end, from the event loop.
    void endSource(const QString& sourceId);
    bool hangRendererDispose = false;

    // Observation.
    QStringList calls;
    QList<Json> constraintsAsked;
    QList<Json> displayConstraintsAsked;
    // What setOwnWindow was given last (none: not given).
    std::function<QImage()> ownWindow;
    // The display tracks made, by the source they capture.
    QList<std::pair<QString, std::weak_ptr<FakeTrack>>> displayTracks;
    std::vector<std::shared_ptr<FakePeerConnection>> peers;
    QList<std::shared_ptr<FakeStream>> streams;
    QList<std::shared_ptr<FakeMixTrack>> mixes;
    // The last mix made with this label (none: not made).
    std::shared_ptr<FakeMixTrack> mixNamed(const QString& label) const;
    int liveRenderers = 0;
    QStringList callsStartingWith(const QString& prefix) const;
    std::shared_ptr<FakePeerConnection> peerNamed(const QString& name) const;

    // Helpers for the fakes.
    void record(const QString& call) { calls << call; }
    QString nextId(const QString& prefix) { return prefix + QString::number(++m_seq); }
    // Awaiting it never ends (a stack call that hangs).
    QCoro::Task<> never();
    QObject* guard() { return &m_guard; }

private:
    QObject m_guard;
    std::unique_ptr<Latch> m_never = std::make_unique<Latch>();
    int m_seq = 0;
    int m_renderers = 0;
};

} // namespace quorvane::rtc::fake
