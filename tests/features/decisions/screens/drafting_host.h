/*
 * Loads the group's decisions, picks one by id and matches three panels to it. Each panel it
 * builds gets a callback that runs reload(); the fresh decision then goes through show() and
 * place(), which build, update or drop panels. Nothing appears until reload() or show() is first
 * called from outside. The panel pointers and the reload count are public for tests to inspect.
 */
#pragma once

#include "features/decisions/screens/articles_panel.h"
#include "features/decisions/screens/doc_cycle_panel.h"
#include "features/decisions/screens/paragraphs_panel.h"
#include "features/groups/groups_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvane::test {

// Stands in for the decision screen around the drafting panels: it keeps the
// decision, loads it again when a panel asks, and shows the panels its status
// and totals call for, keeping those it already shows.
class DraftingHost final : public QWidget {
public:
    DraftingHost(Session& session, GroupsService& groups, QString groupId, QString decisionId)
        : m_session(session), m_groups(groups), m_groupId(std::move(groupId)),
          m_decisionId(std::move(decisionId)) {
        setObjectName(QStringLiteral("drafting-host"));
        m_layout = new QVBoxLayout(this);
    }

    QCoro::Task<> reload() {
        // The widget may be gone when the reply arrives, so the service and id are copied to
        // locals first and members are reached only through self afterwards.
        QPointer<DraftingHost> self(this);
        GroupsService& groups = m_groups;
        const QString groupId = m_groupId;
        const auto list = co_await groups.decisions(groupId);
        if (!self) co_return;
        // Counts replies received, even one that lacks this decision.
        ++self->reloads;
        for (const auto& d : list)
            if (d.id == self->m_decisionId) self->show(d);
    }

    void show(const DecisionView& d) {
        m_decision = d;
        const bool ciclu = voteDetailsCiclu(d);
        const bool cycleWanted = d.status == DecisionStatus::drafting ||
                                 d.status == DecisionStatus::validating ||
                                 (d.status == DecisionStatus::proposal && ciclu);
        // A total keeps the panel up in other statuses, such as an open decision with three
        // paragraphs.
        const bool paragraphsWanted = d.status == DecisionStatus::paragraphs || d.paragraphTotal;
        const bool articlesWanted = d.status == DecisionStatus::articles || d.articleTotal;
        auto changed = [this] { return reload(); };
        place(cycle, cycleWanted, d,
              [&] { return new DocCyclePanel(m_session, m_groups, d, changed); });
        place(paragraphs, paragraphsWanted, d,
              [&] { return new ParagraphsPanel(m_session, d, changed); });
        place(articles, articlesWanted, d,
              [&] { return new ArticlesPanel(m_session, d, changed); });
    }

    const DecisionView& decision() const { return m_decision; }

    QPointer<DocCyclePanel> cycle;
    QPointer<ParagraphsPanel> paragraphs;
    QPointer<ArticlesPanel> articles;
    int reloads = 0;

private:
    static bool voteDetailsCiclu(const DecisionView& d) {
        // value() throws on JSON that is not an object, hence the check before it; a missing key
        // counts as false.
        return d.details && d.details->is_object() && d.details->value("ciclu", false);
    }

    template <typename P, typename Make>
    void place(QPointer<P>& panel, bool wanted, const DecisionView& d, Make make) {
        if (wanted && panel) {
            panel->setDecision(d);
        } else if (wanted) {
            panel = make();
            m_layout->addWidget(panel);
        } else if (panel) {
            // deleteLater() waits for the event loop, so the panel is hidden at once. Clearing the
            // pointer lets a later show() build a new one.
            panel->hide();
            panel->deleteLater();
            panel = nullptr;
        }
    }

    Session& m_session;
    GroupsService& m_groups;
    QString m_groupId;
    QString m_decisionId;
    DecisionView m_decision;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace quorvane::test
