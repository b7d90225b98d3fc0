/*
 * Tests the change password screen at two levels. A table checks the input rules directly through
 * the static check, with no screen or session; the other tests sign in on the fake platform, drive
 * the screen through the router, and look at the messages, the location and the requests that
 * reached the server.
 */
#include "auth_fixture.h"
#include "features/auth/screens/change_password_screen.h"

#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

struct CheckCase {
    const char* name;
    QString current, fresh, again;
    // Holds the expected message; nullopt means the input passes.
    std::optional<QString> error;
};

class PasswordCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PasswordCheck, AnswersTheFirstBrokenRule) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(ChangePasswordScreen::check(c.current, c.fresh, c.again), c.error);
}

const QString kCurrentEmpty = "Scrie parola actuală";
const QString kShort = "Parola nouă trebuie să aibă cel puțin 8 caractere";
const QString kSame = "Parola nouă trebuie să fie diferită de cea veche";
const QString kDiffer = "Parolele noi nu sunt la fel";

// Several rows break more than one rule, to pin the order of the checks. The first has an empty
// current password, a new one of 5 characters and a repeat that differs, and expects the message
// for the empty one. "  1234  " passes because its spaces count: 2 + 4 + 2 = 8, while trimming
// would leave 4.
INSTANTIATE_TEST_SUITE_P(
    Table, PasswordCheck,
    ::testing::Values(CheckCase{"EmptyCurrentComesFirst", "", "abcde", "x", kCurrentEmpty},
                      CheckCase{"SevenIsTooShort", "veche", "1234567", "1234567", kShort},
                      CheckCase{"EightPasses", "veche", "12345678", "12345678", std::nullopt},
                      // Four letters outside the BMP are eight UTF-16 units.
                      CheckCase{"LengthInUtf16Units", "veche", QString::fromUtf8("😀😀😀😀"),
                                QString::fromUtf8("😀😀😀😀"), std::nullopt},
                      CheckCase{"NotTrimmed", "veche", "  1234  ", "  1234  ", std::nullopt},
                      CheckCase{"SameBeforeRepeat", "parola123", "parola123", "altceva", kSame},
                      CheckCase{"RepeatDiffers", "veche", "parola123", "parola124", kDiffer},
                      CheckCase{"BlankCurrentIsNotEmpty", " ", "parola123", "parola123",
                                std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class ChangePasswordTest : public AuthFixture {
protected:
    // Null when the top screen is of another type, so a test that has left the page must not use
    // the result.
    ChangePasswordScreen* changer() const { return qobject_cast<ChangePasswordScreen*>(screen()); }
    void fill(const QString& current, const QString& fresh, const QString& again) {
        type("pw-old", current);
        type("pw-new", fresh);
        type("pw-again", again);
    }
};

TEST_F(ChangePasswordTest, ForcedAndVoluntaryModesDifferInTheirWaysOut) {
    struct Mode {
        bool forced;
        const char* open;
    };
    for (const Mode& mode : {Mode{true, "/home"}, Mode{false, "/change-password"}}) {
        SCOPED_TRACE(mode.forced ? "forced" : "voluntary");
        fake::FakeUser& u =
            signInWith([&](fake::FakeUser& u) { u.mustChangePassword = mode.forced; });
        // A forced user asks for "/home" and must be redirected; a voluntary one opens the page by
        // its own path. Both have to end at the same location.
        router->go(mode.open);
        ASSERT_EQ(router->location(), "/change-password");
        ASSERT_NE(changer(), nullptr);
        EXPECT_EQ(changer()->forced(), mode.forced);
        auto* notice = find<QLabel>("must-change-password");
        EXPECT_EQ(notice != nullptr, mode.forced);
        if (notice) {
            EXPECT_EQ(notice->text(), "Contul " + u.username +
                                          " are o parolă de început. Alege o parolă nouă ca să "
                                          "poți folosi aplicația.");
        }
        EXPECT_EQ(find<QToolButton>("back") != nullptr, !mode.forced);
        EXPECT_EQ(find<QAbstractButton>("pw-logout") != nullptr, mode.forced);
        // The next round signs in again, so it must start signed out and with an empty request
        // log.
        run(session->logout());
        platform.server.clearRequests();
    }
}

TEST_F(ChangePasswordTest, AFailedRuleIsShownAndNothingIsSent) {
    signInWith([](fake::FakeUser& u) { u.mustChangePassword = true; });
    router->go("/change-password");
    // Breaks three rules at once; the message for the empty current password wins.
    fill("", "12345", "");
    click("pw-save");
    EXPECT_EQ(shown("pw-error"), kCurrentEmpty);
    fill("parola123", "parola123", "parola123");
    // Submits with Return in the last field, the other way in besides the button.
    QTest::keyClick(find<QLineEdit>("pw-again"), Qt::Key_Return);
    EXPECT_EQ(shown("pw-error"), kSame);
    // Gives a request sent by mistake time to reach the server; without this the count could be
    // zero just because it was read too early.
    settle(30);
    EXPECT_EQ(requestCount("POST", "/api/me/password"), 0);
}

TEST_F(ChangePasswordTest, AForcedChangeSavesAndReleasesTheUserToHome) {
    fake::FakeUser& u = signInWith([](fake::FakeUser& u) { u.mustChangePassword = true; });
    router->go("/groups/4");
    ASSERT_EQ(router->location(), "/change-password");
    fill("parola123", "parola-noua", "parola-noua");
    click("pw-save");
    // Checked before the wait below, since the answer to the request ends the busy state.
    EXPECT_TRUE(changer()->busy());
    ASSERT_TRUE(waitForLocation("/home"));
    EXPECT_EQ(toast(), "Parola a fost schimbată");
    // This reference is to the fake server's own user, so it shows what the server stored, while
    // the session's user below shows what the client knows.
    EXPECT_EQ(u.password, "parola-noua");
    EXPECT_FALSE(session->user()->mustChangePassword);
    const Json body = lastBody("POST", "/api/me/password");
    EXPECT_EQ(body["oldPassword"], "parola123");
    EXPECT_EQ(body["newPassword"], "parola-noua");
}

TEST_F(ChangePasswordTest, AServerRefusalShowsInTheRedLineAndKeepsTheInputs) {
    signInWith();
    router->go("/change-password");
    fill("nu-e-asta", "parola-noua", "parola-noua");
    click("pw-save");
    ASSERT_TRUE(waitUntil([&] { return !changer()->busy(); }));
    EXPECT_EQ(shown("pw-error"), "Parola actuală nu este corectă.");
    EXPECT_EQ(find<QLineEdit>("pw-old")->text(), "nu-e-asta");
    EXPECT_EQ(find<QLineEdit>("pw-new")->text(), "parola-noua");
    EXPECT_EQ(router->location(), "/change-password");
}

TEST_F(ChangePasswordTest, SigningOutOfAForcedChangeGoesToLogin) {
    signInWith([](fake::FakeUser& u) { u.mustChangePassword = true; });
    router->go("/change-password");
    click("pw-logout");
    ASSERT_TRUE(waitForLocation("/login"));
    EXPECT_FALSE(session->user().has_value());
    // Runs queued work and deletes the page left behind, so a late redirect would show in the
    // second location check.
    flush();
    EXPECT_EQ(router->location(), "/login");
}

TEST_F(ChangePasswordTest, LeavingWhileSavingChangesNothingThere) {
    signInWith();
    fake::Reply refusal = fake::Reply::error(400, "Refuzat.");
    // The delay keeps the answer back until the user has left the page; the later settle of 300
    // outlasts it, so the refusal arrives while the test is still watching.
    refusal.delayMs = 150;
    platform.server.setReply("POST", "/api/me/password", refusal);
    router->go("/change-password");
    fill("parola123", "parola-noua", "parola-noua");
    click("pw-save");
    router->go("/forgot");
    // Deletes the left page while its request is still pending, so the answer finds no screen to
    // report to.
    flush();
    settle(300);
    EXPECT_EQ(router->location(), "/forgot");
    EXPECT_TRUE(toast().isEmpty());
}

} // namespace
