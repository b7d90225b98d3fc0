#pragma once

// What the live engine asks of a WebRTC stack, in the engine's own terms.
//
// Guarantees every implementation gives, and the engine relies on:
//  1. Thread: every call, every completion and every event happens on the
//     thread that made the stack (the UI thread). Events are delivered from
//     the event loop, never from inside the call that caused them.
//  2. Configuration: a peer connection is made from PeerConfig; its
//     "iceServers" list is used exactly as given (nothing added, nothing
//     built in), with unified plan and max-bundle.
//  3. Transceivers: addTransceiver appends one media section; sections appear
//     in the offer in the order the transceivers were added, so the n-th
//     transceiver added is m-line index n. A transceiver's mid is known once
//     a description naming it has been applied.
//  4. replaceTrack puts a local track, a track received on another
//     connection (forwarding), or none (the section stays, carrying nothing)
//     on a sender, and never starts a renegotiation.
//  5. Descriptions: createOffer/createAnswer use empty constraints; a remote
//     description may be applied before or after the local one, as the
//     offer/answer rules allow; a failure throws RtcError.
//  6. Candidates: onIceCandidate fires for each local candidate with its mid
//     and m-line index, and once more with no candidate text when gathering
//     ends. addIceCandidate accepts a candidate naming its section by mid or
//     by index.
//  7. Events: onConnectionState reports each change of the connection state;
//     onTrack reports each remote track together with the mid of the
//     transceiver that carries it. After close() no event fires.
//  8. Statistics: stats() gives the reports as {id, type, values}, values a
//     JSON map under the standard statistics names.
//  9. Capture: getUserMedia takes the standard constraints map ("audio",
//     "video": false, true or a map) and throws RtcError when a device is
//     missing or refused; it never returns a stream lacking a kind it was asked for.
// 10. Lifetimes: close() and dispose() may be called more than once and after a
//     failure; a stream's dispose() does not stop tracks shared with others.
// 11. Playout: setPlayoutVolume takes 0 to 1 for a remote audio track.
// 12. Relay audio: setRelayAudioMode throws RtcMissingMethod when the
//     platform lacks it and RtcPlatformError when the platform cannot relay;
//     any other failure is an RtcError. createRelayAudioTrack answers a map
//     with "trackId", a local audio track carrying the mix of what this node
//     receives, which localAudioTrack wraps for a sender.
// 13. Mixes: createMixTrack makes a local audio track carrying the mix of its
//     inputs (local or received audio tracks of this stack). setInputs changes
//     them at once, without touching the senders that carry the mix, so nothing
//     is renegotiated; a track of another kind is left out. The mix is
//     encoded once, however many senders carry it.
// 14. Display media: desktopSources lists the screens and windows of the
//     asked kinds, each with a thumbnail fitted into the asked size (null when
//     none); ids are opaque and only those of the last listing, plus
//     kOwnWindowSource once setOwnWindow was given, are valid. getDisplayMedia
//     takes {"video": {"deviceId": {"exact": id}, "mandatory": {"frameRate":
//     n}}, "audio": false} and answers a stream of one video track; an unknown
//     id is an RtcError. When the source goes (window closed, monitor gone) the
//     track's onEnded fires once, on the UI thread, from the event loop.
// No call blocks; a call may take long, so the engine bounds its clean-up.

#include "core/failure.h"
#include "core/json.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane::rtc {

enum class MediaKind { audio, video };
enum class Direction { sendRecv, sendOnly, recvOnly, inactive };
enum class PeerState { fresh, connecting, connected, disconnected, failed, closed };

QString peerStateName(PeerState state);

class RtcError : public Failure {
public:
    explicit RtcError(const QString& text) : Failure(text) {}
};
// The platform has no such method.
class RtcMissingMethod final : public RtcError {
public:
    explicit RtcMissingMethod(const QString& method)
        : RtcError(QStringLiteral("Metoda %1 lipsește").arg(method)) {}
};
// The platform has the method and cannot do it.
class RtcPlatformError final : public RtcError {
public:
    explicit RtcPlatformError(const QString& text) : RtcError(text) {}
};

class MediaTrack {
public:
    virtual ~MediaTrack() = default;
    virtual QString id() const = 0;
    virtual MediaKind kind() const = 0;
    virtual QString label() const = 0;
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool on) = 0;
    virtual QCoro::Task<> stop() = 0;

    // Fires once, on the UI thread, when the track's source goes.
    std::function<void()> onEnded;
};
using TrackPtr = std::shared_ptr<MediaTrack>;

class MediaStream {
public:
    virtual ~MediaStream() = default;
    virtual QString id() const = 0;
    virtual QList<TrackPtr> audioTracks() const = 0;
    virtual QList<TrackPtr> videoTracks() const = 0;
    virtual void addTrack(TrackPtr track) = 0;
    virtual QCoro::Task<> dispose() = 0;
};
using StreamPtr = std::shared_ptr<MediaStream>;

// A local audio track mixed from other tracks (guarantee 13).
class MixTrack : public virtual MediaTrack {
public:
    virtual QList<TrackPtr> inputs() const = 0;
    virtual void setInputs(QList<TrackPtr> inputs) = 0;
};
using MixPtr = std::shared_ptr<MixTrack>;

enum class DesktopKind { screen, window };

// A screen or window that display media can capture (guarantee 14).
struct DesktopSource {
    QString id;
    QString name;
    DesktopKind kind;
    QImage thumbnail; // fitted into the asked size; null when none
};

// The id getDisplayMedia takes for the app's own window (never listed by title).
inline constexpr char kOwnWindowSource[] = "own-window";

struct SendEncoding {
    std::optional<int> maxBitrate;
    std::optional<int> maxFramerate;
    std::optional<int> numTemporalLayers;
    std::optional<double> scaleResolutionDownBy;
    std::optional<QString> priority;
};

class Transceiver {
public:
    virtual ~Transceiver() = default;
    virtual MediaKind kind() const = 0;
    virtual std::optional<QString> mid() const = 0;
    // The track the sender carries now (none: nothing).
    virtual TrackPtr track() const = 0;
    virtual QCoro::Task<> replaceTrack(TrackPtr track) = 0;
    virtual QCoro::Task<> setDirection(Direction direction) = 0;
};
using TransceiverPtr = std::shared_ptr<Transceiver>;

struct SessionDescription {
    QString type; // "offer" or "answer"
    QString sdp;
};

struct IceCandidate {
    std::optional<QString> candidate; // none: gathering ended
    std::optional<QString> sdpMid;
    std::optional<int> sdpMLineIndex;
};

struct RemoteTrack {
    TrackPtr track;
    std::optional<QString> mid;
};

struct StatsReport {
    QString id;
    QString type;
    Json values = Json::object();
};

struct PeerConfig {
    Json iceServers = Json::array();
    // The configuration map the stack is given.
    Json toJson() const;
};

class PeerConnection {
public:
    virtual ~PeerConnection() = default;
    virtual QCoro::Task<TransceiverPtr> addTransceiver(MediaKind kind, Direction direction,
                                                       QList<StreamPtr> streams,
                                                       QList<SendEncoding> encodings) = 0;
    virtual QCoro::Task<SessionDescription> createOffer() = 0;
    virtual QCoro::Task<SessionDescription> createAnswer() = 0;
    virtual QCoro::Task<> setLocalDescription(SessionDescription description) = 0;
    virtual QCoro::Task<> setRemoteDescription(SessionDescription description) = 0;
    virtual QCoro::Task<> addIceCandidate(IceCandidate candidate) = 0;
    virtual QCoro::Task<QList<StatsReport>> stats() = 0;
    // Every transceiver, in m-line order (the answerer's ones included).
    virtual QList<TransceiverPtr> getTransceivers() const { return {}; }
    virtual QCoro::Task<> close() = 0;
    virtual QCoro::Task<> dispose() = 0;

    std::function<void(PeerState)> onConnectionState;
    std::function<void(const RemoteTrack&)> onTrack;
    std::function<void(const IceCandidate&)> onIceCandidate;
};
using PeerPtr = std::shared_ptr<PeerConnection>;

class VideoRenderer {
public:
    virtual ~VideoRenderer() = default;
    virtual QCoro::Task<> init() = 0;
    virtual void setStream(StreamPtr stream) = 0;
    virtual StreamPtr stream() const = 0;
    virtual QCoro::Task<> dispose() = 0;

    // Called on the UI thread with every frame shown; the image may share the
    // decoded buffer. One listener: the view that shows the renderer sets it.
    std::function<void(const QImage&)> onFrame;
};
using RendererPtr = std::unique_ptr<VideoRenderer>;

class RtcStack {
public:
    virtual ~RtcStack() = default;
    virtual QCoro::Task<PeerPtr> createPeerConnection(PeerConfig config) = 0;
    virtual QCoro::Task<StreamPtr> getUserMedia(Json constraints) = 0;
    virtual QCoro::Task<StreamPtr> createLocalStream(QString label) = 0;
    virtual RendererPtr createRenderer() = 0;
    virtual QCoro::Task<> setPlayoutVolume(TrackPtr track, double volume) = 0;
    virtual QCoro::Task<> setRelayAudioMode(bool enabled) = 0;
    virtual QCoro::Task<Json> createRelayAudioTrack() = 0;
    virtual TrackPtr localAudioTrack(const QString& id, const QString& label) = 0;
    // A mix with no inputs yet (it carries silence).
    virtual MixPtr createMixTrack(const QString& label) = 0;
    // Options of the stack's set-up ("zeroPlayoutDelay"); unknown ones are ignored.
    virtual QCoro::Task<> initialize(Json options) = 0;
    // Display media (guarantee 14).
    virtual QCoro::Task<QList<DesktopSource>> desktopSources(QList<DesktopKind> kinds,
                                                             QSize thumbnailSize) = 0;
    // {"video": {"deviceId": {"exact": id}, "mandatory": {"frameRate": 30.0}}, "audio": false};
    // an unknown id is an RtcError; the stream has one video track.
    virtual QCoro::Task<StreamPtr> getDisplayMedia(Json constraints) = 0;
    // The app's own window as a source (kOwnWindowSource): render draws it now.
    virtual void setOwnWindow(std::function<QImage()> render) = 0;
};

} // namespace quorvane::rtc
