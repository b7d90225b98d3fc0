#pragma once

#include "core/timers.h"
#include "gst_codecs.h"
#include "gst_rtc_stack.h"
#include "gst_sender.h"

#include <atomic>
#include <memory>

namespace quorvane::rtc::gst {

class GstPlayout;
class GstRemoteTrack;

// One webrtcbin in the stack's pipeline.
class GstPeerConnection final : public PeerConnection,
                                public std::enable_shared_from_this<GstPeerConnection> {
public:
    struct Hooks {
        // A remote audio track arrived (relay audio mixes it in).
        std::function<void(const std::shared_ptr<GstRemoteTrack>&)> onRemoteAudio;
        // Where received voices are played.
        std::shared_ptr<GstPlayout> playout;
    };
    GstPeerConnection(GstMediaPipeline& pipeline, const PeerConfig& config,
                      const GstStackOptions& options, Timers& timers, Hooks hooks);
    ~GstPeerConnection() override;
    // Signals are connected once the object is owned by a shared pointer.
    void start();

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

    // Checks a peer's description before the stack sees it; the failure text
    // when it is not one we accept.
    static std::optional<QString> descriptionFault(const SessionDescription& description);
    // The same for a peer's candidate line.
    static std::optional<QString> candidateFault(const QString& candidate);
    // The mids of a description's sections, in m-line order ("" where none).
    static QStringList midsOf(const QString& sdp);
    // What a connected link sends its peer every second, media or none.
    static QByteArray heartbeat();
    static constexpr int kDtlsHeaderSize = 13; // type, version, epoch, sequence, length

private:
    using Reply = std::unique_ptr<GstStructure, void (*)(GstStructure*)>;
    QCoro::Task<Reply> promised(std::function<void(GstPromise*)> start);
    QCoro::Task<SessionDescription> create(const char* signal, const char* field);
    QCoro::Task<> apply(const char* signal, SessionDescription description, bool remote);
    void syncTransceivers();
    void prepareOfferedSections(const GstSDPMessage* offer);
    SessionDescription limitedAnswer(const SessionDescription& answer) const;
    std::shared_ptr<GstSender> senderAt(int mline) const;
    void reportState(PeerState state);
    void dropLink(const QString& why);
    void checkLiveness();
    // Each second: the senders' encoders follow the receiver's loss reports.
    void followCongestionFeedback();
    void sendHeartbeat();
    void findTransport();
    void teardown();

    static void onIceCandidateCb(GstElement*, guint mline, gchar* candidate, gpointer self);
    static void onPadAddedCb(GstElement*, GstPad* pad, gpointer self);
    static void onStateCb(GObject*, GParamSpec*, gpointer self);
    static void onGatheringCb(GObject*, GParamSpec*, gpointer self);
    static GstPadProbeReturn onTransportPacket(GstPad*, GstPadProbeInfo*, gpointer self);

    GstMediaPipeline& m_pipeline;
    GstStackOptions m_options;
    Timers& m_timers;
    Hooks m_hooks;
    GstElement* m_webrtc = nullptr;
    QList<std::shared_ptr<GstSender>> m_senders; // in m-line order
    QList<std::shared_ptr<GstRemoteTrack>> m_remoteTracks;
    // Mids by m-line index, as the applied descriptions name them.
    QStringList m_localMids;
    QStringList m_remoteMids;
    // What the peer's offer gives each section, in m-line order (none as offerer).
    QList<SectionCodec> m_offered;
    PeerState m_state = PeerState::fresh;
    PeerState m_stackState = PeerState::fresh;
    bool m_closed = false;    // torn down: nothing runs any more
    bool m_eventsOff = false; // closed by its owner: no event fires
    bool m_silent = false;
    bool m_gatheringDone = false;
    std::shared_ptr<std::atomic<quint64>> m_packets; // counted on the transport's thread
    // The transport's sending end, for our heartbeat; found on a streaming thread.
    std::shared_ptr<struct TransportSink> m_transportSink;
    quint64 m_packetsSeen = 0;
    qint64 m_lastHeardMs = 0;
    Timer m_liveness;
    Timer m_bitrateSteps;
    int m_offeredTransportCcId = 0;
    std::optional<double> m_loss; // smoothed, of the congestion feedback
    QList<gulong> m_handlers;
};

} // namespace quorvane::rtc::gst
