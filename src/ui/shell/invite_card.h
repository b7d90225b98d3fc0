#pragma once

#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QFrame>

class QLabel;

namespace quorvane {

class BigButton;
class GroupsService;

// One pending invitation with the buttons to enter the group ("Intru", key
// "invite-accept-<id>") or to refuse it ("Refuz"). The groups service refreshes
// after either, so the card goes away with the next rebuild of its list.
class InviteCard final : public QFrame {
    Q_OBJECT
public:
    InviteCard(InviteView invite, GroupsService& groups, QWidget* parent = nullptr);

    const InviteView& invite() const { return m_invite; }
    bool busy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Action { accept, decline };
    QCoro::Task<> run(Action action);
    void setBusy(bool busy);

    InviteView m_invite;
    GroupsService& m_groups;
    bool m_busy = false;
    BigButton* m_accept = nullptr;
    BigButton* m_decline = nullptr;
};

} // namespace quorvane
