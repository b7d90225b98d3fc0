#pragma once

#include "core/generation.h"
#include "features/groups/decision_records.h"
#include "features/groups/drafting_records.h"

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

class GroupsService;

// The discussion of one initiative, pushed as a page from the decision screen.
// Members write while the decision (as it was when the page opened) is in
// presentation or at the vote; otherwise the page only reads. Reloads on every
// change of its group.
class InitiativeChatPage final : public QWidget {
    Q_OBJECT
public:
    InitiativeChatPage(GroupsService& groups, DecisionView decision, QString groupId,
                       QWidget* parent = nullptr);

    bool writable() const;
    bool sending() const { return m_sending; }
    const std::vector<DecisionMessage>& messages() const { return m_messages; }

    QCoro::Task<> load();
    QCoro::Task<> send();

private:
    void showMessages();
    void syncSend();

    GroupsService& m_groups;
    DecisionView m_decision;
    QString m_groupId;
    std::vector<DecisionMessage> m_messages;
    Generation m_loads;
    bool m_sending = false;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listBox = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QToolButton* m_send = nullptr;
};

} // namespace quorvane
