#pragma once

#include "features/creator/channel_lists.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

namespace quorvane {

class BanListBody;
class Session;

// "/channel/bans": the bans of the signed-in user's channel on the ban list
// body; "Unban" lifts one and loads again. Loads as the moderators page does:
// when it opens and each time something above it closes; a failed load is a
// toast, and the failure with a retry only while nothing was shown yet.
class ChannelBansScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    explicit ChannelBansScreen(Session& session, QWidget* parent = nullptr);

    BanListBody* body() const { return m_body; }

protected:
    void refreshOnReturn() override;

private:
    QCoro::Task<> load();
    void shown();
    QCoro::Task<> unban(qint64 banId);

    Session& m_session;
    BanListBody* m_body = nullptr;
    ScreenLoader<QList<ChannelBan>> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
};

} // namespace quorvane
