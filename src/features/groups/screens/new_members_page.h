#pragma once

#include "features/groups/groups_records.h"

#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

namespace quorvane {

class GroupsService;
class ScreenFrame;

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
    QWidget* content(const GroupDetail& detail);
    QCoro::Task<> invite();
    QCoro::Task<> propose();

    GroupsService& m_groups;
    QString m_id;
    ScreenLoader<GroupDetail> m_loader{*this, [this] { rebuild(); }};
    ScreenFrame* m_frame = nullptr;
};

} // namespace quorvane
