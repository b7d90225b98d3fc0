#pragma once

#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace quorvane {

class BigButton;
class GroupsService;
class ParamsService;
class Session;

// "Grup nou": name, description, tier, kind and who admits new members. A
// successful create closes the sheet with the new group's id.
class CreateGroupSheet final : public QWidget {
    Q_OBJECT
public:
    CreateGroupSheet(GroupsService& groups, QStringList kinds, bool admin,
                     QWidget* parent = nullptr);

    GroupTier tier() const { return m_tier; }
    // The rule that goes out: always vote for a primary group.
    Admission admission() const;
    // The kind that goes out: the chosen one, else the last offered, else "altele".
    QString kindToSend() const;
    bool busy() const { return m_busy; }

private:
    void setTier(GroupTier tier);
    void syncAdmission();
    QCoro::Task<> save();

    GroupsService& m_groups;
    QStringList m_kinds;
    GroupTier m_tier = GroupTier::private_;
    std::optional<QString> m_kind;
    Admission m_admission = Admission::vote;
    bool m_busy = false;

    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QComboBox* m_tierBox = nullptr;
    QComboBox* m_kindBox = nullptr;
    QRadioButton* m_byVote = nullptr;
    QRadioButton* m_byLeader = nullptr;
    QLabel* m_error = nullptr;
    BigButton* m_save = nullptr;
};

// Opens the new-group sheet over `context`; after a create, opens the new group.
QCoro::Task<> showCreateGroupSheet(QWidget* context, GroupsService& groups,
                                   const ParamsService* params, const Session* session);

} // namespace quorvane
