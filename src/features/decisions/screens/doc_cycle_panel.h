#pragma once

#include "draft_calls.h"
#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"
#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QVBoxLayout;

namespace quorvane {

class GroupsApi;
class GroupsService;
class Session;

// The drafting and validation cycle of a document decision ("doc-cycle"):
// where the document stands, the drafters and the validators' answers, and
// the actions the loaded cycle allows the user: drafting done, set the
// validators, validate, send back with a reason, withdraw. Every action's
// reply replaces the cycle; then `changed` asks the host to reload the
// decision, which may replace this panel.
class DocCyclePanel final : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<QCoro::Task<>()>;

    DocCyclePanel(Session& session, GroupsService& groups, DecisionView decision, Changed changed,
                  QWidget* parent = nullptr);

    // The host's newer decision; a changed status loads the cycle again.
    void setDecision(DecisionView decision);

    const std::optional<DocCycleView>& cycle() const { return m_calls.view; }
    bool busy() const { return m_calls.busy; }

private:
    using Call = DraftCalls<DocCycleView>::Call;
    QCoro::Task<> load();
    QCoro::Task<> act(QString key, Call call, QString success);
    QCoro::Task<> loadMembers();
    void sendBack();
    void rebuild();
    QWidget* buildCycle();

    GroupsService& m_groups;
    DecisionView m_decision;
    Changed m_changed;
    DraftCalls<DocCycleView> m_calls;
    bool m_backOpen = false;
    bool m_pickerOpen = false;
    QSet<QString> m_chosen;
    std::optional<std::vector<Member>> m_members;
    bool m_membersLoading = false;
    QPlainTextEdit* m_reason = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};

} // namespace quorvane
