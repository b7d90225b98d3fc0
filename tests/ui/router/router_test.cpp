/*
 * Drives a `Router` over the fake platform and reads back its location, history and top screen.
 * Screens are the fixture's placeholders unless a test registers its own for a pattern before
 * going there, and most tests sign in first because a signed-out visitor is sent to the splash.
 * Navigation shows at once, but reloads and resumed coroutines are queued, so those checks follow
 * `settle()` or `waitUntil`. Several tests build a second router to show that hooks, chrome,
 * returns and back buttons stay with their own router.
 */
#include "router_fixture.h"
#include "ui/kit/chrome_fade.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/sheet.h"
#include "ui/router/back_hook.h"
#include "ui/router/foreground_watch.h"
#include "ui/router/reel_chrome.h"
#include "ui/router/refresh_on_return.h"
#include "ui/router/route_page.h"
#include "ui/router/screen_turn.h"

#include <QDialog>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindowStateChangeEvent>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class RouterTest : public RouterFixture {
protected:
    // Null when the top screen is something else, so tests register the pattern with `probeRoute`
    // before they use the result. `ProbeScreen` has no `Q_OBJECT`, which rules out `qobject_cast`.
    ProbeScreen* probe() const { return dynamic_cast<ProbeScreen*>(router->topScreen()); }
    // `setScreen` answers false for a pattern the table lacks, so a misspelled one fails here. The
    // assertion leaves only this helper; the calling test goes on.
    void probeRoute(const QString& pattern) {
        ASSERT_TRUE(
            router->setScreen(pattern, [](const RouteMatch& m) { return new ProbeScreen(m); }));
    }
    // Presses the button drawn on the top screen, found by its object name, whereas
    // `backRequest()` asks the router directly.
    void clickBack() {
        auto* back = router->topScreen()->findChild<QToolButton*>("back");
        ASSERT_NE(back, nullptr);
        back->click();
    }
};

TEST_F(RouterTest, SignedOutLocationsWaitOnTheSplashWithTheirWholeLocation) {
    router->start();
    EXPECT_EQ(router->location(), "/");
    EXPECT_EQ(topTitle(), "Quorvane");

    // `go` and `push` are redirected alike. The location's own "?" and "=" are escaped, so "tab=2"
    // stays part of "next" and does not become a query item of the splash.
    router->go("/groups/5?tab=2");
    EXPECT_EQ(router->location(), "/?next=%2Fgroups%2F5%3Ftab%3D2");
    router->push("/home");
    EXPECT_EQ(router->location(), "/?next=%2Fhome");

    for (const char* open : {"/login?from=x", "/signup", "/forgot", "/reset?token=t"}) {
        router->go(open);
        EXPECT_EQ(router->location(), open);
    }
}

TEST_F(RouterTest, LosingTheUserOnAPageSendsItToTheSplashAtOnce) {
    signInWith();
    router->go("/settings");
    EXPECT_EQ(router->location(), "/settings");
    EXPECT_EQ(topTitle(), "Setări");
    // Watching starts after the `go`, so the single change counted below is the one caused by the
    // logout.
    QSignalSpy changes(router.get(), &Router::locationChanged);
    run(session->logout());
    EXPECT_EQ(router->location(), "/?next=%2Fsettings");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toString(), "/?next=%2Fsettings");
}

TEST_F(RouterTest, AForcedPasswordChangeHoldsTheUserThenTheConfirmationFollows) {
    // `u` refers to the user on the fake platform. Changing its flags later has no effect on the
    // router until `refreshUser()` makes the session read them.
    fake::FakeUser& u = signInWith([](fake::FakeUser& u) {
        u.mustChangePassword = true;
        u.emailVerificationRequired = true;
    });
    for (const char* from : {"/", "/login", "/groups/3", "/confirm-email"}) {
        router->go(from);
        EXPECT_EQ(router->location(), "/change-password") << from;
    }
    router->push("/settings");
    EXPECT_EQ(router->location(), "/change-password");

    // The session notifying with the changed user moves it on without a screen asking.
    u.mustChangePassword = false;
    refreshUser();
    EXPECT_EQ(router->location(), "/confirm-email");
    // The redirect leaves one page, although a `push` came before it, so there is no held page
    // underneath to go back to.
    EXPECT_EQ(router->depth(), 1);

    // With both flags gone the user is ready, and the confirmation page is the one place closed to
    // a ready user, which is why it moves on to "/home".
    u.emailVerificationRequired = false;
    refreshUser();
    EXPECT_EQ(router->location(), "/home");
}

TEST_F(RouterTest, AReadyUserStaysWhereItIsWhenTheSessionNotifies) {
    signInWith();
    router->go("/groups/3");
    router->push("/groups/3/members");
    // Kept to compare addresses: an equal history alone would not show whether the screen had been
    // rebuilt and lost its state.
    QWidget* members = router->topScreen();
    refreshUser();
    EXPECT_EQ(router->history(), QStringList({"/groups/3", "/groups/3/members"}));
    EXPECT_EQ(router->topScreen(), members);
    router->go("/login");
    EXPECT_EQ(router->location(), "/login");
}

TEST_F(RouterTest, UnknownPathsShowAPageOfTheirOwnThatLeadsHome) {
    signInWith();
    router->go("/nowhere/at/all?x=1");
    EXPECT_EQ(router->location(), "/nowhere/at/all?x=1");
    EXPECT_EQ(topTitle(), "Pagină inexistentă");
    // There is no page below to pop, so the button leads to "/home".
    clickBack();
    EXPECT_EQ(router->location(), "/home");
}

TEST_F(RouterTest, ScreensGetDecodedParametersQueryAndKey) {
    signInWith();
    probeRoute("/live/:id");
    probeRoute("/docs/files/:id/edit");
    // This pattern and the next both fit "/groups/3/votes/new". The literal "new" has to win over
    // ":did", which the checks on `pattern()` below confirm.
    probeRoute("/groups/:id/votes/new");
    probeRoute("/groups/:id/votes/:did");

    router->go("/live/9?call=c1&audio=1");
    ASSERT_TRUE(probe());
    EXPECT_EQ(probe()->match().param("id"), "9");
    EXPECT_EQ(probe()->match().query("call"), "c1");
    EXPECT_TRUE(probe()->match().queryIs("audio", "1"));
    // The key for a live is made of its id and its call. "audio" is not part of it.
    EXPECT_EQ(probe()->match().pageKey(), "live:9:c1");
    ProbeScreen* first = probe();

    // Another call on the same live builds a fresh screen.
    router->go("/live/9?call=c2");
    EXPECT_NE(probe(), first);
    EXPECT_EQ(probe()->match().pageKey(), "live:9:c2");
    // `queryIs` compares the text itself, so "true" does not count as "1". With no call in the
    // query, the last part of the key is empty.
    router->go("/live/9?audio=true");
    EXPECT_FALSE(probe()->match().queryIs("audio", "1"));
    EXPECT_EQ(probe()->match().pageKey(), "live:9:");

    router->go("/docs/files/4/edit?v=abc");
    // Text that is not a number gives no value at all, so a caller cannot mistake it for version
    // 0.
    EXPECT_EQ(probe()->match().queryInt("v"), std::nullopt);
    router->go("/docs/files/4/edit?v=12");
    EXPECT_EQ(probe()->match().queryInt("v"), 12);
    // Here the key is the whole location, query included, so "v=12" is a different page from
    // "v=abc".
    EXPECT_EQ(probe()->match().pageKey(), "/docs/files/4/edit?v=12");

    router->go("/groups/3/votes/new?kind=document&sub=x%20y");
    EXPECT_EQ(probe()->match().pattern(), "/groups/:id/votes/new");
    EXPECT_EQ(probe()->match().query("kind"), "document");
    EXPECT_EQ(probe()->match().query("sub"), "x y");
    EXPECT_EQ(probe()->match().queryMap().size(), 2);
    router->go("/groups/3/votes/new");
    // A missing item is `nullopt`, which a caller can tell from an item that is present but empty.
    EXPECT_EQ(probe()->match().query("kind"), std::nullopt);
    router->go("/groups/%C8%99/votes/42");
    EXPECT_EQ(probe()->match().pattern(), "/groups/:id/votes/:did");
    // Path parameters are decoded as UTF-8: "%C8%99" arrives as "ș".
    EXPECT_EQ(probe()->match().param("id"), "ș");
    EXPECT_EQ(probe()->match().param("did"), "42");
    // Compares addresses: the match refers to the very context the router was built with, not to a
    // copy.
    EXPECT_EQ(&probe()->match().context(), &context);
}

TEST_F(RouterTest, TheSameLocationAgainKeepsItsScreen) {
    signInWith();
    probeRoute("/groups/:id");
    router->go("/groups/1");
    ProbeScreen* shown = probe();
    router->push("/groups/1/members");
    // Going to the location at the bottom of the stack drops the page above it and keeps the
    // widget already there.
    router->go("/groups/1");
    EXPECT_EQ(probe(), shown);
    EXPECT_EQ(router->depth(), 1);
    // An extra can change what a screen shows without changing the location, so passing one builds
    // the screen anew.
    router->go("/groups/1", std::any(7));
    EXPECT_NE(probe(), shown);
}

// The extra "/roles/user" needs. Without it there is nobody to show, so the row names "/roles" as
// the screen to use instead.
struct Rights {
    QString uid;
};
// The extra for the channels page. It has a usable default: when none of this type arrives, the
// screen is built from a default one, with `start` at 0.
struct Channels {
    int start = 0;
};

TEST_F(RouterTest, AMissingOrWrongExtraFallsBackAsTheTableSays) {
    signInWith();
    ASSERT_TRUE(
        router->setExtraScreen<Rights>("/roles/user", [](const RouteMatch&, const Rights& r) {
            return new PlaceholderScreen("Drepturi " + r.uid);
        }));
    ASSERT_TRUE(router->setExtraScreen<Channels>(
        "/external-media/channels", [](const RouteMatch&, const Channels& c) {
            return new PlaceholderScreen("Canale de la " + QString::number(c.start));
        }));

    router->go("/roles/user", Rights{"u7"});
    EXPECT_EQ(topTitle(), "Drepturi u7");
    // Only the screen falls back. The location stays "/roles/user", as checked below, so this is
    // not a redirect.
    router->go("/roles/user");
    EXPECT_EQ(topTitle(), "Roluri și drepturi");
    // A `QString` is not a `Rights`; the wrong type is handled like a missing extra.
    router->go("/roles/user", std::any(QString("u7")));
    EXPECT_EQ(topTitle(), "Roluri și drepturi");
    EXPECT_EQ(router->location(), "/roles/user");

    router->go("/external-media/channels", Channels{4});
    EXPECT_EQ(topTitle(), "Canale de la 4");
    // A bare int is not a `Channels` either, so the 4 is ignored and the title counts from 0.
    router->go("/external-media/channels", std::any(4));
    EXPECT_EQ(topTitle(), "Canale de la 0");

    // Screens not registered yet still fall back.
    router->go("/exmedia/group");
    EXPECT_EQ(topTitle(), "Media externă");
    router->go("/external-media/fav-play");
    EXPECT_EQ(topTitle(), "Favorite");
    // The title is taken from the last part of the path.
    router->go("/soon/Wallet");
    EXPECT_EQ(topTitle(), "Wallet");
    // A screen can only be given to a pattern that has a row; otherwise the call answers false and
    // its builder is not used.
    EXPECT_FALSE(router->setScreen("/no/such/route", [](const RouteMatch&) { return nullptr; }));
}

TEST_F(RouterTest, AFailingScreenShowsItsErrorInsteadOfTakingTheAppDown) {
    signInWith();
    // The exception leaves the builder while the router is navigating. The router has to catch it
    // and put its message on a placeholder.
    router->setScreen("/groups/:id", [](const RouteMatch&) -> QWidget* {
        throw std::runtime_error("Grupul nu se poate deschide.");
    });
    router->go("/groups/1");
    auto* p = qobject_cast<PlaceholderScreen*>(router->topScreen());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text(), "Grupul nu se poate deschide.");
}

TEST_F(RouterTest, PushAndPopCarryTheValueBackAndTellTheLocation) {
    signInWith();
    router->go("/groups/1");
    QSignalSpy changes(router.get(), &Router::locationChanged);
    // The result belongs to the pushed page and stays open until that page leaves the stack,
    // whether by `pop`, `pushReplacement` or `go`.
    PushResult r = router->push("/groups/1/members");
    EXPECT_TRUE(router->canPop());
    EXPECT_FALSE(r.done());
    EXPECT_TRUE(router->pop(std::any(QString("ales"))));
    EXPECT_TRUE(r.done());
    EXPECT_EQ(r.valueAs<QString>(), "ales");
    // One page is left, and the last page cannot be popped.
    EXPECT_FALSE(router->pop());
    EXPECT_EQ(router->location(), "/groups/1");
    // One change for the push and one for the pop; the refused second pop announces nothing.
    EXPECT_EQ(changes.count(), 2);

    PushResult replaced = router->push("/groups/1/chat");
    PushResult next = router->pushReplacement("/groups/1/calls");
    // A replaced page will never be popped, so its result is finished with an empty value.
    // Otherwise whoever awaits it would wait forever.
    EXPECT_TRUE(replaced.done());
    EXPECT_FALSE(replaced.value().has_value());
    EXPECT_EQ(router->history(), QStringList({"/groups/1", "/groups/1/calls"}));
    // A new stack finishes the results of the pages it drops in the same way.
    router->go("/home");
    EXPECT_TRUE(next.done());
}

TEST_F(RouterTest, AnAwaitedPushResumesWithThePoppedValue) {
    signInWith();
    router->go("/groups/1");
    std::optional<int> got;
    // The coroutine uses the captures of this closure after it is suspended, so the closure needs
    // a name and must live until the coroutine ends. A temporary lambda called on the spot would
    // be gone by then.
    auto waiter = [&]() -> QCoro::Task<> {
        std::any v = co_await router->push("/groups/1/members");
        got = std::any_cast<int>(v);
    };
    // A QCoro task starts running when it is called, so the page is already pushed when this line
    // returns and the `pop` below has something to remove.
    auto task = waiter();
    router->pop(std::any(42));
    EXPECT_FALSE(got); // resumed from the event loop, not inside pop
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, 42);
}

TEST_F(RouterTest, BackOnTheOnlyPageGoesHomeAndOnEntryPagesDoesNothing) {
    signInWith();
    router->go("/groups/3");
    // True means the request was used up. On a lone page other than "/home" that is done by going
    // to "/home".
    EXPECT_TRUE(router->backRequest());
    EXPECT_EQ(router->location(), "/home");

    // On "/home" itself the page is not wrapped: nothing to pop, nothing happens.
    EXPECT_FALSE(router->backRequest());
    EXPECT_EQ(router->location(), "/home");

    router->push("/groups/3");
    router->push("/groups/3/members");
    // With pages below, each press removes one page, down to "/home" as the bottom of this stack.
    clickBack();
    EXPECT_EQ(router->history(), QStringList({"/home", "/groups/3"}));
    clickBack();
    EXPECT_EQ(router->history(), QStringList({"/home"}));
}

TEST_F(RouterTest, TheBarsBackOnAnUnwrappedFirstPageGoesHome) {
    router->go("/login");
    clickBack();
    // Home is not open to a visitor, so the splash takes it as "next".
    EXPECT_EQ(router->location(), "/?next=%2Fhome");
}

TEST_F(RouterTest, TheBackHookAndALandscapeTurnComeFirst) {
    signInWith();
    router->go("/groups/3");
    router->push("/docs/files/4/edit");

    bool unsaved = true;
    // A hook that returns true takes the back press for itself, so the page stays where it is.
    const quint64 token = router->backHook().set([&] { return unsaved; });
    clickBack();
    EXPECT_EQ(router->location(), "/docs/files/4/edit");

    // A later screen's hook is not cleared by the first screen's token.
    const quint64 later = router->backHook().set([] { return false; });
    // `token` belongs to the hook that was replaced, so this changes nothing. An old screen
    // closing late therefore cannot remove the hook of the screen that followed it.
    router->backHook().clear(token);
    EXPECT_TRUE(router->backHook().isSet());
    router->backHook().clear(later);
    EXPECT_FALSE(router->backHook().isSet());
    // Each router has its own.
    Router other(context);
    other.backHook().set([] { return true; });
    EXPECT_FALSE(router->backHook().isSet());

    // With the turn on, the first back request only ends the turn and keeps the page. The second
    // one pops it.
    router->screenTurn().landscape();
    EXPECT_TRUE(router->backRequest());
    EXPECT_FALSE(router->screenTurn().on());
    EXPECT_EQ(router->location(), "/docs/files/4/edit");
    EXPECT_TRUE(router->backRequest());
    EXPECT_EQ(router->location(), "/groups/3");
}

// Counts its reloads in an int held by the test, so the number can still be read after the router
// has dropped the screen.
class CountingScreen : public QWidget, public RefreshOnReturn {
public:
    explicit CountingScreen(int* count) : RefreshOnReturn(this), m_count(count) {}

protected:
    void refreshOnReturn() override { ++*m_count; }

private:
    int* m_count;
};

TEST_F(RouterTest, AScreenReloadsWhenAPageOrAnOverlayAboveItCloses) {
    signInWith();
    int group = 0;
    int members = 0;
    router->setScreen("/groups/:id", [&](const RouteMatch&) { return new CountingScreen(&group); });
    router->setScreen("/groups/:id/members",
                      [&](const RouteMatch&) { return new CountingScreen(&members); });
    router->go("/groups/1");
    router->push("/groups/1/members");
    router->pop();
    settle();
    // The group page was uncovered and reloads once. The members page was the one that left, so it
    // does not.
    EXPECT_EQ(group, 1);
    EXPECT_EQ(members, 0);

    // A page replaced or a new stack is not a return.
    router->push("/groups/1/members");
    // The group page stays covered, first by the members page and then by the chat, so it has not
    // returned.
    router->pushReplacement("/groups/1/chat");
    settle();
    EXPECT_EQ(group, 1);

    router->go("/groups/1");
    settle();
    {
        // The dialog has the top screen as its parent. The event loop runs between opening and
        // closing so that both are noticed, and the block ends the dialog before the sheet opens.
        QDialog dialog(router->topScreen());
        dialog.open();
        settle();
        dialog.reject();
        settle();
    }
    // One more than before: neither the `go` nor the dialog's opening counted, just its closing.
    EXPECT_EQ(group, 2);

    bool closed = false;
    // Named for the same reason as any coroutine lambda here: `openSheet` is awaited until the
    // sheet closes, and the closure must last that long.
    auto sheet = [&]() -> QCoro::Task<> {
        co_await openSheet(router->topScreen(), [] { return new QWidget; });
        closed = true;
    };
    auto task = sheet();
    settle();
    const QList<Sheet*> open = Sheet::openOver(router.get());
    ASSERT_EQ(open.size(), 1);
    // Opening the sheet does not reload the screen; the count moves only after `dismiss()`.
    EXPECT_EQ(group, 2);
    open.front()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    settle();
    EXPECT_EQ(group, 3);
}

TEST_F(RouterTest, AScreenGoneBeforeItsReturnDoesNotReload) {
    signInWith();
    int count = 0;
    router->setScreen("/groups/:id", [&](const RouteMatch&) { return new CountingScreen(&count); });
    router->go("/groups/1");
    router->push("/groups/1/members");
    router->pop();
    // The reload is queued; the screen goes before it runs.
    router->go("/home");
    // Gives the queued reload its chance to run. Without this the zero below would prove nothing.
    settle();
    EXPECT_EQ(count, 0);
}

TEST_F(RouterTest, EachRouterHearsOnlyItsOwnReturnsAndChrome) {
    signInWith();
    // Declared before `other` so that it is destroyed after it, because `other` still uses these
    // timers when the test ends.
    ManualTimers clock;
    Router other(context);
    standInForFeatureRows(other);
    other.resize(900, 640);
    other.show();
    int mine = 0;
    int theirs = 0;
    // Both screens are built before their pages are placed in a router.
    router->setScreen("/groups/:id", [&](const RouteMatch&) { return new CountingScreen(&mine); });
    other.setScreen("/groups/:id", [&](const RouteMatch&) { return new CountingScreen(&theirs); });
    router->go("/groups/1");
    other.go("/groups/2");
    router->push("/groups/1/members");
    other.push("/groups/2/members");

    // `mine` and `theirs` are running totals after the step, not what the step adds, so the steps
    // depend on their order.
    struct Step {
        const char* name;
        std::function<void()> act;
        int mine;
        int theirs;
    };
    const std::vector<Step> steps{
        {"a page popped on the first", [&] { router->pop(); }, 1, 0},
        {"a page popped on the other", [&] { other.pop(); }, 1, 1},
        {"a dialog closed over the first",
         [&] {
             // The dialog is gone when the lambda returns. The reload it caused runs in the
             // `settle()` of the loop below.
             QDialog dialog(router->topScreen());
             dialog.open();
             settle();
             dialog.reject();
         },
         2, 1},
        {"a dialog closed over the other",
         [&] {
             QDialog dialog(other.topScreen());
             dialog.open();
             settle();
             dialog.reject();
         },
         2, 2},
        {"a sheet dismissed over the other's window",
         [&] {
             bool closed = false;
             auto sheet = [&]() -> QCoro::Task<> {
                 co_await openSheet(other.topScreen(), [] { return new QWidget; });
                 closed = true;
             };
             auto task = sheet();
             settle();
             const QList<Sheet*> open = Sheet::openOver(&other);
             ASSERT_EQ(open.size(), 1);
             // The sheet lies over the window it was opened from and must not be listed for the
             // first router.
             EXPECT_TRUE(Sheet::openOver(router.get()).isEmpty());
             open.front()->dismiss();
             ASSERT_TRUE(waitUntil([&] { return closed; }));
         },
         2, 3},
    };
    for (const Step& step : steps) {
        step.act();
        settle();
        EXPECT_EQ(mine, step.mine) << step.name;
        EXPECT_EQ(theirs, step.theirs) << step.name;
    }

    // The controls over the first router's players hide with its chrome only.
    setTimersOf(router.get(), &clock);
    setTimersOf(&other, &clock);
    // Each fade is tied to the chrome of the router that holds the screen passed here; the check
    // on `ReelChrome::of` below confirms it.
    auto* fadeMine = new ChromeFade(new QWidget, router->topScreen());
    auto* fadeTheirs = new ChromeFade(new QWidget, other.topScreen());
    router->reelChrome().attach();
    // One step covers both stages: `hideMs` until the chrome hides, then `fadeMs` for the opacity
    // to reach 0. The other router's chrome was never attached, so it stays visible over the same
    // time.
    clock.advance(ReelChrome::hideMs + ChromeFade::fadeMs);
    EXPECT_FALSE(router->reelChrome().visible());
    EXPECT_TRUE(other.reelChrome().visible());
    EXPECT_DOUBLE_EQ(fadeMine->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(fadeTheirs->opacity(), 1.0);
    EXPECT_EQ(ReelChrome::of(fadeTheirs), &other.reelChrome());
    router->reelChrome().detach();
    // The router belongs to the fixture and outlives `clock`, so it must let go of these timers
    // before the test returns.
    setTimersOf(router.get(), nullptr);
}

} // namespace

TEST_F(RouterTest, TheForegroundReturnsOnlyWhenTheWindowComesBackIntoView) {
    int returns = 0;
    QObject::connect(&router->foreground(), &ForegroundWatch::returned, [&] { ++returns; });
    QWidget* window = router->window();
    // What the window manager reports: the state the window left.
    auto stateLeft = [window](Qt::WindowStates old) {
        QWindowStateChangeEvent e(old);
        QCoreApplication::sendEvent(window, &e);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        // The running total after the step. "left maximized" therefore expects 1 again, meaning
        // that it added nothing.
        int returns;
    };
    const std::vector<Step> steps{
        {"focus comes and goes",
         [&] {
             for (auto type :
                  {QEvent::WindowActivate, QEvent::WindowDeactivate, QEvent::WindowActivate}) {
                 QEvent e(type);
                 QCoreApplication::sendEvent(window, &e);
             }
             // Activation of the whole application, like focus, says nothing about the window
             // having been out of view.
             emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
         },
         0},
        {"restored from minimized", [&] { stateLeft(Qt::WindowMinimized); }, 1},
        {"left maximized", [&] { stateLeft(Qt::WindowMaximized); }, 1},
        {"hidden", [&] { window->hide(); }, 1},
        {"shown again", [&] { window->show(); }, 2},
        {"a dialog hidden and shown",
         [&] {
             // A dialog without a parent is a window of its own, so showing it again is not a
             // return of the router's window.
             QWidget dialog(nullptr, Qt::Dialog);
             dialog.show();
             dialog.hide();
             dialog.show();
         },
         2},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(returns, step.returns) << step.name;
    }
}

TEST_F(RouterTest, EachRoutersControlsNavigateThatRouter) {
    signInWith();
    router->go("/groups/3");
    router->push("/groups/3/members");
    // A router built later does not take over the first one's controls.
    Router other(context);
    other.go("/groups/9");
    other.push("/groups/9/members");
    // Presses the button on the first router's screen. It has to act on the router that holds it,
    // not on the one built last.
    clickBack();
    EXPECT_EQ(router->location(), "/groups/3");
    EXPECT_EQ(other.location(), "/groups/9/members");
}
