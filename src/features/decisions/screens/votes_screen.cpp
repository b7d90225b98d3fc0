/*
 * Shows a group's decisions in three tabs and keeps them current. The constructor configures a
 * ProcessPage with callbacks into this screen, then starts the first load. Loads fill m_loader,
 * whose completion runs shown, and the page's stages callback reads decisions() from it. Between
 * loads, a one-second timer updates the countdown text in the existing rows without touching the
 * data.
 */
#include "votes_screen.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "features/decisions/vote_lines.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "process_page.h"
#include "vote_stage.h"

#include <QVBoxLayout>
#include <algorithm>

namespace quorvane {

VotesScreen::VotesScreen(GroupsService& groups, Timers& timers, QString groupId,
                         std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_groups(groups), m_id(std::move(groupId)),
      m_now(std::move(now)), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("votes-screen"));
    ProcessPage::Config config;
    config.title = QStringLiteral("Voturi");
    config.keyPrefix = QStringLiteral("vote");
    config.groupId = m_id;
    // Runs whenever the page asks for its tabs and reads decisions() afresh each time, so it must
    // not cache the list.
    config.stages = [this](const ProcessFilter& filter) {
        std::vector<ProcessStage> stages;
        stages.push_back(voteStage(this, decisions(), filter, m_id, VoteStage::decisions,
                                   QStringLiteral("Decizii")));
        stages.push_back(voteStage(this, decisions(), filter, m_id, VoteStage::initiatives,
                                   QStringLiteral("Inițiative")));
        stages.push_back(voteStage(this, decisions(), filter, m_id, VoteStage::proposals,
                                   QStringLiteral("Propuneri")));
        return stages;
    };
    config.onRefresh = [this]() { return load(); };
    config.info = [] {
        return new DocInfoButton(
            QStringLiteral("Voturi"), QStringLiteral("voturi"),
            {QStringLiteral("Pagina „Voturi”"), QStringLiteral("Cele trei etape"),
             QStringLiteral("1. Propunerea"), QStringLiteral("2. Inițiativa: prezentarea"),
             QStringLiteral("2. Inițiativa: votul"), QStringLiteral("3. Decizia"),
             QStringLiteral("Tipul votului"), QStringLiteral("Votul în supergrupuri"),
             QStringLiteral("Votul pe documente"), QStringLiteral("Votul pe paragrafe"),
             QStringLiteral("Votul pe articole"), QStringLiteral("Nivelul: grup sau supergrup"),
             QStringLiteral("Funcții externe: candidații la alegeri")});
    };
    // A record that stands for a supergroup proposes from the supergroup's page.
    const auto membership = m_groups.byId(m_id);
    // An unknown membership still gets the menu entry; it is left out only when the group is known
    // to stand for a supergroup. This is decided once, at construction.
    if (!membership || !membership->group.supergroupId)
        config.menu.push_back({QStringLiteral("new"), QStringLiteral("Propuneri")});
    config.onMenu = [this](const QString& value) { chooseMenu(value); };
    config.searchHint = QStringLiteral("Caută propunerea: titlu, număr, text, lună");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ProcessPage(std::move(config));
    // An empty function is not passed on, so the page keeps its own clock.
    if (m_now) m_page->setClock(m_now);
    layout->addWidget(m_page);

    // Must come after m_page is set, because a finished load reaches shown, which uses the page.
    m_reloads.now();
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        // A change without an id concerns every group, so it reloads too; a change naming another
        // group is ignored.
        if (!id || *id == m_id) m_reloads.trigger();
    });
    m_tick = timers.every(1000, [this] { tick(); });
}

void VotesScreen::refreshOnReturn() {
    m_reloads.now();
}

void VotesScreen::tick() {
    if (!isVisible()) return;
    if (std::none_of(decisions().begin(), decisions().end(),
                     [](const DecisionView& d) { return hasCountdown(d); }))
        return;
    // The rows' lines only: a rebuild would throw away the scroll position
    // and the keyboard focus every second.
    const QDateTime now = m_now ? m_now() : QDateTime();
    for (VoteListItem* item : m_page->findChildren<VoteListItem*>())
        item->tick(now);
}

void VotesScreen::chooseMenu(const QString& value) {
    // "new" is the one menu value handled; it matches the entry added in the constructor.
    if (value != QLatin1String("new")) return;
    pushFrom(this, RoutePath("/groups").id(m_id).add("propuneri"));
}

QCoro::Task<> VotesScreen::load() {
    // A refresh that brings the same list leaves the page as it is.
    co_await m_loader.load([this] { return m_groups.decisions(m_id); },
                           [this](const std::vector<DecisionView>& fresh) {
                               // The test for an empty list matters on the first load: before it,
                               // decisions() is the empty m_none, so an empty reply would compare
                               // equal and never be accepted as loaded.
                               return fresh != decisions() || decisions().empty();
                           });
}

void VotesScreen::shown() {
    // After a failure the year choices stay as they were.
    if (m_loader.toastFailure()) return;
    m_page->setYears(voteYears(decisions()));
}

} // namespace quorvane
