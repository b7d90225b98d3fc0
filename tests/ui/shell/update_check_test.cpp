/*
 * Drives the update check against a fake server manifest and a movable clock, from three triggers:
 * the offer at start, the watcher's reaction to a restored window, and the menu. Checks are
 * started without being awaited, because one that puts up a dialog ends only after the answer;
 * tests then wait for the dialog or for the manifest request count. The triggers share the
 * UpdateOfferState singleton, which records whether an offer is showing and when the automatic one
 * was last made. A final test covers the frame that wraps a page.
 */
#include "features/update/screens/update_frame.h"
#include "features/update/screens/update_watcher.h"
#include "shell_fixture.h"

#include <QGuiApplication>
#include <QWindowStateChangeEvent>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The version text is the same whatever build is passed, so release(679) still says 0.1.680p. That
// lets the rows show that the build number, not the version text, decides whether there is
// something newer.
Json release(qint64 build, const QString& file = "quorvane-0.1.680p.zip") {
    return Json{{"version", "0.1.680p"}, {"build", build}, {"file", file.toStdString()}};
}

class UpdateTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        signInWith();
        // An ordinary page: no hub, so nothing asks by itself.
        router->go("/settings");
        flush();
        watcher = std::make_unique<UpdateWatcher>(*router);
        watcher->start();
    }
    void TearDown() override {
        // The watcher was built on the router, so it goes before the base fixture is torn down.
        watcher.reset();
        ShellFixture::TearDown();
    }

    QWidget* page() const { return router->topScreen(); }
    // The window manager restores the window after it was minimized.
    void resume() const {
        // The event carries the old state. Minimized as the old state, on a window that is not
        // minimized now, reads as a restore.
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        QCoreApplication::sendEvent(router->window(), &restored);
    }
    // Runs a check that may put a dialog up: started, not awaited.
    template <typename F> void start(F f) { m_tasks.push_back(f()); }
    void autoOffer() {
        start([&] { return offerUpdateAtStart(page(), *config); });
    }
    void menuCheck() {
        start([&] { return checkForUpdate(page(), *config); });
    }
    // Lets a check that puts nothing up finish.
    void quiet() {
        // Waits for a request beyond those already counted, then allows a little time for an
        // unwanted dialog to appear. Called twice in one test, it moves m_seen from 0 to 1 and
        // then to 2, so the second call cannot be satisfied by the first request.
        waitUntil([&] { return manifestRequests() > m_seen; }, 2000);
        m_seen = manifestRequests();
        settle(50);
    }

    std::unique_ptr<UpdateWatcher> watcher;
    std::vector<QCoro::Task<>> m_tasks;
    int m_seen = 0;
};

// --- The automatic offer ------------------------------------------------------------------

struct BuildRow {
    const char* name;
    // Without a value the server has no manifest to give, which the menu check reports as a 404.
    std::optional<Json> manifest;
    bool offered;
};
class AutoOffer : public UpdateTest, public ::testing::WithParamInterface<BuildRow> {};

TEST_P(AutoOffer, OnlyAHigherBuildIsOffered) {
    platform.manifest = GetParam().manifest;
    autoOffer();
    if (GetParam().offered) {
        AskDialog* d = waitDialog("update-dialog");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Versiune nouă");
        EXPECT_EQ(d->text(),
                  "A apărut versiunea v0.1.680p.\nTu ai v0.1.679p.\n\nActualizați acum?");
        answer(d, "update-no");
    } else {
        quiet();
        EXPECT_TRUE(dialogs().isEmpty());
        // Nothing was put up, so the next trigger asks the server again at once.
        autoOffer();
        quiet();
        EXPECT_EQ(manifestRequests(), 2);
    }
}

// The running build is 679, so 680 is offered and 679 is not. Version 9.9 without a build is not
// offered although its text looks newer, and a build sent as the text "680" is not read as a
// number.
INSTANTIATE_TEST_SUITE_P(
    Manifests, AutoOffer,
    ::testing::Values(BuildRow{"HigherBuild", release(680), true},
                      BuildRow{"SameBuild", release(679), false},
                      BuildRow{"NoBuild", Json{{"version", "9.9"}, {"file", "x.zip"}}, false},
                      BuildRow{"NoManifest", std::nullopt, false},
                      BuildRow{"UnreadableManifest", Json{{"build", "680"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerRow {
    const char* name;
    const char* choice; // none: closed with Escape
    bool launcherWorks;
    // Tells whether a URL reaches the launcher, not whether the launch succeeds: with a failing
    // launcher it is still true, and only the toast differs.
    bool launches;
    const char* toast;
};
class OfferAnswer : public UpdateTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(OfferAnswer, YesOpensTheDownloadOutside) {
    const AnswerRow& row = GetParam();
    launcherWorks = row.launcherWorks;
    // The space and the slash in the name must arrive as %20 and %2F. An unescaped slash would
    // turn the file name into a folder and a file.
    platform.manifest = release(680, "quorvane 0.1.680p/setup.zip");
    autoOffer();
    AskDialog* d = waitDialog("update-dialog");
    ASSERT_NE(d, nullptr);
    if (row.choice) {
        answer(d, row.choice);
    } else {
        d->reject();
        settle();
    }
    // The offer's state outlives the click on the dialog, so the test waits for the flag to drop
    // before it looks at the launcher and the toast.
    ASSERT_TRUE(waitUntil([&] { return !UpdateOfferState::instance().showing; }));
    settle(30);
    if (row.launches) {
        ASSERT_EQ(launched.size(), 1);
        // The manifest's file name stays one segment of the download folder.
        EXPECT_EQ(launched.first().toString(QUrl::FullyEncoded),
                  platform.url() + "/download/quorvane%200.1.680p%2Fsetup.zip");
    } else {
        EXPECT_TRUE(launched.isEmpty());
    }
    EXPECT_EQ(toast(), QString::fromUtf8(row.toast));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OfferAnswer,
    ::testing::Values(AnswerRow{"Yes", "update-yes", true, true,
                                "Se descarcă versiunea nouă. Când e gata, deschide fișierul "
                                "descărcat și apasă „Instalează”."},
                      AnswerRow{"YesButTheLauncherFails", "update-yes", false, true,
                                "Nu am putut porni descărcarea."},
                      AnswerRow{"No", "update-no", true, false, ""},
                      AnswerRow{"Dismissed", nullptr, true, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, AMinutePassesFromTheCloseOfTheOfferBeforeTheNext) {
    platform.manifest = release(680);
    resume();
    AskDialog* d = waitDialog("update-dialog");
    ASSERT_NE(d, nullptr);
    // The user takes 50 s to answer: the minute starts from the answer.
    clock.moveClock(50000);
    answer(d, "update-no");
    const int asked = manifestRequests();

    // This is 109999 ms after the dialog appeared but only 59999 ms after the answer. A minute
    // counted from the opening would have run out already; counted from the close, it still lacks
    // the 1 ms added below.
    clock.moveClock(59999);
    resume();
    settle(50);
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_EQ(manifestRequests(), asked); // not even asked the server

    clock.moveClock(1);
    resume();
    EXPECT_NE(waitDialog("update-dialog"), nullptr);
}

TEST_F(UpdateTest, TwoTriggersAtOnceShowOneDialog) {
    platform.manifest = release(680);
    autoOffer();
    resume();
    ASSERT_NE(waitDialog("update-dialog"), nullptr);
    // Both checks must have reached the server before the dialogs are counted. Otherwise a single
    // dialog could just mean that the second check had not got that far.
    ASSERT_TRUE(waitUntil([&] { return manifestRequests() == 2; }));
    settle(50);
    EXPECT_EQ(dialogs("update-dialog").size(), 1);
}

struct PathRow {
    const char* name;
    const char* location;
    bool asks;
};
class ResumeOn : public UpdateTest, public ::testing::WithParamInterface<PathRow> {};

TEST_P(ResumeOn, AsksOnlyOnOrdinaryPages) {
    platform.manifest = release(680);
    router->go(GetParam().location);
    flush();
    // A redirect would test some other page, so the location must be exactly the one requested.
    ASSERT_EQ(router->location(), GetParam().location);
    resume();
    if (GetParam().asks) {
        EXPECT_NE(waitDialog("update-dialog"), nullptr);
    } else {
        settle(80);
        // On the excluded pages the check stops before the server is asked, not merely before the
        // dialog.
        EXPECT_EQ(manifestRequests(), 0);
        EXPECT_TRUE(dialogs().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ResumeOn,
                         ::testing::Values(PathRow{"Splash", "/", false},
                                           PathRow{"Live", "/live/12", false},
                                           PathRow{"IncomingCall", "/call/incoming", false},
                                           PathRow{"CallSetup", "/call-setup", false},
                                           PathRow{"PreLiveCheck", "/precheck/3", false},
                                           PathRow{"Settings", "/settings", true},
                                           PathRow{"Lives", "/lives", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, FocusChangesMinimizingAndAStoppedWatcherAskNothing) {
    platform.manifest = release(680);
    // Focus moving between windows (a click into the application) is no return.
    for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationActive})
        emit qGuiApp->applicationStateChanged(state);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(router->window(), &activate);
    // The old state here is not minimized, so this window state change is no return either.
    QWindowStateChangeEvent maximized(Qt::WindowNoState);
    QCoreApplication::sendEvent(router->window(), &maximized);
    settle(50);
    EXPECT_EQ(manifestRequests(), 0);
    // The same restore event that triggers a check in the other tests must do nothing once the
    // watcher is stopped.
    watcher->stop();
    resume();
    settle(50);
    EXPECT_EQ(manifestRequests(), 0);
    EXPECT_TRUE(dialogs().isEmpty());
}

// --- The check from the menu --------------------------------------------------------------

struct MenuRow {
    const char* name;
    std::optional<Json> manifest;
    const char* info; // none: the offer instead
};
class MenuCheck : public UpdateTest, public ::testing::WithParamInterface<MenuRow> {};

TEST_P(MenuCheck, SaysWhatItFound) {
    platform.manifest = GetParam().manifest;
    menuCheck();
    // A null text means a newer build is expected, and the menu then uses the same dialog as the
    // automatic offer.
    if (GetParam().info) {
        AskDialog* d = waitDialog("update-info");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Actualizări");
        EXPECT_EQ(d->text(), QString::fromUtf8(GetParam().info));
        answer(d, "update-info-ok");
        EXPECT_TRUE(dialogs().isEmpty());
    } else {
        AskDialog* d = waitDialog("update-dialog");
        ASSERT_NE(d, nullptr);
        answer(d, "update-no");
    }
    // The menu check leaves the automatic offer's minute alone.
    EXPECT_FALSE(UpdateOfferState::instance().lastAskMs.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, MenuCheck,
    ::testing::Values(
        MenuRow{"SameBuild", release(679),
                "Versiunea ta: v0.1.679p\n\nAi ultima versiune. Nu există una mai nouă."},
        MenuRow{"NoManifest", std::nullopt,
                "Versiunea ta: v0.1.679p\n\nNu am putut verifica acum dacă există o versiune "
                "nouă.\nException: serverul nu are informația de versiune (404)"},
        MenuRow{"HigherBuild", release(680), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, TheMenuCheckIgnoresTheMinuteButNotAShowingOffer) {
    platform.manifest = release(680);
    autoOffer();
    AskDialog* first = waitDialog("update-dialog");
    ASSERT_NE(first, nullptr);

    // While the automatic offer is up: no second dialog of any kind.
    menuCheck();
    // The menu check does ask the server while an offer is up; it is the second dialog that is
    // held back. Waiting for request two makes the count below meaningful.
    ASSERT_TRUE(waitUntil([&] { return manifestRequests() == 2; }));
    settle(50);
    EXPECT_EQ(dialogs().size(), 1);
    answer(first, "update-no");

    // Right after it closed the menu still offers.
    menuCheck();
    EXPECT_NE(waitDialog("update-dialog"), nullptr);
}

TEST_F(UpdateTest, AServerAddressWithATrailingSlashLosesThatSlash) {
    config->setServerUrl(platform.url() + "/");
    platform.manifest = release(679);
    // The same build puts nothing up, so the single request can be inspected without a dialog to
    // answer.
    autoOffer();
    quiet();
    ASSERT_EQ(manifestRequests(), 1);
    const QByteArray path = platform.server.requests().back().path;
    // Joining the address and the path unchanged would give "//download/" at the start; the
    // expected path has one slash.
    EXPECT_EQ(path, "/download/" + UpdateService::releaseFile(Env::current()).toUtf8());
}

TEST_F(UpdateTest, TheFrameShowsItsPageUnchanged) {
    auto* child = new QWidget;
    UpdateFrame frame(child);
    frame.resize(300, 200);
    frame.show();
    // The signal is raised by hand to show that an update notice neither replaces the page nor
    // takes space from it.
    emit AppUpdate::instance().changed();
    settle();
    EXPECT_EQ(frame.child(), child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->size(), frame.size());
}

} // namespace
