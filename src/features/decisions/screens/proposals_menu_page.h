#pragma once

#include "features/groups/decision_records.h"
#include "features/groups/groups_records.h"
#include "features/groups/proposal_records.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

namespace quorvane {

class GroupsService;
class ScreenFrame;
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
    // What the menu needs, loaded together; the supergroup is optional.
    struct Loaded {
        std::vector<ProposalTypeView> types;
        GroupDetail detail;
        std::optional<bool> inGog; // none: the supergroup request failed
        std::optional<QString> gogError;
    };

    QCoro::Task<> load();
    void rebuild();
    void buildList(const Loaded& loaded);

    Session& m_session;
    GroupsService& m_groups;
    QString m_id;
    std::optional<QString> m_cat;
    std::optional<QString> m_gog;
    ScreenFrame* m_frame = nullptr;
    ScreenLoader<Loaded> m_loader{*this, [this] { rebuild(); }};
};

// Pushes the standard composer for the kind and sub-kind; completes with the
// proposal made, or none when the page closed without one.
QCoro::Task<std::optional<DecisionView>> openStdProposal(QWidget* context, QString groupId,
                                                         ProposalKind kind, QString sub,
                                                         std::optional<QString> gogId = {});

} // namespace quorvane
