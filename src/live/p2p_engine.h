#pragma once

#include "audio_playout.h"
#include "audio_recording.h"
#include "background_tasks.h"
#include "engine_stats.h"
#include "link_set.h"
#include "node_status.h"
#include "program.h"
#include "rtc_link.h"
#include "stack_limit.h"
#include "stall_watchdog.h"
#include "tree_messages.h"

#include "core/json.h"
#include "core/latch.h"
#include "core/timers.h"
#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

// Holds no state and does nothing on this platform; kept for its place in the engine.
class VoiceMixer final {
public:
    void dispose() {}
};

// This client's node in the distribution tree of one live. The session
// creates it on "joined", hands it the tree and link messages and sends
// whatever it emits; the engine never talks to the server otherwise.
// changed() follows every change until the engine is closed.
class P2PEngine final : public QObject {
    Q_OBJECT
public:
    struct Config {
        int audioSlots = 1;
        Json iceServers = Json::array();
        bool isSource = false;
        QString nodeId;
        std::function<void(const Json&)> send;
        int videoSlots = 0;
    };

    P2PEngine(Config config, rtc::RtcStack& stack, AudioRecording& audio,
              Timers& timers = Timers::system(), QObject* parent = nullptr);
    ~P2PEngine() override;

    static constexpr int kStatsMs = 2000;
    static constexpr int kWatchdogMs = 250;
    static constexpr int kLogLines = 80;
    // The longest the statistics and the watchdog wait for one stack call.
    static constexpr int kStatsCallMs = 2000;
    // The longest any other stack call is waited for: past the session's
    // limit for one message, so that a stuck message is still named first.
    static constexpr int kStackCallMs = 10000;
    static constexpr int kRefusedCandidatesLogged = 3;

    QCoro::Task<> init();
    QCoro::Task<> shutdown();
    void dispose();
    QCoro::Task<> resetLinks();
    void forceReattach();
    void setStatus(NodeStatus status, std::optional<QString> reason = std::nullopt);
    void log(const QString& line);

    // Tree and link messages; each reads its message strictly and throws on a malformed one.
    QCoro::Task<> onAssign(Json message);
    QCoro::Task<> onAddChild(Json message, bool standby = false);
    void onNodeInfo(const Json& message);
    QCoro::Task<> onCloseLink(QString linkId);
    QCoro::Task<> onSignal(Json message);
    QCoro::Task<> onStandbyAssign(Json message);
    QCoro::Task<> onStandbyChild(Json message);
    QCoro::Task<> onStandbyUse(Json message);
    void setVoiceTree(bool on);

    // Stage and own media.
    QCoro::Task<> enterStage(int slot, bool camera);
    QCoro::Task<> startStageUplink(QString linkId, QString peer, int slot, bool audio, bool camera);
    QCoro::Task<> acceptStageLink(QString linkId, QString peer, int slot, bool forward,
                                  bool camera);
    QCoro::Task<> closeStageLink(QString linkId);
    QCoro::Task<> leaveStageLocal();
    QCoro::Task<> setOwnSlot(int slot);
    void setGuestCamera(bool on);
    void setMicMuted(bool muted);
    void setSourceVideoEnabled(bool on);
    void setSourceAudioEnabled(bool on);
    QCoro::Task<> startSource(rtc::StreamPtr stream);
    // The own screen (captured by the session) and whose screen is shown.
    QCoro::Task<> startOwnScreen(rtc::StreamPtr stream);
    QCoro::Task<> stopOwnScreen();
    QCoro::Task<> setScreenSlot(int slot);
    // Hands the source stream over (a replacing engine takes it) so that
    // shutting this engine down leaves it running.
    rtc::StreamPtr releaseSourceStream();

    // Settings the session applies from "joined".
    bool voiceTree = false;
    int stallTimeoutMs = 10000;
    int disconnectGraceMs = 4000;
    int standbyStallTimeoutMs = 0;

    // Read by the session and the screens.
    const QString& nodeId() const { return m_config.nodeId; }
    bool isSource() const { return m_config.isSource; }
    int audioSlots() const { return m_config.audioSlots; }
    int videoSlots() const { return m_config.videoSlots; }
    const Json& iceServers() const { return m_config.iceServers; }
    const QString& step() const { return m_step; }
    bool closed() const { return m_closed; }
    // From the first step of shutdown (or dispose): nothing new starts.
    bool closing() const { return m_closing; }
    NodeStatus status() const { return m_status; }
    const std::optional<QString>& reason() const { return m_reason; }
    const std::optional<QString>& parent() const { return m_parent; }
    const std::optional<QString>& parentName() const { return m_parentName; }
    const std::optional<QString>& treeId() const { return m_treeId; }
    qint64 depth() const { return m_depth; }
    qint64 trees() const { return m_trees; }
    const Json& backups() const { return m_backups; }
    const std::vector<Json>& children() const { return m_children; }
    qint64 maxChildren() const { return m_maxChildren; }
    const std::optional<QString>& via() const { return m_via; }
    bool promoted() const { return m_promoted; }
    int failovers() const { return m_failovers; }
    std::optional<qint64> failoverSince() const { return m_failoverSince; }
    std::optional<qint64> lastHealMs() const { return m_lastHealMs; }
    const EngineMetrics& metrics() const { return m_metrics; }
    int statsTicks() const { return m_statsTicks; }
    bool relayDisabled() const { return m_relayDisabled; }
    const QStringList& logLines() const { return m_logLines; }
    bool renderersReady() const { return m_renderersReady; }
    bool hasVideo() const { return m_hasVideo; }
    bool onStage() const { return m_onStage; }
    int ownSlot() const { return m_ownSlot; }
    bool guestCameraOn() const { return m_guestCameraOn; }
    rtc::TrackPtr ownCameraTrack() const { return m_ownCameraTrack; }
    rtc::StreamPtr sourceStream() const { return m_sourceStream; }
    rtc::StreamPtr stageStream() const { return m_stageStream; }
    rtc::StreamPtr ownScreenStream() const { return m_ownScreenStream; }
    rtc::TrackPtr programVideo() const { return m_program.video; }
    const std::vector<rtc::TrackPtr>& programGuestVideo() const { return m_program.guestVideo; }
    const QMap<int, rtc::TrackPtr>& stageAudio() const { return m_stageAudio; }
    const QMap<int, rtc::TrackPtr>& stageVideo() const { return m_stageVideo; }
    const QMap<int, rtc::TrackPtr>& stageScreens() const { return m_stageScreens; }
    bool relayMuted() const { return m_relayMuted; }
    const std::vector<rtc::TrackPtr>& programAudio() const { return m_program.audio; }
    int screenSlot() const { return m_screenSlot; }
    // The screen track on child links, and the id of the one the screen renderer shows.
    rtc::TrackPtr forwardedScreen() const { return m_program.screen; }
    const QString& screenRendererTrack() const { return m_screenRendererTrack; }
    std::shared_ptr<RtcLink> pending() const { return m_links.pending; }
    std::shared_ptr<RtcLink> upstream() const { return m_links.upstream; }
    std::shared_ptr<RtcLink> standbyLink() const { return m_links.standby; }
    const std::optional<QString>& standbyName() const { return m_links.standbyName; }
    const LinkMap& childLinks() const { return m_links.children; }
    const LinkMap& standbyChildLinks() const { return m_links.standbyChildren; }
    const LinkMap& stageUpLinks() const { return m_links.stageUp; }
    const LinkMap& stageDownLinks() const { return m_links.stageDown; }
    rtc::VideoRenderer* videoRenderer() const { return m_videoRenderer.get(); }
    std::shared_ptr<rtc::VideoRenderer> programRenderer() const { return m_videoRenderer; }
    std::shared_ptr<rtc::VideoRenderer> guestRenderer(int slot) const {
        return m_guestRenderers.value(slot);
    }
    rtc::VideoRenderer* screenRenderer() const { return m_screenRenderer.get(); }
    AudioPlayout& playout() { return m_playout; }
    bool timersRunning() const;

    // The link a message names, wherever it is held; none when unknown.
    std::shared_ptr<RtcLink> linkById(const QString& linkId) const;
    // Places a link, for the tree behaviour that negotiates it.
    void adoptLink(std::shared_ptr<RtcLink> link);

    // Sending, as the tree behaviour does it: through the session, never failing.
    void send(const Json& message);
    void sendRelayFailed(const QString& reason);

    // The timer bodies, also run directly by tests and simulations.
    QCoro::Task<> collectStats();
    QCoro::Task<> watchUpstream();
    // A standby parent is connected and the stall watchdog may use it.
    bool standbyReady() const;

signals:
    void changed();

private:
    // The slot counts within their meaning and a sane size; each change is named in clamped.
    static Config bounded(Config config, QStringList& clamped);
    void notify();
    // Moves the status as the transition table says; false when it stays.
    bool moveStatus(NodeEvent event);
    rtc::PeerConfig pcConfig() const;
    void wire(const std::shared_ptr<RtcLink>& link);
    void onLinkState(const std::shared_ptr<RtcLink>& link, rtc::PeerState state);
    void onLinkTrack(const std::shared_ptr<RtcLink>& link, const rtc::RemoteTrack& remote);
    void parentState(const std::shared_ptr<RtcLink>& link, rtc::PeerState state);
    void standbyState(const std::shared_ptr<RtcLink>& link, rtc::PeerState state);
    void upstreamLost(const std::shared_ptr<RtcLink>& link, const QString& reason);
    void standbyLost(const std::shared_ptr<RtcLink>& link);
    void startGrace(const std::shared_ptr<RtcLink>& link, bool standby);
    QCoro::Task<> promote(std::shared_ptr<RtcLink> link);
    QCoro::Task<> adoptUpstream();
    QCoro::Task<> updateVideoRenderer();
    QCoro::Task<> setGuestRenderer(int slot, rtc::TrackPtr track);
    QCoro::Task<> forwardAll();
    QCoro::Task<> applyProgramTo(std::shared_ptr<RtcLink> link);
    void reportRelayFailed(const QString& text);
    void sendSdp(const RtcLink& link, const rtc::SessionDescription& sdp);
    void flushCandidates(const std::shared_ptr<RtcLink>& link);
    QCoro::Task<> voiceMic();
    QCoro::Task<> voiceUpLine(std::shared_ptr<RtcLink> link);
    QCoro::Task<> voiceUpSwitch(std::shared_ptr<RtcLink> from, std::shared_ptr<RtcLink> to);
    rtc::TrackPtr stageMic() const;
    // Screen (p2p_screen.cpp).
    rtc::TrackPtr ownScreenTrack() const;
    // Decides the shown and the forwarded screen; forward false leaves the
    // children to the caller's own forwarding.
    QCoro::Task<> pickScreen(bool forward);
    QCoro::Task<> setScreenRenderer(rtc::TrackPtr track);
    // Stage (p2p_stage.cpp).
    QCoro::Task<> captureStage(bool camera);
    std::shared_ptr<Latch> captureUnderWay() const;
    QCoro::Task<rtc::StreamPtr> stageMedia(bool camera);
    QCoro::Task<> stopStream(rtc::StreamPtr stream);
    void onStageTrack(const std::shared_ptr<RtcLink>& link, const rtc::RemoteTrack& remote);
    QCoro::Task<> answerReturnFeed(std::shared_ptr<RtcLink> link, QString offer);
    QCoro::Task<> dropStageDown(std::shared_ptr<RtcLink> link);
    QCoro::Task<> dropStageUp(std::shared_ptr<RtcLink> link);
    QCoro::Task<> updateReturnFeed();
    bool refusesOwnPeer(const QString& linkId, const QString& peer);
    // What this node mixes for its children: on the source the creator's
    // microphone (while on) and every forwarded stage microphone, elsewhere
    // the program's slots; never a child's voice line or a return feed.
    QList<rtc::TrackPtr> mixInputs() const;
    rtc::MixPtr programMix();
    // Gives every mix its inputs; each return feed leaves out its speaker.
    void updateMixes();
    QCoro::Task<QList<rtc::StatsReport>> statsOf(rtc::PeerPtr pc);
    // Stack calls, each waited for at most kStackCallMs (StackTimeout past it).
    template <typename T>
    QCoro::Task<T> limited(QString what, std::function<QCoro::Task<T>()> call) {
        return withinLimit<T>(m_timers, kStackCallMs, std::move(what), std::move(call));
    }
    QCoro::Task<> limited(QString what, std::function<QCoro::Task<>()> call);
    QCoro::Task<rtc::PeerPtr> createPeer();
    // Creates an offer on pc and sets it as the local description, each step
    // bounded and named in m_step after `step`.
    QCoro::Task<rtc::SessionDescription> offerOn(rtc::PeerPtr pc, QString step);
    QCoro::Task<rtc::TransceiverPtr> addSender(rtc::PeerPtr pc, rtc::MediaKind kind,
                                               QList<rtc::SendEncoding> encodings);
    QCoro::Task<rtc::StreamPtr> localStream(QString label);
    QCoro::Task<> replace(rtc::TransceiverPtr sender, rtc::TrackPtr track);
    QCoro::Task<> collectStatsOnce();
    QCoro::Task<> collectRoutes();
    QCoro::Task<> addCandidate(std::shared_ptr<RtcLink> link, rtc::IceCandidate candidate);
    // Runs work nobody awaits; a failure is logged and fails the link it names.
    void background(std::function<QCoro::Task<>()> make, const QString& what,
                    const std::shared_ptr<RtcLink>& link = nullptr);
    void linkFailed(const std::shared_ptr<RtcLink>& link);
    void dropChild(const std::shared_ptr<RtcLink>& link);
    void closeInBackground(const std::shared_ptr<RtcLink>& link);
    void statsTick();
    void watchdogTick();
    std::vector<std::shared_ptr<RtcLink>> takeAllLinks();

    QStringList m_clampedSlots; // before m_config: filled while it is made
    Config m_config;
    rtc::RtcStack& m_stack;
    AudioRecording& m_audio;
    Timers& m_timers;
    AudioPlayout m_playout;
    VoiceMixer m_mixer;
    std::shared_ptr<rtc::VideoRenderer> m_videoRenderer;
    std::shared_ptr<rtc::VideoRenderer> m_screenRenderer;
    QMap<int, std::shared_ptr<rtc::VideoRenderer>> m_guestRenderers;
    QMap<int, QString> m_guestRendererTracks;
    QString m_screenRendererTrack;
    bool m_renderersReady = false;
    bool m_hasVideo = false;

    NodeStatus m_status = NodeStatus::idle;
    std::optional<QString> m_reason;
    std::optional<QString> m_parent;
    std::optional<QString> m_parentName;
    std::optional<QString> m_treeId;
    qint64 m_depth = -1;
    qint64 m_trees = 0;
    Json m_backups = Json::object();
    std::vector<Json> m_children;
    qint64 m_maxChildren = 0;
    std::optional<QString> m_via;
    bool m_promoted = false;
    int m_failovers = 0;
    std::optional<qint64> m_failoverSince;
    std::optional<qint64> m_lastHealMs;
    bool m_relayDisabled = false;
    bool m_relayFailureSent = false;

    LinkSet m_links;

    Program m_program;
    QMap<int, rtc::TrackPtr> m_stageAudio;
    QMap<int, rtc::TrackPtr> m_stageVideo;
    QMap<int, rtc::TrackPtr> m_stageScreens;
    int m_screenSlot = -1;
    rtc::StreamPtr m_sourceStream;
    rtc::StreamPtr m_stageStream;
    rtc::TrackPtr m_ownCameraTrack;
    bool m_guestCameraOn = true;
    rtc::StreamPtr m_ownScreenStream;
    bool m_onStage = false;
    bool m_relayMuted = false;
    int m_ownSlot = -1;
    // The capture under way (opens when it ends) and the stage round it
    // belongs to: leaving the stage or closing starts a new round, so a
    // capture that ends later is stopped at once.
    std::shared_ptr<Latch> m_capturing;
    int m_stageRound = 0;
    int m_capturingRound = 0;
    rtc::MixPtr m_programMix;
    rtc::TrackPtr m_relayMix;

    QString m_step;
    QStringList m_logLines;
    bool m_closing = false;
    bool m_closed = false;
    Timer m_statsTimer;
    Timer m_watchdogTimer;
    int m_statsTicks = 0;
    rtc::StreamPtr m_programVideoStream;
    StallWatchdog m_watchdog;

    // Statistics: the metrics and the previous totals they are derived from.
    EngineMetrics m_metrics;
    bool m_collecting = false;
    QList<rtc::StatsReport> m_upstreamStats;
    stats::UpstreamSample m_upstreamSample;
    QMap<QString, qint64> m_stageVideoBytes;
    stats::RelayTraffic m_relayTraffic;

    // Last: gone first, so no task of it reports into a half-destroyed engine.
    BackgroundTasks m_tasks;
};

} // namespace quorvane
