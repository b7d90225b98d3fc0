#pragma once

#include "core/timers.h"

#include <QCoroTask>
#include <functional>

namespace quorvane {

constexpr int kCleanupLimitMs = 3000;

// Runs a clean-up step and waits for it at most limitMs. A failure to start,
// a failure while running and the time-out are all swallowed; a step that
// outlives its limit runs on alone, holding what its closure holds.
QCoro::Task<> cappedStep(Timers& timers, std::function<QCoro::Task<>()> step,
                         int limitMs = kCleanupLimitMs);

} // namespace quorvane
