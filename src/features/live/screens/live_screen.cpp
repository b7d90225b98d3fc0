/*
 * Runs the page of one live from its first request to its farewell. start() reads the live,
 * creates a LiveSession as a child of the page and starts it; from then on the session's changes
 * arrive in onChange(), which may start the screen share, move on to the summary or call
 * rebuild(). rebuild() picks the view from the failure, the session's end and the call id, in that
 * order, and showView() swaps it in. On destruction the session is moved out of the page so that
 * it can finish leaving without it.
 */
#include "live_screen.h"

#include "chat_drawer.h"
#include "core/app_config.h"
#include "core/device_info.h"
#include "core/failure.h"
#include "core/live_records.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/live/stage_layouts.h"
#include "features/params/params_service.h"
#include "live/live_handover.h"
#include "live/live_session.h"
#include "live/live_view_facts.h"
#include "live_body.h"
#include "screen_pick_page.h"
#include "ui/kit/exit_hooks.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/toast.h"
#include "ui/router/router.h"

#include <QDebug>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quorvane {

namespace {

void liveLog(const QString& line) {
    qInfo().noquote() << "[p2p live]" << line;
}

// A free coroutine, so nothing it needs lives in a lambda that may be gone.
QCoro::Task<std::optional<rtc::DesktopSource>> pickOn(QPointer<QWidget> context,
                                                      rtc::RtcStack* stack, Timers* timers) {
    // The stack is null until start() has fetched the platform, so a pick asked for earlier ends
    // without a source.
    if (!context || !stack) co_return std::nullopt;
    co_return co_await ScreenPickPage::pick(context, *stack, *timers);
}

// Leaves, then lets go: the session finishes leaving after its page has gone.
QCoro::Task<> retire(QPointer<LiveSession> session) {
    // The guarded pointer is a by-value parameter, so it lives in the coroutine and not in the
    // page that called it.
    if (!session) co_return;
    co_await session->leave();
    // The session may be deleted by its new parent while it is leaving.
    if (!session) co_return;
    session->dispose();
    session->deleteLater();
}

QWidget* loadingView() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("live-loading"));
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QStringLiteral("#live-loading { background: #0B0F1A; }"));
    auto* col = new QVBoxLayout(page);
    auto* spin = new QProgressBar(page);
    // An empty range turns the bar into a busy indicator with no percentage.
    spin->setRange(0, 0);
    spin->setTextVisible(false);
    spin->setFixedSize(120, 6);
    col->addWidget(spin, 0, Qt::AlignCenter);
    return page;
}

} // namespace

LiveScreen::LiveScreen(AppContext& context, Timers& timers, QString liveId,
                       std::optional<QString> callId, bool audioOnly, QWidget* parent)
    : QWidget(parent), m_context(context), m_timers(timers), m_liveId(std::move(liveId)),
      m_callId(std::move(callId)), m_audioOnly(audioOnly) {
    setObjectName(QStringLiteral("live-screen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#live-screen { background: white; }"));
    m_stack = new QStackedLayout(this);
    // Only the first live page after the pre-live check opens on the screen.
    m_screenAtStart = LiveHandover::pendingShowScreen;
    LiveHandover::pendingShowScreen = false;
    QPointer<LiveScreen> self(this);
    m_life = new ExitHook(
        [self]() -> QCoro::Task<> {
            if (self) co_await self->quit();
        },
        this);
    // The loading view must be in place first: start() runs at once up to its first wait, and a
    // later rebuild() replaces whatever is shown.
    showView(View::loading, loadingView());
    start();
}

LiveScreen::~LiveScreen() {
    // Deleted by hand, ahead of the other children, so the hook is gone before the session is
    // handed over.
    delete m_life;
    m_life = nullptr;
    if (!m_live) return;
    // Leaving can still emit changes; without this they would reach onChange() and build views in
    // a page that is being destroyed.
    disconnect(m_live, nullptr, this, nullptr);
    // Disposing of the page only leaves, even for the creator.
    m_live->setParent(m_platform.keeper);
    // No longer a child of the page, the session isn't deleted along with it. The task is dropped
    // and runs on until the session has left and been disposed of.
    retire(m_live);
}

LiveSession* LiveScreen::session() const {
    return m_live;
}
EndedView* LiveScreen::endedView() const {
    return m_ended;
}
LiveBody* LiveScreen::body() const {
    return m_body;
}
CallVideo* LiveScreen::callVideo() const {
    return m_callVideo;
}

ParticipantsChatDrawer* LiveScreen::drawer() const {
    return m_drawer;
}

void LiveScreen::toggleDrawer() {
    // A drawer that is already closing counts as none, so a toggle at that moment goes on to open
    // a new one.
    if (m_drawer && !m_drawer->closing()) {
        m_drawer->dismiss();
        return;
    }
    // Checked after the closing branch: an open drawer can still be dismissed once the live has
    // ended, but no new one opens.
    if (!m_live || m_live->ended()) return;
    m_drawer = new ParticipantsChatDrawer(*m_live, m_timers, this);
    connect(m_drawer, &ParticipantsChatDrawer::closed, this, [this] { m_drawer = nullptr; });
}

// The returned function captures plain values and a guarded pointer rather than `this`, so it may
// be kept beyond the page. It holds the stack as it is at this call, so take it after the platform
// is set.
ScreenPick LiveScreen::screenPick() {
    QPointer<QWidget> context(this);
    rtc::RtcStack* stack = m_platform.stack;
    Timers* timers = &m_timers;
    return [context, stack, timers] { return pickOn(context, stack, timers); };
}

QCoro::Task<> LiveScreen::start() {
    QPointer<LiveScreen> self(this);
    liveLog(QStringLiteral("deschid ") + m_liveId +
            (m_callId ? QStringLiteral(" (apelul ") + *m_callId + QLatin1Char(')') : QString()));
    co_await StageLayouts::load();
    // The page can go while the layouts load; the guard is then null and the coroutine stops
    // before touching a member.
    if (!self || !m_context.session) co_return;
    Session& session = *m_context.session;
    const qint64 sourceMaxChildren =
        m_context.params ? m_context.params->intOf(QStringLiteral("live.sourceMaxChildren"), 4) : 4;
    try {
        const Json reply =
            co_await session.api().get(RoutePath(QStringLiteral("/lives")).id(m_liveId));
        if (!self) co_return;
        // Thrown so that a malformed reply takes the same way as a failed request: the catch
        // below, then the failure view.
        if (!reply.is_object()) throw Failure(QStringLiteral("Răspuns nevalid de la server."));
        const LiveInfo live = LiveInfo::fromJson(reply);
        liveLog(m_liveId + QStringLiteral(" e ") + live.status +
                QStringLiteral("; pornesc sesiunea"));
        // A live that is already over gets no session. Its detail travels as a failure, and
        // m_endedBeforeEntry only changes the title above it.
        if (live.status == QLatin1String("ENDED")) {
            m_endedBeforeEntry = true;
            m_failure = liveview::endedDetail(live);
            rebuild();
            co_return;
        }
        // Fetched only once the live is known to be open. Both the stack and the audio are
        // required, while a missing probe falls back to the system's.
        m_platform = m_context.live ? m_context.live() : LivePlatform{};
        if (!m_platform.stack || !m_platform.audio)
            throw Failure(m_platform.unavailable.isEmpty()
                              ? QStringLiteral("Transmisiunile live nu sunt disponibile.")
                              : m_platform.unavailable);
        const auto& user = session.user();
        LiveSession::Params p;
        p.liveId = m_liveId;
        p.groupId = live.groupId;
        p.audioOnly = m_audioOnly;
        // Without a signed-in user this is false, so the page enters as a guest.
        p.isCreator = user && live.creatorId == user->id;
        p.maxVideoGuests = int(live.maxVideoGuests);
        p.sourceMaxChildren = int(sourceMaxChildren);
        DeviceProbe& probe = m_platform.probe ? *m_platform.probe : DeviceProbe::system();
        m_live = new LiveSession(
            session, p, LiveSession::Deps{*m_platform.stack, *m_platform.audio, m_timers, probe},
            this);
        // Connected before start(), so that changes and toasts from the very first step are seen.
        connect(m_live, &LiveSession::changed, this, &LiveScreen::onChange);
        connect(m_live, &LiveSession::toast, this,
                [this](const QString& text) { showToast(this, text); });
        // Replaces the loading view right away; the live or call view then follows the session
        // while it is still starting.
        rebuild();
        QPointer<LiveSession> started(m_live);
        co_await started->start();
    } catch (const std::exception& e) {
        liveLog(m_liveId + QStringLiteral(" nu pornește: ") + failureText(e));
        if (!self) co_return;
        m_failure = failureText(e);
        rebuild();
    }
}

void LiveScreen::onChange() {
    if (!m_live) return;
    LiveSession& s = *m_live;
    // Waits through as many changes as it takes until the session has joined as the source and has
    // an engine. The flag drops before startScreen(), since a change emitted from there would come
    // back here and start a second share.
    if (m_screenAtStart && s.joined() && s.isSource() && s.engine()) {
        m_screenAtStart = false;
        s.startScreen(screenPick());
    }
    // The source of a live that ended normally goes to the summary. m_left lets this happen once;
    // a later change falls through to rebuild() and its ended view.
    if (s.ended() && s.isSource() && s.endCode() == QStringLiteral("ended") && !m_left) {
        m_left = true;
        if (Router* r = Router::forNavigation(this))
            r->replacePage(this, RoutePath(QStringLiteral("/summary")).id(m_liveId));
        return;
    }
    rebuild();
}

// The new content becomes current before the old is deleted, so the stack is never empty in
// between. The guarded pointers to views inside the old content turn null by themselves, and the
// default key clears that of an earlier ended view.
void LiveScreen::showView(View view, QWidget* content, const QString& endedKey) {
    m_view = view;
    m_endedKey = endedKey;
    QWidget* old = m_content;
    m_content = content;
    m_stack->addWidget(content);
    m_stack->setCurrentWidget(content);
    delete old;
}

void LiveScreen::rebuild() {
    // A failure outranks the session's state, so once it is set later changes keep showing it.
    if (m_failure) {
        const QString title = m_endedBeforeEntry ? QStringLiteral("Live încheiat")
                                                 : QStringLiteral("Nu pot intra în live");
        const QString key = QStringLiteral("failure:") + title + *m_failure;
        // Changes keep coming after the end; with an equal key the view stays as it is, along with
        // its focus and scroll.
        if (m_view == View::ended && m_endedKey == key) return;
        auto* view = new EndedView(title, *m_failure, false, m_liveId);
        m_ended = view;
        showView(View::ended, view, key);
        return;
    }
    if (!m_live) return; // still loading
    LiveSession& s = *m_live;
    if (s.ended()) {
        // Ringing is ended once per page, though this branch runs again at each change after the
        // end.
        if (m_callId && !m_left) {
            m_left = true;
            if (endCallRinging) endCallRinging(*m_callId);
        }
        const QString title = liveview::endTitle(s.endCode());
        // The source flag is part of the key: the same title gives a key ending in 1 for the
        // source and in 0 for a guest, so a change of role builds a new view.
        const QString key = QStringLiteral("ended:") + title + QString::number(int(s.isSource()));
        if (m_view == View::ended && m_endedKey == key) return;
        auto* view = new EndedView(title, QString(), s.isSource(), m_liveId);
        m_ended = view;
        showView(View::ended, view, key);
        return;
    }
    if (!m_callId) {
        // The body is made on the first pass and refreshed in place afterwards. The null check
        // covers a body that was deleted while the view still says live.
        if (m_view != View::live || !m_body) {
            m_body = new LiveBody(s, screenPick(), m_context.config);
            showView(View::live, new PhoneBody(m_body, 720));
        } else {
            m_body->rebuild();
        }
        return;
    }
    if (m_view != View::call || !m_callVideo) {
        m_callVideo = new CallVideo(s, m_context.config);
        showView(View::call, new PhoneBody(m_callVideo, 720));
    } else {
        m_callVideo->rebuild();
    }
}

// Works on a local guarded pointer, so nothing of the page is read after the wait. The end must be
// sent before leaving, and a live that has already ended is not ended again.
QCoro::Task<> LiveScreen::quit() {
    QPointer<LiveSession> s(m_live);
    if (!s) co_return;
    if (s->isSource() && !s->ended()) s->endLive();
    co_await s->leave();
}

} // namespace quorvane
