#pragma once

#include "features/groups/groups_records.h"

#include "core/generation.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace quorvane {

class GroupsService;

// The stage text of a person on the way into a group.
QString newMemberStep(const NewMember& member);
quint32 newMemberColor(NewMemberStatus status);
// The text an invitation is matched to a person by: the invitee's name, else
// the e-mail, else empty.
QString invitationKey(const InviteView& invite);

// "/groups/:id/membri-noi": who is on the way into the group and at which
// stage, with the way to propose or invite someone and to withdraw a direct
// invitation.
// It reloads after its own actions only, not on return.
class NewMembersPage final : public QWidget {
    Q_OBJECT
public:
    NewMembersPage(GroupsService& groups, QString groupId, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> showInvite(InviteView invite);

private:
    void rebuild();
    QWidget* table(const GroupDetail& detail);
    QCoro::Task<> invite();
    QCoro::Task<> propose();

    GroupsService& m_groups;
    QString m_id;
    std::optional<GroupDetail> m_detail;
    std::optional<QString> m_error;
    QVBoxLayout* m_page = nullptr;
    QWidget* m_content = nullptr;
    Generation m_loads;
};

} // namespace quorvane
