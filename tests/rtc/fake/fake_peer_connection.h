#pragma once

#include "core/latch.h"
#include "rtc/rtc_stack.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace quorvane::rtc::fake {

class FakeRtcStack;

class FakeTransceiver final : public Transceiver {
public:
    FakeTransceiver(FakeRtcStack& stack, QString owner, MediaKind kind, Direction direction);
    MediaKind kind() const override { return m_kind; }
    std::optional<QString> mid() const override { return m_mid; }
    TrackPtr track() const override { return m_track; }
    QCoro::Task<> replaceTrack(TrackPtr track) override;
    QCoro::Task<> setDirection(Direction direction) override;

    Direction direction() const { return m_direction; }
    void setMid(QString mid) { m_mid = std::move(mid); }
    QList<StreamPtr> streams;
    QList<SendEncoding> encodings;
    // An offered audio section without our voice codec: sending on it fails.
    bool noVoiceCodec = false;
    // replaceTrack throws (a sender the stack refuses).
    bool failReplace = false;
    // The track the far side received on this section, when paired.
    std::weak_ptr<MediaTrack> farTrack;

private:
    FakeRtcStack& m_stack;
    QString m_owner;
    MediaKind m_kind;
    Direction m_direction;
    std::optional<QString> m_mid;
    TrackPtr m_track;
};

// A peer connection in memory. Its descriptions list its sections, so two
// fake connections that exchange offer and answer pair up: each side then
// sees the other's tracks and both report connecting and connected.
class FakePeerConnection final : public PeerConnection,
                                 public std::enable_shared_from_this<FakePeerConnection> {
public:
    FakePeerConnection(FakeRtcStack& stack, QString name, PeerConfig config);

    QCoro::Task<TransceiverPtr> addTransceiver(MediaKind kind, Direction direction,
                                               QList<StreamPtr> streams,
                                               QList<SendEncoding> encodings) override;
    QCoro::Task<SessionDescription> createOffer() override;
    QCoro::Task<SessionDescription> createAnswer() override;
    QCoro::Task<> setLocalDescription(SessionDescription description) override;
    QCoro::Task<> setRemoteDescription(SessionDescription description) override;
    QCoro::Task<> addIceCandidate(IceCandidate candidate) override;
    QCoro::Task<QList<StatsReport>> stats() override;
    QList<TransceiverPtr> getTransceivers() const override;
    QCoro::Task<> close() override;
    QCoro::Task<> dispose() override;

    // Events, as the stack would deliver them.
    void fireState(PeerState state);
    void fireCandidate(const IceCandidate& candidate);
    std::shared_ptr<MediaTrack> fireTrack(MediaKind kind, const QString& mid,
                                          const QString& sourceId = {});

    QString name() const { return m_name; }
    const PeerConfig& config() const { return m_config; }
    const QList<std::shared_ptr<FakeTransceiver>>& transceivers() const { return m_transceivers; }
    QList<IceCandidate> remoteCandidates;
    std::optional<SessionDescription> localDescription;
    std::optional<SessionDescription> remoteDescription;
    QList<StatsReport> scriptedStats;
    // When set, answers stats() in place of scriptedStats.
    std::function<QList<StatsReport>()> statsSource;
    // The connection it negotiated with, once a description named it.
    QString farName() const { return m_farName; }
    bool closed = false;
    bool disposed = false;
    bool hangClose = false;
    bool failClose = false;
    bool failRemote = false;
    bool failCandidate = false;
    // Mids of offered audio sections that will lack our voice codec here.
    QStringList sectionsWithoutOpus;
    // When set, a stats() call made then never answers.
    bool hangStats = false;
    // When set, addIceCandidate waits for it to open.
    std::shared_ptr<Latch> candidateGate;

private:
    QString describe(const QString& type) const;
    void tryPair();

    FakeRtcStack& m_stack;
    QString m_name;
    PeerConfig m_config;
    QList<std::shared_ptr<FakeTransceiver>> m_transceivers;
    QString m_farName;
    bool m_paired = false;
};

} // namespace quorvane::rtc::fake
