#pragma once

#include "core/latch.h"
#include "core/timers.h"
#include "rtc/rtc_stack.h"

#include <QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

// A stack call that did not answer within its limit.
class StackTimeout final : public rtc::RtcError {
public:
    explicit StackTimeout(const QString& what, int limitMs)
        : rtc::RtcError(QStringLiteral("%1: niciun raspuns in %2 ms").arg(what).arg(limitMs)) {}
};

// Awaits a stack call for at most limitMs and throws StackTimeout past it.
// A call that outlives its limit runs on alone, holding what its closure
// holds; its answer is dropped.
template <typename T>
QCoro::Task<T> withinLimit(Timers& timers, int limitMs, QString what,
                           std::function<QCoro::Task<T>()> call) {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::shared_ptr<Latch> done = std::make_shared<Latch>();
    };
    auto state = std::make_shared<State>();
    auto runner = [](std::shared_ptr<State> s, std::function<QCoro::Task<T>()> c) -> QCoro::Task<> {
        try {
            auto task = c();
            s->value.emplace(co_await std::move(task));
        } catch (...) {
            s->error = std::current_exception();
        }
        s->done->open(true);
    };
    auto running = runner(state, std::move(call));
    if (!state->done->isOpen()) {
        const auto done = state->done;
        Timer limit = timers.once(limitMs, [done] { done->open(false); });
        const bool answered = co_await done->wait();
        if (!answered) throw StackTimeout(what, limitMs);
    }
    if (state->error) std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

// The same for a call with no result.
inline QCoro::Task<> withinLimit(Timers& timers, int limitMs, QString what,
                                 std::function<QCoro::Task<>()> call) {
    auto limited =
        withinLimit<bool>(timers, limitMs, std::move(what), [call]() -> QCoro::Task<bool> {
            auto task = call();
            co_await std::move(task);
            co_return true;
        });
    co_await std::move(limited);
}

} // namespace quorvane
