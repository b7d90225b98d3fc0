#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>

namespace quorvane {

// Runs a screen's loading step. now() starts one at once (creation, return,
// pull-down), even beside one already running. trigger() is for change
// events: it starts one when none runs, and while loads run it asks for a
// single further load after them, however many events arrive meanwhile.
// The step itself decides which reply it keeps (see Generation).
class ReloadQueue final {
public:
    using Load = std::function<QCoro::Task<>()>;

    explicit ReloadQueue(Load load);
    ~ReloadQueue();
    ReloadQueue(const ReloadQueue&) = delete;
    ReloadQueue& operator=(const ReloadQueue&) = delete;

    void now();
    void trigger();

    bool running() const { return m_running > 0; }
    bool queued() const { return m_queued; }

private:
    QCoro::Task<> run();

    Load m_load;
    int m_running = 0;
    bool m_queued = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quorvane
