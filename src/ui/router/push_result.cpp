/*
 * Completes the state shared by all copies of a result, so the popping side and the awaiting side
 * meet there.
 */
#include "push_result.h"

#include <QTimer>

namespace quorvane {

PushResult PushResult::finished() {
    auto state = std::make_shared<State>();
    state->done = true;
    return PushResult(state);
}

void PushResult::complete(const std::shared_ptr<State>& state, std::any value) {
    if (!state || state->done) return;
    state->done = true;
    state->value = std::move(value);
    // Taking the handle out of the state ensures it is resumed once.
    if (auto waiter = std::exchange(state->waiter, nullptr))
        QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

} // namespace quorvane
