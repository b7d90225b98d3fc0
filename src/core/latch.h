#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <coroutine>
#include <utility>

namespace quorvane {

// Opens once; a coroutine awaiting wait() resumes on the next turn of the
// event loop after it does (or at once when it already has). A latch that
// goes away unopened opens with false and resumes its waiters there and then,
// so no waiting frame is left suspended for ever (and never freed).
class Latch final : public QObject {
    Q_OBJECT
public:
    ~Latch() override {
        if (!m_open) {
            m_open = true;
            m_value = false;
        }
        resumeWaiters();
    }
    bool isOpen() const { return m_open; }
    bool value() const { return m_value; }
    void open(bool value = true) {
        if (m_open) return;
        m_open = true;
        m_value = value;
        emit opened(value);
        if (!m_waiters.isEmpty())
            QMetaObject::invokeMethod(this, &Latch::resumeWaiters, Qt::QueuedConnection);
    }
    QCoro::Task<bool> wait() {
        if (m_open) co_return m_value;
        co_return co_await Waiter{this};
    }
signals:
    void opened(bool value);

private:
    struct Waiter {
        Latch* latch;
        std::coroutine_handle<> handle{};
        bool result = false;
        bool await_ready() const noexcept { return latch->m_open; }
        void await_suspend(std::coroutine_handle<> h) {
            handle = h;
            latch->m_waiters.append(this);
        }
        bool await_resume() const noexcept { return handle ? result : latch->m_value; }
    };

    // Resuming may free this latch: nothing of it is read after the first.
    void resumeWaiters() {
        const QList<Waiter*> waiters = std::exchange(m_waiters, {});
        const bool value = m_value;
        for (Waiter* w : waiters)
            w->result = value;
        for (Waiter* w : waiters)
            w->handle.resume();
    }

    bool m_open = false;
    bool m_value = false;
    QList<Waiter*> m_waiters;
};

} // namespace quorvane
