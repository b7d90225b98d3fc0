/*
 * Shows a group's topic votes in three stages: decided, initiated and proposed. load() fetches the
 * group's decisions and keeps those that isTopicDecision accepts; the stage callback and the year
 * filter both work from that one list. Reloads start in the constructor, on return to the page, on
 * refresh, and when the groups service reports a change.
 */
#include "group_topics_screen.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "process_page.h"
#include "vote_stage.h"

#include <QVBoxLayout>

namespace quorvane {

// A document decision without a subkind is not a topic. That check must come first, since the
// comparisons below dereference the subkind.
bool isTopicDecision(const DecisionView& d) {
    if (d.kind != ProposalKind::document || !d.subkind) return false;
    return *d.subkind == QLatin1String("topicNew") || *d.subkind == QLatin1String("draft") ||
           *d.subkind == QLatin1String("topicAdopt");
}

GroupTopicsScreen::GroupTopicsScreen(GroupsService& groups, QString groupId, bool mayPropose,
                                     QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_groups(groups), m_id(std::move(groupId)),
      m_mayPropose(mayPropose), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("group-topics-screen"));
    ProcessPage::Config config;
    config.title = QStringLiteral("Topicuri");
    config.keyPrefix = QStringLiteral("top");
    config.groupId = m_id;
    // The callback goes back to topics() on each call, so the stages follow the latest list and
    // not the one present at construction.
    config.stages = [this](const ProcessFilter& filter) {
        std::vector<ProcessStage> stages;
        stages.push_back(voteStage(this, topics(), filter, m_id, VoteStage::decisions,
                                   QStringLiteral("Decise"), {},
                                   {{VoteSub::accepted, QStringLiteral("Decise")}}));
        stages.push_back(voteStage(this, topics(), filter, m_id, VoteStage::initiatives,
                                   QStringLiteral("Inițiate")));
        stages.push_back(voteStage(this, topics(), filter, m_id, VoteStage::proposals,
                                   QStringLiteral("Propuse")));
        return stages;
    };
    config.onRefresh = [this]() { return load(); };
    config.info = [] {
        return new DocInfoButton(
            QStringLiteral("Topicuri"), QStringLiteral("voturi"),
            {QStringLiteral("Pagina „Topicuri”"), QStringLiteral("Votul pe documente"),
             QStringLiteral("Votul pe paragrafe"), QStringLiteral("Votul pe articole"),
             QStringLiteral("Nivelul: grup sau supergrup")});
    };
    // Proposing depends on the right passed in, while the entry for the group's documents is there
    // for everyone.
    if (m_mayPropose)
        config.menu.push_back({QStringLiteral("propose"), QStringLiteral("Propune un topic")});
    config.menu.push_back({QStringLiteral("docs"), QStringLiteral("Documentele grupului")});
    config.onMenu = [this](const QString& value) { chooseMenu(value); };
    config.searchHint = QStringLiteral("Caută topicul: titlu, număr, text, lună");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ProcessPage(std::move(config));
    layout->addWidget(m_page);

    // The first load waits until m_page is set, because shown() passes the years to it.
    m_reloads.now();
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        // No id means the change is not tied to one group, so this screen reloads too.
        if (!id || *id == m_id) m_reloads.trigger();
    });
}

void GroupTopicsScreen::refreshOnReturn() {
    m_reloads.now();
}

void GroupTopicsScreen::chooseMenu(const QString& value) {
    // Each branch extends its own copy of this path. A value that matches neither branch does
    // nothing.
    const RoutePath base = RoutePath("/groups").id(m_id);
    if (value == QLatin1String("propose"))
        pushFrom(
            this,
            RoutePath(base).add("votes/new").query("kind", "document").query("sub", "topicNew"));
    else if (value == QLatin1String("docs"))
        pushFrom(this, RoutePath(base).add("docs"));
}

QCoro::Task<> GroupTopicsScreen::load() {
    co_await m_loader.load([this]() -> QCoro::Task<std::vector<DecisionView>> {
        // The members are read before the wait; afterwards the lambda touches only its local
        // vectors and not the screen.
        std::vector<DecisionView> all = co_await m_groups.decisions(m_id);
        std::vector<DecisionView> topics;
        for (DecisionView& d : all)
            if (isTopicDecision(d)) topics.push_back(std::move(d));
        co_return topics;
    });
}

void GroupTopicsScreen::shown() {
    // A failed load ends here, so the page keeps its earlier years.
    if (m_loader.toastFailure()) return;
    m_page->setYears(voteYears(topics()));
}

} // namespace quorvane
