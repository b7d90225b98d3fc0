#pragma once

#include "core/session.h"
#include "features/groups/groups_api.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

// The view a drafting panel shows and the calls that change it: the kit's
// ScreenLoader with each call given the groups client. The panel owns this.
template <class View> class DraftCalls final {
    // First: the references below bind to the loader's members.
    Session& m_session;
    ScreenLoader<View> m_calls;

public:
    using Call = std::function<QCoro::Task<View>(GroupsApi&)>;
    using Step = std::function<void()>;
    using Changed = std::function<QCoro::Task<>()>;

    DraftCalls(QWidget& panel, Session& session, Step rebuild)
        : m_session(session), m_calls(panel, std::move(rebuild)) {}

    std::optional<View>& view = m_calls.value;
    std::optional<QString>& error = m_calls.error;
    bool& busy = m_calls.busy;
    QString& pressed = m_calls.pressed;

    // accepted sees a fresh view before it is kept.
    QCoro::Task<> load(Call call, std::function<void(const View&)> accepted = {}) {
        typename ScreenLoader<View>::Accept accept;
        if (accepted)
            accept = [accepted](View& v) {
                accepted(v);
                return true;
            };
        co_await m_calls.load(bind(std::move(call)), std::move(accept));
    }

    QCoro::Task<> act(QString key, Call call, Step succeeded, Changed changed, QString toast = {}) {
        return m_calls.act(std::move(key), bind(std::move(call)), std::move(succeeded),
                           std::move(changed), std::move(toast));
    }

private:
    static QCoro::Task<View> withApi(Session* session, Call call) {
        GroupsApi api(session->api());
        co_return co_await call(api);
    }
    typename ScreenLoader<View>::Call bind(Call call) {
        return [session = &m_session, call = std::move(call)] { return withApi(session, call); };
    }
};

} // namespace quorvane
