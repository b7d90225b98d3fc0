#pragma once

#include "features/groups/decision_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>
#include <vector>

namespace quorvane {

class GroupsService;
class KeyedRows;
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
    // For someone who sees the group without voting in it (an observer): the
    // cards without their vote buttons, and vote() does nothing.
    void setReadOnly(bool readOnly);

    const std::vector<DecisionView>& open() const {
        return m_loader.value ? *m_loader.value : m_none;
    }
    // Shown only while some decision is open (again after a move to a new
    // parent); never as a window of its own while the screen redraws.
    void showState() { setVisible(parentWidget() && !open().empty()); }
    bool busy() const { return m_busy; }

protected:
    void refreshOnReturn() override;

private:
    void rebuild();
    QWidget* card(const DecisionView& decision);
    // What decides the widgets of a card; a card whose shape stayed is updated in place.
    QString shape(const DecisionView& decision) const;

    Session& m_session;
    GroupsService& m_groups;
    QString m_id;
    const std::vector<DecisionView> m_none;
    bool m_busy = false;
    bool m_readOnly = false;
    QSet<QString> m_changing;
    ScreenLoader<std::vector<DecisionView>> m_loader{*this, [this] { rebuild(); }};
    ReloadQueue m_reloads;
    KeyedRows* m_rows = nullptr;
};

} // namespace quorvane
