/*
 * Drives the screen that holds a signed-in user with an unconfirmed address at /confirm-email,
 * working its real widgets against a fake server. The tests share one start: SetUp signs such a
 * user in and the router turns /home into /confirm-email. From there a test edits the server's
 * user record or plants a reply, then clicks, types or resumes the app, waits for the request to
 * end and reads labels, location and request counts. Two tables run one body over several
 * outcomes, for correcting the address and for leaving by the exit button.
 */
#include "auth_fixture.h"
#include "features/auth/screens/confirm_email_screen.h"

#include <QWindowStateChangeEvent>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ConfirmEmailTest : public AuthFixture {
protected:
    void SetUp() override {
        AuthFixture::SetUp();
        // The reference is kept as a pointer to the fake server's own record, so a later change to
        // it alters what the server answers without a second sign-in.
        user = &signInWith([](fake::FakeUser& u) {
            u.emailVerificationRequired = true;
            u.emailVerified = false;
        });
        router->go("/home");
        // Asking for /home and landing here proves the redirect. A fatal failure in SetUp makes
        // GoogleTest skip the test body, which would otherwise call through a null gate().
        ASSERT_EQ(router->location(), "/confirm-email");
    }
    // Looked up afresh at each call because the router may have replaced the screen meanwhile;
    // null when another kind of screen is showing.
    ConfirmEmailScreen* gate() const { return qobject_cast<ConfirmEmailScreen*>(screen()); }
    // Changes only the server's record, as if the link in the mail had been opened elsewhere. The
    // app finds out when it next asks GET /api/me.
    void confirmOnServer() {
        user->emailVerificationRequired = false;
        user->emailVerified = true;
    }
    // Waits until the gate's action ended (or the gate is gone).
    bool idle() {
        // gate() is read again at each poll, so no pointer to a destroyed screen is held across
        // the wait.
        return waitUntil([&] { return !gate() || !gate()->busy(); });
    }

    fake::FakeUser* user = nullptr;
};

TEST_F(ConfirmEmailTest, ShowsTheAddressAndResendsTheMail) {
    EXPECT_EQ(find<QLabel>("email-gate-address")->text(), "ana@quorvane.test");
    EXPECT_EQ(find<QLabel>("email-gate")->text(),
              "Pentru a intra în aplicație, vă rugăm să confirmați adresa de email.");
    // The 100 ms delay keeps the request open while the busy state and the disabled buttons are
    // checked right after the click.
    platform.server.setDelay("POST", "/api/me/email/confirm", 100);
    click("email-gate-resend");
    EXPECT_TRUE(gate()->busy());
    // Disabled while the request runs.
    EXPECT_FALSE(find<QAbstractButton>("email-gate-exit")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("email-gate-save")->isEnabled());
    ASSERT_TRUE(idle());
    EXPECT_EQ(shown("email-gate-info"), ConfirmEmailScreen::sentText());
    EXPECT_TRUE(shown("email-gate-error").isEmpty());
    EXPECT_EQ(requestCount("POST", "/api/me/email/confirm"), 1);
    EXPECT_TRUE(find<QAbstractButton>("email-gate-exit")->isEnabled());
}

TEST_F(ConfirmEmailTest, ABlankCorrectionIsRefusedAndNothingIsSent) {
    type("email-gate-field", "   ");
    click("email-gate-save");
    ASSERT_TRUE(idle());
    EXPECT_EQ(shown("email-gate-error"), "Scrieți adresa de email corectă.");
    // Gives a wrongly sent request 30 ms to show up. Read at once, a count of 0 would prove
    // little.
    settle(30);
    EXPECT_EQ(requestCount("POST", "/api/me/email"), 0);
}

// One outcome of a correction: sent says whether the server could mail the new address, info is
// the exact text then shown. The name becomes the test's suffix, so it must be unique and made of
// plain letters and digits.
struct CorrectionCase {
    const char* name;
    bool sent;
    const char* info;
};

class ConfirmCorrection : public ConfirmEmailTest,
                          public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(ConfirmCorrection, ACorrectedAddressShowsAtOnceWithWhatHappenedToTheMail) {
    // The sent case uses the fake's own answer. For the other one a reply is built from a copy of
    // the user, which leaves the server's record as it was. The local shown hides the fixture's
    // shown() inside this block only.
    if (!GetParam().sent) {
        fake::FakeUser shown = *user;
        shown.email = "ana@corect.test";
        platform.server.setReply("POST", "/api/me/email",
                                 fake::Reply::json({{"user", shown.toJson()}, {"sent", false}}));
    }
    type("email-gate-field", "  ana@corect.test ");
    // Enter in the field sends it as the button does.
    QTest::keyClick(find<QLineEdit>("email-gate-field"), Qt::Key_Return);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastBody("POST", "/api/me/email")["email"], "ana@corect.test");
    EXPECT_EQ(shown("email-gate-info"), GetParam().info);
    // The field is emptied and the label takes over the new address in both cases, since the
    // address changed even when the mail did not go out.
    EXPECT_EQ(find<QLineEdit>("email-gate-field")->text(), "");
    EXPECT_EQ(find<QLabel>("email-gate-address")->text(), "ana@corect.test");
    EXPECT_EQ(router->location(), "/confirm-email");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfirmCorrection,
    ::testing::Values(
        CorrectionCase{"MailSent", true,
                       "Cererea a fost trimisă. Mergeți în contul dumneavoastră de email și "
                       "confirmați adresa."},
        CorrectionCase{"MailNotSent", false,
                       "Adresa a fost schimbată, dar emailul nu a putut fi trimis acum. Apăsați "
                       "„Retrimite emailul de confirmare”."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfirmEmailTest, AFailureWhileStillUnconfirmedIsShownInRed) {
    // After the refusal the app asks GET /api/me, and the user there is still unconfirmed, so the
    // server's text is shown. That makes the count of 2 below: one request from SetUp and this
    // one.
    platform.server.setReply("POST", "/api/me/email",
                             fake::Reply::error(400, "Adresa de e-mail nu este validă."));
    type("email-gate-field", "gresit");
    click("email-gate-save");
    ASSERT_TRUE(idle());
    EXPECT_EQ(shown("email-gate-error"), "Adresa de e-mail nu este validă.");
    EXPECT_EQ(find<QLabel>("email-gate-error")->palette().color(QPalette::WindowText),
              Palette::of(Palette::red));
    // The refused text stays in the field so the user can correct it instead of typing it again.
    EXPECT_EQ(find<QLineEdit>("email-gate-field")->text(), "gresit");
    // The failure first asked whether the address was confirmed meanwhile.
    EXPECT_EQ(requestCount("GET", "/api/me"), 2);
    EXPECT_EQ(router->location(), "/confirm-email");
}

TEST_F(ConfirmEmailTest, AFailureAfterTheAddressWasConfirmedSignsOutToTheLogin) {
    // Must come before the click: the check that follows the 409 then finds the address confirmed,
    // so the error gives way to a sign-out and the login with its notice.
    confirmOnServer();
    platform.server.setReply("POST", "/api/me/email/confirm",
                             fake::Reply::error(409, "Adresa este deja confirmată."));
    click("email-gate-resend");
    ASSERT_TRUE(waitForLocation("/login?confirmed=1"));
    EXPECT_FALSE(session->user().has_value());
    EXPECT_EQ(requestCount("POST", "/api/me/logout"), 1);
    EXPECT_EQ(shown("login-email-confirmed"),
              "Adresa de email a fost confirmată. Intrați în cont.");
}

TEST_F(ConfirmEmailTest, ComingBackToTheAppChecksTheAddress) {
    // Signing in has already asked GET /api/me, so the checks caused by resuming are counted from
    // here.
    const int before = requestCount("GET", "/api/me");
    gate()->applicationResumed();
    ASSERT_TRUE(waitUntil([&] { return requestCount("GET", "/api/me") == before + 1; }));
    settle(50);
    EXPECT_EQ(router->location(), "/confirm-email");
    EXPECT_TRUE(session->user().has_value());
    EXPECT_TRUE(shown("email-gate-error").isEmpty());

    // A failed check counts as unconfirmed and is not shown.
    platform.server.setReply("GET", "/api/me", fake::Reply::error(500, "Indisponibil"));
    gate()->applicationResumed();
    settle(100);
    EXPECT_EQ(router->location(), "/confirm-email");
    EXPECT_TRUE(shown("email-gate-error").isEmpty());
    // Without this the planted 500 would answer the next check too, and the confirmation could not
    // be noticed.
    platform.server.clearReplies();

    confirmOnServer();
    gate()->applicationResumed();
    EXPECT_TRUE(waitForLocation("/login?confirmed=1"));
    EXPECT_FALSE(session->user().has_value());
}

TEST_F(ConfirmEmailTest, ReturnsInQuickSuccessionRunOneCheckAtATime) {
    const int before = requestCount("GET", "/api/me");
    // Holds the first check open for 200 ms so that the second return falls inside it.
    platform.server.setDelay("GET", "/api/me", 200);
    // The window restored twice while the first check still waits.
    for (int i = 0; i < 2; ++i) {
        // The event carries the old state. Minimized before and not minimized now is how a window
        // learns that it was restored.
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        QCoreApplication::sendEvent(router->window(), &restored);
    }
    ASSERT_TRUE(waitUntil([&] { return requestCount("GET", "/api/me") == before + 1; }));
    // Twice the delay of the first check, so one that had been queued behind it would be counted
    // by now.
    settle(400);
    EXPECT_EQ(requestCount("GET", "/api/me"), before + 1);
    // Once it ended, the next return checks again.
    gate()->applicationResumed();
    EXPECT_TRUE(waitUntil([&] { return requestCount("GET", "/api/me") == before + 2; }));
}

// The state is what the server knows when the exit is clicked, and expected is the exact location
// reached. A failed check ends like an unconfirmed address, because only a clear answer may bring
// confirmed=1.
struct ExitCase {
    const char* name;
    enum { unconfirmed, confirmed, checkFails } state;
    const char* expected;
};

class ConfirmExit : public ConfirmEmailTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ConfirmExit, SignsOutAndGoesToTheLoginSayingWhetherTheAddressIsConfirmed) {
    if (GetParam().state == ExitCase::confirmed) confirmOnServer();
    if (GetParam().state == ExitCase::checkFails)
        platform.server.setReply("GET", "/api/me", fake::Reply::error(502, "Gateway"));
    click("email-gate-exit");
    ASSERT_TRUE(waitForLocation(GetParam().expected));
    EXPECT_FALSE(session->user().has_value());
    EXPECT_EQ(requestCount("POST", "/api/me/logout"), 1);
    // The second look after flush() catches a late navigation that would replace the location, for
    // example by plain /login without confirmed=1.
    flush();
    EXPECT_EQ(router->location(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfirmExit,
                         ::testing::Values(ExitCase{"Unconfirmed", ExitCase::unconfirmed, "/login"},
                                           ExitCase{"Confirmed", ExitCase::confirmed,
                                                    "/login?confirmed=1"},
                                           ExitCase{"CheckFails", ExitCase::checkFails, "/login"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfirmEmailTest, LeavingDuringARequestTouchesNothing) {
    fake::Reply refusal = fake::Reply::error(400, "Refuzat.");
    // Long enough for the sign-out and the move to /forgot to happen before the refusal arrives.
    refusal.delayMs = 150;
    platform.server.setReply("POST", "/api/me/email/confirm", refusal);
    click("email-gate-resend");
    run(session->logout());
    router->go("/forgot");
    flush();
    // Twice the delay, so the refusal has come back by the time the location and the count are
    // read. The single GET /api/me is the one from SetUp.
    settle(300);
    EXPECT_EQ(router->location(), "/forgot");
    // No confirmation check ran for a gate that is gone.
    EXPECT_EQ(requestCount("GET", "/api/me"), 1);
}

} // namespace
