#pragma once

#include "features/groups/dom_cod.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace quorvane {

class Api;
class GroupsService;
class SendAction;
class Timers;

// The group's fields of activity as chips (each opens the domains browser at
// its code); the leader also removes chips and adds codes with the picker.
class GroupDomenii final : public QWidget {
    Q_OBJECT
public:
    GroupDomenii(Api& api, GroupsService& groups, Timers& timers, QString groupId,
                 std::vector<DomCod> codes, bool mayEdit, QWidget* parent = nullptr);

    QCoro::Task<> add();
    QCoro::Task<> remove(QString cod);

private:
    QStringList codes() const;

    Api& m_api;
    GroupsService& m_groups;
    Timers& m_timers;
    QString m_groupId;
    std::vector<DomCod> m_codes;
    // Each change sends the whole list: one at a time.
    SendAction* m_saving = nullptr;
};

// Saves a group's whole list of codes and tells the application: PUT
// "/groups/<id>/domenii", then the groups service reloads the group. The
// success text or the failure shows as a toast while `context` is shown.
QCoro::Task<> setGroupDomenii(QWidget* context, Api& api, GroupsService& groups, QString groupId,
                              QStringList codes, QString successText);

} // namespace quorvane
