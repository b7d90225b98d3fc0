#pragma once

#include <QCoroTask>

namespace quorvane {

// Applies the low-latency playout switch to the WebRTC layer once at start.
// Never throws: a failure is written to the debug log.
QCoro::Task<> initLowLatency(bool enabled);

} // namespace quorvane
