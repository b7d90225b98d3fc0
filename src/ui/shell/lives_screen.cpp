/*
 * Shows the public lives, the lives of the user's groups and the unread count, and asks for them
 * again on a timer. load() gathers the replies into one Loaded value; draw() turns the value or
 * error held in m_loaded into keyed rows and passes the unread count to the bottom bar. The
 * constructor draws before it asks for the first load, so the page has content while it waits.
 * Guests get neither the create button nor the group lives.
 */
#include "lives_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "features/controls/group_live_card.h"
#include "features/groups/groups_service.h"
#include "live_card.h"
#include "shell_page.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <limits>

namespace quorvane {

namespace {

// An empty array is a valid answer. Any reply that is not an array is thrown as a Failure, so it
// cannot be mistaken for "no lives".
std::vector<LiveInfo> livesOf(const Json& reply) {
    if (!reply.is_array()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
    std::vector<LiveInfo> out;
    for (const Json& item : reply)
        out.push_back(LiveInfo::fromJson(item));
    return out;
}

} // namespace

// groups may be null: the group cards are then shown without a group name.
LivesScreen::LivesScreen(Session& session, GroupsService* groups, Timers& timers, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups) {
    setObjectName(QStringLiteral("lives"));
    // Stays null for a guest. This is settled once, at construction, while load() asks guest()
    // again in each round.
    QWidget* trailing = nullptr;
    if (!guest())
        trailing = new SmallAction({.label = QStringLiteral("Pornește un live"),
                                    .onTap =
                                        [this] {
                                            if (Router* r = Router::forNavigation(this))
                                                r->push(QStringLiteral("/create"));
                                        },
                                    .key = QStringLiteral("home-create")});
    m_nav = new BottomNav(0, 0);
    QVBoxLayout* column = shellPage(
        this,
        new TopBar({.title = QStringLiteral("Live-uri"), .showHome = true, .trailing = trailing}),
        m_nav);
    m_rows = new KeyedRows(column->spacing(), column->parentWidget());
    column->addWidget(m_rows);
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    // Needs m_rows and m_nav, so it must come after both are made. With nothing loaded yet it
    // shows the progress bar.
    draw();
    m_reloads.now();
    m_poll = timers.every(kPollMs, [this] { m_reloads.trigger(); });
}

LivesScreen::~LivesScreen() = default;

// Nobody signed in counts as a guest, just like a user marked as one.
bool LivesScreen::guest() const {
    const auto& user = m_session.user();
    return !user || user->guest;
}

// The requests run one after another and fill a local Loaded that is returned whole. A failure in
// any of them abandons the round, so lives are not handed over without their unread count.
QCoro::Task<> LivesScreen::load() {
    co_await m_loaded.load([this]() -> QCoro::Task<Loaded> {
        // Tells after a wait whether the screen still exists; the captured this may not be used
        // before that check.
        QPointer<LivesScreen> self(this);
        Api& api = m_session.api();
        // Fixed for the whole round, so a change of session during a wait does not alter which
        // requests are made.
        const bool isGuest = guest();
        Loaded out;
        out.lives = livesOf(co_await api.get(QStringLiteral("/lives")));
        // Gone meanwhile: the loader drops what comes back.
        if (!self) co_return out;
        // For guests groupLives stays empty, and draw() then leaves out the heading too.
        if (!isGuest) {
            out.groupLives = livesOf(co_await api.get(QStringLiteral("/lives/groups")));
            if (!self) co_return out;
        }
        // Only locals are used after this wait, so it needs no check of the screen.
        const Json notices = co_await api.get(QStringLiteral("/notifications"));
        if (!notices.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
        const qint64 unread = read::integer(notices, "unread");
        // Limited before it is narrowed to int: -3 becomes 0, and 3000000000 becomes 2147483647
        // where a plain cast would not keep the value.
        out.unread = int(qBound(qint64(0), unread, qint64(std::numeric_limits<int>::max())));
        co_return out;
    });
}

// Lists the rows from top to bottom for the present state of m_loaded. Error and value are tested
// separately: when both are set, the error card stands above the lives loaded earlier.
void LivesScreen::draw() {
    QWidget* list = m_rows;
    const std::optional<QString>& error = m_loaded.error;
    // Empty lists for the time before the first value, so the loops below need no test of their
    // own.
    const Loaded none;
    const Loaded& loaded = m_loaded.value ? *m_loaded.value : none;
    // Several parts capture the error or a live by reference, so they have to be used before
    // m_loaded changes.
    std::vector<KeyedRows::Part> parts;
    if (error)
        parts.push_back({QStringLiteral("error"),
                         [list] {
                             return new InfoCard({.title = QStringLiteral("Serverul nu raspunde"),
                                                  .subtitle = QStringLiteral(" "),
                                                  .key = QStringLiteral("lives-error")},
                                                 list);
                         },
                         [&error](QWidget* w) {
                             // The message is written here and not in the builder, so a different
                             // error can go into the card already shown.
                             static_cast<InfoCard*>(w)->subtitleLabel()->setText(*error);
                         }});
    if (!loaded.groupLives.empty())
        parts.push_back({QStringLiteral("groups"), [list] {
                             auto* heading =
                                 new QLabel(QStringLiteral("Acum în grupurile tale"), list);
                             heading->setObjectName(QStringLiteral("lives-groups"));
                             heading->setFont(kitFont(2, QFont::Bold));
                             return heading;
                         }});
    // The "group|" key keeps a live that is also public apart from its row further down. Unlike
    // the key in liveCardPart() it has no place in it, since the group card is not given one.
    for (const LiveInfo& live : loaded.groupLives) {
        // The group's name leads the card's line, when the group is cached.
        std::optional<QString> prefix;
        // Without a service, a group id or a name that is not empty, the prefix stays unset.
        if (m_groups && live.groupId)
            if (const auto g = m_groups->byId(*live.groupId))
                if (!g->group.name.isEmpty()) prefix = g->group.name;
        // No return action of its own: the screen reloads on every return.
        parts.push_back(
            {QStringLiteral("group|") + live.id,
             [&live, prefix, list] { return new GroupLiveCard(live, prefix, {}, list); },
             [&live, prefix](QWidget* w) { static_cast<GroupLiveCard*>(w)->show(live, prefix); }});
    }
    // Shown only while there is neither a value nor an error; a failed first load shows the error
    // card in its place.
    if (!m_loaded.value && !error)
        parts.push_back({QStringLiteral("loading"), [list] {
                             auto* busy = new QProgressBar(list);
                             busy->setObjectName(QStringLiteral("lives-loading"));
                             // Equal limits of 0 make QProgressBar show movement without a
                             // percentage.
                             busy->setRange(0, 0);
                             busy->setMaximumHeight(6);
                             return busy;
                         }});
    // The value is required here, or the page would claim there are no lives before the server has
    // answered. The title says "public" when group lives are listed above, and the update step
    // changes it when that list fills or empties.
    if (m_loaded.value && loaded.lives.empty()) {
        const QString title = loaded.groupLives.empty() ? QStringLiteral("Niciun live acum")
                                                        : QStringLiteral("Niciun live public acum");
        parts.push_back(
            {QStringLiteral("empty"),
             [list, title] {
                 return new InfoCard({.title = title,
                                      .subtitle = QStringLiteral(
                                          "Porneste tu unul din Create sau revino mai tarziu."),
                                      .key = QStringLiteral("lives-empty")},
                                     list);
             },
             [title](QWidget* w) { static_cast<InfoCard*>(w)->titleLabel()->setText(title); }});
    }
    // The index is passed on as the place, so the first public live gets the "live acum" ending
    // even when group lives stand above it.
    for (int i = 0; i < int(loaded.lives.size()); ++i)
        parts.push_back(liveCardPart(loaded.lives[size_t(i)], i, list));
    // Added in every state, always last. Its tap uses go(), which replaces the whole page stack,
    // whereas the create button pushes and keeps this page beneath.
    parts.push_back({QStringLiteral("for-you"), [this, list] {
                         return new InfoCard({.title = QStringLiteral("For you"),
                                              .subtitle = QStringLiteral(
                                                  "Streamuri recomandate pe baza intereselor"),
                                              .onTap =
                                                  [this] {
                                                      if (Router* r = Router::forNavigation(this))
                                                          r->go(QStringLiteral("/search"));
                                                  },
                                              .key = QStringLiteral("lives-for-you")},
                                             list);
                     }});
    m_rows->show(parts);
    m_nav->setUnread(unread());
}

} // namespace quorvane
