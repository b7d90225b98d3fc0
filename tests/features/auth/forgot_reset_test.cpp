/*
 * Checks both halves of a password reset against a fake server: asking for the link, and setting a
 * new password with its token. ForgotSent builds the forgot screen by itself to choose the
 * environment, while the other tests go through the router and so can check locations and toasts
 * as well. A failure has to arrive as a toast and leave the screen idle, but a screen left during
 * its request must stay silent.
 */
#include "auth_fixture.h"
#include "features/auth/screens/forgot_screen.h"
#include "features/auth/screens/reset_screen.h"
#include "ui/kit/info_card.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ForgotResetTest : public AuthFixture {
protected:
    // Gives an empty string when there is no card, so a comparison fails with a message instead of
    // crashing the test.
    QString cardText() const {
        auto* card = find<InfoCard>("forgot-card");
        return card ? card->subtitleLabel()->text() : QString();
    }
};

// Pairs an environment with the card's exact text after a successful request. The Dev row alone
// expects the added hint about the server's log.
struct EnvCase {
    const char* name;
    AppEnv env;
    const char* sent;
};

class ForgotSent : public ForgotResetTest, public ::testing::WithParamInterface<EnvCase> {};

TEST_P(ForgotSent, OnlyTheDevelopmentBuildPointsAtTheServerLog) {
    platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    // The environment is a constructor argument, so the screen is created here without the router,
    // and its widgets are reached with findChild on this object.
    ForgotScreen forgot(*session, GetParam().env);
    forgot.resize(600, 700);
    forgot.show();
    EXPECT_EQ(forgot.findChild<InfoCard*>("forgot-card")->subtitleLabel()->text(),
              "We will send a secure reset link.");
    forgot.findChild<QLineEdit*>("forgot-email")->setText("  ana@quorvane.test ");
    QTest::mouseClick(forgot.findChild<QAbstractButton*>("forgot-send"), Qt::LeftButton);
    // Read straight after the click, before the wait lets the reply in; sent() then marks the end
    // of the request.
    EXPECT_TRUE(forgot.busy());
    ASSERT_TRUE(waitUntil([&] { return forgot.sent(); }));
    EXPECT_FALSE(forgot.busy());
    EXPECT_EQ(forgot.findChild<InfoCard*>("forgot-card")->subtitleLabel()->text(), GetParam().sent);
    EXPECT_EQ(lastBody("POST", "/api/auth/forgot")["email"], "ana@quorvane.test");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForgotSent,
    ::testing::Values(
        EnvCase{"Dev", AppEnv::dev,
                "Daca adresa exista, am trimis linkul. (Local: linkul apare in logul serverului.)"},
        EnvCase{"Test", AppEnv::test, "Daca adresa exista, am trimis linkul."},
        EnvCase{"Uat", AppEnv::uat, "Daca adresa exista, am trimis linkul."},
        EnvCase{"Prod", AppEnv::prod, "Daca adresa exista, am trimis linkul."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForgotResetTest, AFailedRequestIsAToastAndTheCardStaysAsItWas) {
    platform.server.setReply("POST", "/api/auth/forgot",
                             fake::Reply::error(429, "Prea multe cereri. Încearcă mai târziu."));
    router->go("/forgot");
    type("forgot-email", "ana@quorvane.test");
    click("forgot-send");
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Prea multe cereri. Încearcă mai târziu.");
    auto* forgot = qobject_cast<ForgotScreen*>(screen());
    // If sent() turned true here, the card would claim a link was mailed although the server
    // refused with 429.
    EXPECT_FALSE(forgot->sent());
    EXPECT_FALSE(forgot->busy());
    EXPECT_EQ(cardText(), "We will send a secure reset link.");
}

TEST_F(ForgotResetTest, ResetWithoutATokenSendsAnEmptyOneAndShowsTheRefusal) {
    router->go("/reset");
    type("reset-password", "parola-noua");
    click("reset-save");
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), "Codul de resetare nu este valid.");
    const Json body = lastBody("POST", "/api/auth/reset");
    EXPECT_EQ(body["token"], "");
    EXPECT_EQ(body["password"], "parola-noua");
    EXPECT_EQ(router->location(), "/reset");
    EXPECT_FALSE(qobject_cast<ResetScreen*>(screen())->busy());
}

TEST_F(ForgotResetTest, AResetWithTheMailedTokenSetsThePasswordAndGoesToLogin) {
    fake::FakeUser& u = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    // The token has a space and a slash on purpose. The address below carries them as %20 and %2F,
    // so the reset succeeds only if the query is decoded back to "tok 1/2".
    platform.accounts.resetTokens.insert("tok 1/2", u.id);
    router->go("/reset?token=tok%201%2F2");
    type("reset-password", " noua parola ");
    click("reset-save");
    ASSERT_TRUE(waitForLocation("/login"));
    EXPECT_EQ(toast(), "Parola a fost schimbata");
    // The outer spaces belong to the password and must survive. The reference u reads the account
    // as the server now holds it.
    EXPECT_EQ(u.password, " noua parola ");
}

TEST_F(ForgotResetTest, LeavingWhileTheRequestRunsShowsNoToast) {
    for (const QString& path : {QString("/api/auth/forgot"), QString("/api/auth/reset")}) {
        fake::Reply refusal = fake::Reply::error(400, "Refuzat.");
        // Both refusals take 150 ms, so each screen has been replaced before its own answer comes.
        refusal.delayMs = 150;
        platform.server.setReply("POST", path, refusal);
    }
    router->go("/forgot");
    click("forgot-send");
    router->go("/reset?token=t");
    click("reset-save");
    router->go("/login");
    flush();
    // Makes sure the reset request really went out; otherwise the missing toast would prove
    // nothing. The 300 ms after it outlast both delays.
    ASSERT_TRUE(waitUntil([&] { return requestCount("POST", "/api/auth/reset") == 1; }));
    settle(300);
    EXPECT_TRUE(toast().isEmpty());
    EXPECT_EQ(router->location(), "/login");
}

} // namespace
