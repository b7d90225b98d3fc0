#pragma once

#include "core/failure.h"
#include "core/generation.h"
#include "core/session.h"
#include "features/groups/groups_api.h"
#include "ui/kit/toast.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

// The view a drafting panel shows and the calls that change it. A load
// overtaken by a newer load or by an action's reply writes nothing; one
// action runs at a time, its button spinning meanwhile, and its reply is the
// new view; a failed action is a toast and leaves the view as it was. The
// panel owns this; after every wait the panel is checked alive first.
template <class View> class DraftCalls final {
public:
    using Call = std::function<QCoro::Task<View>(GroupsApi&)>;
    using Step = std::function<void()>;
    using Changed = std::function<QCoro::Task<>()>;

    DraftCalls(QWidget& panel, Session& session, Step rebuild)
        : m_panel(panel), m_session(session), m_rebuild(std::move(rebuild)) {}

    std::optional<View> view;
    std::optional<QString> error;
    bool busy = false;
    QString pressed; // the action showing the spinner

    // accepted sees a fresh view before it is kept.
    QCoro::Task<> load(Call call, std::function<void(const View&)> accepted = {}) {
        QPointer<QWidget> panel(&m_panel);
        const Generation::Ticket ticket = m_loads.begin();
        GroupsApi api(m_session.api());
        try {
            View fresh = co_await call(api);
            if (!panel || !m_loads.take(ticket)) co_return;
            error.reset();
            if (accepted) accepted(fresh);
            view = std::move(fresh);
        } catch (const std::exception& e) {
            if (!panel || !m_loads.take(ticket)) co_return;
            error = failureText(e);
        }
        m_rebuild();
    }

    // On success succeeded resets the panel's own fields before it rebuilds,
    // then the toast shows and changed, when given, is awaited.
    QCoro::Task<> act(QString key, Call call, Step succeeded, Changed changed, QString toast = {}) {
        if (busy) co_return;
        QPointer<QWidget> panel(&m_panel);
        GroupsApi api(m_session.api());
        busy = true;
        pressed = key;
        m_rebuild();
        try {
            View fresh = co_await call(api);
            if (!panel) co_return;
            // The reply is newer than any load still on its way.
            m_loads.take(m_loads.begin());
            view = std::move(fresh);
            error.reset();
            if (succeeded) succeeded();
            m_rebuild();
            if (!toast.isEmpty()) showToast(panel, toast);
            if (changed) co_await changed();
        } catch (const std::exception& e) {
            if (panel) showToast(panel, failureText(e));
        }
        if (!panel) co_return;
        busy = false;
        pressed.clear();
        m_rebuild();
    }

private:
    QWidget& m_panel;
    Session& m_session;
    Step m_rebuild;
    Generation m_loads;
};

} // namespace quorvane
