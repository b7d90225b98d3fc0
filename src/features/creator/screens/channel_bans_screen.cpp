#include "channel_bans_screen.h"

#include "ban_list_body.h"
#include "core/session.h"

#include <QVBoxLayout>

namespace quorvane {

ChannelBansScreen::ChannelBansScreen(Session& session, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_reloads([this] { return m_view->load(); }) {
    setObjectName(QStringLiteral("channel-bans"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ChannelBansView(session.api(), true, this);
    m_body = m_view->body();
    layout->addWidget(m_view);
    m_reloads.now();
}

void ChannelBansScreen::refreshOnReturn() {
    m_reloads.now();
}

} // namespace quorvane
