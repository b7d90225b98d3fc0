#include "app/app_services.h"
#include "app/tessaly_app.h"
#include "platform_fixture.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class RootViewTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        services = std::make_unique<AppServices>(*session, Timers::system());
        root = std::make_unique<TessalyApp>(*config, *session, *services, clock);
        root->resize(1280, 720);
        root->show();
    }
    void TearDown() override {
        root.reset();
        if (session->user()) run(session->logout());
        settle();
    }
    Router& router() { return root->router(); }
    bool at(const QString& path) {
        return waitUntil([&] {
            clock.advance(0);
            return router().path() == path;
        });
    }
    template <typename W> W* find(const char* key) {
        W* w = nullptr;
        waitUntil([&] { return (w = root->findChild<W*>(QString::fromLatin1(key))) && w->isVisible(); });
        return w;
    }
    void screenshot(const QString& name) {
        const QString out = qEnvironmentVariable("QUORVANE_TEST_OUT");
        if (out.isEmpty()) return;
        QDir().mkpath(out);
        settle(100);
        root->grab().save(out + "/" + name + ".png");
    }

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
    platform.groups.addInvite("g2", dan.uid, ana.uid);

    EXPECT_EQ(router().path(), "/");
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/config").has_value(); }));
    settle();
    clock.advance(600);
    ASSERT_TRUE(at("/login"));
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
    ASSERT_TRUE(waitUntil([&] { return services->startedUid().has_value(); }));
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/invites").has_value(); }));
    screenshot("app-home");

    auto* exit = find<QAbstractButton>("home-exit");
    ASSERT_TRUE(exit);
    exit->click();
    ASSERT_TRUE(at("/login"));
    ASSERT_TRUE(waitUntil([&] { return !services->startedUid().has_value(); }));
    EXPECT_FALSE(config->token().has_value());
}

TEST_F(RootViewTest, SignedOutLocationsGoThroughTheSplashToLogin) {
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/config").has_value(); }));
    settle();
    clock.advance(600);
    ASSERT_TRUE(at("/login"));
    router().go("/groups/5");
    EXPECT_EQ(router().location(), "/?next=%2Fgroups%2F5");
    ASSERT_TRUE(waitUntil([&] { return platform.server.requestsTo("GET", "/api/config").size() == 2; }));
    settle();
    clock.advance(600);
    ASSERT_TRUE(waitUntil([&] { return router().location().startsWith("/login?from="); }));
    EXPECT_EQ(router().location(), "/login?from=%2Fgroups%2F5");
}
