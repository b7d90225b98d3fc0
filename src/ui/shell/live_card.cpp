/*
 * Makes the card of a live and the keyed row that keeps its texts current. The same two text
 * functions serve the first build and the later updates, so a card reads alike whichever way it
 * was filled. The place in the list decides the tint and the end of the subtitle.
 */
#include "live_card.h"

#include "core/route_path.h"
#include "ui/kit/formatters.h"
#include "ui/kit/pill.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QPointer>

namespace quorvane {

namespace {
// Opaque ARGB colours, used in turn by place: 4 takes index 1. The extra "+ 3" at the point of use
// keeps a negative place in range: -1 % 3 is -1, which becomes 2.
constexpr QRgb kTints[] = {0xFFFFF1F4, 0xFFEEF2FF, 0xFFECFDF3};
}

QString liveCardSubtitle(const LiveInfo& live, int position) {
    QString s = live.creatorName + QStringLiteral(" · ") + fmtCount(live.viewers) +
                QStringLiteral(" spectatori");
    if (position == 0) s += QStringLiteral(" · live acum");
    return s;
}

QString liveCardBottom(const LiveInfo& live) {
    QString s = live.category;
    // With no speakers the line is the category alone.
    if (live.speakers >= 1)
        s += QStringLiteral(" · ") + QString::number(live.speakers) + QStringLiteral(" speakeri");
    return s;
}

InfoCard* makeLiveCard(const LiveInfo& live, int position, QWidget* parent) {
    auto* bottom = new QLabel(liveCardBottom(live));
    bottom->setObjectName(QStringLiteral("live-card-bottom"));
    // The tap needs the card itself to find its router.
    auto self = std::make_shared<QPointer<InfoCard>>();
    const QString location = RoutePath(QStringLiteral("/live")).id(live.id);
    auto* card = new InfoCard({.title = live.title,
                               .subtitle = liveCardSubtitle(live, position),
                               .trailing = new Pill({.text = QStringLiteral("LIVE")}),
                               .onTap =
                                   [self, location] {
                                       // The shared holder exists before the card does, so the
                                       // lambda can capture it and still see the card assigned
                                       // below. The QPointer inside turns null when the card is
                                       // destroyed.
                                       if (!*self) return;
                                       if (Router* r = Router::forNavigation(*self))
                                           r->push(location);
                                   },
                               .color = kTints[((position % 3) + 3) % 3],
                               .bottom = bottom,
                               .key = QStringLiteral("live-card-") + live.id},
                              parent);
    *self = card;
    return card;
}

} // namespace quorvane

namespace quorvane {

KeyedRows::Part liveCardPart(const LiveInfo& live, int position, QWidget* list) {
    // The place is part of the key because the update below renews texts but not the tint. A live
    // "a" moving from 0 to 1 goes from "live|a|0" to "live|a|1" and so counts as another row,
    // built with the right colour.
    return {QStringLiteral("live|") + live.id + QLatin1Char('|') + QString::number(position),
            [&live, position, list] { return makeLiveCard(live, position, list); },
            [&live, position](QWidget* w) {
                auto* card = static_cast<InfoCard*>(w);
                card->titleLabel()->setText(live.title);
                card->subtitleLabel()->setText(liveCardSubtitle(live, position));
                // Found by the object name that makeLiveCard() gives it; the two must stay equal
                // or this line stops updating without any error.
                if (auto* b = card->findChild<QLabel*>(QStringLiteral("live-card-bottom")))
                    b->setText(liveCardBottom(live));
            }};
}

} // namespace quorvane
