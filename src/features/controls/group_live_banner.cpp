/*
 * Redraws itself from a polling loader: every stored list raises loaded, which runs a rebuild that
 * picks the content by the list's size. Coming back from a card's live or from the page of all
 * lives calls load() again, so the strip catches up without waiting for the next tick.
 */
#include "group_live_banner.h"

#include "group_live_card.h"
#include "group_lives_loader.h"
#include "group_lives_page.h"
#include "live_band.h"
#include "ui/router/page_history.h"

#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

namespace quorvane {

GroupLiveBanner::GroupLiveBanner(Api& api, QString groupId, Timers& timers, QWidget* parent)
    : QWidget(parent), m_api(api), m_groupId(std::move(groupId)), m_timers(timers) {
    setObjectName(QStringLiteral("group-live-banner"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_loader = new GroupLivesLoader(api, m_groupId, timers, this);
    connect(m_loader, &GroupLivesLoader::loaded, this, &GroupLiveBanner::rebuild);
    // With no list yet this hides the banner, so it takes no room before the first reply.
    rebuild();
    m_loader->start();
}

void GroupLiveBanner::rebuild() {
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() frees the widget only back in the event loop, so it is hidden now and
            // does not show beside its replacement.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& lives = m_loader->lives();
    const std::size_t n = lives ? lives->size() : 0;
    showState();
    if (n == 1) {
        // The card's callback can run after the banner and its loader are gone, hence the guarded
        // pointer.
        QPointer<GroupLivesLoader> loader(m_loader);
        m_layout->addWidget(new GroupLiveCard(lives->front(), std::nullopt, [loader] {
            if (loader) loader->load();
        }));
    } else if (n > 1) {
        QStringList titles;
        for (const LiveInfo& l : *lives)
            titles << l.title;
        auto* band =
            new LiveBand({.title = QStringLiteral("LIVE acum · %1 live-uri în grup").arg(n),
                          .subtitle = titles.join(QStringLiteral(" · ")),
                          .action = QStringLiteral("Vezi"),
                          .onTap = [this] { openPage(); },
                          .key = QStringLiteral("group-lives-many")});
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 10);
        column->addWidget(band);
        m_layout->addWidget(holder);
    }
}

void GroupLiveBanner::showState() {
    const auto& lives = m_loader->lives();
    setVisible(lives && !lives->empty());
}

QCoro::Task<> GroupLiveBanner::openPage() {
    // The banner may be destroyed while the page is open, so self is tested before a member is
    // used after the wait.
    QPointer<GroupLiveBanner> self(this);
    PushResult closed = pushPage(this, new GroupLivesPage(m_api, m_groupId, m_timers));
    co_await closed;
    if (self) self->m_loader->load();
}

} // namespace quorvane
