/*
 * Runs coroutines nobody awaits and counts them in a State block that the owner and each task
 * share, so a task can end after its owner is destroyed. start() hands the work to runOne(), which
 * reports a failure and lowers the count; drain() waits on a latch that the last task or a time
 * limit opens.
 */
#include "background_tasks.h"

#include "core/failure.h"
#include "core/latch.h"

namespace quorvane {

struct BackgroundTasks::State {
    int running = 0;
    bool closed = false;
    bool ownerAlive = true;
    std::shared_ptr<Latch> idle;
};

QCoro::Task<> BackgroundTasks::runOne(std::shared_ptr<State> state,
                                      std::function<QCoro::Task<>()> make, Failure onFailure) {
    ++state->running;
    std::optional<QString> error;
    try {
        // make is called inside the try, so a throw while the task is being created is reported
        // too. It is a parameter of this coroutine, so its captures live until the task ends.
        auto task = make();
        co_await std::move(task);
    } catch (const std::exception& e) {
        error = failureText(e);
    } catch (...) {
        error = QStringLiteral("eroare necunoscuta");
    }
    // Lowered before the handler runs, so running() no longer counts the failed task there. The
    // latch opens after the handler, so a waiting drain() resumes once the failure has been
    // delivered.
    --state->running;
    if (error && state->ownerAlive && onFailure) onFailure(*error);
    if (state->running == 0 && state->idle) state->idle->open(true);
}

BackgroundTasks::BackgroundTasks() : m_state(std::make_shared<State>()) {}

BackgroundTasks::~BackgroundTasks() {
    m_state->ownerAlive = false;
    m_state->closed = true;
}

void BackgroundTasks::start(std::function<QCoro::Task<>()> make, Failure onFailure) {
    if (m_state->closed) return;
    // Dropped at once: the task runs on alone, its state shared with this owner.
    auto running = runOne(m_state, std::move(make), std::move(onFailure));
    Q_UNUSED(running);
}

void BackgroundTasks::close() {
    m_state->closed = true;
}

bool BackgroundTasks::closed() const {
    return m_state->closed;
}

int BackgroundTasks::running() const {
    return m_state->running;
}

QCoro::Task<> BackgroundTasks::drain(Timers& timers, int limitMs) {
    const auto state = m_state;
    state->closed = true;
    if (state->running == 0) co_return;
    if (!state->idle) state->idle = std::make_shared<Latch>();
    const auto idle = state->idle;
    Timer limit = timers.once(limitMs, [idle] { idle->open(false); });
    co_await idle->wait();
}

} // namespace quorvane
