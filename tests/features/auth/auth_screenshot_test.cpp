/*
 * Drives the account screens through the router, puts several of them in an error or notice state,
 * and saves a picture of each to the output folder. The pictures are not compared with a
 * reference, so how they look is left to the eye.
 */
#include "auth_fixture.h"

#include <QDir>
#include <QFileInfo>

using namespace quorvane;
using namespace quorvane::test;

namespace {

QString outDir() {
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("quorvane-test-out"));
    QDir().mkpath(dir);
    return dir;
}

class AuthScreenshot : public AuthFixture {
protected:
    void save(const QString& name) {
        // Handles the pending resize and layout events first, so the grab shows the screen at its
        // new size.
        QCoreApplication::processEvents();
        const QString file = QDir(outDir()).filePath(name);
        ASSERT_TRUE(router->grab().save(file));
        EXPECT_TRUE(QFileInfo::exists(file));
    }
};

TEST_F(AuthScreenshot, LoginScreenOnTheDesktopAndNarrow) {
    router->go("/login?confirmed=1");
    type("login-email", "ana@quorvane.test");
    type("login-password", "gresit");
    click("login-submit");
    ASSERT_TRUE(waitUntil([&] { return !shown("login-error").isEmpty(); }));
    router->resize(1280, 720);
    save("auth-login-desktop.png");
    router->resize(430, 900);
    save("auth-login-narrow.png");

    // The hero keeps its 16:9 frame at the body's width.
    auto* hero = find<QWidget>("login-hero");
    ASSERT_NE(hero, nullptr);
    // Integer division rounds down, hence the tolerance of one pixel: a width of 430 gives 241,
    // where the exact height is 241.875.
    EXPECT_NEAR(hero->height(), hero->width() * 9 / 16, 1);
}

TEST_F(AuthScreenshot, TheOtherAccountScreens) {
    router->resize(1280, 720);
    router->go("/signup");
    type("signup-password", "a");
    type("signup-password-again", "b");
    click("signup-submit");
    save("auth-signup.png");
    router->go("/forgot");
    save("auth-forgot.png");
    signInWith([](fake::FakeUser& u) {
        u.emailVerificationRequired = true;
        u.emailVerified = false;
    });
    router->go("/confirm-email");
    click("email-gate-resend");
    ASSERT_TRUE(waitUntil([&] { return !shown("email-gate-info").isEmpty(); }));
    save("auth-confirm-email.png");
    run(session->logout());
    signInWith([](fake::FakeUser& u) { u.mustChangePassword = true; });
    router->go("/change-password");
    save("auth-change-password.png");
    run(session->logout());
    // The splash waits on the fixture's virtual clock, which this test does not advance, so it is
    // still showing when grabbed.
    router->go("/");
    save("auth-splash.png");
}

} // namespace
