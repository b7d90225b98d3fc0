#include "channel_bans_screen.h"

#include "ban_list_body.h"
#include "core/failure.h"
#include "core/session.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

ChannelBansScreen::ChannelBansScreen(Session& session, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session),
      m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("channel-bans"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new BanListBody([this](qint64 banId) { return unban(banId); }, this);
    layout->addWidget(m_body);
    m_body->frame()->showLoading();
    m_reloads.now();
}

void ChannelBansScreen::refreshOnReturn() {
    m_reloads.now();
}

QCoro::Task<> ChannelBansScreen::load() {
    Api& api = m_session.api();
    // A local, not a temporary of the awaited call (GCC 12 destroys a
    // capturing temporary there twice).
    ScreenLoader<QList<ChannelBan>>::Call call = [&api] { return channel::bans(api); };
    co_await m_loader.load(std::move(call));
}

void ChannelBansScreen::shown() {
    if (m_loader.error) {
        const QString failure = *m_loader.error;
        m_loader.toastFailure();
        // A list already shown stays as it was.
        if (!m_loader.value) m_body->showFailure(failure, [this] { m_reloads.now(); });
        return;
    }
    if (m_loader.value) m_body->showBans(*m_loader.value);
}

QCoro::Task<> ChannelBansScreen::unban(qint64 banId) {
    QPointer<ChannelBansScreen> self(this);
    try {
        co_await channel::unban(m_session.api(), banId);
    } catch (const std::exception& e) {
        // The list stays as it was until the next load.
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (!self) co_return;
    co_await load();
}

} // namespace quorvane
