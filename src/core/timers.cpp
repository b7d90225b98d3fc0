#include "timers.h"

#include "latch.h"

#include <QElapsedTimer>
#include <QTimer>

namespace quorvane {

namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(int ms, bool repeat, std::function<void()> fn) : m_fn(std::move(fn)) {
        m_timer.setSingleShot(!repeat);
        m_timer.setInterval(ms);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Copy: the callback may drop this handle.
            auto fn = m_fn;
            fn();
        });
        m_timer.start();
    }
    void cancel() override { m_timer.stop(); }
    bool active() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fn;
};

class SystemTimers final : public Timers {
public:
    SystemTimers() { m_clock.start(); }
    Timer start(int ms, bool repeat, std::function<void()> fn) override {
        return std::make_unique<QtTimerHandle>(ms, repeat, std::move(fn));
    }
    qint64 nowMs() const override { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

} // namespace

QCoro::Task<> Timers::sleep(int ms) {
    // The callback owns the latch: a clock that drops it unfired (one that
    // goes away) thereby ends the sleep instead of leaving this frame waiting.
    auto owned = std::make_shared<Latch>();
    Latch* latch = owned.get();
    Timer t = once(ms, [owned] { owned->open(); });
    owned.reset();
    co_await latch->wait();
}

Timers& Timers::system() {
    static SystemTimers timers;
    return timers;
}

} // namespace quorvane
