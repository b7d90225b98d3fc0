#pragma once

#include "features/docs/doc_tree.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quorvane {

class BigButton;
class DocsService;
class GroupsService;
class SendAction;

// The leader's sheet of a group's documents roles (creator, validator) and
// of the group's space quota. Nothing is saved until "Salvează" succeeds.
class DocsRolesSheet final : public QWidget {
    Q_OBJECT
public:
    DocsRolesSheet(DocsService& docs, GroupsService& groups, QString groupId,
                   QWidget* parent = nullptr);

    const std::vector<DocRole>& roles() const { return m_roles; }

private:
    QCoro::Task<> load();
    QCoro::Task<> save();
    void showLoaded();
    void set(size_t index, std::optional<bool> creator, std::optional<bool> validator);
    QString lineOf(const DocRole& role) const;

    DocsService& m_docs;
    GroupsService& m_groups;
    QString m_groupId;
    std::vector<DocRole> m_roles;
    QHash<QString, QString> m_codes; // uid → the member's documents code
    std::optional<QString> m_leader;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_waiting = nullptr;
    QLineEdit* m_quota = nullptr;
    QLabel* m_quotaError = nullptr;
    SendAction* m_saving = nullptr;
};

// Opens the roles sheet of the group; completes when it closes.
QCoro::Task<> showDocsRoles(QWidget* context, DocsService& docs, GroupsService& groups,
                            QString groupId);

} // namespace quorvane
