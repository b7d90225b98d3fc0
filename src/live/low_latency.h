#pragma once

#include <QCoroTask>

namespace quorvane::rtc {
class RtcStack;
}

namespace quorvane {

// Applies the low-latency playout switch to the WebRTC layer once at start.
// Never throws: a failure is written to the debug log.
QCoro::Task<> initLowLatency(bool enabled);
// The same, asking the given stack for zero playout delay when enabled.
QCoro::Task<> initLowLatency(bool enabled, rtc::RtcStack& stack);

} // namespace quorvane
