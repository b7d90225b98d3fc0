#pragma once

#include "core/timers.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace quorvane {

// The work an owner starts on events and cannot await (promotions, track
// adoption, link closes, timer runs). Each failure reaches the owner's
// handler instead of vanishing with the dropped task; once closed, nothing
// new starts, and the owner can wait for what still runs.
class BackgroundTasks final {
public:
    using Failure = std::function<void(const QString& error)>;

    BackgroundTasks();
    // Tasks still running report nothing once their owner is gone.
    ~BackgroundTasks();
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;

    // Makes and runs the task unless closed; its failure goes to onFailure.
    void start(std::function<QCoro::Task<>()> make, Failure onFailure = {});
    void close();
    bool closed() const;
    int running() const;
    // Closes, then waits until nothing runs, for at most limitMs.
    QCoro::Task<> drain(Timers& timers, int limitMs);

private:
    struct State;
    static QCoro::Task<> runOne(std::shared_ptr<State> state, std::function<QCoro::Task<>()> make,
                                Failure onFailure);
    std::shared_ptr<State> m_state;
};

} // namespace quorvane
