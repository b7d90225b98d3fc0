#pragma once

#include "core/device_info.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>

namespace quorvane::bench {

// The best time of `rounds` runs of fn, in microseconds.
template <typename F> double bestMicros(int rounds, F&& fn) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return best;
}

// Runs the task to its end in a local event loop; its failure is dropped.
inline void runTask(QCoro::Task<>&& task) {
    QEventLoop loop;
    bool done = false;
    auto drive = [&]() -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
        }
        done = true;
        loop.quit();
    };
    auto driver = drive();
    if (!done) loop.exec();
}

// Turns the event loop until ready, for at most five seconds.
inline void waitFor(const std::function<bool()>& ready) {
    for (int i = 0; i < 500 && !ready(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A laptop on battery and Wi-Fi, for the capabilities of a join.
class BenchProbe final : public DeviceProbe {
public:
    QCoro::Task<int> batteryLevel() override { co_return 80; }
    QCoro::Task<BatteryState> batteryState() override { co_return BatteryState::discharging; }
    QCoro::Task<QStringList> connections() override { co_return QStringList{"wifi"}; }
};

} // namespace quorvane::bench
