/*
 * Checks pages pushed as ready-made widgets: each gets a key, shows at "/p/" plus that key, and is
 * released once it leaves the history. Pushing returns a result that completes when the page goes,
 * with the value given to pop if there is one. Pages belong to one router, which is found from the
 * widget that asks, even through a sheet lying outside it. Release drops the key first and deletes
 * the widget later, so tests call flush() before checking that a widget is gone.
 */
#include "router_fixture.h"
#include "ui/kit/sheet.h"
#include "ui/router/page_history.h"
#include "ui/router/route_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The critical messages logged while it lives.
class CriticalLog {
public:
    // Qt takes a plain function as handler, so the state is static. Keep one instance alive at a
    // time: a nested one would save handle as its own predecessor, and forwarding would then call
    // itself.
    CriticalLog() { s_previous = qInstallMessageHandler(&CriticalLog::handle); }
    ~CriticalLog() { qInstallMessageHandler(s_previous); }
    // Outlives the instances, so a test clears it before counting.
    static QStringList& lines() {
        static QStringList all;
        return all;
    }

private:
    // Critical messages are kept and not passed on; other types go to the previous handler if
    // there was one.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtCriticalMsg)
            lines() << text;
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

TEST(PageKeys, AreMillisecondsThenTheCounterInBase36) {
    EXPECT_EQ(PageHistory::keyFor(0, 0), "00");
    // 35 is the last single digit, "z", and 36 carries over to "10". The two parts are joined
    // without a separator.
    EXPECT_EQ(PageHistory::keyFor(35, 36), "z10");
    EXPECT_EQ(PageHistory::keyFor(1700000000000, 1), "loyw3v281");
    EXPECT_NE(PageHistory::keyFor(1, 11), PageHistory::keyFor(11, 1) + "x");
}

class PageHistoryTest : public RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        // Must come before go: signed out, a protected location is redirected to the start page
        // with the target in "next".
        signInWith();
        router->go("/groups/1");
    }
    // Meaningful only while the top page is a pushed one, since other routes have no "key"
    // parameter.
    QString keyOfTop() const { return router->topPage()->match().param("key"); }
};

TEST_F(PageHistoryTest, PushedPagesShowAtTheirOwnKeysAndCarryTheirValueBack) {
    // QPointer turns null when the widget is deleted, which is how these tests observe the
    // release.
    QPointer<QLabel> first = new QLabel("prima");
    QPointer<QLabel> second = new QLabel("a doua");
    PushResult a = pushPage(router->topScreen(), first);
    const QString keyA = keyOfTop();
    PushResult b = pushPage(router->topScreen(), second);
    const QString keyB = keyOfTop();

    EXPECT_NE(keyA, keyB);
    EXPECT_EQ(router->history(), QStringList({"/groups/1", "/p/" + keyA, "/p/" + keyB}));
    EXPECT_EQ(router->topScreen(), second.data());
    EXPECT_EQ(router->pages().at(keyA), first.data());

    // The value goes to the result of the page being popped, b, and not to the one below it.
    router->pop(std::any(true));
    EXPECT_EQ(b.valueAs<bool>(), true);
    EXPECT_EQ(router->topScreen(), first.data());
    // Gone from the history, the page is released and its key no longer opens it.
    EXPECT_EQ(router->pages().at(keyB), nullptr);
    flush();
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(first.isNull());

    // go replaces the whole history, so the first page leaves as well and its result completes.
    router->go("/home");
    flush();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(a.done());
}

TEST_F(PageHistoryTest, AKeyNeverRegisteredOrAlreadyReleasedEndsOnHome) {
    router->push("/p/abc");
    EXPECT_EQ(router->location(), "/home");

    router->go("/groups/1");
    pushPage(router->topScreen(), new QLabel("x"));
    const QString key = keyOfTop();
    router->pop();
    // The pop has already released this key, so it now behaves like one that never existed.
    router->push("/p/" + key);
    EXPECT_EQ(router->location(), "/home");
}

TEST_F(PageHistoryTest, APushRedirectedAwayReleasesItsPage) {
    QPointer<QLabel> page = new QLabel("x");
    // Signed out, the push ends on the start page and the widget is never shown, so it has to be
    // released without a pop.
    run(session->logout());
    pushPage(router->topScreen(), page);
    EXPECT_TRUE(router->location().startsWith("/?next=%2Fp%2F"));
    EXPECT_EQ(router->pages().size(), 0);
    flush();
    EXPECT_TRUE(page.isNull());
}

TEST_F(PageHistoryTest, GoingToTheShownPageAgainKeepsIt) {
    QPointer<QLabel> page = new QLabel("x");
    pushPage(router->topScreen(), page);
    const QString key = keyOfTop();
    // The old history entry is dropped and a new one with the same key takes its place; the page
    // must survive that swap.
    router->go("/p/" + key);
    flush();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(router->topScreen(), page.data());
    EXPECT_EQ(router->depth(), 1);

    // Back with nothing below goes home and lets the page go.
    router->backRequest();
    EXPECT_EQ(router->location(), "/home");
    flush();
    EXPECT_TRUE(page.isNull());
}

TEST_F(PageHistoryTest, PagesBelongToTheRouterTheyWerePushedOn) {
    pushPage(router->topScreen(), new QLabel("x"));
    const QString key = keyOfTop();
    // Shares the context with the fixture's router but has its own pages, so the key is unknown
    // there.
    Router other(context);
    other.go("/groups/1");
    other.push("/p/" + key);
    EXPECT_EQ(other.location(), "/home");
    EXPECT_EQ(router->location(), "/p/" + key);
    // Outside every router there is none to push on, and the caller hears of it.
    CriticalLog log;
    CriticalLog::lines().clear();
    QWidget loose;
    QPointer<QLabel> page = new QLabel("y");
    // Without a router the result is done at once and the page is deleted straight away, with no
    // flush in between.
    EXPECT_TRUE(pushPage(&loose, page).done());
    EXPECT_TRUE(page.isNull());
    ASSERT_EQ(CriticalLog::lines().size(), 1);
    EXPECT_TRUE(CriticalLog::lines().first().contains("no router"));
    // Every other navigation (go, pop, a route pushed) finds its router the same way.
    EXPECT_EQ(Router::forNavigation(&loose), nullptr);
    EXPECT_EQ(CriticalLog::lines().size(), 2);
    EXPECT_EQ(Router::forNavigation(router->topScreen()), router.get());
    EXPECT_EQ(CriticalLog::lines().size(), 2);
}

TEST_F(PageHistoryTest, APagePushedFromInsideASheetOpensOnTheRouterBelowIt) {
    // As in the application: the router is one part of the window, and sheets
    // open over the whole window, outside the router.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // The layout makes the window the router's parent while the fixture still owns it, which is
    // why it is taken out again at the end.
    column->addWidget(router.get());
    window.resize(900, 640);
    window.show();

    QPointer<QWidget> inside;
    auto sheet = openSheet(router->topScreen(), [&] {
        inside = new QLabel("Alege adresa ta");
        return inside.data();
    });
    ASSERT_TRUE(inside);
    ASSERT_NE(Sheet::of(inside), nullptr);
    // The sheet is not inside the router, so the lookup has to go through the place it was opened
    // from.
    EXPECT_EQ(Router::of(inside), router.get());

    QPointer<QLabel> page = new QLabel("Locația mea");
    PushResult pushed = pushPage(inside, page);
    EXPECT_FALSE(pushed.done());
    EXPECT_EQ(router->topScreen(), page.data());
    EXPECT_EQ(router->history().size(), 2);

    Sheet::of(inside)->dismiss();
    flush();

    // The widget the sheet was opened from is rebuilt away while it is open.
    router->pop();
    auto* opener = new QLabel("rând", router->topScreen());
    auto again = openSheet(opener, [&] {
        inside = new QLabel("Alege adresa ta");
        return inside.data();
    });
    ASSERT_TRUE(inside);
    // The lookup must not depend on the opener itself still existing, only on the router it
    // belonged to.
    delete opener;
    QPointer<QLabel> second = new QLabel("Locația mea");
    pushPage(inside, second);
    EXPECT_EQ(router->topScreen(), second.data());
    Sheet::of(inside)->dismiss();
    flush();
    column->removeWidget(router.get());
    // Without this the window would delete the router when it goes out of scope, and the fixture
    // would delete it a second time.
    router->setParent(nullptr);
}

} // namespace
