/*
 * Runs timers on a clock that moves only when a test moves it. start() files a callback under the
 * virtual time it falls due, and advance() and fireNext() take the earliest live one, move the
 * clock to it and run it. Clock and handle share the entry, so cancelling only clears a flag and
 * the entry is swept out before the next firing. One-shot timers without a delay go to the real
 * event loop instead, and pending() does not count them.
 */
#include "manual_timers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace quorvane::test {

struct ManualTimers::Entry {
    qint64 due = 0;
    int interval = 0;
    bool repeat = false;
    bool active = true;
    quint64 seq = 0;
    std::function<void()> fn;
};

namespace {
class Handle final : public TimerHandle {
public:
    explicit Handle(std::shared_ptr<ManualTimers::Entry> e) : m_entry(std::move(e)) {}
    // Dropping the handle stops the timer, so the caller has to keep it for as long as the
    // callback is wanted.
    ~Handle() override { cancel(); }
    void cancel() override { m_entry->active = false; }
    bool active() const override { return m_entry->active; }

private:
    std::shared_ptr<ManualTimers::Entry> m_entry;
};
} // namespace

ManualTimers::ManualTimers() = default;
ManualTimers::~ManualTimers() {
    // Drop every callback: what they hold (a sleeping frame's latch) is freed
    // with the clock instead of living on through the handles.
    const auto entries = std::exchange(m_entries, {});
    // The member list is already empty here, so a callback whose destruction reaches back into the
    // clock finds no entries.
    for (const auto& e : entries) {
        e->active = false;
        auto fn = std::exchange(e->fn, {});
    }
}

Timer ManualTimers::start(int ms, bool repeat, std::function<void()> fn) {
    auto e = std::make_shared<Entry>();
    e->due = m_now + ms;
    e->interval = ms;
    e->repeat = repeat;
    e->seq = m_seq++;
    e->fn = std::move(fn);
    m_started << ms;
    if (ms <= 0 && !repeat) {
        // "Next turn of the event loop", not a delay: it runs without the clock moving.
        QTimer::singleShot(0, [e] {
            if (!e->active) return;
            e->active = false;
            auto fn = e->fn;
            fn();
        });
        return std::make_unique<Handle>(e);
    }
    m_entries << e;
    return std::make_unique<Handle>(e);
}

int ManualTimers::pending() const {
    return int(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->active; }));
}

bool ManualTimers::fireNext() {
    m_entries.removeIf([](const auto& e) { return !e->active; });
    if (m_entries.isEmpty()) return false;
    auto next =
        *std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
            // Equal due times fire in start order: two 100 ms timers started at 0 are both due at
            // 100, and the lower seq goes first.
            return a->due != b->due ? a->due < b->due : a->seq < b->seq;
        });
    m_now = std::max(m_now, next->due);
    if (next->repeat)
        next->due += std::max(1, next->interval);
    else
        next->active = false;
    auto fn = next->fn;
    fn();
    QCoreApplication::processEvents();
    return true;
}

void ManualTimers::advance(qint64 ms) {
    const qint64 target = m_now + ms;
    for (;;) {
        m_entries.removeIf([](const auto& e) { return !e->active; });
        auto it =
            std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
                return a->due != b->due ? a->due < b->due : a->seq < b->seq;
            });
        if (it == m_entries.end() || (*it)->due > target) break;
        fireNext();
    }
    m_now = target;
    QCoreApplication::processEvents();
}

bool waitUntil(const std::function<bool()>& pred, int realMs) {
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        // The condition is asked before the limit, so one that already holds succeeds even with
        // realMs 0.
        if (clock.elapsed() > realMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void settle(int realMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < realMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

} // namespace quorvane::test
