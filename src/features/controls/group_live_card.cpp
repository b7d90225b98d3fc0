/*
 * Turns one live record into a tappable band and the tap into a navigation that waits for the
 * opened screen to close. The record held by the card feeds both the band's texts and the route,
 * so show() changes both at once.
 */
#include "group_live_card.h"

#include "core/route_path.h"
#include "group_texts.h"
#include "live_band.h"
#include "ui/router/router.h"

#include <QVBoxLayout>

namespace quorvane {

GroupLiveCard::GroupLiveCard(LiveInfo live, std::optional<QString> prefix,
                             std::function<void()> onReturn, QWidget* parent)
    : QWidget(parent), m_live(std::move(live)), m_onReturn(std::move(onReturn)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    m_band =
        new LiveBand({.title = titleOf(m_live),
                      .subtitle = liveCardSubtitle(m_live, prefix, QDateTime::currentDateTime()),
                      .action = QStringLiteral("Intră"),
                      .onTap = [this] { open(); },
                      .key = QStringLiteral("group-live-") + m_live.id},
                     this);
    layout->addWidget(m_band);
}

QString GroupLiveCard::titleOf(const LiveInfo& live) {
    return QStringLiteral("LIVE acum · ") + live.title;
}

void GroupLiveCard::show(LiveInfo live, std::optional<QString> prefix) {
    m_live = std::move(live);
    // Only the texts are replaced. The band keeps the key made from the first record's id, so the
    // new record should be of the same live.
    m_band->setTexts(titleOf(m_live),
                     liveCardSubtitle(m_live, prefix, QDateTime::currentDateTime()));
}

QCoro::Task<> GroupLiveCard::open() {
    Router* router = Router::forNavigation(this);
    // With no router nothing opens and onReturn is not run.
    if (!router) co_return;
    // The holder may have redrawn its cards meanwhile: the action outlives this one.
    const std::function<void()> onReturn = m_onReturn;
    PushResult result = router->push(RoutePath("/live").id(m_live.id));
    co_await result;
    // Runs whatever the screen returned, since the result is not looked at.
    if (onReturn) onReturn();
}

} // namespace quorvane
