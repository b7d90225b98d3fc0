/*
 * Steers an encoder's bitrate by packet loss, one step per call. The share read from webrtcbin is
 * meant to pass through smoothLoss() into nextBitrate(), and missing feedback travels as an empty
 * optional so that it is not taken for zero loss. Nothing is stored here: the caller keeps the
 * current bitrate and the running average.
 */
#include "gst_bitrate_controller.h"

#include <algorithm>
#include <cmath>

namespace quorvane::rtc::gst {

namespace {

constexpr int kFloorBps = 50000;
constexpr double kCongestedLoss = 0.10;
constexpr double kClearLoss = 0.02;
constexpr double kIncrease = 1.05;

} // namespace

BitrateLimits bitrateLimits(const std::optional<SendEncoding>& encoding, int defaultMaxBps) {
    const int max = encoding && encoding->maxBitrate && *encoding->maxBitrate > 0
                        ? *encoding->maxBitrate
                        : defaultMaxBps;
    // A maximum of 2000000 gives a floor of 200000, and 300000 gives 50000. The outer min covers a
    // maximum under the floor: 30000 gives 30000 for both, since std::clamp needs min <= max.
    return {std::min(max, std::max(kFloorBps, max / 10)), max};
}

int nextBitrate(int currentBps, std::optional<double> lossShare, const BitrateLimits& limits) {
    double next = currentBps;
    if (lossShare) {
        const double loss = std::clamp(*lossShare, 0.0, 1.0);
        // From 1000000, a loss of 0.20 gives 900000 and 0.01 gives 1050000.
        if (loss > kCongestedLoss)
            next = currentBps * (1.0 - 0.5 * loss);
        else if (loss < kClearLoss)
            next = currentBps * kIncrease;
    }
    return std::clamp(int(std::lround(next)), limits.minBps, limits.maxBps);
}

std::optional<double> smoothLoss(std::optional<double> previous, std::optional<double> sample) {
    if (!sample) return previous;
    const double loss = std::clamp(*sample, 0.0, 1.0);
    // After 0, a sample of 0.10 gives 0.03: enough to stop the increase, too little to cut the
    // bitrate.
    return previous ? 0.7 * *previous + 0.3 * loss : loss;
}

std::optional<double> transportLossShare(GstElement* webrtc) {
    GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtc), "rtpbin");
    if (!rtpbin) return std::nullopt;
    // Every section is bundled into the first session.
    GstElement* session = nullptr;
    g_signal_emit_by_name(rtpbin, "get-session", 0u, &session);
    gst_object_unref(rtpbin);
    if (!session) return std::nullopt;
    GstStructure* stats = nullptr;
    g_object_get(session, "twcc-stats", &stats, nullptr);
    gst_object_unref(session);
    if (!stats) return std::nullopt;
    std::optional<double> share;
    guint sent = 0;
    double percent = 0;
    // With no packets sent a percentage says nothing about the path, so the share stays empty.
    if (gst_structure_get_uint(stats, "packets-sent", &sent) && sent > 0 &&
        gst_structure_get_double(stats, "packet-loss-pct", &percent))
        share = percent / 100.0;
    gst_structure_free(stats);
    return share;
}

} // namespace quorvane::rtc::gst
