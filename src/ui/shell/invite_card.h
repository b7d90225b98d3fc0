#pragma once

#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QFrame>

class QLabel;

namespace quorvane {

class BigButton;
class GroupsService;
class SendAction;

// One pending invitation with the buttons to enter the group ("Intru", key
// "invite-accept-<id>") or to refuse it ("Refuz"). The groups service refreshes
// after either, so the card goes away with the next rebuild of its list.
// While either request runs both buttons are busy: ringed and disabled.
class InviteCard final : public QFrame {
    Q_OBJECT
public:
    InviteCard(InviteView invite, GroupsService& groups, QWidget* parent = nullptr);

    const InviteView& invite() const { return m_invite; }
    bool busy() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Action { accept, decline };
    QCoro::Task<> run(Action action);

    InviteView m_invite;
    GroupsService& m_groups;
    SendAction* m_send = nullptr;
    BigButton* m_accept = nullptr;
    BigButton* m_decline = nullptr;
};

} // namespace quorvane
