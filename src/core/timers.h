#pragma once

#include <QCoroTask>

#include <QtGlobal>
#include <functional>
#include <memory>

namespace quorvane {

// A running timer; destroying or cancelling it stops it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
    virtual void cancel() = 0;
    virtual bool active() const = 0;
};
using Timer = std::unique_ptr<TimerHandle>;

// Source of every delay and stopwatch in the client, so tests can run
// 15-second limits and back-offs on a virtual clock.
class Timers {
public:
    virtual ~Timers() = default;

    // Runs fn after ms (once) or every ms (repeat) until the handle is dropped.
    virtual Timer start(int ms, bool repeat, std::function<void()> fn) = 0;
    // Monotonic milliseconds, for stopwatches.
    virtual qint64 nowMs() const = 0;

    Timer once(int ms, std::function<void()> fn) { return start(ms, false, std::move(fn)); }
    Timer every(int ms, std::function<void()> fn) { return start(ms, true, std::move(fn)); }
    QCoro::Task<> sleep(int ms);

    // The real clock, shared by the process.
    static Timers& system();
};

} // namespace quorvane
