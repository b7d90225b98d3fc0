/*
 * Builds the root widget and joins the services, the router and the screens. The constructor fills
 * one AppContext from the session and the services, creates the router over it, lets the features
 * register their routes, and then shows the router to the services through RouterHost. The order
 * counts: registration reads the context through the router, and the watchers need the router to
 * exist. Sign-out and resume pass between the services and this view through the hooks set here.
 */
#include "tessaly_app.h"

#include "app_services.h"
#include "core/app_config.h"
#include "core/session.h"
#include "features/auth/screens/auth_screens.h"
#include "features/calendar/screens/calendar_routes.h"
#include "features/chat/screens/chat_routes.h"
#include "features/creator/screens/creator_routes.h"
#include "features/decisions/screens/decision_routes.h"
#include "features/decisions/screens/group_process_routes.h"
#include "features/decisions/screens/proposal_routes.h"
#include "features/decisions/screens/votes_routes.h"
#include "features/docs/screens/docs_archive_screen.h"
#include "features/docs/screens/docs_editor_screen.h"
#include "features/docs/screens/docs_pick.h"
#include "features/docs/screens/docs_routes.h"
#include "features/domenii/screens/domenii_screen.h"
#include "features/geo/screens/loc_required_watcher.h"
#include "features/gog/screens/gog_routes.h"
#include "features/groups/screens/groups_routes.h"
#include "features/help/screens/help_routes.h"
#include "features/live/screens/live_routes.h"
#include "features/roles/screens/roles_routes.h"
#include "features/signaling/realtime.h"
#include "features/update/screens/update_frame.h"
#include "features/update/screens/update_watcher.h"
#include "route_host.h"
#include "rtc/rtc_stack.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/router/foreground_watch.h"
#include "ui/router/router.h"
#include "ui/shell/shell_pages.h"
#include "ui/shell/shell_screens.h"

#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#ifdef QUORVANE_HAS_WEB
#include "web/web_host.h"
#endif

namespace quorvane {

// The router as the services container sees it.
class RouterHost final : public RouteHost {
public:
    // Forwards signal to signal, so the services depend on RouteHost alone. The router is held by
    // reference and must exist whenever one of the moves is called.
    explicit RouterHost(Router& router, QObject* parent) : RouteHost(parent), m_router(router) {
        connect(&router, &Router::locationChanged, this, &RouteHost::locationChanged);
    }
    QString currentPath() const override { return m_router.path(); }
    void push(const QString& location) override { m_router.push(location); }
    void go(const QString& location) override { m_router.go(location); }

private:
    Router& m_router;
};

// The router's context must be filled before this call, with the session set: features read the
// session, the groups and the settings from it while they register.
void registerScreens(Router& router, Timers& timers) {
    // One line per feature: each registers its own routes and screens.
    registerAuthRoutes(router, timers);
    registerShellRoutes(router, timers);
    registerHelpRoutes(router);
    registerCalendarRoutes(router, *router.context().session, router.context().groups);
    registerGroupsRoutes(router, timers);
    registerDocsRoutes(router, timers);
    registerDocsEditorRoute(router, timers, webOfficeFrames());
    registerVotesRoutes(router, timers);
    registerDecisionRoutes(router, timers);
    registerGroupProcessRoutes(router);
    if (AppContext& c = router.context(); c.config && c.session)
        registerShellPages(router, *c.config, *c.session, c.groups, timers);
    if (AppContext& c = router.context(); c.session) {
        Api& api = c.session->api();
        // Adapts the domain picker to the type the roles screens take; no choice stays an empty
        // optional. The closure holds api and timers by reference, so both must outlive the
        // routes. As a coroutine it also reads them from the closure after the wait, so the stored
        // picker must live until a pick ends.
        DomainPicker pick = [&api,
                             &timers](QWidget* context) -> QCoro::Task<std::optional<DomCod>> {
            const std::optional<DomCaen> chosen = co_await pickDomeniu(context, api, timers);
            if (!chosen) co_return std::nullopt;
            co_return DomCod{chosen->cod, chosen->eticheta, chosen->nume};
        };
        registerRolesRoutes(router, *c.session, c.groups, std::move(pick));
    }
    registerGogRoutes(router, timers);
    registerProposalRoutes(router, timers);
    registerChatRoutes(router);
    registerLiveRoutes(router, timers);
    registerCreatorRoutes(router);
    registerDocsArchiveRoute(router);
}

namespace {

// A pick opened for a live ends with none at sign-out.
struct EndDocsPick final : PerUserService {
    // Nothing to begin, but the interface still needs a task that can be awaited.
    QCoro::Task<> startUser() override { co_return; }
    QCoro::Task<> stopUser() override {
        DocsPick::cancel();
        co_return;
    }
};

} // namespace

// The context keeps plain pointers to the settings, the session and the services, so all of them
// must outlive this view.
TessalyApp::TessalyApp(AppConfig& config, Session& session, AppServices& services, Timers& timers,
                       QWidget* parent)
    : QWidget(parent) {
    m_context.config = &config;
    m_context.session = &session;
    m_context.realtime = &services.realtime();
    m_context.params = &services.params();
    m_context.groups = &services.groups();
    m_context.calls = &services.calls();
    m_context.posts = &services.posts();
    m_context.chat = &services.chat();
    m_context.docs = &services.docs();
    // The window callback below may be called after this view is gone; the QPointer is null by
    // then and the callback gives an empty image.
    QPointer<QWidget> self(this);
    // Runs at each request for the live platform, not while the view is built. `told` is a shared
    // pointer so that copies of this function share one flag: the window callback is set on the
    // first call that gets a stack, and a call that gets none leaves it to a later one.
    m_context.live = [&services, self, told = std::make_shared<bool>(false)] {
        LivePlatform p;
        p.stack = services.liveStack();
        if (p.stack && !*told) {
            // Presenting a document shares this window.
            *told = true;
            // QWidget::grab() works on the GUI thread only, so the stack must call this there. The
            // top-level window is looked up at each call.
            p.stack->setOwnWindow([self] {
                QWidget* window = self ? self->window() : nullptr;
                return window ? window->grab().toImage() : QImage();
            });
        }
        p.audio = services.liveAudio();
        p.keeper = services.liveKeeper();
        // The reason is filled in only without a stack; audio and keeper are set either way.
        if (!p.stack) p.unavailable = services.liveUnavailable();
        return p;
    };
#ifdef QUORVANE_HAS_WEB
    m_context.clearWebCaches = [] { return web::clearWebCaches(); };
#endif

    // Every delay of the screens and controls under this view runs on `timers`.
    setTimersOf(this, &timers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_router = new Router(m_context, QStringLiteral("/"));
    registerScreens(*m_router, timers);
    layout->addWidget(new UpdateFrame(m_router, this));

    m_host = new RouterHost(*m_router, this);
    services.attachRouter(m_host);
    // The services take ownership, so the open pick is cancelled along with the other per-user
    // work.
    services.addPerUser(std::make_unique<EndDocsPick>());
    // With this view as the receiver, the connection ends when the view does; the same holds for
    // the toast below.
    connect(&m_router->foreground(), &ForegroundWatch::returned, this,
            [&services] { services.onResumed(); });
    connect(&services, &AppServices::filesDamaged, this,
            [this](const QString& text) { showToast(this, text); });
    m_updates = std::make_unique<UpdateWatcher>(*m_router);
    m_updates->start();
    m_locRequired = std::make_unique<LocRequiredWatcher>(*m_router);
    m_locRequired->start();
    // Last, so that the routes, the host and both watchers are in place before the router begins.
    m_router->start();
}

// Runs before QWidget deletes its children, so the watchers stop while the widgets under this view
// still exist.
TessalyApp::~TessalyApp() {
    m_updates->stop();
    m_locRequired->stop();
}

} // namespace quorvane
