/*
 * Builds the hub's widgets once, then updates them in place. Changes in the session or the groups
 * service go through scheduleSync() to sync(), which sets visibility and the greeting and matches
 * the invitation cards to the current list. The unread count takes its own path: a timer or a
 * return to the screen starts loadUnread(), and showUnread() passes the result to the bottom bar.
 * Several steps are coroutines during which the screen may be deleted, so those that use it after
 * a wait hold a QPointer to it and check that first.
 */
#include "welcome_screen.h"

#include "core/app_config.h"
#include "core/failure.h"
#include "core/session.h"
#include "features/calls/calls_service.h"
#include "features/geo/screens/loc_validare_page.h"
#include "features/groups/groups_service.h"
#include "features/update/screens/update_check.h"
#include "invite_card.h"
#include "ui/kit/big_button.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/icon_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/send_action.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"
#include "welcome_hero.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace quorvane {

namespace {

// Kept in a function-local static, so it exists whenever it is first used, whatever the order in
// which other statics start. build() reads it once per screen: a factory set later affects only
// screens built after that.
std::function<QWidget*()>& orgFramesFactory() {
    static std::function<QWidget*()> factory;
    return factory;
}

// The hub's first row, on the top bar's white with its thin rule below.
class HeaderRow final : public QWidget {
public:
    explicit HeaderRow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("home-header"));
        setFixedHeight(TopBar::barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Palette::of(Palette::white));
        p.fillRect(QRect(0, height() - 1, width(), 1), Palette::of(Palette::topRule));
    }
};

BigButton* entryButton(const QString& key, const QString& label, bool outlined,
                       std::function<void()> action, QWidget* parent) {
    return new BigButton({.label = label,
                          .onPressed = std::move(action),
                          .outlined = outlined,
                          .height = 50,
                          .key = key},
                         parent);
}

} // namespace

// `value` is either a location for the router or one of two command words, "update" and
// "my-location", which choose() handles itself. An entry with `everyone` false is hidden from
// guests; the right is checked in addition. `key`, when not empty, becomes the action's object
// name.
const QList<WelcomeScreen::MenuEntry>& WelcomeScreen::menuEntries() {
    static const QList<MenuEntry> entries{
        {"Setări", "/settings", "menu.settings", true, {}},
        {"Live-uri", "/lives", "menu.lives", true, {}},
        {"Pornește un live", "/create", "menu.live_start", false, {}},
        {"Caută", "/search", "menu.search", true, {}},
        {"External Media Items", "/external-media", "menu.external_media", true, {}},
        {"External Streams pe grupuri", "/exmedia/share", "home.exmedia_share", false, {}},
        {"Organizare geografică", "/geo", "menu.geo", false, {}},
        {"Locația mea", "my-location", "menu.my_location", false, "home-my-location"},
        {"Verifică actualizări", "update", "menu.update", true, {}},
    };
    return entries;
}

void WelcomeScreen::setOrgFrames(std::function<QWidget*()> factory) {
    orgFramesFactory() = std::move(factory);
}

// The order matters: sync() uses widgets that build() creates, and the first sync runs directly so
// that the screen is right before any notification arrives. The tasks of loadUnread() and
// atStart() are dropped on purpose: a QCoro task starts at once and runs on without its handle.
WelcomeScreen::WelcomeScreen(Session* session, GroupsService* groups, const AppConfig* config,
                             Timers& timers, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups),
      m_config(config) {
    setObjectName(QStringLiteral("home"));
    build();
    sync();

    if (m_session) connect(m_session, &Session::changed, this, &WelcomeScreen::scheduleSync);
    if (m_groups) {
        connect(m_groups, &GroupsService::changed, this, &WelcomeScreen::scheduleSync);
        if (user() && !guest()) {
            // The callback holds a guarded pointer to the service rather than the screen, so a
            // service deleted before the timer fires is skipped.
            QPointer<GroupsService> groups(m_groups);
            // Once the first frame is up.
            m_firstFrame = timers.once(0, [groups] {
                if (groups) groups->refresh();
            });
        }
    }
    loadUnread();
    m_poll = timers.every(kPollMs, [this] { loadUnread(); });
    atStart();
}

WelcomeScreen::~WelcomeScreen() = default;

// Points into the session's own data, so the result is fetched anew for each use and must not be
// kept across a co_await or a session change.
const User* WelcomeScreen::user() const {
    if (!m_session || !m_session->user()) return nullptr;
    return &*m_session->user();
}

// No session or no signed-in user counts as a guest too.
bool WelcomeScreen::guest() const {
    const User* u = user();
    return !u || u->guest;
}

// With no user at all every right is granted; a guest account is still asked. Entries meant for
// members therefore need the separate guest check that sync() and openMenu() make. Without a
// session, for instance, the help button shows but the calendar doesn't.
bool WelcomeScreen::allowed(const QString& right) const {
    const User* u = user();
    return !u || u->can(right);
}

// Falls back to the username, and to an empty string without a user, for which the hero drops the
// name from its greeting.
QString WelcomeScreen::shownName() const {
    const User* u = user();
    if (!u) return {};
    return u->displayName.isEmpty() ? u->username : u->displayName;
}

void WelcomeScreen::build() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // 1. The header row.
    auto* header = new HeaderRow(this);
    auto* row = new QHBoxLayout(header);
    // The bottom margin of 1 keeps the row's widgets off the rule that HeaderRow paints on its
    // last pixel line.
    row->setContentsMargins(16, 0, 12, 1);
    row->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Bun venit"), header);
    title->setObjectName(QStringLiteral("home-title"));
    title->setFont(kitFont(2, QFont::Bold));
    row->addWidget(title);
    row->addSpacing(4);
    const QColor ink = Palette::of(Palette::text);
    auto* calendar = new IconButton(QStringLiteral("home-calendar"), QStringLiteral("Calendar"),
                                    Icons::calendar(ink), header);
    connect(calendar, &QToolButton::clicked, this, [this] { open(QStringLiteral("/calendar")); });
    m_calendar = calendar;
    row->addWidget(calendar);
    auto* help =
        new IconButton(QStringLiteral("home-help"), QStringLiteral("Documentația aplicației"),
                       Icons::book(ink), header);
    connect(help, &QToolButton::clicked, this, [this] { open(QStringLiteral("/documentatie")); });
    m_help = help;
    row->addWidget(help);
    row->addStretch(1);
    auto* exitButton = new SmallAction(
        {.label = QStringLiteral("Ieșire"), .key = QStringLiteral("home-exit")}, header);
    bindSend(exitButton, [this] { return exit(); });
    row->addWidget(exitButton);
    auto* menu = new IconButton(QStringLiteral("home-menu"), QStringLiteral("Meniu"),
                                Icons::menu(ink), header);
    connect(menu, &QToolButton::clicked, this, &WelcomeScreen::openMenu);
    row->addWidget(menu);
    page->addWidget(header);

    // 2. The scrolling column.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("home-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("home-column"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);

    m_hero = new WelcomeHero(QString(), list);
    column->addWidget(m_hero);
    column->addSpacing(8);

    m_lives = entryButton(
        QStringLiteral("home-lives"), QStringLiteral("Live-uri"), false,
        [this] { open(QStringLiteral("/lives")); }, list);
    m_groupsButton = entryButton(
        QStringLiteral("home-groups"), QStringLiteral("Grupurile mele"), false,
        [this] {
            if (Router* r = Router::forNavigation(this)) r->go(QStringLiteral("/groups"));
        },
        list);
    m_gog = entryButton(
        QStringLiteral("home-gog"), QStringLiteral("Supergrupurile mele"), true,
        [this] { open(QStringLiteral("/gog")); }, list);
    m_roles = entryButton(
        QStringLiteral("home-roles"), QStringLiteral("Roluri și drepturi"), true,
        [this] { open(QStringLiteral("/roles")); }, list);
    for (QWidget* b : {static_cast<QWidget*>(m_lives), static_cast<QWidget*>(m_groupsButton),
                       static_cast<QWidget*>(m_gog), static_cast<QWidget*>(m_roles)})
        column->addWidget(b);
    // The factory may be unset or return null; m_org then stays null and sync() passes over it.
    // The block is reparented to the column, which from then on owns it.
    if (const auto& factory = orgFramesFactory()) {
        m_org = factory();
        if (m_org) {
            m_org->setParent(list);
            column->addWidget(m_org);
        }
    }

    m_invitesHeading = new QLabel(QStringLiteral("Invitații"), list);
    m_invitesHeading->setObjectName(QStringLiteral("home-invites"));
    m_invitesHeading->setFont(kitFont(2, QFont::Bold));
    m_invitesHeading->setContentsMargins(2, 14, 0, 2);
    column->addWidget(m_invitesHeading);
    // Starts empty, and syncInvites() refills only this inner layout, so the heading and the
    // stretch below keep their places.
    m_invites = new QVBoxLayout;
    m_invites->setSpacing(10);
    column->addLayout(m_invites);
    column->addStretch(1);
    scroll->setWidget(list);
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);

    // 3. The main tabs, "Home" current.
    m_nav = new BottomNav(0, unread());
    page->addWidget(new PhoneBody({.child = m_nav, .maxWidth = 520, .wrapHeight = true}));
}

// Merges a burst of notifications into one redraw: if the session and the groups service both
// notify in the same step, the second call finds the flag set and returns. The flag is cleared
// before sync() runs, so a change notified during the redraw queues another. With `this` as
// context, Qt drops the queued call if the screen is deleted.
void WelcomeScreen::scheduleSync() {
    if (m_syncQueued) return;
    m_syncQueued = true;
    // After the step that notified: a card's own action finishes before its list moves.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_syncQueued = false;
            sync();
        },
        Qt::QueuedConnection);
}

// Reads all state afresh and can run any number of times. Guests get the live button in place of
// the members' entries, which each need their own right as well.
void WelcomeScreen::sync() {
    const bool isGuest = guest();
    m_calendar->setVisible(!isGuest && allowed(QStringLiteral("home.calendar")));
    m_help->setVisible(allowed(QStringLiteral("home.help")));
    m_hero->setName(shownName());
    m_lives->setVisible(isGuest);
    m_groupsButton->setVisible(!isGuest && allowed(QStringLiteral("home.groups")));
    m_gog->setVisible(!isGuest && allowed(QStringLiteral("home.supergroups")));
    m_roles->setVisible(!isGuest && allowed(QStringLiteral("home.roles")));
    if (m_org) m_org->setVisible(!isGuest && allowed(QStringLiteral("home.org")));
    syncInvites();
}

// Matches cards to invitations by id in three passes: reuse or create a card for each, delete
// those whose invitation is gone, then refill the layout in the service's order. Guests have an
// empty list, so signing out removes every card and hides the heading.
void WelcomeScreen::syncInvites() {
    std::vector<InviteView> invites;
    if (!guest() && m_groups) invites = m_groups->invites();

    QHash<QString, QPointer<InviteCard>> kept;
    QList<InviteCard*> order;
    for (const InviteView& invite : invites) {
        // A repeated id is shown once, in its first position; a second card would overwrite the
        // first in the map.
        if (kept.contains(invite.id)) continue;
        // Null both for an unknown id and for a card already destroyed, since the map holds
        // guarded pointers. A busy card is kept even if its invitation changed, so its running
        // action isn't cut off; a later sync can replace it.
        InviteCard* card = m_cards.value(invite.id);
        // A card keeps its state while its invitation stays; a changed one is redrawn.
        if (card && !card->busy() && !(card->invite() == invite)) {
            card->deleteLater();
            card = nullptr;
        }
        if (!card) card = new InviteCard(invite, *m_groups);
        kept.insert(invite.id, card);
        order << card;
    }
    // Only ids missing from the new list are handled here; a redrawn card's old widget was already
    // scheduled for deletion above.
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
        if (it.value() && !kept.contains(it.key())) it.value()->deleteLater();
    m_cards = kept;

    // Deletes the layout's items, not the cards they wrap. Emptying and refilling puts a new card
    // at its right place among the kept ones.
    while (m_invites->count() > 0)
        delete m_invites->takeAt(0);
    for (InviteCard* card : order) {
        m_invites->addWidget(card);
        card->show();
    }
    m_invitesHeading->setVisible(!order.isEmpty());
}

// Builds the menu anew each time, so it follows the rights of the moment. m_menu is a guarded
// pointer that turns null when the menu is destroyed, which lets the next click open another;
// until then clicks are ignored.
void WelcomeScreen::openMenu() {
    if (m_menu) return;
    const bool isGuest = guest();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("home-menu-list"));
    for (const MenuEntry& e : menuEntries()) {
        if ((!e.everyone && isGuest) || !allowed(e.right)) continue;
        QAction* action = menu->addAction(e.label);
        action->setData(e.value);
        if (!e.key.isEmpty()) action->setObjectName(e.key);
    }
    connect(menu, &QMenu::triggered, this,
            [this](QAction* action) { choose(action->data().toString()); });
    // Not a plain delete: QMenu hides before it emits triggered(), and the handler above still
    // reads the action's data.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    QWidget* button = findChild<QWidget*>(QStringLiteral("home-menu"));
    const QPoint at = button ? button->mapToGlobal(QPoint(button->width(), button->height() + 4))
                             : mapToGlobal(QPoint(width(), 0));
    // `at` is the button's lower right corner, so taking off the menu's width lines up the right
    // edges: with the corner at x = 340 and a menu 200 wide, it opens at 140. popup() returns at
    // once, without waiting for a choice.
    menu->popup(at - QPoint(menu->sizeHint().width(), 0));
}

void WelcomeScreen::choose(const QString& value) {
    if (value == QLatin1String("update")) {
        if (m_config) checkForUpdate(this, *m_config);
    } else if (value == QLatin1String("my-location")) {
        openMyLocation(this);
    } else {
        open(value);
    }
}

// Does nothing when no router is available for this screen.
void WelcomeScreen::open(const QString& location) {
    if (Router* r = Router::forNavigation(this)) r->push(location);
}

// On an error, clears it and leaves the bar's count alone, so a failed poll doesn't disturb the
// user.
void WelcomeScreen::showUnread() {
    if (m_unread.error) return m_unread.error.reset();
    m_nav->setUnread(unread());
}

void WelcomeScreen::refreshOnReturn() {
    if (m_groups && user() && !guest()) m_groups->refresh();
    loadUnread();
}

// Without a session there is nothing to ask and the count stays 0. A reply that isn't a JSON
// object is raised as a failure, so it isn't taken for a count of zero.
QCoro::Task<> WelcomeScreen::loadUnread() {
    if (!m_session) co_return;
    co_await m_unread.load([this]() -> QCoro::Task<int> {
        const Json reply = co_await m_session->api().get(QStringLiteral("/notifications"));
        if (!reply.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
        const qint64 unread = read::integer(reply, "unread");
        // Bounded before narrowing to int: -3 becomes 0 and 5000000000 becomes 2147483647, where a
        // bare cast could give a wrong or negative count.
        co_return int(qBound(qint64(0), unread, qint64(std::numeric_limits<int>::max())));
    });
}

// The steps run one after the other, so the call set-up page can't open before the update offer
// has finished. The check between them is needed because the user may leave the screen while the
// offer is up.
QCoro::Task<> WelcomeScreen::atStart() {
    QPointer<WelcomeScreen> self(this);
    if (m_config) co_await offerUpdateAtStart(this, *m_config);
    if (!self) co_return;
    co_await askCallRights();
}

// Guests are turned away before the service is asked. `self` is tested after the wait and before
// open(), which needs a living screen to find its router.
QCoro::Task<> WelcomeScreen::askCallRights() {
    if (guest()) co_return;
    QPointer<WelcomeScreen> self(this);
    const bool running = co_await WakeService::running();
    if (!self || !running) co_return;
    open(QStringLiteral("/call-setup"));
}

QCoro::Task<> WelcomeScreen::exit() {
    QPointer<WelcomeScreen> self(this);
    // The router is looked up before the wait, while the screen is surely alive. Logging out
    // notifies the session's listeners and may take either object away, so both are checked before
    // going to the login page.
    QPointer<Router> router(Router::forNavigation(this));
    if (m_session) co_await m_session->logout();
    if (!self || !router) co_return;
    router->go(QStringLiteral("/login"));
}

} // namespace quorvane
