#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>

namespace quorvane {

// Runs fn once on the owner's next turn of the event loop, however often it
// was asked for until then; nothing runs once the owner is gone. A member of
// its owner.
class QueuedCall final {
public:
    QueuedCall(QObject* owner, std::function<void()> fn) : m_owner(owner), m_fn(std::move(fn)) {}

    void schedule() {
        if (m_queued) return;
        m_queued = true;
        QMetaObject::invokeMethod(
            m_owner,
            [this] {
                m_queued = false;
                m_fn();
            },
            Qt::QueuedConnection);
    }

private:
    QObject* m_owner;
    std::function<void()> m_fn;
    bool m_queued = false;
};

} // namespace quorvane
