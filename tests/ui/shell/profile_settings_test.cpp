/*
 * Drives the profile and settings screens through their named widgets against the fake server,
 * then checks what the user sees, what was sent and what the config keeps. A test signs in first,
 * since the screens show the session's user, and then opens the route. Dialogs are separate
 * top-level windows, so they are searched for outside the router. Replies and recorded requests
 * stay on the fake server until cleared, so tests that loop over rows reset what the next row
 * would otherwise inherit.
 */
#include "shell_pages_fixture.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_card.h"
#include "ui/shell/nat_test_dialog.h"
#include "ui/shell/profile_screen.h"
#include "ui/shell/server_address.h"
#include "ui/shell/settings_screen.h"

#include <QCheckBox>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Returns the first visible window of type T, or null. The visibility check matters because a
// closed dialog may stay in Qt's top-level list until it is deleted, and tests here take null to
// mean that no dialog is open.
template <typename T> T* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

class ProfileTest : public ShellPagesFixture {};

TEST_F(ProfileTest, EditSavesNameAndBioAndThePageFollows) {
    signInWith([](fake::FakeUser& u) { u.displayName = "Ana"; });
    open<ProfileScreen>("/profile");
    click("profile-edit-chip");
    auto* dialog = topLevel<ProfileEditDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("profile-edit-name")->setText(" bogdan ");
    dialog->findChild<QPlainTextEdit*>("profile-edit-bio")->setPlainText("Despre mine");
    dialog->findChild<QAbstractButton*>("profile-edit-save")->click();
    // The save is asynchronous: the session's user changes only after the PUT is answered, so the
    // body is read after this wait. The name label gets its own wait further down. The blanks
    // around the name are kept in the request, the session and the label alike.
    ASSERT_TRUE(waitUntil([&] { return session->user()->displayName == " bogdan "; }));
    const Json body = platform.server.last("PUT", "/api/me")->json();
    EXPECT_EQ(body["displayName"], " bogdan ");
    EXPECT_EQ(body["bio"], "Despre mine");
    ASSERT_TRUE(waitUntil([&] { return labelText("profile-name") == " bogdan "; }));
}

TEST_F(ProfileTest, APressWhileTheSaveRunsOpensNoSecondDialog) {
    signInWith();
    open<ProfileScreen>("/profile");
    // A silent reply leaves the PUT pending, which holds the screen in its saving state for the
    // second press.
    platform.server.setReply("PUT", "/api/me", fake::Reply::silent());
    click("profile-edit-chip");
    auto* dialog = topLevel<ProfileEditDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QAbstractButton*>("profile-edit-save")->click();
    ASSERT_TRUE(waitUntil([&] { return requests("PUT", "/api/me") == 1; }));
    click("profile-edit-chip");
    settle();
    // Null proves two things: the first dialog closed when its save began, and the second press
    // opened none.
    EXPECT_EQ(topLevel<ProfileEditDialog>(), nullptr);
}

TEST_F(ProfileTest, CancelSendsNothing) {
    signInWith();
    open<ProfileScreen>("/profile");
    click("profile-edit-chip");
    auto* dialog = topLevel<ProfileEditDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("profile-edit-name")->setText("Altcineva");
    dialog->findChild<QAbstractButton*>("profile-edit-cancel")->click();
    // Lets a request that was wrongly started reach the server before the count.
    settle();
    EXPECT_EQ(requests("PUT", "/api/me"), 0);
}

TEST_F(ProfileTest, FiguresFromMeAndTheGuestsPage) {
    signInWith([](fake::FakeUser& u) { u.displayName = "ana"; });
    // Set after the sign-in, so the canned figures are what the opened page reads. An audience of
    // 1500 is shown as "1.5K", and the avatar is the upper-case first letter of "ana".
    platform.server.setReply("GET", "/api/me",
                             fake::Reply::json({{"livesCount", 4}, {"audience", 1500}}));
    open<ProfileScreen>("/profile");
    ASSERT_TRUE(waitUntil(
        [&] { return labelText("profile-stats") == "Creator Live · 4 live-uri · 1.5K audienta"; }));
    EXPECT_EQ(labelText("profile-avatar"), "A");
    EXPECT_TRUE(shows("profile-creator"));
    EXPECT_FALSE(shows("profile-signup"));
    // Without this the canned figures would go on answering GET /api/me, and the refresh below
    // could not bring in the guest.
    platform.server.clearReply("GET", "/api/me");

    signIn("oaspete").guest = true;
    run(session->refreshMe());
    open<ProfileScreen>("/profile");
    EXPECT_EQ(labelText("profile-stats"), "Spectator (fara cont)");
    EXPECT_FALSE(shows("profile-edit-chip"));
    EXPECT_FALSE(shows("profile-creator"));
    EXPECT_FALSE(shows("profile-mylives"));
    EXPECT_TRUE(shows("profile-wallet"));
    EXPECT_TRUE(shows("profile-signup"));
}

class SettingsTest : public ShellPagesFixture {
protected:
    // Signs in a default user only when the session has none, so a test can shape its own user
    // first. An empty section leaves the page as it opens. The section is toggled only if it isn't
    // open yet, because toggling an open one would close it.
    SettingsScreen* openSettings(const QString& section = {}) {
        if (!session->user()) signInWith();
        auto* s = open<SettingsScreen>("/settings");
        if (s && !section.isEmpty() && s->openSection() != section) s->toggle(section);
        return s;
    }
};

TEST_F(SettingsTest, OneSectionOpenAtATime) {
    auto* s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->openSection().isEmpty());
    EXPECT_FALSE(shows("settings-about"));
    click("settings-header-about");
    EXPECT_TRUE(shows("settings-about"));
    click("settings-header-profil");
    EXPECT_FALSE(shows("settings-about"));
    EXPECT_TRUE(shows("settings-name"));
    // A second press on the open section's header closes it, leaving no section open.
    click("settings-header-profil");
    EXPECT_TRUE(s->openSection().isEmpty());
}

TEST_F(SettingsTest, ChoicesSurviveARestart) {
    openSettings("p2p");
    click("settings-relay");
    // Switching the relay off disables the slider, but setValue from code works on a disabled
    // QSlider, so the steps below can still change the limit. The reset gives 3 with the default
    // noted in the label; setting 1 drops that note.
    EXPECT_FALSE(child<QSlider>("settings-max-children-slider")->isEnabled());
    click("settings-max-children-reset");
    EXPECT_EQ(labelText("settings-max-children"), "Copii maximi: 3 (implicit desktop)");
    EXPECT_EQ(child<QSlider>("settings-max-children-slider")->value(), 3);
    child<QSlider>("settings-max-children-slider")->setValue(1);
    EXPECT_EQ(labelText("settings-max-children"), "Copii maximi: 1 ");
    auto* s = qobject_cast<SettingsScreen*>(router->topScreen());
    s->toggle("posts");
    click("x-always-post");
    click("video-background");
    s->toggle("av");
    click("settings-quality-360p");
    click("settings-call-chat-lines-6");
    s->toggle("notif");
    click("settings-notify-chat");

    // A second AppConfig over the same prefs.ini and secrets stands for the restarted program: it
    // knows only what the first one wrote to its settings. notifyPosts was never touched, so its
    // true shows that switching off chat notices left the other kind alone.
    AppConfig again(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                    secrets);
    run(again.load());
    EXPECT_FALSE(again.allowRelay());
    EXPECT_EQ(again.maxChildren(), 1);
    EXPECT_TRUE(again.xAlwaysPost());
    EXPECT_FALSE(again.videoBackground());
    EXPECT_EQ(again.videoQuality(), "360p");
    EXPECT_EQ(again.callChatLines(), 6);
    EXPECT_FALSE(again.notifyChat());
    EXPECT_TRUE(again.notifyPosts());
}

// An unknown verified state is a case of its own: with nullopt neither the confirmed nor the
// unconfirmed line shows, while the password button stays. A guest gets none of them, even with
// verified set to false, and reads "cont spectator" in place of an address.
TEST_F(SettingsTest, EmailStatusLinesFollowTheUser) {
    struct Case {
        const char* name;
        bool guest;
        std::optional<bool> verified;
        bool confirmed, unconfirmed, password;
    };
    const Case cases[] = {
        {"confirmed", false, true, true, false, true},
        {"not confirmed", false, false, false, true, true},
        {"no truth value", false, std::nullopt, false, false, true},
        {"guest", true, false, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case signs in a new user, u1 to u4. The fields are set before refreshMe, as the
        // session learns of them only by reading the user again.
        fake::FakeUser& u = signIn(QStringLiteral("u%1").arg(++n));
        u.guest = c.guest;
        u.emailVerified = c.verified;
        if (c.guest) u.email.clear();
        run(session->refreshMe());
        openSettings("profil");
        EXPECT_EQ(shows("email-verified"), c.confirmed);
        EXPECT_EQ(shows("email-unverified"), c.unconfirmed);
        EXPECT_EQ(shows("email-resend"), c.unconfirmed);
        EXPECT_EQ(shows("settings-change-password"), c.password);
        if (c.guest) {
            EXPECT_EQ(labelText("settings-email"), "cont spectator");
        }
    }
}

// A second press while a sending button's request runs sends nothing; the
// button is busy meanwhile and, where the page stays, usable again after.
TEST_F(SettingsTest, SendingButtonsSendOnceUntilTheirRequestEnds) {
    struct Row {
        const char* name;
        QString key;
        const char* path; // the POST it sends
        bool fails;
        std::function<bool()> ended; // the page's state once the request is over
    };
    // Looks the button up at each call instead of keeping a pointer, and counts a missing button
    // as not usable.
    auto resendUsable = [this] {
        auto* b = child<QAbstractButton>("email-resend");
        return b && b->isEnabled();
    };
    // Logging out ends at "/login" whether the server accepts it or answers 500, so both logout
    // rows share this condition.
    auto signedOut = [this] { return router->path() == "/login"; };
    const Row rows[] = {
        {"resendSent", "email-resend", "/api/me/email/confirm", false,
         [=, this] { return resendUsable() && toast().startsWith("Ți-am trimis emailul"); }},
        {"resendRefused", "email-resend", "/api/me/email/confirm", true,
         [=, this] { return resendUsable() && toast().contains("Serverul doarme."); }},
        {"logout", "settings-logout", "/api/me/logout", false, signedOut},
        {"logoutRefused", "settings-logout", "/api/me/logout", true, signedOut},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new sign-in per row is needed because the logout rows leave no user behind. The
        // unverified email is what makes the resend button appear.
        signIn(QStringLiteral("s%1").arg(++n)).emailVerified = false;
        run(session->refreshMe());
        openSettings("profil");
        platform.server.clearReplies();
        if (r.fails)
            platform.server.setReply("POST", r.path, fake::Reply::error(500, "Serverul doarme."));
        // Cleared after the page has opened, so the count at the end of the row holds only what
        // the two presses sent.
        platform.server.clearRequests();
        auto* button = child<QAbstractButton>(r.key);
        ASSERT_NE(button, nullptr);
        button->click();
        // A BigButton reports its running request through busy(); a plain button shows it by being
        // disabled. The state is checked right after the click, before the event loop can deliver
        // the reply.
        auto* big = qobject_cast<BigButton*>(button);
        EXPECT_TRUE(big ? big->busy() : !button->isEnabled()) << "busy while the request runs";
        button->click();
        ASSERT_TRUE(waitUntil(r.ended)) << toast().toStdString();
        EXPECT_EQ(requests("POST", r.path), 1);
    }
    platform.server.clearReplies();
}

TEST_F(SettingsTest, AnAddressTypedWithBlanksAndSlashesIsStoredClean) {
    openSettings("debug");
    const QString url = config->serverUrl();
    // Makes the stored address differ from the typed one. Otherwise the wait below would hold
    // before anything was saved.
    config->setServerUrl("http://127.0.0.1:1"); // another address left from before
    child<QLineEdit>("settings-server")->setText("  " + url + "///  ");
    click("settings-server-save");
    answer(waitDialog("settings-server-change"), "settings-server-confirm");
    ASSERT_TRUE(waitUntil([&] { return config->serverUrl() == url; }));
    EXPECT_EQ(toast(), "Server salvat. Reporneste sesiunea.");
}

TEST_F(SettingsTest, ChangingTheServerSaysSoThenSignsOut) {
    signInWith();
    const QString before = config->serverUrl();
    openSettings("debug");
    child<QLineEdit>("settings-server")->setText("http://127.0.0.1:9");
    click("settings-server-save");
    answer(waitDialog("settings-server-change"), "settings-server-cancel");
    EXPECT_EQ(config->serverUrl(), before);
    EXPECT_TRUE(session->user().has_value());

    // The cancelled question left the typed address in the field, so a second press on save asks
    // about the same one.
    click("settings-server-save");
    answer(waitDialog("settings-server-change"), "settings-server-confirm");
    // Reaching "/login" marks the end of the change; only then are the logout request, the dropped
    // user and token, and the new address checked.
    ASSERT_TRUE(waitUntil([&] { return router->path() == "/login"; }));
    EXPECT_EQ(requests("POST", "/api/me/logout"), 1); // told to the server that issued the token
    EXPECT_FALSE(session->user().has_value());
    EXPECT_FALSE(session->api().token().has_value());
    EXPECT_EQ(config->serverUrl(), "http://127.0.0.1:9");
}

TEST_F(SettingsTest, ARefusedAddressChangesNothing) {
    signInWith();
    const QString before = config->serverUrl();
    openSettings("debug");
    child<QLineEdit>("settings-server")->setText("ftp://127.0.0.1");
    click("settings-server-save");
    // Checked without a wait: the refusal comes within the click itself, before any question is
    // asked.
    EXPECT_EQ(toast(), "Adresa serverului trebuie să fie de forma https://gazdă[:port].");
    EXPECT_EQ(config->serverUrl(), before);
    EXPECT_TRUE(dialogs().isEmpty());
}

TEST(ServerAddress, OnlyHttpsOrLocalHttp) {
    struct Case {
        const char* name;
        const char* text;
        AppEnv env;
        bool accepted;
    };
    const Case cases[] = {
        {"https host", "https://quorvane.ro", AppEnv::prod, true},
        {"https with port and slash", " https://quorvane.ro:8443/ ", AppEnv::prod, true},
        {"plain http to loopback", "http://127.0.0.1:8181", AppEnv::prod, true},
        {"plain http to localhost", "http://localhost:8181", AppEnv::uat, true},
        {"plain http outside", "http://192.168.1.20:8181", AppEnv::prod, false},
        {"plain http outside in development", "http://192.168.1.20:8181", AppEnv::dev, true},
        {"no scheme", "quorvane.ro", AppEnv::dev, false},
        {"other scheme", "ws://quorvane.ro", AppEnv::dev, false},
        {"no host", "https://", AppEnv::dev, false},
        {"credentials in it", "https://a:b@quorvane.ro", AppEnv::dev, false},
        {"empty", "", AppEnv::dev, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!serverAddressProblem(QString::fromUtf8(c.text), c.env).has_value(), c.accepted)
            << c.name;
}

TEST_F(SettingsTest, NetworkTestButtonShowsTheReport) {
    openSettings("debug");
    click("settings-nat-test");
    auto* dialog = topLevel<NatTestDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Test rețea");
    EXPECT_TRUE(dialog->shownText().isEmpty());
    // The dialog could be deleted while events run, and the QPointer then turns null, which ends
    // the loop and fails the assertion after it instead of reading a dead object.
    QPointer<NatTestDialog> guard(dialog);
    // The network test waits on timers of the manual clock, which move only when fired. Each round
    // lets real socket events through, then fires the next timer; 500 rounds bound the loop if the
    // test never finishes.
    for (int i = 0; i < 500 && guard && guard->running(); ++i) {
        settle(15);
        clock.fireNext();
    }
    ASSERT_TRUE(guard);
    EXPECT_TRUE(dialog->shownText().startsWith("1) FILTRARE\nDA: operatorul lasa"))
        << dialog->shownText().toStdString();
    EXPECT_TRUE(dialog->shownText().contains("2) HAIRPIN")) << dialog->shownText().toStdString();
    dialog->findChild<QAbstractButton*>("nat-test-close")->click();
    settle();
}

TEST_F(SettingsTest, AboutShowsTheBuildWithBlanks) {
    openSettings("about");
    // The build stamp is displayed with blanks, so no underscore may be left in it. The websocket
    // line shows the fake server's own port, under the ws scheme and with "/ws" as path.
    EXPECT_FALSE(buildStampShown().contains('_'));
    EXPECT_EQ(labelText("settings-built"), "Construită: " + buildStampShown());
    EXPECT_EQ(labelText("settings-about-server"), "Serverul: " + config->serverUrl());
    EXPECT_EQ(labelText("settings-ws"),
              "ws://127.0.0.1:" + QString::number(platform.server.port()) + "/ws");
}

} // namespace

// Pictures and web pages are emptied independently: when the web part fails, the pictures are gone
// all the same and the toast carries the reason. Answering "no" calls nothing, keeps the picture
// and shows no toast.
TEST_F(SettingsTest, ClearingTheCachesAsksThenSaysWhatHappened) {
    struct Row {
        const char* name;
        bool webPages;                     // the build has web pages to empty
        std::optional<QString> webFailure; // what emptying them gives
        const char* choice;
        int webCalls;
        bool picturesGone;
        const char* toast;
    };
    const Row rows[] = {
        {"no web pages in the build", false, std::nullopt, "clear-caches-yes", 0, true,
         "Cache-urile sunt goale"},
        {"pages emptied", true, std::nullopt, "clear-caches-yes", 1, true,
         "Cache-urile sunt goale"},
        {"pages refuse", true, QStringLiteral("motorul web nu răspunde"), "clear-caches-yes", 1,
         true, "Nu am putut goli cache-urile: motorul web nu răspunde"},
        {"no", true, std::nullopt, "clear-caches-no", 0, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        int calls = 0;
        // A null function stands for a build without web pages. Otherwise the row's function
        // counts its calls and returns the row's failure, where nullopt means success.
        router->context().clearWebCaches = nullptr;
        if (r.webPages)
            router->context().clearWebCaches = [&calls, failure = r.webFailure] {
                ++calls;
                return failure;
            };
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        // A known picture in the global cache serves as a probe: whether it can still be found
        // after the answer tells if the pictures were cleared.
        QPixmapCache::insert(QStringLiteral("probe"), picture);
        // QPointers turn null when their label is deleted, so a new toast that happens to get an
        // old one's address isn't mistaken for it.
        QList<QPointer<QLabel>> before;
        for (QLabel* t : router->window()->findChildren<QLabel*>(QStringLiteral("toast")))
            before << t;
        open<QWidget>("/home");
        openSettings("posts");
        click("clear-caches");
        AskDialog* d = waitDialog("clear-caches-confirm");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Golești toate cache-urile?");
        EXPECT_EQ(d->text(), "Se șterg fișierele ținute minte de paginile din aplicație și "
                             "pozele din memorie. Logările (ITV, Channel 4 / 5, Digi, TikTok, "
                             "Google) rămân.");
        ASSERT_NE(d->findChild<QAbstractButton*>("clear-caches-no"), nullptr);
        EXPECT_EQ(d->findChild<QAbstractButton*>("clear-caches-no")->text(), "Nu");
        ASSERT_NE(d->findChild<QAbstractButton*>("clear-caches-yes"), nullptr);
        EXPECT_EQ(d->findChild<QAbstractButton*>("clear-caches-yes")->text(), "Da");
        answer(d, r.choice);
        settle();
        EXPECT_EQ(calls, r.webCalls);
        QPixmap found;
        EXPECT_EQ(!QPixmapCache::find(QStringLiteral("probe"), &found), r.picturesGone);
        // The toasts of this row alone: earlier rows' may still be fading.
        QStringList toasts;
        for (QLabel* t : router->window()->findChildren<QLabel*>(QStringLiteral("toast")))
            if (t->isVisible() && !before.contains(QPointer<QLabel>(t))) toasts << t->text();
        // An empty text in the row means that no toast at all is expected, not a toast with empty
        // text.
        EXPECT_EQ(toasts, r.toast[0] ? QStringList{QString::fromUtf8(r.toast)} : QStringList{});
        // Removes the probe that the "no" row leaves in the cache, which is shared by the whole
        // process.
        QPixmapCache::clear();
    }
}
