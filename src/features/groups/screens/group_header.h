#pragma once

#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace quorvane {

class Api;
class GroupsService;
class Timers;

// The group's first line: "Grup <tier>" and the icons that start a live, show
// the group's place, its fields of activity and what the group is. A red dot
// marks a missing place or missing fields; the leader is led straight to
// adding them. Follows the groups service's copy of the group.
class GroupHeader final : public QWidget {
    Q_OBJECT
public:
    GroupHeader(Api& api, GroupsService& groups, Timers& timers, GroupDetail detail, bool leader,
                std::function<void()> liveAction = {}, QWidget* parent = nullptr);

    // A newer load of the same group.
    void setDetail(GroupDetail detail, bool leader);

    // The group as shown: the service's cached copy, else the detail's.
    Group group() const;
    bool placeDot() const;
    bool domeniiDot() const;

    QCoro::Task<> tapPlace();
    QCoro::Task<> tapDomenii();
    QCoro::Task<> infoSheet();

private:
    void sync();
    QWidget* holder();
    QCoro::Task<> domSheet();
    QCoro::Task<> placeSheet();
    QCoro::Task<> addDomain();

    Api& m_api;
    GroupsService& m_groups;
    Timers& m_timers;
    GroupDetail m_detail;
    bool m_leader;
    QLabel* m_tier = nullptr;
    QToolButton* m_place = nullptr;
    QToolButton* m_domenii = nullptr;
};

} // namespace quorvane
