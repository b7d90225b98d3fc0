#pragma once

#include "core/generation.h"
#include "features/groups/decision_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace quorvane {

class GroupsService;
class Session;

// "De votat": the group's decisions open for voting now, each with the
// member's vote (and "Schimbă votul") or one button per active option. A
// vote sends at once, reloads the box and tells in a toast where the
// decision stands; one vote at a time. Without an open decision the box is
// hidden. Loads on start, on return and on a change of its group while its
// page is shown (the return reloads a page that was covered).
class GroupVotes final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    GroupVotes(Session& session, GroupsService& groups, QString groupId, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> vote(QString decisionId, qint64 optionId);

    const std::vector<DecisionView>& open() const { return m_open; }
    // Shown only while some decision is open (again after a move to a new
    // parent); never as a window of its own while the screen redraws.
    void showState() { setVisible(parentWidget() && !m_open.empty()); }
    bool busy() const { return m_busy; }

protected:
    void refreshOnReturn() override;

private:
    void rebuild();
    QWidget* card(const DecisionView& decision);

    Session& m_session;
    GroupsService& m_groups;
    QString m_id;
    std::vector<DecisionView> m_open;
    bool m_busy = false;
    QSet<QString> m_changing;
    Generation m_loads;
    ReloadQueue m_reloads;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace quorvane
