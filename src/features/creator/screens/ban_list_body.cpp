/*
 * Builds the ban list page and the failure card that the moderators page uses as well. The owner
 * drives the page: it calls showBans() or showFailure(), each of which describes the rows as keyed
 * parts, hands them to the row container and then switches the frame to its content. Taps go the
 * other way, through the action and the retry callback the owner supplied.
 */
#include "ban_list_body.h"

#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/send_action.h"
#include "ui/kit/small_action.h"
#include "ui/kit/top_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

// The retry button sits in the card as its trailing widget, and the text becomes the subtitle, so
// callers pass a message ready for display.
QWidget* listFailureCard(const QString& text, std::function<void()> retry) {
    auto* again = new SmallAction({.label = QStringLiteral("Reîncearcă"),
                                   .onTap = std::move(retry),
                                   .filled = true,
                                   .key = QStringLiteral("retry")});
    return new InfoCard({.title = QStringLiteral("Lista nu s-a încărcat"),
                         .subtitle = text,
                         .trailing = again,
                         .key = QStringLiteral("list-failure")});
}

BanListBody::BanListBody(Unban unban, QWidget* parent)
    : QWidget(parent), m_unban(std::move(unban)) {
    setObjectName(QStringLiteral("ban-list"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("ban-list-scroll"),
                               .loadingKey = QStringLiteral("ban-list-loading")},
                              this);
    m_frame->setTopBar(new TopBar({.title = QStringLiteral("Ban List"), .showHome = true}));
    m_rows = new KeyedRows(10, m_frame->body());
    m_rows->setObjectName(QStringLiteral("ban-rows"));
    m_frame->column()->addWidget(m_rows);
    // The stretch takes up the spare height, which keeps a short list at the top of the page.
    m_frame->column()->addStretch(1);
    page->addWidget(m_frame);
}

void BanListBody::showBans(const QList<ChannelBan>& bans) {
    std::vector<KeyedRows::Part> parts;
    // An empty list gives just this one card, since the loop below then adds nothing.
    if (bans.isEmpty())
        parts.push_back({QStringLiteral("none"), [] {
                             return new InfoCard({.title = QStringLiteral("Niciun ban activ"),
                                                  .key = QStringLiteral("bans-none")});
                         }});
    for (qsizetype i = 0; i < bans.size(); ++i) {
        const ChannelBan& ban = bans[i];
        const QString subtitle =
            ban.permanent ? QStringLiteral("Permanent ban") : QStringLiteral("24h ban");
        // Without an id the card is told apart by its place only.
        const QString key =
            (ban.id ? QStringLiteral("ban-%1").arg(*ban.id) : QStringLiteral("ban-at-%1").arg(i)) +
            (ban.permanent ? QStringLiteral("|p") : QString());
        // The update callback rewrites only the title, so everything else that sets a card apart
        // has to be in its key: ban 7 is "ban-7" while temporary and "ban-7|p" once permanent. The
        // builder captures copies, so it does not depend on the caller's list staying alive.
        parts.push_back({key,
                         [this, ban, subtitle, key] {
                             QWidget* trailing = nullptr;
                             if (ban.id) {
                                 auto* lift = new SmallAction(
                                     {.label = QStringLiteral("Unban"),
                                      .filled = true,
                                      .key = QStringLiteral("unban-%1").arg(*ban.id)});
                                 // The id is copied out of the optional, and the owner's task is
                                 // returned so that the button can follow it to its end.
                                 bindSend(lift, [this, id = *ban.id] { return m_unban(id); });
                                 trailing = lift;
                             }
                             return new InfoCard({.title = ban.username,
                                                  .subtitle = subtitle,
                                                  .trailing = trailing,
                                                  .key = key});
                         },
                         [ban](QWidget* w) {
                             // The cast holds because the builder of this same part returns an
                             // InfoCard.
                             static_cast<InfoCard*>(w)->titleLabel()->setText(ban.username);
                         }});
    }
    m_rows->show(parts);
    m_frame->showContent();
}

void BanListBody::showFailure(const QString& text, std::function<void()> retry) {
    // The text is part of the key, so a different message makes a different row; this part has no
    // update callback that could change the old card.
    m_rows->show(std::vector<KeyedRows::Part>{{QStringLiteral("failure|") + text, [text, retry] {
                                                   return listFailureCard(text, retry);
                                               }}});
    m_frame->showContent();
}

} // namespace quorvane
