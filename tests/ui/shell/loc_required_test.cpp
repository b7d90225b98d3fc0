/*
 * Refuses votes with a 400 reply and checks what the watcher on the router does about it: one
 * prompt however many refusals arrive, none while the validation page is open, and a new one once
 * the watcher is free. Refusals go through the real session API to the fake server, and the prompt
 * is found as a visible top-level dialog named "loc-required". The last test leaves the watcher's
 * prompt aside and awaits the coroutine that opens the same page, reading its bool answer.
 */
#include "features/geo/screens/loc_required_watcher.h"
#include "features/geo/screens/loc_validare_page.h"
#include "shell_fixture.h"
#include "ui/kit/top_bar.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class LocRequiredTest : public ShellFixture {
protected:
    // The base SetUp comes first because it builds the session and router used below. The refusal
    // set here answers each vote for the rest of the test.
    void SetUp() override {
        ShellFixture::SetUp();
        signInWith();
        router->go("/settings");
        flush();
        platform.server.setReply(
            "POST", "/api/decisions/d1/vote",
            fake::Reply::error(400, "Validează-ți întâi locația.", "loc_nevalidat"));
        watcher = std::make_unique<LocRequiredWatcher>(*router);
        watcher->start();
    }
    // The watcher was built on a reference to the router, so it goes before the base TearDown
    // destroys that router.
    void TearDown() override {
        watcher.reset();
        ShellFixture::TearDown();
    }

    // A vote the server refuses for want of a validated place.
    void refusedVote() {
        // The caller still gets the ApiError with the watcher running: the prompt comes in
        // addition to the exception. The client adds "/api" to the path, which is why the reply is
        // registered under the longer one.
        EXPECT_THROW(run(session->api().post("/decisions/d1/vote", Json{{"optionId", 1}})),
                     ApiError);
    }
    int prompts() const { return int(dialogs("loc-required").size()); }
    bool onValidationPage() const {
        return qobject_cast<LocValidarePage*>(router->topScreen()) != nullptr;
    }

    std::unique_ptr<LocRequiredWatcher> watcher;
};

TEST_F(LocRequiredTest, ThreeRefusalsGiveOnePromptAndAnotherAfterItClosed) {
    for (int i = 0; i < 3; ++i)
        refusedVote();
    AskDialog* prompt = waitDialog("loc-required");
    ASSERT_NE(prompt, nullptr);
    // Gives a second or third prompt time to appear before the count.
    settle(30);
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(prompt->windowTitle(), "Locația ta nu e validată");
    EXPECT_EQ(prompt->text(), "Ca să votezi, validează-ți locația.");

    // "Nu acum" leaves the screen as it was.
    answer(prompt, "loc-required-no");
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(router->history(), QStringList{"/settings"});
    EXPECT_FALSE(watcher->busy());

    refusedVote();
    EXPECT_NE(waitDialog("loc-required"), nullptr);
    EXPECT_EQ(prompts(), 1);
}

TEST_F(LocRequiredTest, ValidatingOpensThePageAndNoPromptComesWhileItIsOpen) {
    refusedVote();
    answer(waitDialog("loc-required"), "loc-required-go");
    ASSERT_TRUE(waitUntil([&] { return onValidationPage(); }));
    EXPECT_TRUE(router->path().startsWith("/p/"));
    auto* page = router->topScreen();
    EXPECT_EQ(page->findChild<TopBar*>()->title(), "Locația mea");
    EXPECT_EQ(page->findChild<QLabel*>("placeholder-text")->text(), "în curând");

    refusedVote();
    settle(50);
    EXPECT_EQ(prompts(), 0);
    // The answered dialog is gone, yet the watcher stays busy until the page is left, and that
    // keeps this refusal quiet.
    EXPECT_TRUE(watcher->busy());

    // Leaving the page ends the prompt; the next refusal asks again.
    page->findChild<QAbstractButton*>("back")->click();
    ASSERT_TRUE(waitUntil([&] { return !watcher->busy(); }));
    EXPECT_EQ(router->history(), QStringList{"/settings"});
    refusedVote();
    EXPECT_NE(waitDialog("loc-required"), nullptr);
}

TEST_F(LocRequiredTest, ThePromptEndsWhenItsPageGoesAway) {
    refusedVote();
    ASSERT_NE(waitDialog("loc-required"), nullptr);
    // The whole window goes (the root view is torn down): the watcher is free again.
    for (AskDialog* d : dialogs())
        delete d;
    ASSERT_TRUE(waitUntil([&] { return !watcher->busy(); }));
}

TEST_F(LocRequiredTest, AStoppedWatcherAsksNothing) {
    watcher->stop();
    refusedVote();
    settle(50);
    EXPECT_EQ(prompts(), 0);
}

// Holds a task's answer (parameters live in the coroutine frame; captures would not).
QCoro::Task<> keep(QCoro::Task<bool> task, std::optional<bool>& out) {
    // The optional stays empty until the task finishes, so a waiting test can tell "not finished"
    // from an answer of false.
    out = co_await std::move(task);
}

struct LeaveRow {
    const char* name;
    bool validated; // closed by the page with a place, or left through "back"
    bool result;
};
class OpenMyLocation : public LocRequiredTest, public ::testing::WithParamInterface<LeaveRow> {};

TEST_P(OpenMyLocation, CompletesTrueOnlyWhenAPlaceWasValidated) {
    std::optional<bool> result;
    QCoro::Task<> task = keep(openMyLocation(router->topScreen()), result);
    ASSERT_TRUE(waitUntil([&] { return onValidationPage(); }));
    auto* page = qobject_cast<LocValidarePage*>(router->topScreen());
    // Both ways must complete the task and return to "/settings"; only close(true) yields true.
    if (GetParam().validated)
        page->close(true);
    else
        page->findChild<QAbstractButton*>("back")->click();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, GetParam().result);
    EXPECT_EQ(router->history(), QStringList{"/settings"});
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenMyLocation,
                         ::testing::Values(LeaveRow{"LeftWithoutValidating", false, false},
                                           LeaveRow{"Validated", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
