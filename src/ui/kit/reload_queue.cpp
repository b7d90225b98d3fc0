#include "reload_queue.h"

namespace quorvane {

ReloadQueue::ReloadQueue(Load load) : m_load(std::move(load)) {}

ReloadQueue::~ReloadQueue() {
    *m_alive = false;
}

void ReloadQueue::now() {
    run();
}

void ReloadQueue::trigger() {
    if (m_running > 0) {
        m_queued = true;
        return;
    }
    run();
}

QCoro::Task<> ReloadQueue::run() {
    const std::shared_ptr<bool> alive = m_alive;
    ++m_running;
    try {
        co_await m_load();
    } catch (...) {
        // The step records its own failures; nothing may escape into the loop.
    }
    if (!*alive) co_return;
    --m_running;
    if (m_running == 0 && m_queued) {
        m_queued = false;
        run();
    }
}

} // namespace quorvane
