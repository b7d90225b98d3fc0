#pragma once

#include <any>
#include <coroutine>
#include <memory>
#include <optional>

namespace quorvane {

// The value a pushed page is popped with. It may be ignored, read once done(),
// or awaited in a coroutine; a page that leaves the history without a value
// (replaced, or the whole stack changed) completes with an empty value.
class PushResult {
public:
    struct State {
        bool done = false;
        std::any value;
        std::coroutine_handle<> waiter;
    };

    PushResult() : m_state(std::make_shared<State>()) {}
    explicit PushResult(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    static PushResult finished();

    bool done() const { return m_state->done; }
    const std::any& value() const { return m_state->value; }
    template <typename T> std::optional<T> valueAs() const {
        if (const T* v = std::any_cast<T>(&m_state->value)) return *v;
        return std::nullopt;
    }
    const std::shared_ptr<State>& state() const { return m_state; }

    // Completes once; the waiting coroutine resumes from the event loop, not
    // inside the pop that completed it.
    static void complete(const std::shared_ptr<State>& state, std::any value);

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> waiter) { m_state->waiter = waiter; }
    std::any await_resume() const { return m_state->value; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace quorvane
