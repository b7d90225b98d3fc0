#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

namespace quorvane {

// Opens once; a coroutine awaiting wait() resumes when it does (or at once
// when it already has). A latch that goes away unopened opens with false, so
// no waiting frame is left suspended for ever (and never freed).
class Latch final : public QObject {
    Q_OBJECT
public:
    ~Latch() override { open(false); }
    bool isOpen() const { return m_open; }
    bool value() const { return m_value; }
    void open(bool value = true) {
        if (m_open) return;
        m_open = true;
        m_value = value;
        emit opened(value);
    }
    QCoro::Task<bool> wait() {
        if (m_open) co_return m_value;
        co_return co_await qCoro(this, &Latch::opened);
    }
signals:
    void opened(bool value);

private:
    bool m_open = false;
    bool m_value = false;
};

} // namespace quorvane
