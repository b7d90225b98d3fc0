/*
 * Closes a window while an exit hook is still running and moves a manual clock forward to see when
 * the window really goes. A close request starts the hook and leaves the window visible; the
 * hook's end or the time limit then closes it.
 */
#include "manual_timers.h"
#include "run_task.h"
#include "ui/kit/exit_hooks.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Hooks that end at once, later, or never (held past the limit).
TEST(ExitHooks, TheWindowClosesOnceEveryHookEndedOrTheLimitPassed) {
    for (const int hookMs : {0, 500, 60'000}) {
        ManualTimers clock;
        QWidget window;
        closeAfterExitHooks(window, clock);
        window.show();
        int ran = 0;
        QObject owner;
        // Owned by a local object, so the hook goes at the end of each pass. The last part relies
        // on that when it expects any() to be false.
        new ExitHook(
            [&]() -> QCoro::Task<> {
                ++ran;
                if (hookMs > 0) co_await clock.sleep(hookMs);
            },
            &owner);
        window.close();
        settle();
        EXPECT_EQ(ran, 1) << hookMs;
        if (hookMs > 0) {
            EXPECT_TRUE(window.isVisible()) << hookMs;
        }
        // Advances by the hook's own time or the limit, whichever is shorter.
        const qint64 waited = std::min(hookMs, ExitHook::kLimitMs);
        clock.advance(waited);
        EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); })) << hookMs;
        EXPECT_EQ(ran, 1) << "the second close runs no hook again";
    }
    // With no hook, the window closes at once.
    ManualTimers clock;
    QWidget window;
    closeAfterExitHooks(window, clock);
    window.show();
    EXPECT_FALSE(ExitHook::any());
    window.close();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
