/*
 * Pins the send-rate rules at three levels: the limits taken from an encoding, one step from a
 * reported loss, and the loop where smoothed loss drives step after step.
 */
#include "rtc/gst/gst_bitrate_controller.h"

#include <gtest/gtest.h>

using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;

TEST(BitrateController, LimitsComeFromTheEncoding) {
    SendEncoding guest;
    guest.maxBitrate = 350000;
    const auto limits = bitrateLimits(guest, 1200000);
    EXPECT_EQ(limits.maxBps, 350000);
    // The floor is not one fixed share of the ceiling: 50000 is a seventh of 350000, while 1200000
    // below gives a tenth.
    EXPECT_EQ(limits.minBps, 50000);
    const auto plain = bitrateLimits(std::nullopt, 1200000);
    EXPECT_EQ(plain.maxBps, 1200000);
    EXPECT_EQ(plain.minBps, 120000);
    // A ceiling under the floor is the floor too.
    guest.maxBitrate = 30000;
    EXPECT_EQ(bitrateLimits(guest, 1200000).minBps, 30000);
}

TEST(BitrateController, FollowsReportedLossWithinTheLimits) {
    const BitrateLimits limits{100000, 1000000};
    struct Row {
        const char* name;
        int current;
        std::optional<double> loss;
        int next;
    };
    // A climb adds 5%, and congestion takes off half the loss share: 0.2 turns 500000 into 450000.
    // A loss of 7.0 counts as 1.0 and so halves the rate.
    const Row rows[] = {
        {"no report holds", 500000, std::nullopt, 500000},
        {"a clear path climbs", 500000, 0.0, 525000},
        {"the climb stops at the ceiling", 990000, 0.0, 1000000},
        {"some loss holds", 500000, 0.05, 500000},
        {"congestion halves the loss share off", 500000, 0.2, 450000},
        {"heavy loss", 500000, 0.8, 300000},
        {"never under the floor", 110000, 0.8, 100000},
        {"a share out of range counts as all lost", 500000, 7.0, 250000},
    };
    for (const auto& r : rows)
        EXPECT_EQ(nextBitrate(r.current, r.loss, limits), r.next) << r.name;
}

TEST(BitrateController, SustainedLossBringsTheRateDownAndItRecovers) {
    const BitrateLimits limits{50000, 400000};
    int rate = limits.maxBps;
    std::optional<double> loss;
    // At a steady loss of 0.3 a step keeps 85%, so 400000 needs 13 steps to reach 50000; the other
    // rounds check that it stays there.
    for (int i = 0; i < 60; ++i) {
        loss = smoothLoss(loss, 0.3);
        rate = nextBitrate(rate, loss, limits);
        ASSERT_GE(rate, limits.minBps);
    }
    EXPECT_EQ(rate, limits.minBps);
    // One lost packet in a short report does not move a calm rate down at once.
    loss = smoothLoss(std::nullopt, 0.0);
    rate = 300000;
    loss = smoothLoss(loss, 0.11);
    EXPECT_GE(nextBitrate(rate, loss, limits), rate);
    for (int i = 0; i < 100; ++i) {
        loss = smoothLoss(loss, 0.0);
        rate = nextBitrate(rate, loss, limits);
    }
    EXPECT_EQ(rate, limits.maxBps);
}
