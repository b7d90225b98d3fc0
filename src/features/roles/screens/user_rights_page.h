#pragma once

#include "features/roles/roles_api.h"
#include "ui/kit/screen_loader.h"
#include "user_rights_edit.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace quorvane {

class BigButton;
class Session;

// One branch of the rights tree: its codes with their labels.
struct RightsBranch {
    QString key;
    QString title;
    QList<std::pair<QString, QString>> items;
};

// The branches of a catalogue: the roles (all but "utilizator"), then one per
// category of actions, in the order the catalogue first names them.
RightsBranch rolesBranch(const RolesView& view);
QList<RightsBranch> actionBranches(const RolesView& view);
// Unchecked, checked or partly checked, by how many of the branch's codes `set` holds.
Qt::CheckState branchState(const RightsBranch& branch, const QStringList& set);
// A press on the branch's box: all off when all were on, otherwise all on.
void toggleBranch(const RightsBranch& branch, QStringList& set);

// "/roles/user": one account's roles and actions as a tree of tri-state
// branches, saved as two lists of codes.
class UserRightsPage final : public QWidget {
    Q_OBJECT
public:
    UserRightsPage(Session& session, UserRightsEdit edit, QWidget* parent = nullptr);

    const QStringList& selectedRoles() const { return m_roles; }
    const QStringList& selectedActions() const { return m_actions; }
    bool saving() const { return m_saving; }
    QCoro::Task<> save();

private:
    QCoro::Task<> load();
    void build();
    QWidget* branchView(const RightsBranch& branch, QStringList* set, QWidget* parent);
    void sync();

    Session& m_session;
    RolesApi m_api;
    UserRightsEdit m_edit;
    QStringList m_roles;
    QStringList m_actions;
    bool m_saving = false;
    // The account's rights as the server has them; the boxes edit a copy.
    ScreenLoader<UserRights> m_rights{*this, [this] { sync(); }};

    QLabel* m_status = nullptr;
    QWidget* m_tree = nullptr;
    QLabel* m_superadmin = nullptr;
    BigButton* m_save = nullptr;
    BigButton* m_cancel = nullptr;
    struct BranchView {
        RightsBranch branch;
        QStringList* set = nullptr;
        bool actions = false;
        QCheckBox* box = nullptr;
        QHash<QString, QCheckBox*> rows;
    };
    QList<BranchView> m_branches;
};

} // namespace quorvane
