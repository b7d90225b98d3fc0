#include "core/latch.h"
#include "support/manual_timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// A waiter that records how its wait ended; the frame is freed only once it does.
QCoro::Task<> awaitLatch(Latch& latch, std::shared_ptr<std::optional<bool>> out) {
    *out = co_await latch.wait();
}

QCoro::Task<> sleepOn(Timers& timers, std::shared_ptr<bool> ended) {
    co_await timers.sleep(1000);
    *ended = true;
}

TEST(LatchTest, WaitersResumeWithTheValueAndWithFalseWhenTheLatchGoesUnopened) {
    auto opened = std::make_shared<std::optional<bool>>();
    {
        Latch latch;
        awaitLatch(latch, opened);
        latch.open(true);
        EXPECT_FALSE(opened->has_value()) << "resumes on the next turn, not inside open()";
        ASSERT_TRUE(waitUntil([&] { return opened->has_value(); }));
        EXPECT_TRUE(**opened);
    }

    // Deleted unopened, or opened and deleted before the next turn: the
    // waiter resumes at once instead of staying suspended.
    auto dropped = std::make_shared<std::optional<bool>>();
    auto late = std::make_shared<std::optional<bool>>();
    {
        auto a = std::make_unique<Latch>();
        auto b = std::make_unique<Latch>();
        awaitLatch(*a, dropped);
        awaitLatch(*b, late);
        b->open(true);
        a.reset();
        b.reset();
    }
    ASSERT_TRUE(dropped->has_value());
    EXPECT_FALSE(**dropped);
    ASSERT_TRUE(late->has_value());
    EXPECT_TRUE(**late);
}

TEST(LatchTest, ASleepEndsWithItsClock) {
    auto ended = std::make_shared<bool>(false);
    {
        ManualTimers clock;
        sleepOn(clock, ended);
        clock.advance(999);
        EXPECT_FALSE(*ended);
    }
    EXPECT_TRUE(*ended);
}

} // namespace
