#include "low_latency.h"

#include "rtc/rtc_stack.h"

#include <QDebug>

namespace quorvane {

namespace {
bool& zeroPlayoutDelay() {
    static bool on = false;
    return on;
}
} // namespace

QCoro::Task<> initLowLatency(bool enabled) {
    // The WebRTC layer reads this option when it is first set up.
    if (enabled) zeroPlayoutDelay() = true;
    co_return;
}

QCoro::Task<> initLowLatency(bool enabled, rtc::RtcStack& stack) {
    co_await initLowLatency(enabled);
    if (!enabled) co_return;
    Json options = Json::object();
    options["zeroPlayoutDelay"] = true;
    try {
        co_await stack.initialize(options);
    } catch (const std::exception& e) {
        qDebug().noquote() << "zeroPlayoutDelay: " + failureText(e);
    }
}

} // namespace quorvane
