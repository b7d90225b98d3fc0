#pragma once

#include "audio_recording.h"
#include "features/live/screen_view.h"
#include "p2p_engine.h"
#include "screen_capture.h"

#include "features/live/stage_layouts.h"

#include "core/device_info.h"
#include "core/json.h"
#include "core/live_records.h"
#include "core/timers.h"
#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

class AppConfig;
class Session;
class SignalingClient;

// One live (or one call) as this client takes part in it: its own signalling
// connection, a queue that handles the server's messages one at a time, the
// engine of the live, and the state the live's views show. changed() follows
// every change until dispose(); short texts for the user go out on toast().
class LiveSession final : public QObject {
    Q_OBJECT
public:
    struct Params {
        QString liveId;
        std::optional<QString> groupId;
        bool audioOnly = false;
        bool isCreator = false;
        int maxVideoGuests = 0;
        int sourceMaxChildren = 4;
    };
    // The platform pieces a session works with.
    struct Deps {
        rtc::RtcStack& rtc;
        AudioRecording& audio;
        Timers& timers;
        DeviceProbe& probe;
    };

    LiveSession(Session& session, Params params, Deps deps, QObject* parent = nullptr);
    ~LiveSession() override;

    static constexpr int kWatchdogMs = 2000;
    static constexpr int kHandlerLimitMs = 8000;
    static constexpr int kStuckAfterMs = 4000;
    static constexpr int kWaitLogMs = 1000;
    static constexpr int kGuessLimit = 300;
    static constexpr int kChatMax = 200;

    // Connects and asks to join; the first connection's failure is thrown.
    QCoro::Task<> start();
    QCoro::Task<> leave();
    void dispose();

    // One message as the queue hands it over (the queue catches its failure).
    QCoro::Task<> handle(Json message);
    // The children limit the creator offers for a measured upload (Mbps).
    static int creatorChildren(double uploadMbps, int maxVideoGuests, int sourceMaxChildren);
    static Json cameraConstraints(const QString& quality);

    // Actions of the user.
    void raiseHand();
    void cancelRequest();
    void accept(qint64 userId);
    void reject(qint64 userId);
    void removeSpeaker(qint64 userId);
    void leaveStage();
    void ban(qint64 userId, bool permanent);
    void kick(qint64 userId);
    void muteChat(qint64 userId, bool muted);
    void addModerator(qint64 userId);
    void removeModerator(qint64 userId);
    void refreshParticipants();
    void sendChat(const QString& text);
    void like();
    void endLive();
    void toggleCamera();
    void toggleMic();
    void toggleBar();
    void hideControls();
    QList<qint64> orderFor(const QList<qint64>& naturalOrder) const;
    void setLayout(const QString& layoutId, const QList<qint64>& order);
    // The stage layout for n people: the server's in a live, this user's in a call.
    std::optional<StageLayout> layoutFor(int n) const;
    // The corner of the small pictures, kept in the settings for lives and calls.
    PipCorner pipCorner() const;
    void setPipCorner(PipCorner corner);

    // Screen and document presenting. The pick step chooses what to share.
    QCoro::Task<> startScreen(ScreenPick pick, bool ownApp = false);
    QCoro::Task<> stopScreen();
    // Presents a document of the app by sharing the app's own window.
    QCoro::Task<> presentDoc(QString docId, QString title, ScreenPick pick);
    void closeDoc();
    void stopDoc();
    void setScreenView(const ScreenView& view);

    // State.
    const QString& liveId() const { return m_params.liveId; }
    const std::optional<QString>& groupId() const { return m_params.groupId; }
    bool audioOnly() const { return m_params.audioOnly; }
    bool isCreator() const { return m_params.isCreator; }
    P2PEngine* engine() const { return m_engine; }
    SignalingClient* signaling() const { return m_signaling; }
    bool connected() const;
    bool joined() const { return m_joined; }
    bool ended() const { return m_ended; }
    const std::optional<QString>& endCode() const { return m_endCode; }
    const QString& role() const { return m_role; }
    bool isSource() const { return m_isSource; }
    const std::optional<QString>& nodeId() const { return m_nodeId; }
    const Json& live() const { return m_live; }
    QString creatorName() const;
    const QList<ChatMsg>& chat() const { return m_chat; }
    const QList<StageSpeaker>& stage() const { return m_stage; }
    const QList<SpeakerRequest>& requests() const { return m_requests; }
    const QList<LiveParticipant>& participants() const { return m_participants; }
    qint64 viewers() const { return m_viewers; }
    qint64 likes() const { return m_likes; }
    bool sourceOnline() const { return m_sourceOnline; }
    bool chatMuted() const { return m_chatMuted; }
    const QString& requestState() const { return m_requestState; }
    bool muted() const { return m_muted; }
    bool cameraOn() const { return m_cameraOn; }
    qint64 audioSlots() const { return m_audioSlots; }
    qint64 maxSpeakers() const { return m_maxSpeakers; }
    qint64 videoSlots() const { return m_videoSlots; }
    rtc::StreamPtr creatorStream() const { return m_creatorStream; }
    bool disposed() const { return m_disposed; }
    const std::optional<QString>& layoutId() const { return m_layoutId; }
    const QList<qint64>& order() const { return m_order; }
    const std::optional<QString>& callLayoutId() const { return m_callLayoutId; }
    const std::optional<QList<qint64>>& callOrder() const { return m_callOrder; }
    bool showControls() const { return m_showControls; }
    bool screenPending() const { return m_screenPending; }
    bool screenStarting() const { return m_screenStarting; }
    const std::optional<qint64>& screenUserId() const { return m_screenUserId; }
    const QString& screenName() const { return m_screenName; }
    const std::optional<QString>& screenFileId() const { return m_screenFileId; }
    const QString& screenFileName() const { return m_screenFileName; }
    const std::optional<QString>& screenLink() const { return m_screenLink; }
    const std::optional<QString>& presentDocId() const { return m_presentDocId; }
    const QString& presentDocName() const { return m_presentDocName; }
    const ScreenView& screenView() const { return m_screenView; }
    // The engine holds this user's own screen.
    bool sharingScreen() const;
    // The source, or a speaker on the stage.
    bool canShareScreen() const;
    // The server shows a document and this user presents it.
    bool sharingDoc() const;
    bool privateLive() const { return m_privateLive; }
    const std::optional<QString>& handlingType() const { return m_handlingType; }
    int guessPending() const { return m_guessPending; }

    qint64 myUserId() const;
    // The signed-in account and the clock the session runs on; its panels
    // load the channel's lists and time their polls with them.
    Session& account() const { return m_session; }
    Timers& timers() const { return m_deps.timers; }
    std::optional<StageSpeaker> myStage() const;
    bool onStage() const { return myStage().has_value(); }

signals:
    void changed();
    void toast(const QString& text);

private:
    struct Entry {
        Json message;
        qint64 arrivedAt = 0;
        bool rejoin = false;
    };

    void send(const Json& message);
    void sendJoin(const Json& capabilities);
    void sendType(const char* type);
    void notify();
    void showToast(const QString& text);
    void debugLine(const QString& text) const;
    void engineLog(const QString& line);

    QCoro::Task<> join();
    void dispatch(const Json& message);
    static bool isGuess(const Json& message);
    QCoro::Task<> pump();
    QCoro::Task<> pumpGuesses();
    QCoro::Task<> runLimited(Json message);
    void checkStuck();
    QCoro::Task<> onJoined(Json message);
    QCoro::Task<> end(QString code);
    QCoro::Task<rtc::StreamPtr> creatorMedia();

    QCoro::Task<> onStageMessage(Json message);
    QCoro::Task<> onStageAccepted(Json message);
    QCoro::Task<> onStageUplink(Json message);
    QCoro::Task<> onStageEnded(Json message);
    // The server's record of who presents (the "screen" map, or anything else for none).
    QCoro::Task<> onScreen(Json screen);
    void screenSourceEnded(const rtc::StreamPtr& stream);

    Session& m_session;
    Params m_params;
    Deps m_deps;

    SignalingClient* m_signaling = nullptr;
    QPointer<P2PEngine> m_engine;
    std::deque<Entry> m_queue;
    bool m_pumping = false;
    std::optional<QString> m_handlingType;
    qint64 m_handlingSince = 0;
    int m_stuckLogs = 0;
    Timer m_watchdog;
    std::deque<Json> m_guessQueue;
    bool m_guessPumping = false;
    int m_guessPending = 0;

    bool m_joined = false;
    bool m_ended = false;
    std::optional<QString> m_endCode;
    QString m_role = QStringLiteral("viewer");
    bool m_isSource = false;
    std::optional<QString> m_nodeId;
    Json m_live = Json::object();
    QList<ChatMsg> m_chat;
    QList<StageSpeaker> m_stage;
    QList<SpeakerRequest> m_requests;
    QList<LiveParticipant> m_participants;
    qint64 m_viewers = 0;
    qint64 m_likes = 0;
    bool m_sourceOnline = true;
    bool m_chatMuted = false;
    QString m_requestState = QStringLiteral("none");
    bool m_muted = false;
    bool m_cameraOn = true;
    qint64 m_audioSlots = 1;
    qint64 m_maxSpeakers = 0;
    qint64 m_videoSlots = 0;
    rtc::StreamPtr m_creatorStream;
    bool m_disposed = false;
    std::optional<QString> m_layoutId;
    QList<qint64> m_order;
    std::optional<QString> m_callLayoutId;
    std::optional<QList<qint64>> m_callOrder;
    bool m_showControls = false;
    bool m_screenPending = false;
    bool m_screenStarting = false;
    // Each end of a share (stopped, stage left, live over) starts a new round,
    // so a capture that completes later is stopped at once.
    int m_shareRound = 0;
    ScreenCapture m_capture;
    std::optional<qint64> m_screenUserId;
    QString m_screenName;
    std::optional<QString> m_screenFileId;
    QString m_screenFileName;
    std::optional<QString> m_screenLink;
    std::optional<QString> m_presentDocId;
    QString m_presentDocName;
    ScreenView m_screenView;
    bool m_privateLive = false;
};

} // namespace quorvane
