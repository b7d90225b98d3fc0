#pragma once

#include "core/timers.h"

#include <QList>
#include <memory>

namespace quorvane::test {

// A virtual clock: nothing fires until advance() moves time forward, except
// zero-delay timers, which run on the next turn of the event loop.
class ManualTimers final : public Timers {
public:
    ManualTimers();
    ~ManualTimers() override;

    Timer start(int ms, bool repeat, std::function<void()> fn) override;
    qint64 nowMs() const override { return m_now; }

    // Moves the clock by ms, firing due timers in time order. Qt events are
    // processed after each firing so socket work that follows can run.
    void advance(qint64 ms);
    // Moves the clock without firing anything (a stopwatch's view of a slow reply).
    void moveClock(qint64 ms) { m_now += ms; }
    // Moves the clock to the next due timer and fires it; false when none.
    bool fireNext();
    int pending() const;
    // The delay of every timer started so far, in order.
    const QList<int>& started() const { return m_started; }
    void clearStarted() { m_started.clear(); }

    struct Entry;

private:
    qint64 m_now = 0;
    quint64 m_seq = 0;
    QList<std::shared_ptr<Entry>> m_entries;
    QList<int> m_started;
};

// Processes events until pred() holds or realMs of real time pass.
bool waitUntil(const std::function<bool()>& pred, int realMs = 5000);
// Processes events for a short real while.
void settle(int realMs = 20);

} // namespace quorvane::test
