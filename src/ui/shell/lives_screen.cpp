#include "lives_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "features/groups/groups_service.h"
#include "live_card.h"
#include "shell_page.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/info_card.h"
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

std::vector<LiveInfo> livesOf(const Json& reply) {
    if (!reply.is_array()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
    std::vector<LiveInfo> out;
    for (const Json& item : reply)
        out.push_back(LiveInfo::fromJson(item));
    return out;
}

} // namespace

LivesScreen::LivesScreen(Session& session, GroupsService* groups, Timers& timers, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups) {
    setObjectName(QStringLiteral("lives"));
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
    m_column = shellPage(
        this,
        new TopBar({.title = QStringLiteral("Live-uri"), .showHome = true, .trailing = trailing}),
        m_nav);
    draw();
    load();
    m_poll = timers.every(kPollMs, [this] { load(); });
}

LivesScreen::~LivesScreen() = default;

bool LivesScreen::guest() const {
    const auto& user = m_session.user();
    return !user || user->guest;
}

QCoro::Task<> LivesScreen::load() {
    QPointer<LivesScreen> self(this);
    Api& api = m_session.api();
    const bool isGuest = guest();
    try {
        std::vector<LiveInfo> lives = livesOf(co_await api.get(QStringLiteral("/lives")));
        if (!self) co_return;
        std::vector<LiveInfo> groupLives;
        if (!isGuest) {
            groupLives = livesOf(co_await api.get(QStringLiteral("/lives/groups")));
            if (!self) co_return;
        }
        const Json notices = co_await api.get(QStringLiteral("/notifications"));
        if (!self) co_return;
        if (!notices.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
        const qint64 unread = read::integer(notices, "unread");
        m_lives = std::move(lives);
        m_groupLives = std::move(groupLives);
        m_error.reset();
        m_unread = int(qBound(qint64(0), unread, qint64(std::numeric_limits<int>::max())));
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_error = failureText(e);
    }
    draw();
}

void LivesScreen::draw() {
    clearLayout(m_column);
    QWidget* list = m_column->parentWidget();
    if (m_error)
        m_column->addWidget(new InfoCard({.title = QStringLiteral("Serverul nu raspunde"),
                                          .subtitle = *m_error,
                                          .key = QStringLiteral("lives-error")},
                                         list));
    if (!m_groupLives.empty()) {
        auto* heading = new QLabel(QStringLiteral("Acum în grupurile tale"), list);
        heading->setObjectName(QStringLiteral("lives-groups"));
        heading->setFont(kitFont(2, QFont::Bold));
        m_column->addWidget(heading);
        for (const LiveInfo& live : m_groupLives) {
            QString groupName;
            if (m_groups && live.groupId)
                if (const auto g = m_groups->byId(*live.groupId)) groupName = g->group.name;
            InfoCard* card = makeLiveCard(live, -1, list);
            card->setObjectName(QStringLiteral("group-live-") + live.id);
            if (!groupName.isEmpty())
                card->titleLabel()->setText(groupName + QStringLiteral(" · ") + live.title);
            m_column->addWidget(card);
        }
    }
    if (!m_lives && !m_error) {
        auto* busy = new QProgressBar(list);
        busy->setObjectName(QStringLiteral("lives-loading"));
        busy->setRange(0, 0);
        busy->setMaximumHeight(6);
        m_column->addWidget(busy);
    }
    if (m_lives && m_lives->empty())
        m_column->addWidget(new InfoCard(
            {.title = m_groupLives.empty() ? QStringLiteral("Niciun live acum")
                                           : QStringLiteral("Niciun live public acum"),
             .subtitle = QStringLiteral("Porneste tu unul din Create sau revino mai tarziu."),
             .key = QStringLiteral("lives-empty")},
            list));
    if (m_lives)
        for (int i = 0; i < int(m_lives->size()); ++i)
            m_column->addWidget(makeLiveCard((*m_lives)[size_t(i)], i, list));
    m_column->addWidget(
        new InfoCard({.title = QStringLiteral("For you"),
                      .subtitle = QStringLiteral("Streamuri recomandate pe baza intereselor"),
                      .onTap =
                          [this] {
                              if (Router* r = Router::forNavigation(this))
                                  r->go(QStringLiteral("/search"));
                          },
                      .key = QStringLiteral("lives-for-you")},
                     list));
    m_column->addStretch(1);
    m_nav->setUnread(m_unread);
}

} // namespace quorvane
