/*
 * Shows a scrolling list that is redrawn from scratch each time its loader stores a reply. The
 * constructor builds the fixed frame first, then connects, draws the waiting state and starts the
 * loader, since rebuild() needs both the list layout and the loader. Cards ask the same loader for
 * fresh data when their live is closed.
 */
#include "group_lives_page.h"

#include "group_live_card.h"
#include "group_lives_loader.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

GroupLivesPage::GroupLivesPage(Api& api, QString groupId, Timers& timers, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("group-lives-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar({.title = QStringLiteral("Live-uri în grup"), .showBack = true}));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);

    m_loader = new GroupLivesLoader(api, std::move(groupId), timers, this);
    connect(m_loader, &GroupLivesLoader::loaded, this, &GroupLivesPage::rebuild);
    // Shows the progress bar at once instead of an empty page until the first reply.
    rebuild();
    m_loader->start();
}

// Draws one of three states: no list yet, an empty list, or cards. If the first request fails, the
// progress bar stays until a later one succeeds.
void GroupLivesPage::rebuild() {
    while (QLayoutItem* item = m_list->takeAt(0)) {
        // Stretches have no widget, so for them only the layout item is deleted.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto& lives = m_loader->lives();
    if (!lives) {
        auto* progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("group-lives-loading"));
        // A range of 0 to 0 makes Qt show a busy indicator without a percentage.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedWidth(120);
        m_list->addStretch(1);
        m_list->addWidget(progress, 0, Qt::AlignCenter);
        m_list->addStretch(1);
        return;
    }
    if (lives->empty()) {
        auto* none = new QLabel(QStringLiteral("Niciun live pornit acum în grup."));
        none->setObjectName(QStringLiteral("group-lives-none"));
        QPalette pal = none->palette();
        pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
        none->setPalette(pal);
        m_list->addStretch(1);
        m_list->addWidget(none, 0, Qt::AlignCenter);
        m_list->addStretch(1);
        return;
    }
    // A poll can replace the cards while a live is open. The callback therefore holds the loader,
    // guarded in case the page goes too, and not a card.
    QPointer<GroupLivesLoader> loader(m_loader);
    for (const LiveInfo& live : *lives)
        m_list->addWidget(new GroupLiveCard(live, std::nullopt, [loader] {
            if (loader) loader->load();
        }));
    // Takes the spare height, so a few cards stay at the top.
    m_list->addStretch(1);
}

} // namespace quorvane
