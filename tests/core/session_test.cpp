/*
 * Drives Session through sign-in, registration, start-up, account changes and sign-out against the
 * fake platform's server. The tests compare the places where a token can be: the session's api,
 * the config and the secret store. Prepared replies force failures, and recorded requests show
 * what was sent. Each QSignalSpy is created after the setup, so that its count covers the step
 * under test. The last test lets two steps overlap to check which of them may write.
 */
#include "platform_fixture.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

namespace {
class SessionTest : public PlatformFixture {
protected:
    // Returns a reference to the platform's own user, so a test can change its flags after adding
    // it. Tests that sign in as ana rely on this address and password.
    fake::FakeUser& ana() {
        fake::FakeUser& u = platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
        return u;
    }
    // Turns a missing token into a null QString, so that it can be compared directly with the
    // api's token.
    QString storedToken() { return config->token().value_or(QString()); }
};
} // namespace

TEST_F(SessionTest, LoginStoresTheTokenAndNotifies) {
    ana();
    QSignalSpy spy(session.get(), &Session::changed);
    run(session->login("ana@quorvane.test", "parola123"));
    ASSERT_TRUE(session->user());
    EXPECT_EQ(session->user()->username, "ana");
    EXPECT_TRUE(session->api().token().has_value());
    // The same token must be in the api and in the config. It is kept among the secrets, and its
    // key must not show up in the preferences file.
    EXPECT_EQ(storedToken(), *session->api().token());
    EXPECT_TRUE(secrets->contains("auth_token"));
    EXPECT_FALSE(prefsFile().contains("auth_token"));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SessionTest, LoginFailureShowsTheServerMessage) {
    ana();
    // A try block instead of EXPECT_THROW, because the message is checked too. ADD_FAILURE catches
    // the case where the login wrongly succeeds.
    try {
        run(session->login("ana@quorvane.test", "gresit"));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "E-mail sau parolă greșită.");
    }
    EXPECT_FALSE(session->user());
    EXPECT_FALSE(config->token());
}

TEST_F(SessionTest, UnconfirmedLoginKeepsTheTokenInMemoryOnly) {
    // An older token is stored first, so the test shows that an unconfirmed login removes it and
    // does not merely skip storing the new one.
    run(config->setToken(QString("vechi")));
    ana().emailVerificationRequired = true;
    QSignalSpy spy(session.get(), &Session::changed);
    run(session->login("ana@quorvane.test", "parola123"));
    EXPECT_TRUE(session->api().token().has_value());
    EXPECT_FALSE(config->token());
    EXPECT_TRUE(session->user()->emailVerificationRequired);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SessionTest, SignInReplyWithoutUserKeepsTheTokenAndFails) {
    // The reply has a token but no user. The api takes the token before the user is read, so "t9"
    // stays in memory while the login throws, nothing is stored and no signal is sent.
    platform.server.setReply("POST", "/api/auth/login", fake::Reply::json({{"token", "t9"}}));
    QSignalSpy spy(session.get(), &Session::changed);
    EXPECT_THROW(run(session->login("a", "b")), JsonTypeError);
    EXPECT_EQ(session->api().token(), "t9");
    EXPECT_FALSE(session->user());
    EXPECT_FALSE(config->token());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SessionTest, RegisterSendsTheInviteCodeOnlyWhenGiven) {
    // An empty invite code leaves the key out of the body altogether, which the exact dump shows.
    run(session->registerAccount("dan", "dan@quorvane.test", "parola123", ""));
    EXPECT_EQ(platform.server.last("POST", "/api/auth/register")->json().dump(),
              R"({"username":"dan","email":"dan@quorvane.test","password":"parola123"})");
    run(session->registerAccount("eva", "eva@quorvane.test", "parola123", "COD1"));
    EXPECT_EQ(platform.server.last("POST", "/api/auth/register")->json()["inviteCode"], "COD1");
}

TEST_F(SessionTest, BootstrapWithAStoredToken) {
    fake::FakeUser& u = ana();
    // Stored after the fixture has built the session, which works because bootstrap looks the
    // token up when it runs.
    run(config->setToken(platform.accounts.issueToken(u.id)));
    QSignalSpy spy(session.get(), &Session::changed);
    EXPECT_TRUE(run(session->bootstrap()));
    EXPECT_EQ(session->user()->id, u.id);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(platform.server.last("GET", "/api/config"));
}

TEST_F(SessionTest, BootstrapCases) {
    struct Row {
        const char* name;
        bool storeToken;
        std::function<void(fake::FakePlatform&)> arrange;
        // False in every row: whatever stops the bootstrap, no token is left in the store.
        bool keepsStoredToken;
        // Also sets the expected number of changed signals: one when a logout is posted, otherwise
        // none.
        bool postsLogout;
    };
    const std::vector<Row> rows{
        {"no stored token", false, [](fake::FakePlatform&) {}, false, false},
        {"server unreachable for /me", true,
         [](fake::FakePlatform& p) {
             p.server.setReply("GET", "/api/me", fake::Reply::error(502, "x"));
         },
         false, false},
        {"/config failing is ignored, /me wrong shape", true,
         [](fake::FakePlatform& p) {
             p.server.setReply("GET", "/api/config", fake::Reply::raw(500, "oops"));
             p.server.setReply("GET", "/api/me", fake::Reply::json({{"user", "ana"}}));
         },
         false, false},
        {"e-mail still unconfirmed", true,
         [](fake::FakePlatform& p) { p.accounts.all().last()->emailVerificationRequired = true; },
         false, true},
    };
    int n = 0;
    for (const auto& row : rows) {
        // The platform and config are shared by the rows, so replies and requests are cleared and
        // the session is rebuilt. Otherwise an earlier row's logout request could satisfy a later
        // row's check.
        platform.server.clearReplies();
        platform.server.clearRequests();
        session = std::make_unique<Session>(*config);
        ++n;
        // Each row needs its own name and address, u1, u2 and so on, since earlier users remain.
        // The user must be added before arrange runs, because the last row sets its flag on the
        // newest account.
        fake::FakeUser& u =
            platform.accounts.addUser(QString("u%1").arg(n), QString("u%1@q.test").arg(n), "p");
        if (row.storeToken) run(config->setToken(platform.accounts.issueToken(u.id)));
        row.arrange(platform);
        QSignalSpy spy(session.get(), &Session::changed);
        EXPECT_FALSE(run(session->bootstrap())) << row.name;
        EXPECT_FALSE(session->user()) << row.name;
        EXPECT_FALSE(session->api().token()) << row.name;
        EXPECT_EQ(config->token().has_value(), row.keepsStoredToken) << row.name;
        EXPECT_EQ(platform.server.last("POST", "/api/me/logout").has_value(), row.postsLogout)
            << row.name;
        EXPECT_EQ(spy.count(), row.postsLogout ? 1 : 0) << row.name;
    }
}

TEST_F(SessionTest, BootstrapWithTheServerDownForgetsTheToken) {
    run(config->setToken(QString("t")));
    // Points at a port where no server is expected, so the requests fail to connect instead of
    // getting an error reply.
    config->setServerUrl("http://127.0.0.1:1");
    EXPECT_FALSE(run(session->bootstrap()));
    EXPECT_FALSE(config->token());
}

TEST_F(SessionTest, LogoutClearsEverythingEvenWithTheServerDown) {
    ana();
    run(session->login("ana@quorvane.test", "parola123"));
    // Changed after the login, which still needs the fake server. The logout must then finish
    // without throwing and clear the user and both tokens.
    config->setServerUrl("http://127.0.0.1:1");
    QSignalSpy spy(session.get(), &Session::changed);
    run(session->logout());
    EXPECT_FALSE(session->user());
    EXPECT_FALSE(session->api().token());
    EXPECT_FALSE(config->token());
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(SessionTest, AccountOperationsReplaceTheUser) {
    ana();
    run(session->login("ana@quorvane.test", "parola123"));

    run(session->updateProfile("Ana P.", "Despre mine"));
    EXPECT_EQ(session->user()->displayName, "Ana P.");
    EXPECT_EQ(platform.server.last("PUT", "/api/me")->json().dump(),
              R"({"displayName":"Ana P.","bio":"Despre mine"})");

    // The result tells whether a confirmation was sent, and emailConfirmedNow stays false because
    // nobody has confirmed the new address.
    EXPECT_TRUE(run(session->changeEmail("ana2@quorvane.test")));
    EXPECT_EQ(session->user()->email, "ana2@quorvane.test");
    EXPECT_FALSE(run(session->emailConfirmedNow()));

    // Here "sent" is the text "true" and not a truth value, so the result is false, yet the user
    // from the same reply still replaces the old one.
    platform.server.setReply(
        "POST", "/api/me/email",
        fake::Reply::json({{"user", {{"id", 1}, {"email", "x@y.ro"}}}, {"sent", "true"}}));
    EXPECT_FALSE(run(session->changeEmail("x@y.ro")));
    EXPECT_EQ(session->user()->email, "x@y.ro");

    // The wrong old password must throw. The body checked below belongs to the later, successful
    // request, since last() gives the newest one.
    EXPECT_THROW(run(session->changePassword("gresit", "parola-noua")), ApiError);
    platform.server.clearReply("POST", "/api/me/email");
    run(session->changePassword("parola123", "parola-noua"));
    EXPECT_EQ(platform.server.last("POST", "/api/me/password")->json().dump(),
              R"({"oldPassword":"parola123","newPassword":"parola-noua"})");
}

TEST_F(SessionTest, RefreshMeIgnoresFailures) {
    ana();
    run(session->login("ana@quorvane.test", "parola123"));
    // The failed refresh must not throw, sign the user out or send a signal.
    platform.server.setReply("GET", "/api/me", fake::Reply::error(500, "x"));
    QSignalSpy spy(session.get(), &Session::changed);
    run(session->refreshMe());
    EXPECT_TRUE(session->user());
    EXPECT_EQ(spy.count(), 0);

    // Without a token there is nothing to ask for. The requests are cleared first, so that an
    // empty list proves that refreshMe sent none.
    session->api().setToken(std::nullopt);
    platform.server.clearRequests();
    run(session->refreshMe());
    EXPECT_TRUE(platform.server.requests().isEmpty());
}

TEST_F(SessionTest, ForgotAndResetPassRepliesThrough) {
    ana();
    run(session->forgot("ana@quorvane.test"));
    ASSERT_EQ(platform.accounts.resetTokens.size(), 1);
    // The fake platform keeps its reset codes as the keys of this map. The failed attempt below
    // does not use the code up, so it still works afterwards.
    const QString code = platform.accounts.resetTokens.keys().first();
    EXPECT_THROW(run(session->reset("gresit", "parola-noua")), ApiError);
    run(session->reset(code, "parola-noua"));
    run(session->login("ana@quorvane.test", "parola-noua"));
    EXPECT_TRUE(session->user());
}

// A step that a later sign-in or sign-out overtook while it waited on the
// server must leave the newer session as it is.
TEST_F(SessionTest, AStepOvertakenByALaterSignInOrSignOutWritesNothing) {
    struct Row {
        const char* name;
        bool storedToken;   // a token from an earlier run is in the store
        bool signedInFirst; // the user is signed in before the slow step
        QByteArray method;  // the slow request
        QString path;
        std::function<QCoro::Task<>(Session&)> slowStep;
        bool overtakenByLogin; // else by a logout
        // Runs once the overtaking step has finished and before the slow one is run to its end, so
        // it can change what the slow step meets next.
        std::function<void(fake::FakePlatform&)> beforeTheLateReply;
    };
    // These wrappers drop any result, so that all the steps fit the slowStep type. They hold the
    // session by reference, so it must outlive the task.
    auto bootstrap = [](Session& s) -> QCoro::Task<> { co_await s.bootstrap(); };
    auto login = [](Session& s) -> QCoro::Task<> {
        co_await s.login("ana@quorvane.test", "parola123");
    };
    auto logout = [](Session& s) -> QCoro::Task<> { co_await s.logout(); };
    auto refresh = [](Session& s) -> QCoro::Task<> { co_await s.refreshMe(); };
    auto meFails = [](fake::FakePlatform& p) {
        p.server.setReply("GET", "/api/me", fake::Reply::error(502, "x"));
    };
    auto nothing = [](fake::FakePlatform&) {};
    // Each row names the request to hold up, and the wait below depends on the step really sending
    // it. In the first row bootstrap asks /api/config even with no stored token; when it goes on
    // after the sign-in, a failing /me must not cost the newer session its token.
    const std::vector<Row> rows{
        {"bootstrap probing, then a sign-in, then /me fails", false, false, "GET", "/api/config",
         bootstrap, true, meFails},
        {"bootstrap asking /me, then a sign-out", true, false, "GET", "/api/me", bootstrap, false,
         nothing},
        {"bootstrap asking /me, then a sign-in, then /me fails", true, false, "GET", "/api/me",
         bootstrap, true, meFails},
        {"login, then a sign-out", false, false, "POST", "/api/auth/login", login, false, nothing},
        {"logout, then a sign-in", false, true, "POST", "/api/me/logout", logout, true, nothing},
        {"refresh of the user, then a sign-out", false, true, "GET", "/api/me", refresh, false,
         nothing},
    };
    fake::FakeUser& u = ana();
    for (const auto& row : rows) {
        platform.server.clearReplies();
        platform.server.clearRequests();
        session = std::make_unique<Session>(*config);
        // Written in every row, also as nullopt, since the row before may have left a token in the
        // shared config.
        run(config->setToken(row.storedToken
                                 ? std::optional<QString>(platform.accounts.issueToken(u.id))
                                 : std::nullopt));
        if (row.signedInFirst) run(session->login("ana@quorvane.test", "parola123"));
        // Set after the first sign-in, so that the setup is not slowed down. The delay has to be
        // long enough for the overtaking step to finish first.
        platform.server.setDelay(row.method, row.path, 300);
        // The task runs up to its first suspension at once and is kept here unfinished, while the
        // overtaking step runs on the same session.
        auto slow = row.slowStep(*session);
        // Waits until the server has the slow request. Without this the overtaking step could come
        // first, and nothing would be overtaken.
        ASSERT_TRUE(waitUntil([&] {
            return !platform.server.requestsTo(row.method, row.path).isEmpty();
        })) << row.name;
        platform.server.clearReplies();
        if (row.overtakenByLogin)
            run(session->login("ana@quorvane.test", "parola123"));
        else
            run(session->logout());
        // Taken before the slow step finishes: the new token after a sign-in, nullopt after a
        // sign-out. Comparing against it covers both kinds of row.
        const std::optional<QString> newer = session->api().token();
        row.beforeTheLateReply(platform);
        run(std::move(slow));

        // The user, the api, the config and the secrets are checked separately, because a late
        // step could spoil one of them and leave the others right. After a sign-out, for example,
        // a late login reply must not bring back the user or store its token.
        EXPECT_EQ(session->user().has_value(), row.overtakenByLogin) << row.name;
        EXPECT_EQ(session->api().token(), newer) << row.name;
        EXPECT_EQ(config->token(), newer) << row.name;
        EXPECT_EQ(secrets->contains("auth_token"), row.overtakenByLogin) << row.name;
    }
}
