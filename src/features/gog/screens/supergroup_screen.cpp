/*
 * Shows one supergroup as a keyed column of rows and starts its lives. Everything on the page
 * comes from the Gog held by m_loader: reload() fetches it, and rebuild() turns the loader's state
 * into a loading view, a failure or the rows. Changes from the groups service queue a fresh load,
 * while changes that can only alter the topic's name schedule a rebuild of what is already loaded.
 * Most rows need the supergroup's own group id and lead to that group's pages. The live buttons go
 * through live() to startGogLive(), which waits for the name page to close before it navigates.
 */
#include "supergroup_screen.h"

#include "core/api.h"
#include "core/counted.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/controls/group_live_banner.h"
#include "features/controls/group_live_name_page.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"
#include "features/help/help_topic.h"
#include "features/help/screens/doc_info_button.h"
#include "features/posts/posts_service.h"
#include "features/posts/topic_name.h"
#include "gog_controls.h"
#include "ui/app_context.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/placeholder_screen.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// An indigo icon button of size 26 with its tooltip.
QToolButton* liveIcon(const QString& glyph, const QString& tooltip, const QString& key,
                      std::function<void()> action) {
    // Returned without a parent; the layout it is added to gives it one. The key becomes the
    // object name, and the tooltip doubles as the accessible name because the button shows only a
    // glyph.
    auto* b = new QToolButton;
    b->setObjectName(key);
    setSymbol(b, glyph, Palette::of(Palette::indigo), 18);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { color: #6366F1; font-weight: bold; }"));
    QObject::connect(b, &QToolButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

} // namespace

// Compares uids, so leaders with equal names are not confused. A signed-out session leads nothing,
// and a member without a leader is passed over rather than ending the search.
bool amGogLeader(const Session& session, const Gog& gog) {
    if (!session.user()) return false;
    const QString uid = session.user()->uid;
    for (const GogChild& c : gog.children)
        if (c.leader && c.leader->uid == uid) return true;
    return false;
}

// The Gog is taken by value so that the coroutine keeps its own copy while the name page is open,
// however often the caller reloads. Session and prefs are references and must outlive the wait.
QCoro::Task<> startGogLive(QWidget* context, Session& session, AppConfig& prefs,
                           const ParamsService* params, Gog gog, bool leaders) {
    // A live belongs to the supergroup's own group, so without a group id this ends silently.
    if (!gog.groupId) co_return;
    // Only the leaders' live is restricted; a live with all members skips this check.
    if (leaders && !amGogLeader(session, gog)) {
        showToast(
            context,
            QStringLiteral("Live-ul cu liderii îl pornește un lider al unui grup din supergrup"));
        co_return;
    }
    // The context widget may be destroyed while the name page is open, so it is watched here and
    // tested again after the wait.
    QPointer<QWidget> ctx(context);
    PushResult closed = pushPage(context, new GroupLiveNamePage(session.api(), prefs, params,
                                                                *gog.groupId, gog.name, leaders));
    // Resumes when the name page closes, with whatever value it was closed with.
    const std::any value = co_await closed;
    if (!ctx) co_return;
    // The pointer form of any_cast gives null instead of throwing when the value is empty or holds
    // another type. So a page closed without an id, or with an empty one, leads nowhere; an id
    // "abc" opens the check for "abc".
    if (const QString* id = std::any_cast<QString>(&value); id && !id->isEmpty())
        if (Router* r = Router::forNavigation(ctx)) r->push(RoutePath("/precheck").id(*id));
}

QString gogComponentsLine(const Gog& gog) {
    const int n = int(gog.children.size());
    // Members stand one level below their supergroup: at level 3 the line names level 3 - 1 = 2,
    // while at level 1 or lower the members are plain groups.
    if (gog.level <= 1) return QStringLiteral("%1 grupuri, cu liderii lor").arg(n);
    return QStringLiteral("%1 supergrupuri de nivel %2, cu liderii lor").arg(n).arg(gog.level - 1);
}

SupergroupScreen::SupergroupScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                                   const ParamsService* params, const PostsService* posts,
                                   Timers& timers, QString gogId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups), m_prefs(prefs),
      m_params(params), m_posts(posts), m_timers(timers), m_id(std::move(gogId)),
      m_reloads([this] { return reload(); }) {
    setObjectName(QStringLiteral("supergroup-screen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("gog-scroll"),
                               .loadingKey = QStringLiteral("gog-loading"),
                               .errorKey = QStringLiteral("gog-error")});
    page->addWidget(m_frame, 1);
    m_rows = new KeyedRows(10);
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    // Needs m_frame and m_rows to be set. Drawn before the first load is asked for, so the page
    // has its top bar and loading state from the start.
    rebuild();
    m_reloads.now();
    // The id carried by the signal is ignored: a change in any group reloads this supergroup.
    connect(&m_groups, &GroupsService::changes, this,
            [this](const std::optional<QString>&) { m_reloads.trigger(); });
    // The "Postări" row names the group's posts topic, from both services.
    connect(&m_groups, &GroupsService::changed, this, [this] { m_rebuild.schedule(); });
    if (m_posts) connect(m_posts, &PostsService::changed, this, [this] { m_rebuild.schedule(); });
}

// The banner is created without a parent. If nothing has given it one by now, no widget would
// delete it, so it is deleted here. The QPointer is null when the banner has already gone, which
// rules out a second delete.
SupergroupScreen::~SupergroupScreen() {
    if (m_banner && !m_banner->parent()) delete m_banner.data();
}

void SupergroupScreen::refreshOnReturn() {
    m_reloads.now();
}

QCoro::Task<> SupergroupScreen::reload() {
    QPointer<SupergroupScreen> self(this);
    co_await m_loader.load([this]() -> QCoro::Task<Gog> {
        // The client is a local of this inner coroutine, so it stays alive until the awaited read
        // is finished.
        GogApi client(m_session.api());
        co_return co_await client.detail(m_id);
    });
    // The screen may have been destroyed during the load, so self is tested before any member is
    // touched.
    if (!self || !m_loader.value || !m_loader.value->groupId) co_return;
    // The own group's topics, once, so the current topic can be named.
    if (m_topicsAsked != *m_loader.value->groupId) {
        // Recorded before the request, so a further reload of the same group finds the ids equal
        // and does not ask again. A different group id does ask.
        m_topicsAsked = *m_loader.value->groupId;
        m_groups.loadTopics(m_topicsAsked);
    }
}

void SupergroupScreen::push(const QString& location) {
    if (Router* r = Router::forNavigation(this)) r->push(location);
}

QCoro::Task<> SupergroupScreen::live(bool leaders) {
    // A second press while the name page is open would push another one.
    if (m_namingLive || !m_loader.value) co_return;
    // Set before the first suspension, so a second press already sees it.
    m_namingLive = true;
    QPointer<SupergroupScreen> self(this);
    co_await startGogLive(this, m_session, m_prefs, m_params, *m_loader.value, leaders);
    // The flag can only be cleared on a screen that still exists. Every way out of startGogLive,
    // early returns included, comes back here.
    if (self) self->m_namingLive = false;
}

void SupergroupScreen::openEvents() {
    if (!m_loader.value || !m_loader.value->groupId) return;
    Router* router = Router::forNavigation(this);
    // The events page comes from a factory in the router's context. With no router, no factory or
    // a null result, the placeholder is pushed instead.
    QWidget* events = router && router->context().plainGroupEvents
                          ? router->context().plainGroupEvents(*m_loader.value->groupId)
                          : nullptr;
    pushPage(this, events ? events : new PlaceholderScreen(QStringLiteral("Evenimente")));
}

void SupergroupScreen::showTopBar() {
    const QString title = m_loader.value ? gogTitle(m_loader.value->name, m_loader.value->level)
                                         : QStringLiteral("Supergrup");
    // m_barTitle starts empty and so differs from any title, which makes the first call build a
    // bar. Later calls replace it only when the title changed, so ordinary rebuilds leave the bar
    // alone.
    if (m_barTitle == title) return;
    m_barTitle = title;
    m_frame->setTopBar(new TopBar({.title = title, .showBack = true, .showHome = true}));
}

void SupergroupScreen::rebuild() {
    showTopBar();
    if (!m_loader.value) {
        // An error fills the page only while there is no value; with one loaded, the rows stay up
        // even if a later load failed.
        if (m_loader.error)
            m_frame->showFailure(*m_loader.error);
        else
            m_frame->showLoading();
        return;
    }
    m_frame->showContent();
    const Gog& g = *m_loader.value;
    std::vector<KeyedRows::Part> parts;
    QPointer<SupergroupScreen> self(this);
    const QString tier = QStringLiteral("Supergrup ") + gogTierWord(g.tier);
    // The key is constant and the label is made empty: the second function puts the tier text in,
    // so a new tier needs no new row.
    parts.push_back(
        {QStringLiteral("tier"),
         [self] {
             auto* line = new QWidget;
             auto* tierRow = new QHBoxLayout(line);
             tierRow->setContentsMargins(0, 0, 0, 0);
             tierRow->addWidget(gogLabel(QString(), Palette::muted, QStringLiteral("gog-tier")), 1);
             auto live = [self](bool leaders) {
                 if (self) self->live(leaders);
             };
             tierRow->addWidget(liveIcon(QStringLiteral("🎥"),
                                         QStringLiteral("Live cu toți membrii"),
                                         QStringLiteral("gog-live-all"), [live] { live(false); }));
             tierRow->addWidget(
                 liveIcon(QStringLiteral("👥"), QStringLiteral("Live cu liderii grupurilor"),
                          QStringLiteral("gog-live-leaders"), [live] { live(true); }));
             auto* info = new DocInfoButton(HelpTopic::despreSupergrup());
             info->setObjectName(QStringLiteral("gog-info"));
             tierRow->addWidget(info);
             return line;
         },
         [tier](QWidget* line) {
             if (auto* label = line->findChild<QLabel*>(QStringLiteral("gog-tier")))
                 label->setText(tier);
         }});

    // Without a group of its own the supergroup shows the tier row alone, as everything below
    // needs the group id.
    if (g.groupId) {
        parts.push_back(
            {QStringLiteral("banner|") + *g.groupId,
             [this, id = *g.groupId]() -> QWidget* {
                 // The id in the key ties a banner to its group. The id is also copied into this
                 // function, because g refers to a value that the next load replaces. m_banner is
                 // kept for the destructor.
                 m_banner = new GroupLiveBanner(m_session.api(), id, m_timers);
                 return m_banner;
             },
             [](QWidget* banner) { static_cast<GroupLiveBanner*>(banner)->showState(); }});

        const QString base = RoutePath("/groups").id(*g.groupId);
        // Each handler owns a copy of its location, since it runs long after this function has
        // returned.
        auto pushTo = [this](QString location) { return [this, location] { push(location); }; };
        auto row = [&](MenuEntry entry) { parts.push_back(menuRowPart<GogRow>(std::move(entry))); };
        const QString topic = currentTopicName(m_posts, m_groups, m_params, *g.groupId);
        // This row is addressed by the supergroup's own id; the rows built on base use the id of
        // its group.
        row({QStringLiteral("gog-groups"), QStringLiteral("🌳"), Palette::green,
             QStringLiteral("Componența"), gogComponentsLine(g),
             pushTo(RoutePath("/gog").id(m_id).add("grupuri"))});
        row({QStringLiteral("gog-call"), QStringLiteral("☎"), Palette::green,
             QStringLiteral("Membrii supergrupului"), memberCount(g.members),
             pushTo(base + QStringLiteral("/members"))});
        row({QStringLiteral("gog-chat"), QStringLiteral("✉"), Palette::indigo,
             QStringLiteral("Chat"), QStringLiteral("Mesaje text între membrii supergrupului"),
             pushTo(base + QStringLiteral("/chat"))});
        row({QStringLiteral("gog-posts"), QStringLiteral("✎"), Palette::accent,
             QStringLiteral("Postări"), QStringLiteral("Topicul: ") + topic,
             pushTo(base + QStringLiteral("/posts"))});
        row({QStringLiteral("gog-docs"), QStringLiteral("▤"), 0xFF0EA5E9,
             QStringLiteral("Documente"), QStringLiteral("Sistemul de fișiere al supergrupului"),
             pushTo(base + QStringLiteral("/docs"))});
        row({QStringLiteral("gog-events"), QStringLiteral("◷"), 0xFFF59E0B,
             QStringLiteral("Evenimente"), QStringLiteral("Evenimentele supergrupului"),
             [this] { openEvents(); }});
        row({QStringLiteral("gog-votes"), QStringLiteral("✓"), Palette::green,
             QStringLiteral("Voturi"), QStringLiteral("Propuneri, inițiative, decizii"),
             pushTo(base + QStringLiteral("/votes"))});
    }
    m_rows->show(parts);
}

} // namespace quorvane
