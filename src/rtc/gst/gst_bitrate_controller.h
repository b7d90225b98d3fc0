#pragma once

#include "rtc/rtc_stack.h"

#include <gst/gst.h>

#include <optional>

namespace quorvane::rtc::gst {

// The bitrate a video sender's encoder runs at follows the loss the receiver
// reports through transport-wide congestion feedback. A loss-based controller
// in the manner of the loss half of Google congestion control:
// - above 10 % loss the path is congested: down by half the loss share;
// - below 2 % it has room: up by 5 % a step (about once a second);
// - in between the bitrate holds.
// Always within the encoding's limits; without a report it holds.
struct BitrateLimits {
    int minBps = 0;
    int maxBps = 0;
};

// The encoding's maximum (the backend's default without one) and a floor of
// a tenth of it, never below 50 kbit/s, under which VP8 only smears.
BitrateLimits bitrateLimits(const std::optional<SendEncoding>& encoding, int defaultMaxBps);

// The next bitrate from the current one and the share of packets lost (0..1).
int nextBitrate(int currentBps, std::optional<double> lossShare, const BitrateLimits& limits);

// Feedback covers the last few hundred milliseconds, where one lost packet
// reads as 10 %: the controller steers by an average over the reports.
std::optional<double> smoothLoss(std::optional<double> previous, std::optional<double> sample);

// The share of the sent packets the receiver's latest transport-wide
// feedback reports lost on the bundled transport; none before any feedback.
std::optional<double> transportLossShare(GstElement* webrtc);

} // namespace quorvane::rtc::gst
