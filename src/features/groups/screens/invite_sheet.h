#pragma once

#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quorvane {

class BigButton;
class GroupsService;

// "Invită în grup": invites one person by account name or e-mail address and
// shows what the server did; "Încă una" clears the form for the next one.
class InviteSheet final : public QWidget {
    Q_OBJECT
public:
    InviteSheet(GroupsService& groups, QString groupId, QWidget* parent = nullptr);

    const std::optional<InviteView>& reply() const { return m_reply; }
    bool busy() const { return m_busy; }

private:
    // The button and Enter: send without a reply, "Încă una" with one.
    void press();
    QCoro::Task<> send();
    void clearReply();
    void sync();

    GroupsService& m_groups;
    QString m_groupId;
    std::optional<InviteView> m_reply;
    bool m_busy = false;
    QLineEdit* m_who = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_result = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    BigButton* m_send = nullptr;
};

// Opens the invite sheet for a group over `context`.
QCoro::Task<> showInviteSheet(QWidget* context, GroupsService& groups, QString groupId);

} // namespace quorvane
