/*
 * Lays out the groups tab once, in the constructor, and afterwards only fills it from the
 * GroupsService. A `changed` signal goes to scheduleSync(), which folds a burst of signals into
 * one queued sync(); that pass reads the error, the invitations and the groups from the service
 * and rewrites the labels, cards and tiles. The service holds the data, while the screen keeps its
 * widgets and m_cards, the invitation cards by invitation id. The widgets sync() touches must
 * exist before its first call, so the constructor makes that call last.
 */
#include "groups_screen.h"

#include "create_group_sheet.h"
#include "features/groups/groups_service.h"
#include "group_tile.h"
#include "ui/kit/big_button.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/icon_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"
#include "ui/shell/invite_card.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* greyLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(pal);
    return label;
}

} // namespace

GroupsScreen::GroupsScreen(GroupsService& groups, const ParamsService* params,
                           const Session* session, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_groups(groups), m_params(params),
      m_session(session) {
    setObjectName(QStringLiteral("groups-screen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* create = new IconButton(QStringLiteral("group-create"), QStringLiteral("Grup nou"),
                                  Icons::plus(Palette::of(Palette::text)));
    connect(create, &QToolButton::clicked, this, &GroupsScreen::createGroup);
    layout->addWidget(new TopBar({.title = QStringLiteral("Grupuri"),
                                  .showBack = true,
                                  .onBack =
                                      [this] {
                                          if (Router* r = Router::forNavigation(this))
                                              r->go(QStringLiteral("/home"));
                                      },
                                  .showHome = false,
                                  .trailing = create}));

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the viewport's width, so long texts wrap instead of running past an edge that
    // has no scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("groups-list"));
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(16, 16, 16, 24);
    items->setSpacing(10);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("groups-error"));
    m_error->setWordWrap(true);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Palette::of(Palette::red));
    m_error->setPalette(red);
    items->addWidget(m_error);

    m_invitesHeading = new QLabel(QStringLiteral("Invitații"));
    m_invitesHeading->setObjectName(QStringLiteral("groups-invites"));
    m_invitesHeading->setFont(kitFont(2, QFont::Bold));
    items->addWidget(m_invitesHeading);
    m_invites = new QVBoxLayout;
    m_invites->setSpacing(10);
    m_invites->setContentsMargins(0, 0, 0, 12);
    items->addLayout(m_invites);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("groups-empty"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 24, 0, 0);
    empty->setSpacing(12);
    auto* none = greyLabel(QStringLiteral("Nu ești în niciun grup încă."));
    none->setAlignment(Qt::AlignCenter);
    empty->addWidget(none);
    empty->addWidget(new BigButton({.label = QStringLiteral("Fă un grup"),
                                    .onPressed = [this] { createGroup(); },
                                    .height = 50,
                                    .key = QStringLiteral("group-create-empty")}));
    items->addWidget(m_empty);

    m_tiles = new KeyedRows(10);
    items->addWidget(m_tiles);
    items->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
    page->addWidget(
        new PhoneBody({.child = new BottomNav(1, 0), .maxWidth = 520, .wrapHeight = true}));

    // Notifications take the queued path; the direct sync() at the end of the constructor fills
    // the screen without waiting for one.
    connect(&m_groups, &GroupsService::changed, this, &GroupsScreen::scheduleSync);
    // The refresh counts as running from here, so the empty state waits for it.
    m_groups.refresh();
    sync();
}

GroupsScreen::~GroupsScreen() = default;

void GroupsScreen::createGroup() {
    showCreateGroupSheet(this, m_groups, m_params, m_session);
}

void GroupsScreen::refreshOnReturn() {
    m_groups.refresh();
}

void GroupsScreen::scheduleSync() {
    // Three `changed` signals in one step queue a single pass: the first sets the flag and the
    // other two return here.
    if (m_syncQueued) return;
    m_syncQueued = true;
    // After the step that notified: a card's own action ends before its list moves.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before sync(), so a change signalled during the pass queues another one
            // instead of being swallowed.
            m_syncQueued = false;
            sync();
        },
        Qt::QueuedConnection);
}

void GroupsScreen::sync() {
    const auto& error = m_groups.error();
    m_error->setVisible(bool(error));
    m_error->setText(error.value_or(QString()));

    // Invitation cards keep their busy state while their invitation stays.
    QHash<QString, QPointer<InviteCard>> kept;
    // The hash has no order of its own, so this list carries the order in which the service gives
    // the invitations.
    QList<InviteCard*> order;
    for (const InviteView& invite : m_groups.invites()) {
        // An id that is listed twice gets one card, made from its first entry.
        if (kept.contains(invite.id)) continue;
        // A card that was destroyed elsewhere reads as null through its QPointer, the same as an
        // unknown id, and a new one is made below.
        InviteCard* card = m_cards.value(invite.id);
        // Only an idle card whose invitation has changed is replaced. A busy one stays with its
        // old contents so that its action is not cut off; a later pass swaps it once it is idle,
        // if the data still differ.
        if (card && !card->busy() && !(card->invite() == invite)) {
            card->deleteLater();
            card = nullptr;
        }
        if (!card) card = new InviteCard(invite, m_groups);
        kept.insert(invite.id, card);
        order << card;
    }
    // Removes the cards whose invitation is gone. A card replaced above still has its id in `kept`
    // and is already due for deletion, so it is passed over here.
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
        if (it.value() && !kept.contains(it.key())) it.value()->deleteLater();
    m_cards = kept;
    // Deletes the layout items only. The cards themselves live on and are put back below in the
    // new order.
    while (QLayoutItem* item = m_invites->takeAt(0))
        delete item;
    for (InviteCard* card : order) {
        m_invites->addWidget(card);
        card->show();
    }
    m_invitesHeading->setVisible(!order.isEmpty());

    // A tile stays while its group reads the same; presence moves its count only.
    std::vector<KeyedRows::Part> tiles;
    for (const GroupView& g : m_groups.groups()) {
        // A missing observer flag counts as not observing.
        if (g.group.supergroupId || g.observer.value_or(false)) continue;
        const int online = int(m_groups.online().value(g.group.id).size());
        const QString shape = QString::fromUtf8(dumpJson(g.toJson()));
        // The key is the id plus the group's JSON, so a new name, for instance, gives a new key
        // and a new tile. The online count stays out of it: going from 3 to 4 leaves the key alone
        // and needs only setOnline(4).
        tiles.push_back({g.group.id + QChar(0x1f) + shape,
                         [g, online] { return new GroupTile(g, online); },
                         [online](QWidget* w) { static_cast<GroupTile*>(w)->setOnline(online); }});
    }
    m_tiles->show(tiles);
    // Judged by the tiles made, not by the service's list: a user whose groups were all skipped
    // above sees the empty state too.
    m_empty->setVisible(tiles.empty() && !m_groups.loading());
}

} // namespace quorvane
