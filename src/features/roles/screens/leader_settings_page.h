#pragma once

#include "features/groups/dom_cod.h"
#include "features/groups/groups_records.h"
#include "roles_routes.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;

namespace quorvane {

class BigButton;
class GroupsService;
class Session;

// The keep-hours choices offered, with a stored value outside them added last
// so that it is shown as it is.
QList<qint64> keepHoursChoices(std::optional<qint64> stored);
QString keepHoursLabel(qint64 hours);
// Whether two lists name the same set of domain codes.
bool sameDomains(const std::vector<DomCod>& a, const std::vector<DomCod>& b);

// "/groups/:id/setari-lider": the group's own notification, keep-hours,
// admission and activity-domain settings, saved against what was loaded.
class LeaderSettingsPage final : public QWidget {
    Q_OBJECT
public:
    LeaderSettingsPage(Session& session, GroupsService& groups, QString groupId,
                       DomainPicker pickDomain, QWidget* parent = nullptr);

    bool changed() const;
    const std::vector<DomCod>& domains() const { return m_domains; }
    QCoro::Task<> save();
    QCoro::Task<> addDomain();
    void removeDomain(const QString& cod);

private:
    QCoro::Task<> load();
    void buildBody();
    void sync();
    void drawDomains();
    Admission baselineAdmission() const;

    Session& m_session;
    GroupsService& m_groups;
    QString m_groupId;
    DomainPicker m_pickDomain;
    std::optional<Group> m_group;
    bool m_notifyChat = true;
    bool m_notifyPosts = true;
    qint64 m_keepHours = 2;
    Admission m_admission = Admission::leader;
    std::vector<DomCod> m_domains;
    bool m_saving = false;
    std::optional<QString> m_error;

    QLabel* m_status = nullptr;
    QWidget* m_body = nullptr;
    QCheckBox* m_chat = nullptr;
    QCheckBox* m_posts = nullptr;
    QComboBox* m_keep = nullptr;
    QComboBox* m_admissionBox = nullptr;
    QVBoxLayout* m_domainList = nullptr;
    QLabel* m_barError = nullptr;
    BigButton* m_save = nullptr;
};

} // namespace quorvane
