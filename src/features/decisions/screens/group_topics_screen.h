#pragma once

#include "features/groups/decision_records.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QWidget>
#include <vector>

namespace quorvane {

class GroupsService;
class ProcessPage;

// "Topicuri": the group's proposals to write documents, from the proposal
// gathering support to the decided document, on the process page.
class GroupTopicsScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    GroupTopicsScreen(GroupsService& groups, QString groupId, bool mayPropose,
                      QWidget* parent = nullptr);

    QCoro::Task<> load();
    ProcessPage* page() const { return m_page; }
    const std::vector<DecisionView>& topics() const {
        return m_loader.value ? *m_loader.value : m_none;
    }
    void chooseMenu(const QString& value);

protected:
    void refreshOnReturn() override;

private:
    void shown();

    GroupsService& m_groups;
    QString m_id;
    bool m_mayPropose;
    const std::vector<DecisionView> m_none;
    ProcessPage* m_page = nullptr;
    ScreenLoader<std::vector<DecisionView>> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
};

// The decisions of the topics screen: documents of sub-kind topicNew, draft or
// topicAdopt.
bool isTopicDecision(const DecisionView& decision);

} // namespace quorvane
