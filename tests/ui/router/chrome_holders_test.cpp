#include "manual_timers.h"
#include "ui/router/reel_chrome.h"
#include "ui/router/screen_turn.h"
#include "ui/router/turn_button.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The reel chrome is process-wide: every case starts from its first state.
class ChromeHoldersTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        reset();
        ReelChrome::setTimers(nullptr);
    }
    void reset() {
        while (turn.holdCount() > 0)
            turn.release();
        turn.restore();
        while (ReelChrome::userCount() > 0)
            ReelChrome::detach();
        ReelChrome::stop();
        settle();
        ReelChrome::setTimers(&clock);
    }
    ManualTimers clock;
    ScreenTurn turn;
};

TEST_F(ChromeHoldersTest, ReleaseNeverGoesBelowZeroAndStillRestores) {
    turn.landscape();
    turn.release();
    EXPECT_EQ(turn.holdCount(), 0);
    // Restored right after the current work, not in the middle of it.
    EXPECT_TRUE(turn.on());
    settle();
    EXPECT_FALSE(turn.on());
}

TEST_F(ChromeHoldersTest, AHoldingScreenKeepsTheTurnWhilePlayersLeave) {
    QSignalSpy changes(&turn, &ScreenTurn::changed);
    turn.hold();
    turn.landscape();
    turn.leave();
    settle();
    EXPECT_TRUE(turn.on());
    EXPECT_EQ(turn.holdCount(), 1);

    turn.hold();
    turn.release();
    settle();
    EXPECT_TRUE(turn.on());
    turn.release();
    settle();
    EXPECT_FALSE(turn.on());
    EXPECT_EQ(changes.count(), 2);

    // With nothing holding it, leaving restores even when already upright.
    turn.leave();
    settle();
    EXPECT_FALSE(turn.on());
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(ChromeHoldersTest, BackRestoresOnlyWhenTurned) {
    EXPECT_FALSE(turn.back());
    EXPECT_FALSE(turn.on());
    turn.landscape();
    EXPECT_TRUE(turn.back());
    EXPECT_FALSE(turn.on());
}

TEST_F(ChromeHoldersTest, TheTurnButtonTellsTheNewStateBeforeTurning) {
    std::vector<std::pair<bool, bool>> calls; // (asked for, on at the time)
    TurnButton button(turn, [&](bool landscape) { calls.push_back({landscape, turn.on()}); });
    EXPECT_EQ(button.objectName(), "video-turn");
    EXPECT_EQ(button.toolTip(), "Rotește pe lat");
    button.click();
    EXPECT_TRUE(turn.on());
    EXPECT_EQ(button.toolTip(), "Înapoi pe înalt");
    button.click();
    EXPECT_FALSE(turn.on());
    EXPECT_EQ(button.toolTip(), "Rotește pe lat");
    const std::vector<std::pair<bool, bool>> want = {{true, false}, {false, true}};
    EXPECT_EQ(calls, want);
}

TEST_F(ChromeHoldersTest, ControlsHideFourSecondsAfterTheLastShow) {
    ReelChrome::attach();
    EXPECT_TRUE(ReelChrome::visible());
    clock.advance(3000);
    ReelChrome::show();
    clock.advance(3999);
    EXPECT_TRUE(ReelChrome::visible());
    clock.advance(1);
    EXPECT_FALSE(ReelChrome::visible());
    ReelChrome::show();
    EXPECT_TRUE(ReelChrome::visible());
}

TEST_F(ChromeHoldersTest, TheLastUserLeavingLeavesTheControlsVisible) {
    ReelChrome::attach();
    ReelChrome::attach();
    ReelChrome::detach();
    clock.advance(ReelChrome::hideMs);
    EXPECT_FALSE(ReelChrome::visible());
    ReelChrome::detach();
    EXPECT_TRUE(ReelChrome::visible());
    EXPECT_EQ(clock.pending(), 0);

    // A detach without an attach keeps the count at 0 and shows the controls.
    ReelChrome::show();
    clock.advance(ReelChrome::hideMs);
    ReelChrome::detach();
    EXPECT_EQ(ReelChrome::userCount(), 0);
    EXPECT_TRUE(ReelChrome::visible());
}

} // namespace
