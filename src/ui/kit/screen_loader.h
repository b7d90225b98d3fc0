#pragma once

#include "core/failure.h"
#include "core/generation.h"
#include "ui/kit/toast.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

// What a screen loaded and the calls that change it. A load overtaken by a
// newer load or by an action's reply writes nothing, and a failure counts
// only while no newer load was started; a failed load keeps the
// last good value and records the failure text. One action runs at a time;
// its reply is the new value and a failed action is a toast. After every
// wait the owner is checked alive before anything is touched. A member of
// its owner; ReloadQueue decides when load() runs.
template <class T> class ScreenLoader final {
public:
    using Call = std::function<QCoro::Task<T>()>;
    using Step = std::function<void()>;
    using Changed = std::function<QCoro::Task<>()>;
    // Sees a fresh value before it is kept; false drops it (the screen handed over).
    using Accept = std::function<bool(T&)>;

    ScreenLoader(QWidget& owner, Step shown) : m_owner(owner), m_shown(std::move(shown)) {}
    ScreenLoader(const ScreenLoader&) = delete;
    ScreenLoader& operator=(const ScreenLoader&) = delete;

    std::optional<T> value;
    std::optional<QString> error;
    bool busy = false;
    QString pressed; // the action showing the spinner

    int started() const { return m_started; }

    // For a screen without a failure view: tells the failed load's text in a
    // toast, once; true when there was one. Called from the shown step.
    bool toastFailure() {
        if (!error) return false;
        showToast(&m_owner, *error);
        error.reset();
        return true;
    }

    // True when a fresh value was kept (and the owner is alive).
    QCoro::Task<bool> load(Call call, Accept accept = {}) {
        QPointer<QWidget> owner(&m_owner);
        const Generation::Ticket ticket = m_loads.begin();
        m_newest = ticket;
        ++m_started;
        bool kept = false;
        try {
            T fresh = co_await call();
            if (!owner || !m_loads.take(ticket)) co_return false;
            if (accept && !accept(fresh)) co_return false;
            error.reset();
            value = std::move(fresh);
            kept = true;
        } catch (const std::exception& e) {
            // A failure speaks only for the newest load: one started after it decides.
            if (!owner || ticket != m_newest || !m_loads.fresh(ticket)) co_return false;
            error = failureText(e);
        }
        m_shown();
        co_return kept&& owner;
    }

    // On success succeeded resets the owner's own fields before it shows the
    // reply, then the toast shows and changed, when given, is awaited.
    QCoro::Task<> act(QString key, Call call, Step succeeded, Changed changed, QString toast = {}) {
        if (busy) co_return;
        QPointer<QWidget> owner(&m_owner);
        busy = true;
        pressed = key;
        m_shown();
        try {
            T fresh = co_await call();
            if (!owner) co_return;
            // The reply is newer than any load still on its way.
            m_loads.take(m_loads.begin());
            value = std::move(fresh);
            error.reset();
            if (succeeded) succeeded();
            m_shown();
            if (!toast.isEmpty()) showToast(owner, toast);
            if (changed) co_await changed();
        } catch (const std::exception& e) {
            if (owner) showToast(owner, failureText(e));
        }
        if (!owner) co_return;
        busy = false;
        pressed.clear();
        m_shown();
    }

private:
    QWidget& m_owner;
    Step m_shown;
    Generation m_loads;
    Generation::Ticket m_newest = 0;
    int m_started = 0;
};

} // namespace quorvane
