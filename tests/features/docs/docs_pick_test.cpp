/*
 * Checks the flow in which a screen sends the user off to choose a document and waits for the
 * answer. pick() starts DocsPick from the top screen and stores the result; the test then moves
 * the router as a user would and calls choose() or cancel(), or closes the tree. At most one pick
 * is active at a time, and its state is shared by DocsPick and the banner. A result arrives
 * through the event loop, so tests wait for it after the router has moved.
 */
#include "features/docs/screens/docs_pick.h"
#include "features/docs/screens/docs_pick_banner.h"
#include "ui/router/router_fixture.h"

#include <QLabel>

using namespace quorvane;
using namespace quorvane::test;

namespace {

using Outcome = std::optional<std::optional<DocFile>>; // none while the pick runs

class DocsPickTest : public RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        signInWith();
        router->go("/home");
    }
    // Starts a pick from the top screen; the outcome lands in `out`.
    QCoro::Task<> pick(QString route, Outcome& out) {
        // Taken before the pick opens its route, since this is the screen a choice returns to.
        QWidget* from = router->topScreen();
        // `out` is a reference written after the suspension, so the test's Outcome must outlive
        // the task.
        out = co_await DocsPick::start(from, route);
    }
    static DocFile fileNamed(const QString& id) {
        DocFile f;
        f.id = id;
        f.name = "Statut.docx";
        return f;
    }
};

} // namespace

TEST_F(DocsPickTest, ChoosingAFileReturnsToTheCallerWithIt) {
    Outcome outcome;
    auto running = pick("/groups/g1/docs", outcome);
    // The coroutine runs up to its first suspension when called, so the route is open already.
    EXPECT_EQ(router->location(), "/groups/g1/docs");
    EXPECT_TRUE(DocsPick::active());
    {
        DocsPickBanner banner;
        EXPECT_GT(banner.maximumHeight(), 0);
        auto* text = banner.findChild<QLabel*>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(),
                  "Alege documentul de arătat în live: deschide topicul, apoi „Arată în live”.");
    }

    router->push("/docs/topics/t1");
    DocsPick::choose(router->topScreen(), fileNamed("f1"));
    // The topic and the tree under it both close, back to the screen that started the pick.
    EXPECT_EQ(router->history(), QStringList{"/home"});
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_EQ((*outcome)->id, "f1");
    EXPECT_FALSE(DocsPick::active());
    DocsPickBanner gone; // takes no space once the pick is over
    EXPECT_EQ(gone.maximumHeight(), 0);
    EXPECT_EQ(gone.findChild<QLabel*>(), nullptr);
}

TEST_F(DocsPickTest, ClosingTheTreeEndsThePickWithNothing) {
    Outcome outcome;
    auto running = pick("/groups/g1/docs", outcome);
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
    EXPECT_FALSE(DocsPick::active());

    // Too late: nothing is open, nothing closes.
    router->push("/docs/topics/t1");
    // The pick is over, so this neither moves the router nor changes the outcome.
    DocsPick::choose(router->topScreen(), fileNamed("f1"));
    EXPECT_EQ(router->history(), (QStringList{"/home", "/docs/topics/t1"}));
}

TEST_F(DocsPickTest, ASecondPickTakesOverAndTheFirstEndsWithNothing) {
    Outcome first, second;
    auto a = pick("/groups/g1/docs", first);
    // Starts from the first pick's tree, which is on top now, so that tree is the screen the
    // second returns to.
    auto b = pick("/groups/g2/docs", second);
    EXPECT_EQ(router->history(), (QStringList{"/home", "/groups/g1/docs", "/groups/g2/docs"}));

    DocsPick::choose(router->topScreen(), fileNamed("f2"));
    // Back to the screen that started the second pick.
    EXPECT_EQ(router->history(), (QStringList{"/home", "/groups/g1/docs"}));
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_EQ((*second)->id, "f2");
    // No longer active, but its caller still waits: it ends when its own tree closes below.
    EXPECT_FALSE(first.has_value());
    EXPECT_FALSE(DocsPick::active());

    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_FALSE(first->has_value());
}

// Sign-out ends an open pick with nothing; the tree closing later changes nothing.
TEST_F(DocsPickTest, CancellingEndsThePickWithNothing) {
    Outcome outcome;
    auto running = pick("/groups/g1/docs", outcome);
    DocsPick::cancel();
    EXPECT_FALSE(DocsPick::active());
    router->push("/docs/topics/t1");
    DocsPick::choose(router->topScreen(), fileNamed("f1"));
    // After the cancel a choice closes nothing, so both screens stay until popped.
    EXPECT_EQ(router->history(), (QStringList{"/home", "/groups/g1/docs", "/docs/topics/t1"}));
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(router->pop());
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->has_value());
}
