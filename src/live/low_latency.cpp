#include "low_latency.h"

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

} // namespace quorvane
