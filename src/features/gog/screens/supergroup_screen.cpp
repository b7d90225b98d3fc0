#include "supergroup_screen.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/session.h"
#include "features/controls/group_live_banner.h"
#include "features/controls/group_live_name_page.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"
#include "features/help/help_topic.h"
#include "features/help/screens/doc_info_button.h"
#include "gog_controls.h"
#include "ui/kit/load_state.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/placeholder_screen.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// An indigo icon button of size 26 with its tooltip.
QToolButton* liveIcon(const QString& glyph, const QString& tooltip, const QString& key,
                      std::function<void()> action) {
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

bool amGogLeader(const Session& session, const Gog& gog) {
    if (!session.user()) return false;
    const QString uid = session.user()->uid;
    for (const GogChild& c : gog.children)
        if (c.leader && c.leader->uid == uid) return true;
    return false;
}

QCoro::Task<> startGogLive(QWidget* context, Session& session, AppConfig& prefs,
                           const ParamsService* params, Gog gog, bool leaders) {
    if (!gog.groupId) co_return;
    if (leaders && !amGogLeader(session, gog)) {
        showToast(
            context,
            QStringLiteral("Live-ul cu liderii îl pornește un lider al unui grup din supergrup"));
        co_return;
    }
    QPointer<QWidget> ctx(context);
    PushResult closed = pushPage(context, new GroupLiveNamePage(session.api(), prefs, params,
                                                                *gog.groupId, gog.name, leaders));
    const std::any value = co_await closed;
    if (!ctx) co_return;
    if (const QString* id = std::any_cast<QString>(&value); id && !id->isEmpty())
        if (Router* r = Router::of(ctx)) r->push(QStringLiteral("/precheck/") + Api::seg(*id));
}

QString gogComponentsLine(const Gog& gog) {
    const int n = int(gog.children.size());
    if (gog.level <= 1) return QStringLiteral("%1 grupuri, cu liderii lor").arg(n);
    return QStringLiteral("%1 supergrupuri de nivel %2, cu liderii lor").arg(n).arg(gog.level - 1);
}

SupergroupScreen::SupergroupScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                                   const ParamsService* params, Timers& timers, QString gogId,
                                   QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups), m_prefs(prefs),
      m_params(params), m_timers(timers), m_id(std::move(gogId)),
      m_reloads([this] { return reload(); }) {
    setObjectName(QStringLiteral("supergroup-screen"));
    m_page = new QVBoxLayout(this);
    m_page->setContentsMargins(0, 0, 0, 0);
    rebuild();
    m_reloads.now();
    connect(&m_groups, &GroupsService::changes, this,
            [this](const std::optional<QString>&) { m_reloads.trigger(); });
}

SupergroupScreen::~SupergroupScreen() {
    if (m_banner && !m_banner->parent()) delete m_banner.data();
}

void SupergroupScreen::refreshOnReturn() {
    m_reloads.now();
}

QCoro::Task<> SupergroupScreen::reload() {
    QPointer<SupergroupScreen> self(this);
    const Generation::Ticket ticket = m_loads.begin();
    ++m_loadsStarted;
    try {
        GogApi client(m_session.api());
        Gog gog = co_await client.detail(m_id);
        if (!self || !self->m_loads.take(ticket)) co_return;
        self->m_gog = std::move(gog);
        self->rebuild();
    } catch (const std::exception& e) {
        if (!self || !self->m_loads.fresh(ticket)) co_return;
        self->m_error = failureText(e);
        if (!self->m_gog) self->rebuild();
    }
}

void SupergroupScreen::push(const QString& location) {
    if (Router* r = Router::of(this)) r->push(location);
}

void SupergroupScreen::rebuild() {
    if (m_banner) m_banner->setParent(nullptr);
    if (m_content) {
        m_page->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(
        {.title = m_gog ? gogTitle(m_gog->name, m_gog->level) : QStringLiteral("Supergrup"),
         .showBack = true,
         .showHome = true}));
    layout->addWidget(buildBody(), 1);
    m_content = new PhoneBody({.child = column, .maxWidth = 520});
    m_page->addWidget(m_content, 1);
    m_content->show();
}

QWidget* SupergroupScreen::buildBody() {
    if (!m_gog)
        return loadStateView(m_error, QStringLiteral("gog-error"), QStringLiteral("gog-loading"));
    const Gog& g = *m_gog;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("gog-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(16, 8, 16, 24);
    items->setSpacing(10);

    auto* tierRow = new QHBoxLayout;
    tierRow->addWidget(gogLabel(QStringLiteral("Supergrup ") + gogTierWord(g.tier), Palette::muted,
                                QStringLiteral("gog-tier")),
                       1);
    QPointer<SupergroupScreen> self(this);
    auto live = [self](bool leaders) {
        if (!self || !self->m_gog) return;
        startGogLive(self, self->m_session, self->m_prefs, self->m_params, *self->m_gog, leaders);
    };
    tierRow->addWidget(liveIcon(QStringLiteral("🎥"), QStringLiteral("Live cu toți membrii"),
                                QStringLiteral("gog-live-all"), [live] { live(false); }));
    tierRow->addWidget(liveIcon(QStringLiteral("👥"), QStringLiteral("Live cu liderii grupurilor"),
                                QStringLiteral("gog-live-leaders"), [live] { live(true); }));
    auto* info = new DocInfoButton(HelpTopic::despreSupergrup());
    info->setObjectName(QStringLiteral("gog-info"));
    tierRow->addWidget(info);
    items->addLayout(tierRow);

    if (g.groupId) {
        if (!m_banner) m_banner = new GroupLiveBanner(m_session.api(), *g.groupId, m_timers);
        items->addWidget(m_banner);
        m_banner->showState();

        const QString base = QStringLiteral("/groups/") + Api::seg(*g.groupId);
        auto pushTo = [this](QString location) { return [this, location] { push(location); }; };
        auto row = [&](const QString& key, const QString& icon, QRgb colour, const QString& title,
                       const QString& subtitle, std::function<void()> action) {
            items->addWidget(new GogRow(icon, colour, title, subtitle, std::move(action), key));
        };
        QString topic;
        const auto topics = m_groups.topics().value(*g.groupId);
        if (!topics.empty()) topic = topics.front().name;
        row(QStringLiteral("gog-groups"), QStringLiteral("🌳"), Palette::green,
            QStringLiteral("Componența"), gogComponentsLine(g),
            pushTo(QStringLiteral("/gog/") + Api::seg(m_id) + QStringLiteral("/grupuri")));
        row(QStringLiteral("gog-call"), QStringLiteral("☎"), Palette::green,
            QStringLiteral("Membrii supergrupului"), QStringLiteral("%1 membri").arg(g.members),
            pushTo(base + QStringLiteral("/members")));
        row(QStringLiteral("gog-chat"), QStringLiteral("✉"), Palette::indigo,
            QStringLiteral("Chat"), QStringLiteral("Mesaje text între membrii supergrupului"),
            pushTo(base + QStringLiteral("/chat")));
        row(QStringLiteral("gog-posts"), QStringLiteral("✎"), Palette::accent,
            QStringLiteral("Postări"), QStringLiteral("Topicul: ") + topic,
            pushTo(base + QStringLiteral("/posts")));
        row(QStringLiteral("gog-docs"), QStringLiteral("▤"), 0xFF0EA5E9,
            QStringLiteral("Documente"), QStringLiteral("Sistemul de fișiere al supergrupului"),
            pushTo(base + QStringLiteral("/docs")));
        row(QStringLiteral("gog-events"), QStringLiteral("◷"), 0xFFF59E0B,
            QStringLiteral("Evenimente"), QStringLiteral("Evenimentele supergrupului"),
            [this] { pushPage(this, new PlaceholderScreen(QStringLiteral("Evenimente"))); });
        row(QStringLiteral("gog-votes"), QStringLiteral("✓"), Palette::green,
            QStringLiteral("Voturi"), QStringLiteral("Propuneri, inițiative, decizii"),
            pushTo(base + QStringLiteral("/votes")));
    }
    items->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

} // namespace quorvane
