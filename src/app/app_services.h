#pragma once

#include "core/timers.h"
#include "media/media_player.h"
#include "per_user_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

namespace rtc {
class RtcStack;
}

class AudioRecording;
class CallsService;
class ChatService;
class DocsService;
class GroupsService;
class ParamsService;
class PostsService;
class Realtime;
class RouteHost;
class Session;
class StoreClient;
class StoreSync;

// The long-lived services, built once in a fixed order, and the per-user work
// they start when a user becomes ready and stop at sign-out.
class AppServices final : public QObject {
    Q_OBJECT
public:
    explicit AppServices(Session& session, Timers& timers = Timers::system(),
                         QObject* parent = nullptr);
    ~AppServices() override;

    Session& session() const { return m_session; }
    Realtime& realtime() const { return *m_realtime; }
    ParamsService& params() const { return *m_params; }
    GroupsService& groups() const { return *m_groups; }
    CallsService& calls() const { return *m_calls; }
    StoreClient& storeClient() const { return *m_storeClient; }
    PostsService& posts() const { return *m_posts; }
    DocsService& docs() const { return *m_docs; }
    ChatService& chat() const { return *m_chat; }
    StoreSync& store() const { return *m_store; }

    // The one live stack of the application, made on first use and never at
    // start-up (GStreamer loads then). Null where this build or machine has no
    // backend: a live page then shows liveUnavailableText().
    rtc::RtcStack* liveStack();
    static QString liveUnavailableText();
    // The same, with what the backend reported when it did not load.
    QString liveUnavailable() const;
    // The relay audio of the live stack; null without a stack.
    AudioRecording* liveAudio();
    // Holds a live session while it leaves after its page has gone; emptied
    // before the stack goes.
    QObject* liveKeeper() const { return m_liveKeeper.get(); }
    // A clip player on the same backend; null where there is none.
    media::PlayerPtr createPlayer();

    std::optional<QString> startedUid() const { return m_startedUid; }
    bool ready() const;

    // Adds a service to the per-user work, after the ones already there.
    void addPerUser(std::unique_ptr<PerUserService> service);

    void attachRouter(RouteHost* router);
    // The application came back to the foreground.
    void onResumed();

    // A notice's route: where a payload ("post:g", "chat:g", "live:id" …) leads.
    struct NoticeRoute {
        QString location;
        bool replace = false;
        bool operator==(const NoticeRoute&) const = default;
    };
    static std::optional<NoticeRoute> noticeRoute(const QString& payload);
    QCoro::Task<> openNotice(QPointer<RouteHost> router, QString payload);
    // Waits while the splash ("/") is showing, at most 15 s.
    static QCoro::Task<> afterSplash(QPointer<RouteHost> router, Timers& timers);
    static constexpr int kSplashWaitMs = 15000;

signals:
    // The per-user start or stop finished (tests and the shell wait on these).
    void userStarted(const QString& uid);
    void userStopped();
    // A stored file could not be read whole (told once per run of the application).
    void filesDamaged(const QString& text);

private:
    QCoro::Task<> onSession();
    QCoro::Task<> start(QString uid, quint64 run);
    QCoro::Task<> stop();
    bool current(quint64 run) const { return run == m_run; }

    Session& m_session;
    Timers& m_timers;
    std::unique_ptr<Realtime> m_realtime;
    std::unique_ptr<ParamsService> m_params;
    std::unique_ptr<GroupsService> m_groups;
    std::unique_ptr<CallsService> m_calls;
    std::unique_ptr<StoreClient> m_storeClient;
    std::unique_ptr<PostsService> m_posts;
    std::unique_ptr<DocsService> m_docs;
    std::unique_ptr<ChatService> m_chat;
    std::unique_ptr<StoreSync> m_store;
    // The per-user work in its fixed order.
    std::vector<std::unique_ptr<PerUserService>> m_perUser;

    std::optional<QString> m_startedUid;
    quint64 m_run = 0; // each start and stop takes a new run; older steps end
    QPointer<RouteHost> m_router;
    bool m_toldDamaged = false;
    bool m_liveStackTried = false;
    // Last, so they go first: the stack's peers may still call into the
    // services, and what leaves a live (then the relay audio) needs the stack.
    std::unique_ptr<rtc::RtcStack> m_liveStack;
    std::unique_ptr<AudioRecording> m_liveAudio;
    std::unique_ptr<QObject> m_liveKeeper = std::make_unique<QObject>();
};

} // namespace quorvane
