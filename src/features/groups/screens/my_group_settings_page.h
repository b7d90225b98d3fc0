#pragma once

#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QCheckBox;

namespace quorvane {

class Api;
class GroupsService;
class SaveCancelBar;

// "/groups/:id/setarile-mele": calls and notifications of the member in one
// group, how the group admits new members, and the member's polling section.
// Compares with the membership as it was when the page opened.
class MyGroupSettingsPage final : public QWidget {
    Q_OBJECT
public:
    MyGroupSettingsPage(GroupsService& groups, Api& api, QString groupId,
                        QWidget* parent = nullptr);

    bool changed() const;
    QCoro::Task<> save();

private:
    void sync();

    GroupsService& m_groups;
    QString m_id;
    std::optional<GroupView> m_view;
    bool m_acceptsCalls = true;
    bool m_notifyChat = true;
    bool m_notifyPosts = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    SaveCancelBar* m_bar = nullptr;
};

} // namespace quorvane
