/*
 * Shows one group as a top bar and a column of keyed rows, both derived anew from the current
 * members at every rebuild. load() fetches the group's detail; if the record is kept, loadExm()
 * and loadGog() fetch the stream list and the supergroup, which arrive later and add their own
 * menu entry or row. Service signals either reload the detail or only redraw it. Code that
 * continues after a co_await holds the page through a QPointer, because the page can be closed
 * while a request or a pushed page is pending.
 */
#include "group_screen.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/counted.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/controls/group_live_banner.h"
#include "features/controls/group_live_name_page.h"
#include "features/controls/group_texts.h"
#include "features/decisions/screens/group_votes.h"
#include "features/exmedia/exmedia_api.h"
#include "features/gog/gog_api.h"
#include "features/gog/screens/gog_controls.h"
#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/posts_service.h"
#include "features/posts/topic_name.h"
#include "group_header.h"
#include "pending_view.h"
#include "ui/kit/card_fill.h"
#include "ui/kit/icon_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/placeholder_screen.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollArea>
#include <QStyleOptionMenuItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The colour goes into WindowText, the role a QLabel draws its text with. Wrapping is on by
// default here, so a caller that needs one line must turn it off. The label has no parent until a
// layout or widget takes it.
QLabel* coloured(const QString& text, QRgb rgb) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    return label;
}

// A white bordered card: a round badge in a tint of the accent colour, the
// bold title, a grey one-line subtitle and a chevron; the card is the target.
class MenuRow final : public QFrame {
public:
    explicit MenuRow(const MenuEntry& entry) : m_onTap(entry.onTap) {
        const QRgb accent = entry.accent;
        setObjectName(entry.key);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves, so paintEvent() runs at both
        // moments.
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 10, 10);
        row->setSpacing(12);
        auto* mark = new QLabel(entry.badge);
        mark->setAlignment(Qt::AlignCenter);
        mark->setFixedSize(36, 36);
        QColor tint = Palette::of(accent);
        tint.setAlpha(36);
        // HexArgb keeps the alpha in the colour text: 36 is 0x24, so the background reads "#24"
        // followed by the six colour digits, about 14% opaque. The radius of 18 is half of the
        // fixed 36 pixel side, which makes the square a circle.
        mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px; color: %2;")
                                .arg(tint.name(QColor::HexArgb), Palette::of(accent).name()));
        mark->setFont(kitFont(1, QFont::Bold));
        row->addWidget(mark);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* t = new QLabel(entry.title);
        t->setFont(kitFont(0, QFont::Bold));
        texts->addWidget(t);
        m_title = t;
        auto* sub = coloured(entry.subtitle, Palette::muted);
        m_subtitle = sub;
        sub->setObjectName(QStringLiteral("row-subtitle"));
        // coloured() turned wrapping on. With it off, a long subtitle would ask for its full width
        // and stretch the page; the Ignored policy and the minimum of 1 let the layout give it
        // whatever is left, and the rest is cut off.
        sub->setWordWrap(false);
        sub->setMinimumWidth(1);
        sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        auto* chevron = new QLabel;
        chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
        row->addWidget(chevron);
    }
    QString subtitle() const { return m_subtitle->text(); }
    // Updates a row in place. Key, badge and accent are read only by the constructor, so an entry
    // that changes one of those needs a new widget.
    void set(const MenuEntry& entry) {
        m_title->setText(entry.title);
        m_subtitle->setText(entry.subtitle);
        m_onTap = entry.onTap;
    }
    void tap() {
        // An entry may come without an action; calling an empty std::function would throw.
        if (m_onTap) m_onTap();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Palette::of(Palette::border));
        p.setBrush(cardFill(this, Palette::white));
        // The one pixel pen is centred on the path, so the half pixel inset keeps the whole stroke
        // inside the widget. At a width of 300 the outline runs from 0.5 to 299.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The position is checked on release, so a press that is dragged off the row and let go
        // there does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
        QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
};

// The menu's style, with the text of one item in red (leaving the group).
class RedItemStyle final : public QProxyStyle {
public:
    // QWidget::setStyle() does not take ownership, so the style is made a child of its owner and
    // is freed with it.
    RedItemStyle(QString text, QObject* owner) : m_text(std::move(text)) { setParent(owner); }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Item text can carry a shortcut after a tab, so only the part before the first tab is
        // compared: "Text\tCtrl+L" matches "Text". Everything else, other menu items included, is
        // drawn unchanged.
        if (element != CE_MenuItem || !item || item->text.section(u'\t', 0, 0) != m_text) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The option is const and shared with the caller, so the colours are changed in a copy.
        // Three roles are set because styles differ in which one they use for menu text.
        QStyleOptionMenuItem red(*item);
        const QColor ink = Palette::of(Palette::red);
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            red.palette.setColor(role, ink);
        QProxyStyle::drawControl(element, &red, painter, widget);
    }

private:
    QString m_text;
};

} // namespace

GroupScreen::GroupScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                         const ParamsService* params, const PostsService* posts, Timers& timers,
                         QString groupId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups), m_prefs(prefs),
      m_params(params), m_posts(posts), m_timers(timers), m_id(std::move(groupId)),
      m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("group-screen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("group-scroll"),
                               .loadingKey = QStringLiteral("group-loading"),
                               .errorKey = QStringLiteral("group-error")});
    page->addWidget(m_frame, 1);
    m_rows = new KeyedRows(10);
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    // Must come after m_frame and m_rows are created, since showTopBar() and showBody() use both
    // without a check. It gives the page a bar and a body before the first reply.
    rebuild();

    m_reloads.now();
    // Topics are asked for once, here; load() does not request them again.
    m_groups.loadTopics(m_id);
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        // A change without an id may concern any group, so it reloads too. A page for group "7"
        // reloads on "7" and on no id, and ignores "9". The changed signal below leads to a
        // redraw, not to load().
        if (!id || *id == m_id) m_reloads.trigger();
    });
    connect(&m_groups, &GroupsService::changed, this, &GroupScreen::scheduleRebuild);
    // The "Postări" row names the posts topic chosen for the group.
    if (m_posts) connect(m_posts, &PostsService::changed, this, &GroupScreen::scheduleRebuild);
}

void GroupScreen::refreshOnReturn() {
    // Reloading the detail also refreshes the stream list and the supergroup, because load()
    // starts both after a kept reply.
    m_reloads.now();
}

bool GroupScreen::can(const QString& code) const {
    const auto& user = m_session.user();
    // While the session has no user the answer is yes, so entries are hidden only once a known
    // user lacks the code.
    return !user || user->can(code);
}

bool GroupScreen::observer() const {
    // False both before the detail has arrived and when the record leaves the flag out.
    return m_loader.value && m_loader.value->observer.value_or(false);
}

QCoro::Task<> GroupScreen::load() {
    QPointer<GroupScreen> self(this);
    const bool kept = co_await m_loader.load(
        [this] { return m_groups.detail(m_id); },
        [this](GroupDetail& detail) {
            // This callback decides whether a fetched record is kept. After the hand-over every
            // later reply is refused, so a reload still under way cannot replace the page a second
            // time.
            if (m_handedOver) return false;
            if (!detail.group.supergroupId) return true;
            // Set before the router is called, because replacing this page may end its life;
            // nothing of the page is used after that call. A record with supergroupId "12" leads
            // to "/gog/12".
            m_handedOver = true;
            // Pages opened above this one meanwhile stay where they are.
            if (Router* r = Router::forNavigation(this))
                r->replacePage(this, RoutePath("/gog").id(*detail.group.supergroupId));
            return false;
        });
    // self is tested first: the page may be gone, through the hand-over or because the user left
    // while the request ran.
    if (!self || !kept) co_return;
    // Neither task is awaited. They run side by side, and a failure in one affects neither the
    // other nor the detail already shown.
    self->loadExm();
    self->loadGog();
}

QCoro::Task<> GroupScreen::loadExm() {
    QPointer<GroupScreen> self(this);
    // The ticket is drawn before the request starts, so it marks the order of asking, not of
    // answering. If the first of two overlapping loads answers last, take() refuses it. loadGog()
    // uses the same m_sideLoads under another name, which keeps the two kinds of load apart.
    const Generation::Ticket ticket = m_sideLoads.begin();
    try {
        ExmediaApi client(m_session.api());
        const std::vector<ExmList> lists = co_await client.mine();
        if (!self || !self->m_sideLoads.take(ticket, QStringLiteral("exm"))) co_return;
        // Starts empty and is stored even when no list matches, so a group that lost its list also
        // loses the menu entry. If several lists name this group, the first one wins.
        std::optional<ExmList> mine;
        for (const ExmList& l : lists)
            if (l.groupId == self->m_id) {
                mine = l;
                break;
            }
        self->m_exm = std::move(mine);
        self->scheduleRebuild();
    } catch (...) {
        // Without a list the item stays hidden. A failure still outdates
        // older loads, so none of them lands after it.
        if (self) self->m_sideLoads.take(ticket, QStringLiteral("exm"));
    }
}

QCoro::Task<> GroupScreen::loadGog() {
    QPointer<GroupScreen> self(this);
    const Generation::Ticket ticket = m_sideLoads.begin();
    try {
        GogApi client(m_session.api());
        const GroupGog state = co_await client.groupGog(m_id);
        // self has to be tested before take(), because m_sideLoads lives in the page.
        if (!self || !self->m_sideLoads.take(ticket, QStringLiteral("gog"))) co_return;
        // The reply replaces the old value whatever it holds; showBody() adds the supergroup row
        // only while m_gog has one.
        self->m_gog = state.gog;
        self->scheduleRebuild();
    } catch (...) {
        // The supergroup row keeps what it showed.
        if (self) self->m_sideLoads.take(ticket, QStringLiteral("gog"));
    }
}

void GroupScreen::scheduleRebuild() {
    m_rebuild.schedule();
}

void GroupScreen::push(const QString& location) {
    // Without a router around the page the call does nothing.
    if (Router* r = Router::forNavigation(this)) r->push(location);
}

// Builds the list that both openMenu() and menuTexts() use. The value is what chooseMenu()
// compares and the text is what the user sees, so a new entry needs a line here and a branch
// there. Permissions are read at each call, so every opening reflects the current ones.
QList<GroupScreen::MenuItem> GroupScreen::menuItems() const {
    QList<MenuItem> items;
    const bool leader = m_loader.value && m_loader.value->myRole == MemberRole::leader;
    if (leader && can(QStringLiteral("group.leader_settings")))
        items << MenuItem{QStringLiteral("leader"), QStringLiteral("Setări lider de grup")};
    if (can(QStringLiteral("group.my_settings")))
        items << MenuItem{QStringLiteral("settings"), QStringLiteral("Setările mele în grup")};
    if (can(QStringLiteral("group.calls")))
        items << MenuItem{QStringLiteral("calls"), QStringLiteral("Istoricul apelurilor")};
    if (can(QStringLiteral("group.live")))
        items << MenuItem{QStringLiteral("live"), QStringLiteral("Live în grup")};
    // Offered only while a list is held, since chooseMenu() hands that list to the opened page.
    if (m_exm && can(QStringLiteral("group.exmedia")))
        items << MenuItem{QStringLiteral("exmedia"), QStringLiteral("External Streams")};
    // An empty value stands for the divider. It is added even if no leave entry follows; QMenu by
    // default hides a separator at the end of a menu.
    items << MenuItem{QString(), QString()};
    if (can(QStringLiteral("group.leave")))
        items << MenuItem{QStringLiteral("leave"), QStringLiteral("Ieși din grup")};
    return items;
}

QStringList GroupScreen::menuTexts() const {
    QStringList out;
    for (const MenuItem& item : menuItems())
        out << item.text;
    return out;
}

void GroupScreen::openMenu() {
    // m_menu is a QPointer and turns null when the menu is deleted, so this blocks a second menu
    // only while the first one still exists.
    if (m_menu) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("group-menu-list"));
    for (const MenuItem& item : menuItems()) {
        if (item.value.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.text);
        action->setData(item.value);
        // The style is set on the whole menu, but it recolours only the item whose text it was
        // given.
        if (item.value == QLatin1String("leave")) menu->setStyle(new RedItemStyle(item.text, menu));
    }
    connect(menu, &QMenu::triggered, this,
            [this](QAction* action) { chooseMenu(action->data().toString()); });
    // QMenu hides before it emits triggered. deleteLater() keeps the object until control is back
    // in the event loop, so the choice still reaches chooseMenu(); deleting at once would lose it.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    QWidget* button = findChild<QWidget*>(QStringLiteral("group-menu"));
    // The bottom right corner of the button, 4 pixels lower, or the top right corner of the page
    // if there is no such button.
    const QPoint at = button ? button->mapToGlobal(QPoint(button->width(), button->height() + 4))
                             : mapToGlobal(QPoint(width(), 0));
    // Moves left by the menu's width so that the right edges line up: with the corner at x = 800
    // and a menu 220 wide, it opens at 580. The width is known only after the entries have been
    // added.
    menu->popup(at - QPoint(menu->sizeHint().width(), 0));
}

// Accepts the values made by menuItems(). An empty or unknown value matches no branch and does
// nothing.
void GroupScreen::chooseMenu(const QString& value) {
    const QString base = RoutePath("/groups").id(m_id);
    if (value == QLatin1String("leader")) {
        push(base + QStringLiteral("/setari-lider"));
    } else if (value == QLatin1String("settings")) {
        push(base + QStringLiteral("/setarile-mele"));
    } else if (value == QLatin1String("calls")) {
        push(base + QStringLiteral("/calls"));
    } else if (value == QLatin1String("live")) {
        if (m_loader.value) groupLive(m_loader.value->group.name);
    } else if (value == QLatin1String("exmedia")) {
        // Checked again because a reload can clear the list while the menu is open. The list
        // itself travels with the route.
        if (m_exm)
            if (Router* r = Router::forNavigation(this))
                r->push(QStringLiteral("/exmedia/group"), *m_exm);
    } else if (value == QLatin1String("leave")) {
        leave();
    }
}

void GroupScreen::leave() {
    // Only opens the leave page; no request is made here. The waiting view of a pending member
    // uses this too.
    push(RoutePath("/groups").id(m_id).add("leave"));
}

// The name is taken by value, so the coroutine keeps its own copy while a reload may replace the
// detail it came from.
QCoro::Task<> GroupScreen::groupLive(QString name) {
    // A second press while the name page is open would push another one.
    if (m_namingLive) co_return;
    m_namingLive = true;
    QPointer<GroupScreen> self(this);
    PushResult closed = pushPage(
        this, new GroupLiveNamePage(m_session.api(), m_prefs, m_params, m_id, name, false));
    const std::any value = co_await closed;
    if (!self) co_return;
    // Cleared however the name page was closed, so the next press can open it again.
    self->m_namingLive = false;
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing. Closing the page without a result therefore leads nowhere, while the result "42"
    // opens "/precheck/42".
    if (const QString* id = std::any_cast<QString>(&value); id && !id->isEmpty())
        self->push(RoutePath("/precheck").id(*id));
}

void GroupScreen::rebuild() {
    showTopBar();
    showBody();
}

void GroupScreen::showTopBar() {
    const std::optional<GroupDetail>& detail = m_loader.value;
    // Before the detail arrives, and for a pending member, the bar has a title but neither button.
    const bool buttons = detail && detail->myRole != MemberRole::pending;
    const bool calendar = buttons && can(QStringLiteral("group.calendar"));
    const bool menu = buttons && !observer();
    const QString title = detail ? detail->group.name : QStringLiteral("Grup");
    // One digit per button: "11" is calendar and menu, "10" the calendar alone, as an observer
    // with that permission gets, and "00" none. A further button needs its own digit, or the bar
    // would not be rebuilt when it comes or goes.
    const QString shape = QString::number(calendar) + QString::number(menu);
    // The bar stays while its buttons do, so a focused one keeps its focus.
    if (m_frame->topBar() && shape == m_barShape) {
        m_frame->topBar()->setTitle(title);
        return;
    }
    m_barShape = shape;
    QWidget* trailing = nullptr;
    if (calendar || menu) {
        trailing = new QWidget;
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const QColor ink = Palette::of(Palette::text);
        if (calendar) {
            auto* button =
                new IconButton(QStringLiteral("group-calendar"),
                               QStringLiteral("Calendarul grupului"), Icons::calendar(ink));
            connect(button, &QToolButton::clicked, this,
                    [this] { push(RoutePath("/calendar").query("group", m_id)); });
            row->addWidget(button);
        }
        if (menu) {
            // openMenu() finds this button by its object name to place the menu, so the two names
            // must stay equal.
            auto* button = new IconButton(QStringLiteral("group-menu"),
                                          QStringLiteral("Setări și ieșire"), Icons::menu(ink));
            connect(button, &QToolButton::clicked, this, &GroupScreen::openMenu);
            row->addWidget(button);
        }
    }
    m_frame->setTopBar(
        new TopBar({.title = title, .showBack = true, .showHome = true, .trailing = trailing}));
}

void GroupScreen::showBody() {
    // The error is looked at only while there is no detail. Once a detail is held, the content
    // stays up even if an error is set as well.
    if (!m_loader.value) {
        if (m_loader.error)
            m_frame->showFailure(*m_loader.error);
        else
            m_frame->showLoading();
        return;
    }
    m_frame->showContent();
    const GroupDetail& d = *m_loader.value;
    // Each part has a key, a function that builds the widget and, for some, one that updates the
    // widget already shown. What the updater cannot change has to be in the key, so that a change
    // leads to a new widget.
    std::vector<KeyedRows::Part> parts;
    if (d.myRole == MemberRole::pending) {
        parts.push_back({QStringLiteral("pending"), [this] {
                             return new PendingView(m_groups.byId(m_id), [this] { leave(); });
                         }});
        // A pending member gets the waiting view alone; none of the rows below are added.
        m_rows->show(parts);
        return;
    }

    const bool isObserver = observer();
    const bool leader = d.myRole == MemberRole::leader;
    const Group& g = d.group;

    const bool live = can(QStringLiteral("group.live"));
    // The live action is given only to the constructor, not to setDetail(), so the key differs
    // with and without it. The lambdas copy the detail, because d refers to the loader's value,
    // which a later load replaces.
    parts.push_back(
        {QStringLiteral("header") + (live ? QStringLiteral("-live") : QString()),
         [this, d, leader, live] {
             std::function<void()> action;
             if (live)
                 action = [this] {
                     // Reads the name at the moment of the press, so a group renamed since the
                     // header was built passes its current name.
                     if (m_loader.value) groupLive(m_loader.value->group.name);
                 };
             return new GroupHeader(m_session.api(), m_groups, m_timers, d, leader, action);
         },
         [d, leader](QWidget* w) { static_cast<GroupHeader*>(w)->setDetail(d, leader); }});
    if (isObserver)
        parts.push_back({QStringLiteral("observer"), [] {
                             auto* note = coloured(QStringLiteral("Îl vezi ca administrator: nu "
                                                                  "ești membru și nu votezi aici."),
                                                   Palette::muted);
                             note->setObjectName(QStringLiteral("group-observer"));
                             return note;
                         }});
    parts.push_back({QStringLiteral("banner"),
                     [this] {
                         m_banner = new GroupLiveBanner(m_session.api(), m_id, m_timers);
                         return m_banner.data();
                     },
                     [](QWidget* w) { static_cast<GroupLiveBanner*>(w)->showState(); }});
    // An observer sees what is open for voting, without the vote buttons.
    parts.push_back({QStringLiteral("votes"),
                     [this, isObserver] {
                         m_votes = new GroupVotes(m_session, m_groups, m_id);
                         m_votes->setReadOnly(isObserver);
                         return m_votes.data();
                     },
                     [isObserver](QWidget* w) {
                         auto* votes = static_cast<GroupVotes*>(w);
                         // Set before showState(), so the state is shown with the current flag if
                         // the observer status changed.
                         votes->setReadOnly(isObserver);
                         votes->showState();
                     }});

    const QString base = RoutePath("/groups").id(m_id);
    // A group without a presence entry counts as 0, since value() then returns an empty container.
    const int online = int(m_groups.online().value(m_id).size());
    auto row = [&](const QString& key, const QString& badge, QRgb accent, const QString& title,
                   const QString& subtitle, std::function<void()> onTap) {
        parts.push_back(menuRowPart<MenuRow>({key, badge, accent, title, subtitle, onTap}));
    };
    // The returned action runs long after showBody() has ended, so it owns a copy of the location.
    // The row helper above may capture by reference because it is used only within this call.
    auto pushTo = [this](QString location) { return [this, location] { push(location); }; };
    row(QStringLiteral("group-members"), QStringLiteral("☎"), Palette::green,
        QStringLiteral("Apelează membrii grupului"),
        memberCount(qint64(d.members.size())) + QStringLiteral(" · %1 online acum").arg(online),
        pushTo(base + QStringLiteral("/members")));
    row(QStringLiteral("group-chat"), QStringLiteral("✉"), Palette::indigo, QStringLiteral("Chat"),
        QStringLiteral("Mesaje text între membrii grupului"),
        pushTo(base + QStringLiteral("/chat")));
    const QString topic = currentTopicName(m_posts, m_groups, m_params, m_id);
    row(QStringLiteral("group-posts"), QStringLiteral("✎"), Palette::accent,
        QStringLiteral("Postări"), QStringLiteral("Topicul: ") + topic,
        pushTo(base + QStringLiteral("/posts")));
    row(QStringLiteral("group-docs"), QStringLiteral("▤"), 0xFF0EA5E9, QStringLiteral("Documente"),
        QStringLiteral("Sistemul de fișiere al grupului"), pushTo(base + QStringLiteral("/docs")));
    // Pages of the decisions area, reached by route.
    row(QStringLiteral("group-topics"), QStringLiteral("#"), 0xFF8B5CF6, QStringLiteral("Topicuri"),
        QStringLiteral("Decise, inițiate, propuse"),
        pushTo(RoutePath(QStringLiteral("/groups")).id(m_id).add(QStringLiteral("topicuri"))));
    row(QStringLiteral("group-events"), QStringLiteral("◷"), 0xFFF59E0B,
        QStringLiteral("Evenimente"), QStringLiteral("Decise, inițiate, propuse"),
        pushTo(RoutePath(QStringLiteral("/groups")).id(m_id).add(QStringLiteral("evenimente"))));
    if (!isObserver && !g.supergroupId)
        row(QStringLiteral("group-proposals"), QStringLiteral("✚"), Palette::indigo,
            QStringLiteral("Propuneri"),
            QStringLiteral("Grup, supergrup, evenimente, documente, funcții externe"),
            pushTo(base + QStringLiteral("/propuneri")));
    row(QStringLiteral("group-votes"), QStringLiteral("✓"), Palette::green,
        QStringLiteral("Voturi"), QStringLiteral("Propuneri, inițiative, decizii"),
        pushTo(base + QStringLiteral("/votes")));
    // m_gog comes from its own request, so this row can appear one rebuild later than the others.
    // A supergroup "Nord" of level 2 reads "Nord – supergrup nivel 2".
    if (m_gog)
        row(QStringLiteral("group-gog"), QStringLiteral("◎"), Palette::indigo,
            QStringLiteral("Supergrupul"),
            m_gog->name + QStringLiteral(" – supergrup nivel ") + QString::number(m_gog->level),
            pushTo(RoutePath("/gog").id(m_gog->id)));
    // This part has no updater; the tier is in the key instead, so a tier with the value 2 gives
    // "split-2" and a change of tier builds a new row.
    parts.push_back(
        {QStringLiteral("split-") + QString::number(int(g.tier)), [d] { return new SplitRow(d); }});
    const bool byVote = newMembersByVote(g);
    // With voting, every member may propose someone; without it only the leader sees the row. A
    // leader of a voting group gets the voting text, because byVote alone picks the wording.
    if (!isObserver && (byVote || leader))
        row(QStringLiteral("group-new-members"), QStringLiteral("+"), Palette::accent,
            QStringLiteral("Membri noi"),
            byVote ? QStringLiteral("Propui un om; invitația pleacă după vot")
                   : QStringLiteral("Invită pe cineva în grup"),
            pushTo(base + QStringLiteral("/membri-noi")));
    // The order of the parts is the order on the page. Optional parts shift the positions of those
    // after them, so rows are recognised by key and not by index.
    m_rows->show(parts);
}

} // namespace quorvane
