/*
 * Runs the step in a coroutine of its own and waits on a latch opened by the step's end or the
 * timer, whichever comes first. Both hold the latch by shared pointer, so a late step can still
 * open it after the caller has gone on.
 */
#include "capped_step.h"

#include "core/latch.h"

#include <memory>

namespace quorvane {

namespace {
QCoro::Task<> runStep(std::shared_ptr<Latch> done, std::function<QCoro::Task<>()> step) {
    try {
        co_await step();
    } catch (...) {
        // Clean-up never fails its caller.
    }
    done->open(true);
}
} // namespace

QCoro::Task<> cappedStep(Timers& timers, std::function<QCoro::Task<>()> step, int limitMs) {
    auto done = std::make_shared<Latch>();
    auto running = runStep(done, std::move(step));
    // A step that ended without suspending has already opened the latch and needs no timer.
    if (done->isOpen()) co_return;
    Timer limit = timers.once(limitMs, [done] { done->open(false); });
    co_await done->wait();
}

} // namespace quorvane
