/*
 * Builds the application's services, wires them to each other, and runs their per-user start and
 * stop steps as the session's user changes. Session::changed leads to onSession(), which compares
 * the ready user with m_startedUid and runs start() or stop() over m_perUser. These are coroutines
 * that can overlap, so m_run numbers the runs and a start that is no longer current ends after its
 * next await. Notices and call navigation reach the router through afterSplash(), which holds them
 * back while the splash shows. The live stack stays apart from all this and is made on the first
 * request.
 */
#include "app_services.h"

#include "backend_module.h"
#include "core/app_config.h"
#include "core/env.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/calls/calls_service.h"
#include "features/chat/chat_service.h"
#include "features/docs/docs_copy.h"
#include "features/docs/docs_service.h"
#include "features/groups/groups_service.h"
#include "features/notify/local_notices.h"
#include "features/params/params_service.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"
#include "features/storage/store_sync.h"
#include "live/audio_recording.h"
#include "live/low_latency.h"
#include "route_host.h"
#include "rtc/rtc_stack.h"

#include "core/latch.h"

#include <QDebug>

namespace quorvane {

AppServices::AppServices(Session& session, Timers& timers, QObject* parent)
    : QObject(parent), m_session(session), m_timers(timers) {
    // Each service takes references to ones made above it, so a new one goes after everything it
    // uses. The members are declared in this same order and are therefore destroyed in reverse.
    m_realtime = std::make_unique<Realtime>(session, timers);
    m_params = std::make_unique<ParamsService>(session);
    m_groups = std::make_unique<GroupsService>(session, *m_realtime);
    m_calls = std::make_unique<CallsService>(session, *m_realtime);
    m_storeClient = std::make_unique<StoreClient>(session);
    m_posts = std::make_unique<PostsService>(session, *m_groups, *m_storeClient);
    m_docs = std::make_unique<DocsService>(*m_storeClient);
    m_chat = std::make_unique<ChatService>(session, *m_params);
    m_store = std::make_unique<StoreSync>(session, *m_realtime, *m_groups, *m_posts, *m_chat,
                                          *m_params, *m_storeClient);

    // The hooks below keep a bare pointer to the store, which is destroyed before the posts and
    // chat services that hold them; none may be called after that.
    StoreSync* store = m_store.get();
    // Both services queue before they write, and release what they queued after.
    const auto release = [store](const QStringList& ids, bool written) {
        store->release(ids, written);
    };
    m_posts->enqueuePost = [store](const Json& post) { store->enqueuePost(post, true); };
    m_posts->enqueueGone = [store](const std::vector<Json>& posts) {
        store->enqueueGone(posts, true);
    };
    m_posts->releaseQueued = release;
    m_posts->requestBlob = [store](QString sha) { return store->needBlob(std::move(sha)); };
    m_chat->enqueueChat = [store](const Json& message) { store->enqueueChat(message, true); };
    m_chat->releaseQueued = release;

    // A damaged file is told once, whichever service found it (each logs its own).
    const auto damaged = [this](const QString& aside) {
        qInfo().noquote() << "[fișiere] pus deoparte:" << aside;
        if (m_toldDamaged) return;
        m_toldDamaged = true;
        emit filesDamaged(damagedFilesText());
    };
    connect(m_posts.get(), &PostsService::damagedFile, this, damaged);
    connect(m_chat.get(), &ChatService::damagedFile, this, damaged);
    connect(m_store.get(), &StoreSync::damagedFile, this, damaged);

    // The per-user work, in the order it starts and stops: the realtime channel
    // and the parameters are awaited; the rest begin loading in the background.
    using Task = QCoro::Task<>;
    addPerUser(perUserSteps<Realtime>(
        *m_realtime,
        [](Realtime& r) -> Task {
            co_await r.stop(); // a channel of a previous user closes first
            co_await r.start();
        },
        [](Realtime& r) -> Task { co_await r.stop(); }));
    // No stop step is passed for the parameters.
    addPerUser(perUserSteps<ParamsService>(
        *m_params, [](ParamsService& p) -> Task { co_await p.load(); }, nullptr));
    addPerUser(perUserSteps<GroupsService>(
        *m_groups,
        [](GroupsService& g) -> Task {
            // Not awaited: the step ends at once, and the groups may still be loading while the
            // later services start.
            g.refresh();
            co_return;
        },
        [](GroupsService& g) -> Task {
            g.clear();
            co_return;
        }));
    // The documents copies are kept per user; a group's folder goes once a
    // refresh of the whole list shows the user left the group.
    addPerUser(perUserSteps<DocsService>(
        *m_docs,
        [this](DocsService& d) -> Task {
            // onSession() sets m_startedUid before it calls start(), so the id is normally here;
            // it is empty if the user signed out in the meantime, and then no copies are opened.
            if (m_startedUid) d.startUser(*m_startedUid);
            co_return;
        },
        [](DocsService& d) -> Task {
            d.stopUser();
            co_return;
        }));
    connect(m_groups.get(), &GroupsService::refreshed, this, [this] {
        // Collected afresh from the whole list each time, since an id missing from the set counts
        // as a group the user has left.
        QSet<QString> ids;
        for (const GroupView& g : m_groups->groups())
            ids.insert(g.group.id);
        m_docs->copy().keepGroups(ids);
    });
    addPerUser(perUserSteps<PostsService>(
        *m_posts,
        [](PostsService& p) -> Task {
            p.load();
            co_return;
        },
        [](PostsService& p) -> Task {
            p.clear();
            co_return;
        }));
    addPerUser(perUserSteps<ChatService>(
        *m_chat,
        [](ChatService& c) -> Task {
            c.load();
            co_return;
        },
        [](ChatService& c) -> Task {
            c.clear();
            co_return;
        }));
    addPerUser(perUserSteps<StoreSync>(
        *m_store,
        [](StoreSync& s) -> Task {
            s.start();
            co_return;
        },
        [](StoreSync& s) -> Task {
            s.reset();
            co_return;
        }));
    addPerUser(perUserSteps<CallsService>(
        *m_calls,
        [](CallsService& c) -> Task {
            c.resumeAccepted();
            co_return;
        },
        [](CallsService& c) -> Task {
            c.clear();
            co_return;
        }));

    // Connected last, when all the steps above are in place. The constructor itself starts
    // nothing: work begins with the first change signal that finds a ready user. The task is not
    // awaited, so a second change can arrive while an earlier one is still suspended.
    connect(&m_session, &Session::changed, this, [this] { onSession(); });
}

AppServices::~AppServices() {
    // The per-user steps refer to the services below: they go first.
    m_perUser.clear();
}

// Takes ownership. A service added while start() is still looping is reached by that loop; one
// added after it has finished first starts with the next user start.
void AppServices::addPerUser(std::unique_ptr<PerUserService> service) {
    m_perUser.push_back(std::move(service));
}

// A guest can be ready too; start() only leaves out the wake service and the permission request
// for one.
bool AppServices::ready() const {
    const auto& user = m_session.user();
    return user && !user->mustChangePassword && !user->emailVerificationRequired &&
           m_session.api().token().has_value();
}

// A change that keeps the same ready user does nothing, and a user who is present but not ready
// leaves running work alone. For example, user A starts as run 1; when B replaces A, stop() moves
// m_run to 2 and B starts as run 3.
QCoro::Task<> AppServices::onSession() {
    const auto& user = m_session.user();
    const std::optional<QString> uid = user ? std::optional<QString>(user->uid) : std::nullopt;
    QPointer<AppServices> self(this);
    if (ready() && uid != m_startedUid) {
        // Another ready user: the previous user's work stops first, so nothing
        // of theirs (sync store, caches) carries into the new user's.
        if (m_startedUid) {
            co_await stop();
            if (!self) co_return;
        }
        // Set before the first await in start(), so another change signal for this user finds the
        // id equal and does not start the work twice.
        m_startedUid = uid;
        const quint64 run = ++m_run;
        co_await start(*uid, run);
        co_return;
    }
    if (!user && m_startedUid) {
        // Cleared before stop() is awaited, so a further change signal without a user does not
        // stop the work a second time.
        m_startedUid.reset();
        co_await stop();
    }
}

// The id is taken by value because the coroutine outlives the caller's variables. After each await
// these services may be gone or the run replaced, so both are checked before any member is used
// again.
QCoro::Task<> AppServices::start(QString uid, quint64 run) {
    QPointer<AppServices> self(this);
    const auto payload = co_await LocalNotices::launchPayload();
    if (!self || !current(run)) co_return;
    // Not awaited, since it may wait for the splash while the services below still have to start.
    // Without a router attached the launch notice is not opened.
    if (payload && m_router) openNotice(m_router, *payload);

    // By index: a service added meanwhile joins at the end.
    for (size_t i = 0; i < m_perUser.size(); ++i) {
        co_await m_perUser[i]->startUser();
        if (!self || !current(run)) co_return;
    }

    // Read again here, because the session may have changed during the awaits above.
    const auto& user = m_session.user();
    if (user && !user->guest) {
        // An exception from reading the parameter becomes 0, so it does not cut the start short.
        const qint64 keepalive = [this] {
            try {
                return m_params->intOf(QStringLiteral("push.keepaliveStartSec"), 0);
            } catch (const std::exception&) {
                return qint64(0);
            }
        }();
        const QString wakeUrl = m_params->stringOf(QStringLiteral("push.wakeUrl"))
                                    .value_or(m_session.config().serverUrl());
        co_await WakeService::start(keepalive, wakeUrl);
        if (!self || !current(run)) co_return;
        SystemRinger::askPermissions();
    }
    // Reached only by a run that is still current; a replaced one ends without the signal.
    emit userStarted(uid);
}

// Steps stop in the order they started, not in reverse, so the realtime channel closes before the
// caches are cleared. Unlike start(), this does not give way to a newer run. It also runs when one
// user replaces another, so userStopped then comes before the new userStarted.
QCoro::Task<> AppServices::stop() {
    ++m_run; // a start still awaiting ends at its next step
    QPointer<AppServices> self(this);
    for (size_t i = 0; i < m_perUser.size(); ++i) {
        co_await m_perUser[i]->stopUser();
        if (!self) co_return;
    }
    emit userStopped();
}

void AppServices::onResumed() {
    if (ready()) m_calls->resumeAccepted();
}

// To be called once per router: each call adds a navigate connection, so a second call with the
// same router would open every call path twice.
void AppServices::attachRouter(RouteHost* router) {
    QPointer<RouteHost> guard(router);
    // The tap callback is the process's: it holds no raw pointer to these services.
    QPointer<AppServices> self(this);
    LocalNotices::init([self, guard](const QString& payload) {
        if (self) self->openNotice(guard, payload);
    });
    m_router = router;
    connect(m_calls.get(), &CallsService::navigate, this, [this, guard](const QString& path) {
        // This lambda captures nothing and gets its state as parameters, which are kept in the
        // coroutine's frame. Captures would belong to the temporary closure, which is gone by the
        // time the coroutine resumes.
        [](QPointer<RouteHost> router, QString path, Timers& timers) -> QCoro::Task<> {
            co_await afterSplash(router, timers);
            if (!router) co_return;
            qDebug().noquote() << "[p2p apel] deschid " + path + " (de pe " +
                                      router->currentPath() + ")";
            if (path.startsWith("/live/"))
                router->go(path);
            else
                router->push(path);
        }(guard, path, m_timers);
    });
}

// Returns at once for a null router or any location other than "/". Callers must check their
// router again afterwards, as it may be destroyed during the wait; the timer then ends it.
QCoro::Task<> AppServices::afterSplash(QPointer<RouteHost> router, Timers& timers) {
    if (!router || router->currentPath() != "/") co_return;
    // Ends on the first location other than "/", or quietly after 15 s.
    Latch left;
    Timer limit = timers.once(kSplashWaitMs, [&left] { left.open(false); });
    // The latch is also the connection's context, so the connection ends with this coroutine's
    // frame and cannot reach a dead latch.
    QObject::connect(router, &RouteHost::locationChanged, &left, [&left, router] {
        if (router && router->currentPath() != "/") left.open(true);
    });
    co_await left.wait();
}

// The prefix picks the page and the rest is the id; an unknown prefix gives nullopt, and
// openNotice() then does nothing. "post:g1" leads to the group g1, while "post:g1:p7" leads to the
// reels of g1 starting at p7. Only the first colon splits, so the part after it may contain more.
std::optional<AppServices::NoticeRoute> AppServices::noticeRoute(const QString& payload) {
    auto after = [&](const char* prefix) -> std::optional<QString> {
        const QString p = QString::fromLatin1(prefix);
        if (!payload.startsWith(p)) return std::nullopt;
        return payload.mid(p.size());
    };
    if (auto v = after("post:")) {
        const int colon = v->indexOf(':');
        if (colon < 0) return NoticeRoute{RoutePath("/groups").id(*v), false};
        return NoticeRoute{
            RoutePath("/reels").query("group", v->left(colon)).query("start", v->mid(colon + 1)),
            false};
    }
    if (auto v = after("chat:")) return NoticeRoute{RoutePath("/groups").id(*v).add("chat"), false};
    if (auto v = after("group:")) return NoticeRoute{RoutePath("/groups").id(*v), false};
    if (auto v = after("cal:")) return NoticeRoute{RoutePath("/calendar/programari").id(*v), false};
    if (auto v = after("live:")) return NoticeRoute{RoutePath("/live").id(*v), true};
    return std::nullopt;
}

// Both parameters are by value, as the wait can outlast the caller's own copies.
QCoro::Task<> AppServices::openNotice(QPointer<RouteHost> router, QString payload) {
    QPointer<AppServices> self(this);
    co_await afterSplash(router, m_timers);
    if (!self || !router) co_return;
    const auto route = noticeRoute(payload);
    if (!route) co_return;
    if (route->replace)
        router->go(route->location);
    else
        router->push(route->location);
}

rtc::RtcStack* AppServices::liveStack() {
    if (!m_liveStackTried) {
        // Set before the attempt, so a machine without a backend is tried once and later calls
        // return null straight away.
        m_liveStackTried = true;
        rtc::StackSettings settings;
        settings.serverUrl = m_session.config().serverUrl();
        settings.development = Env::isDev();
        m_liveStack = BackendModule::instance().makeRtcStack(settings);
        if (m_liveStack) {
            m_liveAudio = std::make_unique<AudioRecording>(*m_liveStack);
            initLowLatency(m_session.config().lowLatency(), *m_liveStack);
        }
    }
    return m_liveStack.get();
}

AudioRecording* AppServices::liveAudio() {
    // Makes the stack if nothing has asked for it yet, since the audio is created along with it.
    liveStack();
    return m_liveAudio.get();
}

// Only reads the backend's error and does not try to make the stack. With an error of "x" the text
// ends in " (x)"; with none it is the plain sentence.
QString AppServices::liveUnavailable() const {
    const QString why = BackendModule::instance().error();
    return why.isEmpty() ? liveUnavailableText()
                         : liveUnavailableText() + QStringLiteral(" (") + why + QLatin1Char(')');
}

QString AppServices::liveUnavailableText() {
    return QStringLiteral(
        "Transmisiunile live nu sunt disponibile în această versiune a aplicației.");
}

media::PlayerPtr AppServices::createPlayer() {
    // Goes straight to the backend, so playing a clip does not create the live stack.
    return BackendModule::instance().makePlayer();
}

} // namespace quorvane
