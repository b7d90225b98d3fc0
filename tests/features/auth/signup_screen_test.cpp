/*
 * Tests creating an account: what is refused before sending, what reaches the server and where the
 * reply leads. fill() types the five fields, and each test submits by itself and then waits for a
 * location, an error or the session. Some tests rely on the fake server's own registration, while
 * SignupReplies and the leaving test plant a reply to decide which user comes back. An accepted
 * account ends on the confirmation gate or on the from path, and a refused one stays on the form.
 */
#include "auth_fixture.h"
#include "features/auth/screens/signup_screen.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class SignupTest : public AuthFixture {
protected:
    // Takes the repeated password separately so that a test can make the two differ. It does not
    // submit.
    void fill(const QString& invite, const QString& username, const QString& email,
              const QString& password, const QString& again) {
        type("signup-invite-code", invite);
        type("signup-username", username);
        type("signup-email", email);
        type("signup-password", password);
        type("signup-password-again", again);
    }
};

TEST_F(SignupTest, DifferentPasswordsAreRefusedOnTheDeviceAndNothingIsSent) {
    router->go("/signup");
    // Equal once trimmed, but the comparison is exact.
    fill("", "ion", "ion@quorvane.test", "parola123", "parola123 ");
    click("signup-submit");
    EXPECT_EQ(shown("signup-error"), "Parolele nu coincid");
    // Gives a request sent by mistake time to be counted before the check for 0.
    settle(50);
    EXPECT_EQ(requestCount("POST", "/api/auth/register"), 0);
    EXPECT_EQ(router->location(), "/signup");
}

TEST_F(SignupTest, AnAccountToConfirmIsToldOfTheMailAndHeldOnTheGate) {
    router->go("/signup");
    // Each field has its own rule here. An invite code of spaces counts as none, so its key is
    // left out of the body. The user name and the address lose their outer spaces, and the
    // password keeps its leading one.
    fill("   ", "  ion ", " ion@quorvane.test ", " parola123", " parola123");
    click("signup-submit");
    ASSERT_TRUE(waitForLocation("/confirm-email"));
    const Json body = lastBody("POST", "/api/auth/register");
    EXPECT_EQ(body["username"], "ion");
    EXPECT_EQ(body["email"], "ion@quorvane.test");
    EXPECT_EQ(body["password"], " parola123");
    EXPECT_FALSE(body.contains("inviteCode"));
    EXPECT_EQ(toast(), "Ți-am trimis un email la ion@quorvane.test: deschide linkul din el ca "
                       "să-ți confirmi adresa.");
    // An unconfirmed account keeps no token on the device.
    EXPECT_FALSE(config->token().has_value());
}

// The user is the record the server returns, and toast says whether a message must appear. A
// record without emailVerified is treated like a verified one; only an explicit false brings the
// toast.
struct ReplyCase {
    const char* name;
    Json user;
    bool toast;
};

class SignupReplies : public SignupTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(SignupReplies, TheMailToastFollowsAnExplicitlyUnverifiedAddressOnly) {
    const ReplyCase& c = GetParam();
    // All three rows end at /groups/3, even the one with emailVerified false: an unverified
    // address by itself brings the toast but not the gate.
    platform.server.setReply("POST", "/api/auth/register",
                             fake::Reply::json({{"token", "t-new"}, {"user", c.user}}));
    router->go("/signup?from=%2Fgroups%2F3");
    fill("R4TB-H8WN ", "ion", "ion@quorvane.test", "parola123", "parola123");
    click("signup-submit");
    ASSERT_TRUE(waitForLocation("/groups/3"));
    // The code was typed with a trailing space, which must be gone when it is sent.
    EXPECT_EQ(lastBody("POST", "/api/auth/register")["inviteCode"], "R4TB-H8WN");
    // Compares only whether a toast is there; its wording is checked in the gate test above.
    EXPECT_EQ(!toast().isEmpty(), c.toast);
}

INSTANTIATE_TEST_SUITE_P(Table, SignupReplies,
                         ::testing::Values(ReplyCase{"NoEmailVerifiedKey",
                                                     {{"id", 7},
                                                      {"uid", "u7"},
                                                      {"username", "ion"},
                                                      {"email", "ion@quorvane.test"}},
                                                     false},
                                           ReplyCase{"Verified",
                                                     {{"id", 7},
                                                      {"uid", "u7"},
                                                      {"username", "ion"},
                                                      {"email", "ion@quorvane.test"},
                                                      {"emailVerified", true}},
                                                     false},
                                           ReplyCase{"NotVerified",
                                                     {{"id", 7},
                                                      {"uid", "u7"},
                                                      {"username", "ion"},
                                                      {"email", "ion@quorvane.test"},
                                                      {"emailVerified", false}},
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignupTest, AServerRefusalShowsInRedAndKeepsTheForm) {
    platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    router->go("/signup");
    // The user name is new and only the address is taken, so the refusal can come from the address
    // alone.
    fill("", "ana2", "ana@quorvane.test", "parola123", "parola123");
    click("signup-submit");
    ASSERT_TRUE(waitUntil([&] { return !shown("signup-error").isEmpty(); }));
    EXPECT_EQ(shown("signup-error"), "Există deja un cont cu acest e-mail.");
    EXPECT_EQ(find<QLineEdit>("signup-username")->text(), "ana2");
    EXPECT_FALSE(qobject_cast<SignupScreen*>(screen())->busy());
    EXPECT_EQ(router->location(), "/signup");
}

TEST_F(SignupTest, TheLoginLinkClosesTheScreenOrGoesToLogin) {
    // Opened from the login, the screen lies above it at depth 2, and its link just closes it.
    router->go("/login");
    click("login-signup");
    ASSERT_EQ(router->depth(), 2);
    click("signup-login");
    EXPECT_EQ(router->location(), "/login");
    EXPECT_EQ(router->depth(), 1);

    // Opened directly, there is no login underneath to return to, so the link navigates instead.
    // Depth 1 in both cases shows that no second login was stacked.
    router->go("/signup");
    click("signup-login");
    EXPECT_EQ(router->location(), "/login");
    EXPECT_EQ(router->depth(), 1);
}

TEST_F(SignupTest, LeavingTheScreenWhileCreatingChangesNothingThere) {
    // A reply that would toast and navigate, had the screen stayed.
    fake::Reply reply = fake::Reply::json(
        {{"token", "t-new"},
         {"user", {{"id", 7}, {"uid", "u7"}, {"username", "ion"}, {"emailVerified", false}}}});
    // The delay makes the reply arrive after the move to /forgot.
    reply.delayMs = 200;
    platform.server.setReply("POST", "/api/auth/register", reply);
    router->go("/signup?from=%2Fgroups%2F3");
    fill("", "ion", "ion@quorvane.test", "parola123", "parola123");
    click("signup-submit");
    router->go("/forgot");
    flush();
    // The account is still signed in by the late reply. Once that is seen, the toast and the move
    // to /groups/3 would have followed within the short settle.
    ASSERT_TRUE(waitUntil([&] { return session->user().has_value(); }));
    settle(50);
    EXPECT_EQ(router->location(), "/forgot");
    EXPECT_TRUE(toast().isEmpty());
}

} // namespace
