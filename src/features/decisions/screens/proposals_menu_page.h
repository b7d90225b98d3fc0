#pragma once

#include "features/groups/decision_records.h"
#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace quorvane {

class GroupsService;
class Session;

// "/groups/:id/propuneri": the proposal types the server offers that fit the
// group now, in category cards; a tap opens the standard composer.
class ProposalsMenuPage final : public QWidget {
    Q_OBJECT
public:
    ProposalsMenuPage(Session& session, GroupsService& groups, QString groupId,
                      std::optional<QString> cat, std::optional<QString> gog,
                      QWidget* parent = nullptr);

private:
    QCoro::Task<> load();
    void rebuild();
    QWidget* buildList();

    Session& m_session;
    GroupsService& m_groups;
    QString m_id;
    std::optional<QString> m_cat;
    std::optional<QString> m_gog;
    std::optional<std::vector<ProposalTypeView>> m_types;
    std::optional<GroupDetail> m_detail;
    std::optional<bool> m_inGog; // none: the supergroup request failed
    std::optional<QString> m_gogError;
    std::optional<QString> m_error;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
};

// Pushes the standard composer for the kind and sub-kind; completes with the
// proposal made, or none when the page closed without one.
QCoro::Task<std::optional<DecisionView>> openStdProposal(QWidget* context, QString groupId,
                                                         ProposalKind kind, QString sub,
                                                         std::optional<QString> gogId = {});

} // namespace quorvane
