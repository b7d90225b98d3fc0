#pragma once

#include "features/groups/decision_records.h"

#include <QWidget>

namespace quorvane {

class GroupsService;

// "Chatul inițiativei · <messages>": opens the initiative's chat page. The
// decision screen loads again when that page closes, which brings the count.
class InitiativeChatButton final : public QWidget {
    Q_OBJECT
public:
    InitiativeChatButton(GroupsService& groups, DecisionView decision, QString groupId,
                         QWidget* parent = nullptr);
    void open();

private:
    GroupsService& m_groups;
    DecisionView m_decision;
    QString m_groupId;
};

} // namespace quorvane
