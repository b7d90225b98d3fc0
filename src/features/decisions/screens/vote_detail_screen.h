#pragma once

#include "core/generation.h"
#include "core/timers.h"
#include "decision_widgets.h"
#include "features/groups/decision_records.h"
#include "ui/kit/queued_call.h"
#include "ui/kit/reload_queue.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

class AppConfig;
class ArticlesPanel;
class DocCyclePanel;
class GroupsService;
class KeyedRows;
class ParagraphsPanel;
class ParamsService;
class ScreenFrame;
class Session;

// One decision of a group through its whole life ("/groups/:id/votes/:did"):
// support and candidacy while it is a proposal, the presentation with its
// live, the vote with its result, the group votes of a supergroup decision
// and the raised initiative. Every decision comes from the group's list on
// the server; the screen loads on creation, on its group's changes, on return
// from a page above it, on F5 or the top bar's refresh, and when a hosted
// panel says the decision moved on. A 1 s clock only moves the countdowns.
class VoteDetailScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    VoteDetailScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                     const ParamsService* params, Timers& timers, QString groupId,
                     QString decisionId, QWidget* parent = nullptr);
    ~VoteDetailScreen() override;

    const QString& groupId() const { return m_groupId; }
    const QString& decisionId() const { return m_decisionId; }
    const std::optional<DecisionView>& decision() const { return m_decision; }
    const std::optional<QString>& error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool changing() const { return m_changing; }
    bool startingLive() const { return m_startingLive; }
    int loadsStarted() const { return m_loadsStarted; }
    QString title() const;
    // Countdowns measure to this instant (tests fix it).
    void setNow(NowFn now);
    NowFn nowFn() const;

    QCoro::Task<> load();

protected:
    void refreshOnReturn() override;

private:
    using Operation = std::function<QCoro::Task<DecisionView>(GroupsService&)>;
    QCoro::Task<> act(Operation operation, QString okText);
    QCoro::Task<> startPresentationLive();
    void scheduleRebuild();
    void rebuild();
    void showBody();
    void tick();
    void push(const QString& location);
    QWidget* supportCard(const DecisionView& d);
    QWidget* raisedCard(const DecisionView& d);
    QWidget* mainPanel(const DecisionView& d);
    QWidget* attachments(const DecisionView& d);
    QString groupName() const;
    bool leader() const;

    // The proposal's fields keep a placeholder; each drafting panel is made
    // once and then follows the decision in place.
    QWidget* proposalFieldsCard(const DecisionView& d);
    QWidget* docCyclePanel(const DecisionView& d);
    QWidget* paragraphsPanel(const DecisionView& d);
    QWidget* articlesPanel(const DecisionView& d);
    QWidget* placeRow(const DecisionView& d);

    Session& m_session;
    GroupsService& m_groups;
    AppConfig& m_prefs;
    const ParamsService* m_params;
    QString m_groupId;
    QString m_decisionId;
    std::optional<DecisionView> m_decision;
    std::optional<QString> m_error;
    bool m_busy = false;
    bool m_changing = false;
    bool m_startingLive = false;
    bool m_detailsOpen = false;
    QueuedCall m_rebuild{this, [this] { rebuild(); }};
    int m_loadsStarted = 0;
    // What the presentation panel was last built with, read from the cache.
    QString m_builtGroupName;
    bool m_builtLeader = false;
    NowFn m_now;
    Generation m_loads;
    ReloadQueue m_reloads;
    Timer m_clock;
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    QPointer<DocCyclePanel> m_cyclePanel;
    QPointer<ParagraphsPanel> m_paragraphsPanel;
    QPointer<ArticlesPanel> m_articlesPanel;
};

} // namespace quorvane
