/*
 * Checks two pieces of player state: the turn to landscape, kept while holders remain, and the
 * controls, which hide on a timer while they have users. Releasing or leaving restores the turn
 * only after the current work, so those tests call settle() before looking. The controls run on
 * the manual clock.
 */
#include "manual_timers.h"
#include "ui/kit/kit_timers.h"
#include "ui/router/reel_chrome.h"
#include "ui/router/screen_turn.h"
#include "ui/router/turn_button.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ChromeHoldersTest : public ::testing::Test {
protected:
    void SetUp() override { setTimersOf(&host, &clock); }

    ManualTimers clock;
    ScreenTurn turn;
    QWidget host;
    // Built before SetUp installs the clock, so the timers have to be looked up at use and not in
    // the constructor. It is handed to the host and not deleted here.
    ReelChrome& chrome = *new ReelChrome(&host);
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
    // One hold is left, so leaving does not restore.
    turn.leave();
    settle();
    EXPECT_TRUE(turn.on());
    EXPECT_EQ(turn.holdCount(), 1);

    turn.hold();
    // The count goes 1, 2, 1 here, and the turn ends with the next release.
    turn.release();
    settle();
    EXPECT_TRUE(turn.on());
    turn.release();
    settle();
    EXPECT_FALSE(turn.on());
    // One change for turning on and one for turning off; the holds and releases between them emit
    // nothing.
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
    // Returns whether there was a turn to undo. It takes effect at once, so no settle() is needed.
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
    // The callback runs first: the first click asks for landscape while still upright, the second
    // asks for upright while still turned.
    const std::vector<std::pair<bool, bool>> want = {{true, false}, {false, true}};
    EXPECT_EQ(calls, want);
}

TEST_F(ChromeHoldersTest, ControlsHideFourSecondsAfterTheLastShow) {
    chrome.attach();
    EXPECT_TRUE(chrome.visible());
    clock.advance(3000);
    // Restarts the wait: without it the controls would hide at 4000, with it they hide at 3000 +
    // 4000 = 7000.
    chrome.show();
    clock.advance(3999);
    EXPECT_TRUE(chrome.visible());
    clock.advance(1);
    EXPECT_FALSE(chrome.visible());
    chrome.show();
    EXPECT_TRUE(chrome.visible());
}

TEST_F(ChromeHoldersTest, TheLastUserLeavingLeavesTheControlsVisible) {
    chrome.attach();
    chrome.attach();
    // One user remains, so the hide timer keeps running.
    chrome.detach();
    clock.advance(ReelChrome::hideMs);
    EXPECT_FALSE(chrome.visible());
    chrome.detach();
    EXPECT_TRUE(chrome.visible());
    // The last detach also cancels the timer, so nothing hides the controls later.
    EXPECT_EQ(clock.pending(), 0);

    // A detach without an attach keeps the count at 0 and shows the controls.
    chrome.show();
    clock.advance(ReelChrome::hideMs);
    chrome.detach();
    EXPECT_EQ(chrome.userCount(), 0);
    EXPECT_TRUE(chrome.visible());
}

} // namespace
