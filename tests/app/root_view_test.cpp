/*
 * Runs the app's window against a faked platform and checks how it starts, signs in and out,
 * routes, lays itself out and shuts down. The RootViewTest cases share a fixture that builds the
 * services over the session and then the view over both, with the view's time on a clock moved by
 * hand. Their steps alternate between waiting and acting, because replies come through the event
 * loop while the splash's pause ends only when that clock is pushed. The AppShellTest cases build
 * the shell or the services themselves, since they check destruction order and what still reaches
 * a router afterwards.
 */
#include "app/app_services.h"
#include "app/app_shell.h"
#include "app/route_host.h"
#include "app/tessaly_app.h"
#include "features/notify/local_notices.h"
#include "features/signaling/realtime.h"
#include "loaded_libraries.h"
#include "platform_fixture.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class RootViewTest : public PlatformFixture {
protected:
    // The view refers to the services and both refer to the session, which fixes this order. The
    // services run on the system timers and only the view gets `clock`, so pushing the clock
    // hurries the splash and not the services.
    void SetUp() override {
        PlatformFixture::SetUp();
        services = std::make_unique<AppServices>(*session, Timers::system());
        root = std::make_unique<TessalyApp>(*config, *session, *services, clock);
        root->resize(1280, 720);
        root->show();
    }
    // The view goes first because it refers to the services and the session. A test that ends
    // signed in is then logged out while the services still exist, and settle() gives what the
    // logout set off a chance to finish.
    void TearDown() override {
        root.reset();
        if (session->user()) run(session->logout());
        settle();
    }
    Router& router() { return root->router(); }
    // Advancing by 0 leaves the time where it was, so unlike pastTheSplashAt() this wait cannot
    // run out a pause by itself.
    bool at(const QString& path) {
        return waitUntil([&] {
            clock.advance(0);
            return router().path() == path;
        });
    }
    // The splash's pause starts when the config has come, which a busy
    // machine delivers late: keep its clock moving until the screen shows.
    bool pastTheSplashAt(const QString& path) {
        return waitUntil([&] {
            clock.advance(600);
            return router().path() == path;
        });
    }
    // Finds a child by type and object name, waiting until it is visible, since a screen may be
    // built some time after the path changes. Null means no such child turned up before the wait
    // ended, so callers assert the pointer before using it.
    template <typename W> W* find(const char* key) {
        W* w = nullptr;
        waitUntil(
            [&] { return (w = root->findChild<W*>(QString::fromLatin1(key))) && w->isVisible(); });
        return w;
    }
    // Does nothing unless QUORVANE_TEST_OUT names a folder, so ordinary runs skip the extra
    // settle(), which lets the screen finish painting before it is grabbed.
    void screenshot(const QString& name) {
        const QString out = qEnvironmentVariable("QUORVANE_TEST_OUT");
        if (out.isEmpty()) return;
        QDir().mkpath(out);
        settle(100);
        root->grab().save(out + "/" + name + ".png");
    }

    // Members are destroyed in reverse order, so the clock outlives the view that holds on to it,
    // and the services outlive the view too.
    ManualTimers clock;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<TessalyApp> root;
};

} // namespace

TEST_F(RootViewTest, SplashLoginHomeAndSignOut) {
    fake::FakeUser& ana = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    ana.displayName = "Ana Popescu";
    platform.groups.addGroup("g1", "Cartierul Florilor", ana.uid);
    fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    platform.groups.addGroup("g2", "Biblioteca de cartier", dan.uid, "startup");
    // Ana owns g1 and is only invited to g2, so her home screen has both a group and an invite to
    // load.
    platform.groups.addInvite("g2", dan.uid, ana.uid);

    EXPECT_EQ(router().path(), "/");
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/config").has_value(); }));
    ASSERT_TRUE(pastTheSplashAt("/login"));
    screenshot("app-login");

    auto* email = find<QLineEdit>("login-email");
    auto* password = find<QLineEdit>("login-password");
    ASSERT_TRUE(email && password);
    QTest::keyClicks(email, "ana@quorvane.test");
    QTest::keyClicks(password, "parola123");
    auto* submit = find<QAbstractButton>("login-submit");
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(at("/home"));
    // The path can change before the services have started for the new user, so their start is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return services->startedUid().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/invites").has_value(); }));
    screenshot("app-home");

    auto* exit = find<QAbstractButton>("home-exit");
    ASSERT_TRUE(exit);
    exit->click();
    ASSERT_TRUE(at("/login"));
    // Signing out has to undo three things: the screen, the services' started user and the stored
    // token.
    ASSERT_TRUE(waitUntil([&] { return !services->startedUid().has_value(); }));
    EXPECT_FALSE(config->token().has_value());
}

// The web engine and GStreamer load when a page, a clip or a live first needs
// them: starting, signing in and sitting on the home screen maps neither.
TEST_F(RootViewTest, StartsSignsInAndIdlesWithoutWebEngineOrGStreamer) {
    // Looked for twice: on the login screen, and again after home has made its requests and sat
    // idle, so a library pulled in late by home is caught as well.
    const QStringList heavy = {"libQt6WebEngine", "libgstreamer-1.0", "libgstbase-1.0"};
    platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/config").has_value(); }));
    ASSERT_TRUE(pastTheSplashAt("/login"));
    EXPECT_TRUE(loadedLibraries(heavy).isEmpty()) << loadedLibraries(heavy).join(' ').toStdString();
    auto* email = find<QLineEdit>("login-email");
    auto* password = find<QLineEdit>("login-password");
    auto* submit = find<QAbstractButton>("login-submit");
    ASSERT_TRUE(email && password && submit);
    QTest::keyClicks(email, "ana@quorvane.test");
    QTest::keyClicks(password, "parola123");
    submit->click();
    ASSERT_TRUE(at("/home"));
    ASSERT_TRUE(waitUntil([&] { return services->startedUid().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/invites").has_value(); }));
    settle(300);
    EXPECT_TRUE(loadedLibraries(heavy).isEmpty()) << loadedLibraries(heavy).join(' ').toStdString();
}

TEST_F(RootViewTest, SignedOutLocationsGoThroughTheSplashToLogin) {
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/config").has_value(); }));
    ASSERT_TRUE(pastTheSplashAt("/login"));
    // The wanted path travels with the redirects as an encoded query value: /groups/5 becomes
    // next=%2Fgroups%2F5 on the splash and from=%2Fgroups%2F5 on the login screen.
    router().go("/groups/5");
    EXPECT_EQ(router().location(), "/?next=%2Fgroups%2F5");
    // One config request came from the start and the second comes from the splash being shown
    // again; only then is its new pause pushed along.
    ASSERT_TRUE(
        waitUntil([&] { return platform.server.requestsTo("GET", "/api/config").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(600);
        return router().location().startsWith("/login?from=");
    }));
    EXPECT_EQ(router().location(), "/login?from=%2Fgroups%2F5");
}

namespace {
// Pairs of visible controls of `root` whose shown parts overlap; a control
// and the controls inside it are no pair.
QStringList overlaps(QWidget* root) {
    QList<QWidget*> shown;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            w->inherits("quorvane::EnvBadge") ||
            (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty());
        // A control scrolled out of view or wholly clipped by its parent has an empty visible
        // region and cannot collide with anything.
        if (control && w->isVisibleTo(root) && !w->visibleRegion().isEmpty()) shown << w;
    }
    // Visible regions are in each widget's own coordinates, so they are moved into those of `root`
    // before comparing. Rectangles that only touch do not intersect: one 10 wide at x 0 covers 0
    // to 9, and its neighbour starts at 10.
    auto area = [root](QWidget* w) {
        const QRect r = w->visibleRegion().boundingRect();
        return QRect(w->mapTo(root, r.topLeft()), r.size());
    };
    QStringList out;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
            if (area(a).intersects(area(b)))
                out << a->objectName() + "/" + a->metaObject()->className() + " × " +
                           b->objectName() + "/" + b->metaObject()->className();
        }
    return out;
}
} // namespace

TEST_F(RootViewTest, AtTheWindowsMinimumSizeNoControlsOverlap) {
    fake::FakeUser& ana = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    // Long names put the most strain on the narrowest layout.
    ana.displayName = "Ana Popescu-Dumitrescu";
    platform.groups.addGroup("g1", "Cartierul Florilor din Drumul Taberei", ana.uid);
    root->resize(AppShell::kMinimumSize);
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/config").has_value(); }));
    ASSERT_TRUE(pastTheSplashAt("/login"));
    // Laid out once the screen settles; a busy machine takes longer.
    const auto laidOut = [](QWidget* w) {
        return waitUntil([w] { return overlaps(w).isEmpty(); });
    };
    laidOut(root.get());
    // The wait's own result is not used; comparing the list with an empty one prints the colliding
    // pairs when it fails.
    EXPECT_EQ(overlaps(root.get()), QStringList()) << "login";

    run(session->login("ana@quorvane.test", "parola123"));
    router().go("/home");
    ASSERT_TRUE(at("/home"));
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/invites").has_value(); }));
    laidOut(root.get());
    EXPECT_EQ(overlaps(root.get()), QStringList()) << "home";
    for (const char* location : {"/signup", "/forgot", "/documentatie"}) {
        router().push(location);
        // Only the pushed screen's own children are measured, so the home screen below it in the
        // stack adds no pairs. The pop() brings home back before the next push.
        laidOut(router().topScreen());
        EXPECT_EQ(overlaps(router().topScreen()), QStringList()) << location;
        router().pop();
    }
}

namespace {
class AppShellTest : public PlatformFixture {};
} // namespace

TEST_F(AppShellTest,
       ClosingTheWindowWithRequestsInFlightEndsScreensThenServicesThenSessionAndSettings) {
    fake::FakeUser& ana = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    // With a token already in the settings the shell starts signed in, and the splash leads to
    // /home instead of /login.
    run(config->setToken(platform.accounts.issueToken(ana.id)));
    // The lists the home screen and the groups service ask for never answer.
    platform.server.setDelay("GET", "/api/groups", -1);
    platform.server.setDelay("GET", "/api/invites", -1);
    session.reset(); // the shell builds its own over the same settings

    ManualTimers clock;
    auto* window = new QMainWindow;
    auto* shell = new AppShell(*window);
    // The settings are moved into the shell, so from here on they live and die with it and the
    // fixture's `config` must not be used.
    shell->build(std::move(config), clock);
    window->resize(1000, 700);
    window->show();
    // Past the splash (its pause runs on the test's clock).
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(600);
        return shell->view()->router().path() == "/home";
    }));
    // The window must close while this request is open, so its arrival at the server is waited for
    // first.
    ASSERT_TRUE(
        waitUntil([&] { return !platform.server.requestsTo("GET", "/api/groups").isEmpty(); }));
    // The realtime channel's own handshake is the realtime client's matter.
    ASSERT_TRUE(waitUntil([&] { return shell->services()->realtime().connected(); }));
    EXPECT_EQ(window->minimumSize(), AppShell::kMinimumSize);
    EXPECT_FALSE(window->windowIcon().isNull());

    QStringList gone;
    auto note = [&gone](QObject* object, const char* name) {
        // QObject emits destroyed from its own destructor, after the derived part is gone, so
        // `gone` records the order in which the four finish.
        QObject::connect(object, &QObject::destroyed, [&gone, name] { gone << name; });
    };
    note(shell->view(), "screens");
    note(shell->services(), "services");
    note(shell->session(), "session");
    note(shell->config(), "settings");
    delete window;
    EXPECT_EQ(gone, (QStringList{"screens", "services", "session", "settings"}));
    // Gives events still queued when the window went a chance to run, so one that touches a
    // destroyed object shows up here.
    settle(50);
}

TEST_F(AppShellTest, ANoticeTappedAfterTheServicesWentReachesNothing) {
    // Records push() and go() in one list, as the test cares where a tap leads and not by which
    // call. It is declared before the services, which keep a pointer to it, and so outlives them.
    struct Host final : RouteHost {
        QStringList moves;
        QString currentPath() const override { return "/home"; }
        void push(const QString& l) override { moves << l; }
        void go(const QString& l) override { moves << l; }
    } host;
    auto services = std::make_unique<AppServices>(*session);
    services->attachRouter(&host);
    LocalNotices::tapped("group:g1");
    // The first tap has to arrive, or the silence after the second would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return host.moves.size() == 1; }));
    services.reset();
    LocalNotices::tapped("group:g2");
    settle(20);
    EXPECT_EQ(host.moves, QStringList{"/groups/g1"});
}
