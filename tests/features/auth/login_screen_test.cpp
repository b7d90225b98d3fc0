/*
 * Exercises signing in: what is sent, how a failure looks, where a success leads and what the
 * links open. LoginTest registers one account and leaves the app signed out; its signInAs fills
 * both fields and clicks without waiting, so each test then waits for a location, an error or the
 * session. Failures and the from parameter are tables with one body each. The last test measures
 * the geometry of the form instead of its behaviour.
 */
#include "auth_fixture.h"
#include "features/auth/screens/login_screen.h"
#include "ui/kit/big_button.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class LoginTest : public AuthFixture {
protected:
    void SetUp() override {
        AuthFixture::SetUp();
        platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    }
    LoginScreen* login() const { return qobject_cast<LoginScreen*>(screen()); }
    // Returns while the request may still be running, which lets callers look at the busy state.
    // The login must be the current screen.
    void signInAs(const QString& identifier, const QString& password) {
        type("login-email", identifier);
        type("login-password", password);
        click("login-submit");
    }
};

// One way for a sign-in to fail, with the exact text expected. A message in the body is shown as
// it is; an empty body falls back to the status, so 500 gives "Eroare 500".
struct FailureCase {
    const char* name;
    int status; // 0: the fake's own answer to a wrong password
    Json body;
    const char* shown;
};

class LoginFailures : public LoginTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoginFailures, ShowTheFailureInRedAndKeepTheInputs) {
    const FailureCase& c = GetParam();
    // With status 0 no reply is planted, so the fake compares "gresit " with the stored
    // "parola123" and refuses by itself.
    if (c.status)
        platform.server.setReply("POST", "/api/auth/login", fake::Reply::json(c.body, c.status));
    router->go("/login");
    signInAs("ana@quorvane.test", "gresit ");
    ASSERT_TRUE(waitUntil([&] { return !shown("login-error").isEmpty(); }));
    EXPECT_EQ(shown("login-error"), c.shown);
    EXPECT_EQ(find<QLabel>("login-error")->palette().color(QPalette::WindowText),
              Palette::of(Palette::red));
    // The screen and its button each have a busy state, and both have to end before the second
    // attempt below.
    EXPECT_FALSE(login()->busy());
    EXPECT_FALSE(find<BigButton>("login-submit")->busy());
    // The trailing space is still there, so the field was neither emptied nor trimmed by the
    // failure.
    EXPECT_EQ(find<QLineEdit>("login-password")->text(), "gresit ");
    EXPECT_EQ(router->location(), "/login");
    EXPECT_FALSE(session->user().has_value());

    // The next attempt clears the old error while it runs, and succeeds.
    platform.server.clearReplies();
    // Keeps the second attempt open for 150 ms, so the cleared error is seen while the request
    // runs and not only after it succeeded.
    platform.server.setDelay("POST", "/api/auth/login", 150);
    signInAs("ana@quorvane.test", "parola123");
    EXPECT_TRUE(login()->busy());
    EXPECT_TRUE(shown("login-error").isEmpty());
    EXPECT_TRUE(waitForLocation("/home"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginFailures,
    ::testing::Values(FailureCase{"WrongPassword", 0, Json(), "E-mail sau parolă greșită."},
                      FailureCase{"ServerMessage", 503,
                                  Json{{"message", "Serverul este în mentenanță."}},
                                  "Serverul este în mentenanță."},
                      FailureCase{"NoMessage", 500, Json::object(), "Eroare 500"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, TheIdentifierIsTrimmedAndThePasswordSentAsTyped) {
    // This account can sign in only if the password keeps its outer spaces, while the identifier
    // has to lose its spaces and its tab.
    platform.accounts.addUser("dan", "dan@quorvane.test", " cu spatii ");
    router->go("/login");
    type("login-email", "  dan@quorvane.test \t");
    type("login-password", " cu spatii ");
    // Enter in the password field signs in as the button does.
    QTest::keyClick(find<QLineEdit>("login-password"), Qt::Key_Return);
    ASSERT_TRUE(waitForLocation("/home"));
    const Json body = lastBody("POST", "/api/auth/login");
    EXPECT_EQ(body["email"], "dan@quorvane.test");
    EXPECT_EQ(body["password"], " cu spatii ");
    EXPECT_EQ(requestCount("POST", "/api/auth/login"), 1);
}

TEST_F(LoginTest, EnterInTheIdentifierMovesToThePasswordAndAUserNameSignsIn) {
    // Qt gives keyboard focus within the active window only. Without this, focusWidget() could be
    // null and the focus checks would fail.
    QApplication::setActiveWindow(router.get());
    router->go("/login");
    settle();
    auto* identifier = find<QLineEdit>("login-email");
    // The screen opens with the identifier ready for typing.
    EXPECT_EQ(QApplication::focusWidget(), identifier);
    // Typed with a capital, it still finds the account "ana", so the case of a user name does not
    // matter here.
    type("login-email", "Ana");
    QTest::keyClick(identifier, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("login-password"));
    // Enter in the first field must not send a form whose password is still empty.
    EXPECT_EQ(requestCount("POST", "/api/auth/login"), 0);

    type("login-password", "parola123");
    QTest::keyClick(find<QLineEdit>("login-password"), Qt::Key_Return);
    ASSERT_TRUE(waitForLocation("/home"));
    EXPECT_EQ(session->user()->username, "ana");
}

// The location holds from in percent-encoded form and expected is where the sign-in ends.
// "%2Fgroups%2F5%3Ftab%3D2" decodes to "/groups/5?tab=2", with its own query kept. A value without
// a leading slash, such as "groups/5" or a whole web address, is ignored in favour of /home.
struct FromCase {
    const char* name;
    const char* location;
    const char* expected;
};

class LoginFrom : public LoginTest, public ::testing::WithParamInterface<FromCase> {};

TEST_P(LoginFrom, ASuccessfulSignInGoesToAnInAppFromOrHome) {
    router->go(GetParam().location);
    signInAs("ana@quorvane.test", "parola123");
    EXPECT_TRUE(waitForLocation(GetParam().expected)) << router->location().toStdString();
    // A depth of 1 means the login was replaced, so going back does not return to it.
    EXPECT_EQ(router->depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginFrom,
    ::testing::Values(FromCase{"NoFrom", "/login", "/home"},
                      FromCase{"InApp", "/login?from=%2Fgroups%2F5%3Ftab%3D2", "/groups/5?tab=2"},
                      FromCase{"NoLeadingSlash", "/login?from=groups%2F5", "/home"},
                      FromCase{"OutsideAddress", "/login?from=https%3A%2F%2Fexample.com", "/home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, AUserWhoMustChangeThePasswordLandsOnTheChange) {
    // The flag has to win over the valid from in the location, so the user does not reach
    // /groups/5 with the old password.
    platform.accounts.byEmail("ana@quorvane.test")->mustChangePassword = true;
    router->go("/login?from=%2Fgroups%2F5");
    signInAs("ana@quorvane.test", "parola123");
    EXPECT_TRUE(waitForLocation("/change-password"));
    // A late navigation to /groups/5 would show up after this flush.
    flush();
    EXPECT_EQ(router->location(), "/change-password");
}

TEST_F(LoginTest, TheConfirmationNoticeShowsOnlyForConfirmedOne) {
    // The notice needs exactly "1". The matching location comes first, so the later ones also
    // prove that an earlier notice goes away.
    for (const auto& [location, notice] :
         std::vector<std::pair<QString, bool>>{{"/login?confirmed=1", true},
                                               {"/login?confirmed=true", false},
                                               {"/login?confirmed=", false},
                                               {"/login", false}}) {
        router->go(location);
        EXPECT_EQ(shown("login-email-confirmed"),
                  notice ? "Adresa de email a fost confirmată. Intrați în cont." : "")
            << location.toStdString();
    }
}

TEST_F(LoginTest, TheLinksOpenTheForgotAndSignupScreensAboveTheLogin) {
    router->go("/login?from=%2Fgroups%2F5");
    click("login-signup");
    // The from value is handed on, so someone who creates an account instead still ends at
    // /groups/5.
    EXPECT_EQ(router->location(), "/signup?from=%2Fgroups%2F5");
    // Depth 2 shows that the screen was pushed above the login, which is why the pop() below
    // brings the login back.
    EXPECT_EQ(router->depth(), 2);
    router->pop();
    click("login-forgot");
    EXPECT_EQ(router->location(), "/forgot");
    EXPECT_EQ(router->depth(), 2);

    // With no from to hand on, the link must not add an empty parameter.
    router->go("/login");
    click("login-signup");
    EXPECT_EQ(router->location(), "/signup");
}

TEST_F(LoginTest, LeavingTheScreenWhileSigningInChangesNothingThere) {
    platform.server.setDelay("POST", "/api/auth/login", 200);
    router->go("/login?from=%2Fgroups%2F5");
    signInAs("ana@quorvane.test", "parola123");
    ASSERT_TRUE(login()->busy());
    // The forgot screen first covers the login, then go() replaces both while the sign-in is still
    // on its way.
    click("login-forgot");
    router->go("/signup");
    flush();
    // Leaving does not cancel the sign-in: the session still gets its user. What must not happen
    // is the navigation to /groups/5.
    ASSERT_TRUE(waitUntil([&] { return session->user().has_value(); }));
    settle(50);
    EXPECT_EQ(router->location(), "/signup");
    EXPECT_TRUE(toast().isEmpty());
}

} // namespace

// An error message makes the form taller: the form grows under the scroll,
// so the sign-up button stays whole, above the build's badge.
TEST_F(LoginTest, AnErrorPushesTheFormDownInsteadOfUnderTheBadge) {
    // A fixed window size keeps the result independent of the default one. The long message
    // planted below then has to wrap and make the form taller.
    router->resize(1280, 720);
    router->go("/login");
    flush();
    platform.server.setReply(
        "POST", "/api/auth/login",
        fake::Reply::json(Json{{"message", "Contul este blocat pentru o vreme după prea multe "
                                           "încercări. Așteaptă câteva minute și încearcă din "
                                           "nou, sau scrie-ne dacă nu reușești."}},
                          429));
    signInAs("ana@quorvane.test", "gresit");
    ASSERT_TRUE(waitUntil([&] { return !shown("login-error").isEmpty(); }));
    flush();
    QWidget* column = find("form-column");
    QWidget* signup = find("login-signup");
    ASSERT_NE(column, nullptr);
    ASSERT_NE(signup, nullptr);
    // A column lower than its minimum hint would squeeze its children or let them overlap.
    EXPECT_GE(column->height(), column->minimumSizeHint().height());
    // Maps the button's lower edge into the column. A button 40 high whose top is at 500 gives
    // 540, which must not pass the column's height.
    EXPECT_LE(signup->mapTo(column, QPoint(0, signup->height())).y(), column->height());
    // The badge may be absent or hidden, and then there is nothing to compare. Both rectangles are
    // taken in global coordinates because the two widgets need not share a parent.
    if (QWidget* badge = find("env-badge"); badge && badge->isVisible()) {
        const QRect a(signup->mapToGlobal(QPoint(0, 0)), signup->size());
        const QRect b(badge->mapToGlobal(QPoint(0, 0)), badge->size());
        EXPECT_FALSE(a.intersects(b));
    }
}
