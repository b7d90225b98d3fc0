/*
 * Tests the start-up screen, which signs in with a stored token, pauses, and then goes to a target
 * chosen from the sign-in and the next parameter. Two kinds of time meet here: replies are awaited
 * with waitUntil, while the pause runs on a fake clock that the tests move with clock.advance.
 * Tests therefore wait until the pause is pending before they advance, since earlier there is no
 * timer to run out. A separate test covers the welcome picture and the gradient painted without
 * it.
 */
#include "auth_fixture.h"
#include "features/auth/screens/splash_screen.h"
#include "features/auth/screens/welcome_picture.h"

#include <QImage>
#include <QPainter>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class SplashTest : public AuthFixture {
protected:
    // Starts the router on the splash and waits for the session to finish
    // signing in, when the 600 ms pause begins.
    void bootTo(const QString& start) {
        router->go(start);
        // A pending timer shows that start-up is over; the next line makes sure that a timer of
        // the splash's own length was started.
        ASSERT_TRUE(waitUntil([&] { return clock.pending() > 0; }));
        ASSERT_TRUE(clock.started().contains(SplashScreen::pauseMs));
    }
    SplashScreen* splash() const { return qobject_cast<SplashScreen*>(screen()); }
};

// The stored value says which token the device holds at start: none, one of an ordinary user, or
// one of a user who still has to confirm the address.
struct BootCase {
    const char* name;
    enum Stored { none, valid, unconfirmed } stored;
    const char* start;
    const char* expected;
};

class SplashRouting : public SplashTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(SplashRouting, GoesWhereTheSignInAndNextSay) {
    const BootCase& c = GetParam();
    // The token has to be stored before the router starts, as an earlier run would have left it,
    // because start-up signs in with it.
    if (c.stored != BootCase::none) {
        fake::FakeUser& u = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
        u.emailVerificationRequired = c.stored == BootCase::unconfirmed;
        run(config->setToken(platform.accounts.issueToken(u.id)));
    }
    bootTo(c.start);
    ASSERT_NE(splash(), nullptr);
    // The pause starts once "/me" answered (or was never needed).
    if (c.stored != BootCase::none) {
        EXPECT_EQ(requestCount("GET", "/api/me"), 1);
    }

    // One millisecond short, at 599 of 600, the splash must still be there; the last one moves it
    // on.
    clock.advance(SplashScreen::pauseMs - 1);
    EXPECT_EQ(router->path(), "/");
    clock.advance(1);
    EXPECT_EQ(router->location(), c.expected);
    EXPECT_EQ(router->depth(), 1);
    // Being sent to the login is not enough: the user and the stored token must both be gone, or
    // the next start would try that token again.
    if (c.stored == BootCase::unconfirmed) {
        EXPECT_FALSE(session->user().has_value());
        EXPECT_FALSE(config->token().has_value());
    }
}

// Signed in, next is followed only with a leading slash, otherwise /home is used. Signed out, it
// is passed on as from unchanged, even "x y", because the login screen applies the slash rule
// itself.
INSTANTIATE_TEST_SUITE_P(
    Table, SplashRouting,
    ::testing::Values(
        BootCase{"SignedInNoNext", BootCase::valid, "/", "/home"},
        BootCase{"SignedInWithNext", BootCase::valid, "/?next=%2Fgroups%2F5%3Ftab%3D2",
                 "/groups/5?tab=2"},
        BootCase{"SignedInNextWithoutSlash", BootCase::valid, "/?next=groups%2F5", "/home"},
        BootCase{"SignedOutNoNext", BootCase::none, "/", "/login"},
        BootCase{"SignedOutWithNext", BootCase::none, "/?next=%2Fgroups%2F5",
                 "/login?from=%2Fgroups%2F5"},
        BootCase{"SignedOutNextWithoutSlash", BootCase::none, "/?next=x%20y", "/login?from=x%20y"},
        BootCase{"UnconfirmedUserIsSignedOut", BootCase::unconfirmed, "/", "/login"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashTest, ASignedOutDeepLinkEndsThereAfterSigningIn) {
    platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    router->go("/groups/5");
    // The wanted page travels through three forms: /groups/5 becomes next on the splash, then from
    // on the login, and is opened after signing in.
    EXPECT_EQ(router->location(), "/?next=%2Fgroups%2F5");
    ASSERT_TRUE(waitUntil([&] { return clock.pending() > 0; }));
    clock.advance(SplashScreen::pauseMs);
    ASSERT_EQ(router->location(), "/login?from=%2Fgroups%2F5");

    type("login-email", "ana@quorvane.test");
    type("login-password", "parola123");
    click("login-submit");
    EXPECT_TRUE(waitForLocation("/groups/5"));
}

TEST_F(SplashTest, APageOpenedOverTheSplashStaysAndTheSplashGoesOnWhenItCloses) {
    fake::FakeUser& u = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    run(config->setToken(platform.accounts.issueToken(u.id)));
    bootTo("/");
    // A call or a notice opened on top while the splash still waits.
    router->push("/live/9?call=c1");
    // The pause ends while the splash is covered. Navigating now would close the page on top, so
    // the target is kept in pendingTarget() until the splash is uncovered.
    clock.advance(SplashScreen::pauseMs);
    EXPECT_EQ(router->location(), "/live/9?call=c1");
    EXPECT_EQ(router->depth(), 2);
    // The splash is no longer the current screen, so it is looked up among the router's children.
    auto* below = router->findChild<SplashScreen*>();
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->pendingTarget(), QString("/home"));

    // Closing the page is enough to set the splash going again; the clock is not advanced a second
    // time.
    router->pop();
    EXPECT_TRUE(waitForLocation("/home"));
    EXPECT_EQ(router->depth(), 1);
}

TEST_F(SplashTest, ASplashLeftDuringTheBootNavigatesNowhere) {
    bootTo("/");
    router->go("/forgot");
    flush();
    // The moment at which the pause would have ended. The splash is gone, so /home or /login must
    // not replace /forgot.
    clock.advance(SplashScreen::pauseMs);
    EXPECT_EQ(router->location(), "/forgot");
}

TEST_F(SplashTest, TheSplashAfterSigningOutLeavesANewSignInAlone) {
    signInWith();
    router->go("/home");
    // Slows the probe so that the old splash is still starting up when the user signs in again.
    platform.server.setDelay("GET", "/api/config", 300);
    // "Ieșire": the router shows the splash, whose probe is slow to answer.
    run(session->logout());
    ASSERT_EQ(router->path(), "/");
    ASSERT_TRUE(waitUntil([&] { return requestCount("GET", "/api/config") == 1; }));

    // The user signs in again before the splash's start-up ended, and "/me"
    // would fail if that start-up asked it.
    router->go("/login");
    platform.server.clearReplies();
    type("login-email", "ana@quorvane.test");
    type("login-password", "parola123");
    click("login-submit");
    ASSERT_TRUE(waitForLocation("/home"));
    // Planted only after the new sign-in is complete, so it can hit nothing but a request from the
    // old splash. A 502 there could otherwise cost the new user the session.
    platform.server.setReply("GET", "/api/me", fake::Reply::error(502, "Indisponibil"));
    // The splash's start-up ends (its pause begins).
    ASSERT_TRUE(waitUntil([&] { return clock.pending() > 0; }));
    settle(50);

    ASSERT_TRUE(session->user().has_value());
    EXPECT_TRUE(session->api().token().has_value());
    // The token on the device and the one in use must be the same, so neither was cleared or left
    // behind from before the sign-out.
    EXPECT_EQ(config->token(), session->api().token());
    EXPECT_EQ(router->location(), "/home");
}

TEST(WelcomePictureTest, TheCompiledInPictureLoadsAndAMissingOneFallsBackToTheGradient) {
    const QPixmap picture = WelcomePicture::pixmap();
    ASSERT_FALSE(picture.isNull());
    // Checks a ratio of 16 to 9 without division: 1280 by 720 gives 11520 on both sides.
    EXPECT_EQ(picture.width() * 9, picture.height() * 16);
    EXPECT_GE(picture.width(), 1280);

    WelcomePicture::setSource(":/assets/images/none.jpg");
    EXPECT_TRUE(WelcomePicture::pixmap().isNull());
    QImage drawn(160, 90, QImage::Format_RGB32);
    // White makes an unpainted area fail the bottom check, as its lightness is 255 and the limit
    // is 60.
    drawn.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the pixels are
        // read.
        QPainter p(&drawn);
        WelcomePicture::paint(p, QRectF(0, 0, 160, 90));
    }
    // The source is shared by the whole class, so it is set back before the checks; otherwise
    // later users would get the missing picture.
    WelcomePicture::setSource(WelcomePicture::defaultSource());
    // Blue at the top, dark navy at the bottom.
    const QColor top = drawn.pixelColor(80, 1);
    const QColor bottom = drawn.pixelColor(80, 88);
    EXPECT_GT(top.blue(), 200);
    EXPECT_LT(bottom.lightness(), 60);
    EXPECT_GT(bottom.blue(), bottom.red());
}

} // namespace
